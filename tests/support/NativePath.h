// A folder named by Qt as the voice prompt player takes it: a path in the system's own form.
#pragma once

#include <QString>
#include <filesystem>

inline std::filesystem::path nativePath(const QString& name)
{
    return {name.toStdU16String()};
}
