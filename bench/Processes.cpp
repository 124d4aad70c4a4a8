/*
 * Starts child processes, waits for them and reads their memory figures from /proc. A pid from
 * spawn() stays a zombie until end() reaps it, while runToEnd() reaps its own. Memory must be read
 * before end(), because the /proc entry goes with the process.
 */
#include "Processes.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace processes {

namespace {
using namespace std::chrono_literals;
constexpr auto termTimeout = 2s;
constexpr auto pollPeriod = 1ms;
} // namespace

void fail(const std::string& why)
{
    throw std::runtime_error(why);
}

pid_t spawn(const std::vector<std::string>& command)
{
    // posix_spawn takes the words as non-const, as execve does, and does not change them.
    std::vector<std::string> words = command;
    // These pointers lead into the strings of words, which must stay unchanged until the call
    // returns.
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The error number is the return value, not errno. The program is looked up in PATH.
    if (const int error = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
        error != 0) {
        fail("cannot start " + command[0] + ": " + std::strerror(error));
    }
    return pid;
}

void runToEnd(const std::vector<std::string>& command)
{
    int status = 0;
    if (waitpid(spawn(command), &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fail(command[0] + " " + command[1] + " failed");
    }
}

void end(pid_t pid)
{
    kill(pid, SIGTERM);
    const auto asked = std::chrono::steady_clock::now();
    // Zero means the child still runs; its pid, once reaped, or -1 on an error ends the loop.
    while (waitpid(pid, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() - asked > termTimeout) {
            std::fprintf(stderr, "%d ignored SIGTERM for %lld s: killed\n", pid,
                         static_cast<long long>(termTimeout.count()));
            kill(pid, SIGKILL);
            // SIGKILL cannot be ignored, so this wait needs no time limit.
            waitpid(pid, nullptr, 0);
            return;
        }
        std::this_thread::sleep_for(pollPeriod);
    }
}

std::string readFile(const std::string& path)
{
    // A file that cannot be opened reads as empty text, which statusField() then turns into a
    // failure.
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

long long statusField(const std::string& status, const std::string& name)
{
    const std::size_t at = status.find(name + ":");
    if (at == std::string::npos) {
        fail("no " + name + " in /proc status");
    }
    // Skips the name and its colon; stoll passes over the blanks and stops at the unit, so "VmRSS:
    // 5120 kB" gives 5120.
    return std::stoll(status.substr(at + name.size() + 1));
}

long long peakResidentKiB(pid_t pid)
{
    return statusField(readFile("/proc/" + std::to_string(pid) + "/status"), "VmHWM");
}

long long residentKiB(pid_t pid)
{
    return statusField(readFile("/proc/" + std::to_string(pid) + "/status"), "VmRSS");
}

} // namespace processes
