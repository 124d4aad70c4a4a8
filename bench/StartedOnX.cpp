/*
 * Times one program start from outside by polling the X server. The constructor records the
 * windows and pixels already there, spawns the program and returns only once its first frame is
 * seen, so a fully built object has its window and both times set. Every failure on the way leaves
 * as an exception.
 */
#include "StartedOnX.h"

#include "Processes.h"

#include <algorithm>
#include <thread>

#include <sys/wait.h>

namespace {
using namespace std::chrono_literals;
constexpr auto pollPeriod = 1ms;
constexpr auto startTimeout = 30s;
} // namespace

StartedOnX::StartedOnX(const XDisplay& display, const std::string& program)
    : display_(display)
{
    const std::vector<xcb_window_t> before = display.topLevels();
    // What the screen shows before the program starts, wherever its window is to appear.
    const Screen background = display.screen();
    // Taken after the screen has been fetched, so that request is not counted as start-up time.
    start_ = table::Clock::now();
    pid_ = processes::spawn({program});
    try {
        waitForFirstFrame(program, before, background);
    } catch (...) {
        // The destructor does not run when the constructor throws, so the program has to be ended
        // here.
        end();
        throw;
    }
}

StartedOnX::~StartedOnX()
{
    end();
}

double StartedOnX::mappedMs() const
{
    return table::millisecondsBetween(start_, *mapped_);
}

double StartedOnX::startupMs() const
{
    return table::millisecondsBetween(start_, *firstFrame_);
}

void StartedOnX::waitForFirstFrame(const std::string& program,
                                   const std::vector<xcb_window_t>& before,
                                   const Screen& background)
{
    for (;;) {
        if (table::Clock::now() - start_ > startTimeout) {
            processes::fail(program + " showed no painted window in time");
        }
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // This waitpid has reaped the child; zero makes end() return without signalling an id
            // that is no longer ours.
            pid_ = 0;
            processes::fail(program + " ended during start-up");
        }
        if (!window_) {
            if (const auto found = display_.newWindow(before)) {
                mapped_ = table::Clock::now();
                window_ = found->first;
                corner_ = found->second;
            }
        }
        if (window_) {
            const Probed pixels = display_.probePixels(corner_);
            bool painted = true;
            // A single probe with its old pixel keeps the frame unpainted. With the corner at
            // (100, 50), probe {300, 10} is compared at screen point (400, 60).
            for (std::size_t i = 0; i < probes.size(); ++i) {
                painted = painted && pixels.at(i) != background.at(probes.at(i).from(corner_));
            }
            if (painted) {
                firstFrame_ = table::Clock::now();
                return;
            }
        }
        std::this_thread::sleep_for(pollPeriod);
    }
}

void StartedOnX::end()
{
    if (pid_ == 0) {
        return;
    }
    processes::end(pid_);
    // The next start needs the screen as it was: wait until the server has destroyed the window.
    while (window_ && std::ranges::count(display_.topLevels(), *window_) != 0) {
        std::this_thread::sleep_for(pollPeriod);
    }
    pid_ = 0;
}
