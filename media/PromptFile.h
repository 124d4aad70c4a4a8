// One prompt file as a stroke finds it: its path, found to name a regular file, and a stamp of
// the file's size and time of change, so that what was learned of the file is used again only
// while the file is the same.
//
// inspect() asks the file system alone: it never opens the file, so a named pipe, a device or a
// file being written cannot hold up the stroke. What it finds wrong, it says in the system's
// words where the system has them ("Permission denied").
#pragma once

#include "VoicePrompt.h"

#include <cstdint>
#include <filesystem>
#include <string>

class PromptFile {
public:
    struct Stamp {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type changed;

        bool operator==(const Stamp&) const = default;
    };

    // Throws VoicePromptError when `path` is missing, is not a regular file, may not be read or is
    // empty.
    [[nodiscard]] static PromptFile inspect(std::filesystem::path path);

    [[nodiscard]] const Stamp& stamp() const { return stamp_; }
    [[nodiscard]] std::string moduleName() const;
    // The error for a reason that the sound library gave, naming the file.
    [[nodiscard]] VoicePromptError error(const std::string& reason) const;

private:
    PromptFile(std::filesystem::path path, Stamp stamp);

    std::filesystem::path path_;
    Stamp stamp_;
};
