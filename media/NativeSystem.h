// What the voice prompt player needs of the operating system: the running executable's path as
// the system reports it, file names as the sound module opens them, and loading the module. One
// source file per system (NativeSystem_linux.cpp, NativeSystem_windows.cpp), chosen by the build.
#pragma once

#include <QString>
#include <filesystem>
#include <string>
#include <system_error>

class NativeSystem {
public:
    // Linux: /proc/self/exe, its bytes unchanged; Windows: GetModuleFileNameW.
    [[nodiscard]] static std::filesystem::path executablePath();
    // As the sound module opens it: the name's own bytes on Linux, UTF-8 on Windows, where SDL
    // opens the wide name.
    [[nodiscard]] static std::string moduleFileName(const std::filesystem::path& file);
    // Why the program may not read `file`, asked of the file system without opening the file; no
    // error where it may. Windows tells that only to an open, which the sound library then makes.
    [[nodiscard]] static std::error_code readAccess(const std::filesystem::path& file);
    // The name as a person reads it, for messages.
    [[nodiscard]] static QString displayName(const std::filesystem::path& file);
    // Loads the shared library `file` for the rest of the process's life (the library keeps
    // thread-local data whose destructors must stay loaded) and looks up `symbol` in it; nullptr
    // when either fails.
    [[nodiscard]] static void* loadSymbol(const std::filesystem::path& file, const char* symbol);
};
