/*
 * Answers the prompt player's system questions with Win32 calls on wide names; text is converted
 * to UTF-8 or QString only when handed back.
 */
#include "NativeSystem.h"

#include <windows.h>

std::filesystem::path NativeSystem::executablePath()
{
    // A name that does not fit is cut short and fills the buffer: read again with a larger one.
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        // The length returned on success leaves out the terminating null, so it stays below the
        // buffer's size. A 300-character path returns 260 of 260, and fits on the next round, with
        // 520.
        const DWORD length =
            GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) {
            return {};
        }
        if (length < name.size()) {
            name.resize(length);
            return name;
        }
        name.resize(name.size() * 2);
    }
}

std::string NativeSystem::moduleFileName(const std::filesystem::path& file)
{
    const std::u8string utf8 = file.u8string();
    // u8string() yields char8_t, so the bytes are copied one by one into a plain string.
    return {utf8.begin(), utf8.end()};
}

std::error_code NativeSystem::readAccess(const std::filesystem::path& /*file*/)
{
    return {};
}

QString NativeSystem::displayName(const std::filesystem::path& file)
{
    return QString::fromStdWString(file.native());
}

void* NativeSystem::loadSymbol(const std::filesystem::path& file, const char* symbol)
{
    HMODULE library = LoadLibraryW(file.c_str());
    return library == nullptr ? nullptr : reinterpret_cast<void*>(GetProcAddress(library, symbol));
}
