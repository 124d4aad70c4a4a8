#include "NativeSystem.h"

#include <QByteArray>
#include <QFile>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

std::filesystem::path NativeSystem::executablePath()
{
    // readlink() does not say whether it cut the name short: a result that fills the buffer is
    // read again with a larger one.
    std::string name(256, '\0');
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", name.data(), name.size());
        if (length < 0) {
            return {};
        }
        if (static_cast<std::size_t>(length) < name.size()) {
            name.resize(static_cast<std::size_t>(length));
            return name;
        }
        name.resize(name.size() * 2);
    }
}

std::string NativeSystem::moduleFileName(const std::filesystem::path& file)
{
    return file.native();
}

std::error_code NativeSystem::readAccess(const std::filesystem::path& file)
{
    // As the program's effective user and group, which an open would be checked against.
    if (faccessat(AT_FDCWD, file.c_str(), R_OK, AT_EACCESS) == 0) {
        return {};
    }
    return {errno, std::generic_category()};
}

QString NativeSystem::displayName(const std::filesystem::path& file)
{
    return QFile::decodeName(QByteArray::fromStdString(file.native()));
}

void* NativeSystem::loadSymbol(const std::filesystem::path& file, const char* symbol)
{
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    return library == nullptr ? nullptr : dlsym(library, symbol);
}
