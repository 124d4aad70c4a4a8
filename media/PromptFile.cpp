/*
 * Vets a prompt file by file system queries and words the errors about it. inspect() runs its
 * checks in order and stops at the first that fails; a file that passes becomes a PromptFile,
 * whose moduleName() and error() then serve the decoding.
 */
#include "PromptFile.h"

#include "NativeSystem.h"

#include <system_error>
#include <utility>

namespace {

QString notRegular(std::filesystem::file_type type)
{
    using enum std::filesystem::file_type;
    switch (type) {
    case directory:
        return QStringLiteral("it is a folder, not a file");
    case fifo:
        return QStringLiteral("it is a named pipe, not a file");
    case block:
    case character:
        return QStringLiteral("it is a device, not a file");
    default:
        return QStringLiteral("it is not a regular file");
    }
}

VoicePromptError cannotOpen(const std::filesystem::path& path, const QString& why)
{
    // Both markers are filled by one arg() call, so a "%2" inside a file name stays as it is.
    return VoicePromptError(
        QStringLiteral("Couldn't open %1: %2").arg(NativeSystem::displayName(path), why));
}

} // namespace

PromptFile::PromptFile(std::filesystem::path path, Stamp stamp)
    : path_(std::move(path))
    , stamp_(stamp)
{
}

PromptFile PromptFile::inspect(std::filesystem::path path)
{
    std::error_code error;
    // status() follows symbolic links, so a link to a regular file passes.
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error) {
        throw cannotOpen(path, QString::fromStdString(error.message()));
    }
    if (!std::filesystem::is_regular_file(status)) {
        throw cannotOpen(path, notRegular(status.type()));
    }
    if (const std::error_code unreadable = NativeSystem::readAccess(path)) {
        throw cannotOpen(path, QString::fromStdString(unreadable.message()));
    }
    Stamp stamp;
    stamp.size = std::filesystem::file_size(path, error);
    // A successful last_write_time() would clear the error of a failed file_size(), so it runs
    // only after success, and one test below covers both.
    if (!error) {
        stamp.changed = std::filesystem::last_write_time(path, error);
    }
    if (error) {
        throw cannotOpen(path, QString::fromStdString(error.message()));
    }
    // The sound library would say only that it found no header.
    if (stamp.size == 0) {
        throw VoicePromptError(NativeSystem::displayName(path) +
                               QStringLiteral(": the file is empty"));
    }
    // The path is moved only here, because the throws above still name it.
    return {std::move(path), stamp};
}

std::string PromptFile::moduleName() const
{
    return NativeSystem::moduleFileName(path_);
}

// For a.wav, "no header" becomes "a.wav: no header", while a text starting with "Couldn't open"
// passes unchanged.
VoicePromptError PromptFile::error(const std::string& reason) const
{
    const QString text = QString::fromUtf8(reason);
    // The decoder's own text for a file that does not open already names it.
    if (text.startsWith(QStringLiteral("Couldn't open"))) {
        return VoicePromptError(text);
    }
    return VoicePromptError(NativeSystem::displayName(path_) + QStringLiteral(": ") + text);
}
