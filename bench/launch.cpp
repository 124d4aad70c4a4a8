// Starts programs on the X server named by DISPLAY and watches them from outside the process.
//
//   quorvik_bench_launch startup RUNS PROGRAM BARE_PROGRAM
//       Start-up time to the first painted frame and peak resident memory (VmHWM) after it, for
//       RUNS starts of each program, alternating, after one start of each that is not counted.
//   quorvik_bench_launch idle PROGRAM
//       CPU time and wake-ups (context switches) of every thread over quiet spans of 10 s: after
//       start-up; after strokes of every keypad digit (sent with xdotool), which open the prompt
//       device; and after the focus has gone back from the capture box to the page's tab.
//
// The first painted frame is found by polling the server every millisecond: the program's new
// top-level window of the main window's size must be viewable, and every probe point of it must
// differ from what the screen showed there before the program started. Windows are created with
// no background, so until the program's first flush the screen keeps its old pixels.
//
// Prints rows of the benchmark table (benchmark, figure, goal, met, tab-separated) on standard
// output and every single measurement on standard error.

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <dirent.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::uint16_t windowWidth = 842;
constexpr std::uint16_t windowHeight = 575;
constexpr auto pollPeriod = 1ms;
constexpr auto startTimeout = 30s;
// After the first frame, before the peak memory is read.
constexpr auto memorySettle = 500ms;
constexpr auto idleSpan = 10s;
constexpr auto termTimeout = 2s;
constexpr double startupGoal = 1.10;
constexpr double memoryGoal = 1.10;
constexpr double idleCpuGoalPercent = 0.1;

struct Point {
    std::int16_t x;
    std::int16_t y;

    [[nodiscard]] Point from(Point corner) const
    {
        return {static_cast<std::int16_t>(corner.x + x), static_cast<std::int16_t>(corner.y + y)};
    }
};

// Points, in window coordinates, that both programs paint in a light colour: the empty strip
// right of the tab, the page, its right edge and the bottom strip.
constexpr std::array<Point, 4> probes{{{300, 10}, {700, 100}, {835, 300}, {421, 566}}};

using Probed = std::array<std::uint32_t, probes.size()>;

struct Screen {
    std::uint16_t width;
    std::vector<std::uint32_t> pixels;

    [[nodiscard]] std::uint32_t at(Point point) const
    {
        return pixels.at(static_cast<std::size_t>(point.y) * width +
                         static_cast<std::size_t>(point.x));
    }
};

[[noreturn]] void fail(const std::string& why)
{
    throw std::runtime_error(why);
}

double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double median(std::vector<double> values)
{
    std::ranges::sort(values);
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string fixed(double value, int decimals)
{
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
    return text.data();
}

void row(const std::string& benchmark, const std::string& figure, const std::string& goal, bool met)
{
    std::printf("%s\t%s\t%s\t%s\n", benchmark.c_str(), figure.c_str(), goal.c_str(),
                met ? "yes" : "no");
    std::fflush(stdout);
}

template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply> ReplyPtr<Reply> owned(Reply* reply)
{
    return {reply, &std::free};
}

// One connection to the X server, and the few requests the watching needs.
class Display {
public:
    Display()
        : connection_(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(connection_) != 0) {
            fail("cannot connect to the X server named by DISPLAY");
        }
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        root_ = screen->root;
        width_ = screen->width_in_pixels;
        height_ = screen->height_in_pixels;
    }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;
    Display(Display&&) = delete;
    Display& operator=(Display&&) = delete;
    ~Display() { xcb_disconnect(connection_); }

    [[nodiscard]] std::vector<xcb_window_t> topLevels() const
    {
        const auto reply =
            owned(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
        if (!reply) {
            fail("the X server does not list its windows");
        }
        const std::span<const xcb_window_t> children(
            xcb_query_tree_children(reply.get()),
            static_cast<std::size_t>(xcb_query_tree_children_length(reply.get())));
        return {children.begin(), children.end()};
    }

    // A viewable top-level window of the main window's size that is not in `known`, and where
    // it lies on the screen.
    [[nodiscard]] std::optional<std::pair<xcb_window_t, Point>>
    newWindow(const std::vector<xcb_window_t>& known) const
    {
        std::vector<xcb_window_t> fresh;
        for (const xcb_window_t window : topLevels()) {
            if (std::ranges::find(known, window) == known.end()) {
                fresh.push_back(window);
            }
        }
        std::vector<xcb_get_window_attributes_cookie_t> attributes;
        std::vector<xcb_get_geometry_cookie_t> geometries;
        for (const xcb_window_t window : fresh) {
            attributes.push_back(xcb_get_window_attributes(connection_, window));
            geometries.push_back(xcb_get_geometry(connection_, window));
        }
        std::optional<std::pair<xcb_window_t, Point>> found;
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            const auto attribute =
                owned(xcb_get_window_attributes_reply(connection_, attributes[i], nullptr));
            const auto geometry =
                owned(xcb_get_geometry_reply(connection_, geometries[i], nullptr));
            if (attribute && geometry && attribute->map_state == XCB_MAP_STATE_VIEWABLE &&
                geometry->width == windowWidth && geometry->height == windowHeight) {
                found = {fresh[i], Point{geometry->x, geometry->y}};
            }
        }
        return found;
    }

    // The screen's pixels at the probe points of a window whose corner lies at `corner`.
    [[nodiscard]] Probed probePixels(Point corner) const
    {
        std::array<xcb_get_image_cookie_t, probes.size()> cookies{};
        for (std::size_t i = 0; i < probes.size(); ++i) {
            const Point at = probes.at(i).from(corner);
            cookies.at(i) =
                xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, at.x, at.y, 1, 1, ~0U);
        }
        Probed pixels{};
        for (std::size_t i = 0; i < probes.size(); ++i) {
            pixels.at(i) = pixelsOf(xcb_get_image_reply(connection_, cookies.at(i), nullptr)).at(0);
        }
        return pixels;
    }

    // The whole screen, row by row.
    [[nodiscard]] Screen screen() const
    {
        return {width_,
                pixelsOf(xcb_get_image_reply(connection_,
                                             xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP,
                                                           root_, 0, 0, width_, height_, ~0U),
                                             nullptr))};
    }

private:
    // The pixels of a Z-format image of depth 24, 32 bits each.
    static std::vector<std::uint32_t> pixelsOf(xcb_get_image_reply_t* reply)
    {
        const auto image = owned(reply);
        if (!image || image->depth != 24 || xcb_get_image_data_length(image.get()) < 4) {
            fail("the X server does not give the screen's pixels");
        }
        std::vector<std::uint32_t> pixels(
            static_cast<std::size_t>(xcb_get_image_data_length(image.get())) / 4);
        std::memcpy(pixels.data(), xcb_get_image_data(image.get()), pixels.size() * 4);
        return pixels;
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
    std::uint16_t width_ = 0;
    std::uint16_t height_ = 0;
};

pid_t spawn(const std::vector<std::string>& command)
{
    // posix_spawn takes the words as non-const, as execve does, and does not change them.
    std::vector<std::string> words = command;
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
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

// A program on the screen, from its start to its first painted frame; ended with the object.
class Started {
public:
    Started(const Display& display, const std::string& program)
        : display_(display)
    {
        const std::vector<xcb_window_t> before = display.topLevels();
        // What the screen shows before the program starts, wherever its window is to appear.
        const Screen background = display.screen();
        start_ = Clock::now();
        pid_ = spawn({program});
        try {
            waitForFirstFrame(program, before, background);
        } catch (...) {
            end();
            throw;
        }
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;
    Started(Started&&) = delete;
    Started& operator=(Started&&) = delete;
    ~Started() { end(); }

    [[nodiscard]] pid_t pid() const { return pid_; }
    [[nodiscard]] xcb_window_t window() const { return *window_; }
    [[nodiscard]] double startupMs() const { return millisecondsBetween(start_, *firstFrame_); }

private:
    void waitForFirstFrame(const std::string& program, const std::vector<xcb_window_t>& before,
                           const Screen& background)
    {
        for (;;) {
            if (Clock::now() - start_ > startTimeout) {
                fail(program + " showed no painted window in time");
            }
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                fail(program + " ended during start-up");
            }
            if (!window_) {
                if (const auto found = display_.newWindow(before)) {
                    window_ = found->first;
                    corner_ = found->second;
                }
            }
            if (window_) {
                const Probed pixels = display_.probePixels(corner_);
                bool painted = true;
                for (std::size_t i = 0; i < probes.size(); ++i) {
                    painted = painted && pixels.at(i) != background.at(probes.at(i).from(corner_));
                }
                if (painted) {
                    firstFrame_ = Clock::now();
                    return;
                }
            }
            std::this_thread::sleep_for(pollPeriod);
        }
    }

    void end()
    {
        if (pid_ == 0) {
            return;
        }
        kill(pid_, SIGTERM);
        const auto asked = Clock::now();
        while (waitpid(pid_, nullptr, WNOHANG) == 0) {
            if (Clock::now() - asked > termTimeout) {
                std::fprintf(stderr, "%d ignored SIGTERM for %lld s: killed\n", pid_,
                             static_cast<long long>(termTimeout.count()));
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
                break;
            }
            std::this_thread::sleep_for(pollPeriod);
        }
        // The next start needs the screen as it was: wait until the server has destroyed the
        // window.
        while (window_ && std::ranges::count(display_.topLevels(), *window_) != 0) {
            std::this_thread::sleep_for(pollPeriod);
        }
        pid_ = 0;
    }

    const Display& display_;
    pid_t pid_ = 0;
    Clock::time_point start_;
    std::optional<Clock::time_point> firstFrame_;
    std::optional<xcb_window_t> window_;
    Point corner_{0, 0};
};

std::string readFile(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The value of a "Name:  value ..." line of a /proc status file.
long long statusField(const std::string& status, const std::string& name)
{
    const std::size_t at = status.find(name + ":");
    if (at == std::string::npos) {
        fail("no " + name + " in /proc status");
    }
    return std::stoll(status.substr(at + name.size() + 1));
}

long long peakResidentKiB(pid_t pid)
{
    return statusField(readFile("/proc/" + std::to_string(pid) + "/status"), "VmHWM");
}

int startup(int runs, const std::string& program, const std::string& bare)
{
    const Display display;
    std::map<std::string, std::vector<double>> startMs;
    std::map<std::string, std::vector<double>> peakMiB;
    for (int run = -1; run < runs; ++run) {
        for (const std::string& measured : {program, bare}) {
            const Started started(display, measured);
            std::this_thread::sleep_for(memorySettle);
            const double mib = static_cast<double>(peakResidentKiB(started.pid())) / 1024.0;
            std::fprintf(stderr, "startup run %d %s: first frame %.1f ms, VmHWM %.2f MiB%s\n", run,
                         measured.c_str(), started.startupMs(), mib,
                         run < 0 ? " (warm-up, not counted)" : "");
            if (run >= 0) {
                startMs[measured].push_back(started.startupMs());
                peakMiB[measured].push_back(mib);
            }
        }
    }
    const double startRatio = median(startMs[program]) / median(startMs[bare]);
    row("1. Start-up to first painted frame (median of " + std::to_string(runs) +
            ", quorvik / bare window)",
        fixed(median(startMs[program]), 1) + " ms / " + fixed(median(startMs[bare]), 1) +
            " ms = " + fixed(startRatio, 2),
        "<= " + fixed(startupGoal, 2), startRatio <= startupGoal);
    const double memoryRatio = median(peakMiB[program]) / median(peakMiB[bare]);
    row("2. Peak resident memory after start-up (VmHWM, median, quorvik / bare window)",
        fixed(median(peakMiB[program]), 1) + " MiB / " + fixed(median(peakMiB[bare]), 1) +
            " MiB = " + fixed(memoryRatio, 2),
        "<= " + fixed(memoryGoal, 2), memoryRatio <= memoryGoal);
    return 0;
}

// What one thread has used so far.
struct ThreadUse {
    std::string name;
    long long ticks = 0;
    long long cpuNs = 0;
    long long wakeUps = 0;
};

std::map<pid_t, ThreadUse> threadUse(pid_t pid)
{
    std::map<pid_t, ThreadUse> threads;
    const std::string taskDir = "/proc/" + std::to_string(pid) + "/task";
    const std::unique_ptr<DIR, decltype([](DIR* open) { closedir(open); })> dir(
        opendir(taskDir.c_str()));
    if (!dir) {
        fail("cannot read " + taskDir);
    }
    while (const dirent* entry = readdir(dir.get())) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        const std::string task = taskDir + "/" + entry->d_name;
        ThreadUse use;
        use.name = readFile(task + "/comm");
        use.name.erase(use.name.find_last_not_of('\n') + 1);
        // Fields 14 and 15, utime and stime, counted after the name in parentheses.
        const std::string stat = readFile(task + "/stat");
        std::istringstream fields(stat.substr(stat.rfind(')') + 2));
        std::string field;
        for (int number = 3; number <= 15 && fields >> field; ++number) {
            if (number >= 14) {
                use.ticks += std::stoll(field);
            }
        }
        use.cpuNs = std::stoll(readFile(task + "/schedstat"));
        const std::string status = readFile(task + "/status");
        use.wakeUps = statusField(status, "voluntary_ctxt_switches") +
                      statusField(status, "nonvoluntary_ctxt_switches");
        threads[static_cast<pid_t>(std::stol(entry->d_name))] = use;
    }
    return threads;
}

// The use of one quiet span, per kind of thread.
struct SpanUse {
    ThreadUse gui;
    ThreadUse audio;
    ThreadUse other;
    [[nodiscard]] long long allNs() const { return gui.cpuNs + audio.cpuNs + other.cpuNs; }
    [[nodiscard]] long long allTicks() const { return gui.ticks + audio.ticks + other.ticks; }
};

SpanUse quietSpan(pid_t pid, const char* label)
{
    const auto before = threadUse(pid);
    std::this_thread::sleep_for(idleSpan);
    const auto after = threadUse(pid);
    SpanUse span;
    bool audioThread = false;
    for (const auto& [tid, use] : after) {
        const auto earlier = before.find(tid);
        const ThreadUse start = earlier == before.end() ? ThreadUse{} : earlier->second;
        ThreadUse* kind = &span.other;
        if (tid == pid) {
            kind = &span.gui;
        } else if (use.name.starts_with("SDLAudio")) {
            kind = &span.audio;
            audioThread = true;
        }
        kind->ticks += use.ticks - start.ticks;
        kind->cpuNs += use.cpuNs - start.cpuNs;
        kind->wakeUps += use.wakeUps - start.wakeUps;
        std::fprintf(stderr, "idle %s: thread %d %-16s wake-ups %lld, CPU %.3f ms (%lld ticks)\n",
                     label, tid, use.name.c_str(), use.wakeUps - start.wakeUps,
                     static_cast<double>(use.cpuNs - start.cpuNs) / 1e6, use.ticks - start.ticks);
    }
    for (const auto& [tid, use] : before) {
        if (!after.contains(tid)) {
            std::fprintf(stderr, "idle %s: thread %d %s ended during the span\n", label, tid,
                         use.name.c_str());
        }
    }
    if (!audioThread) {
        span.audio.name = "none";
    }
    return span;
}

void idleRows(const std::string& label, const SpanUse& span)
{
    const double seconds = std::chrono::duration<double>(idleSpan).count();
    const double percent = static_cast<double>(span.allNs()) / 1e9 / seconds * 100.0;
    const std::string audio =
        span.audio.name == "none" ? std::string("none") : std::to_string(span.audio.wakeUps);
    row("6" + label + ": wake-ups in 10 s",
        "GUI thread " + std::to_string(span.gui.wakeUps) + ", SDL audio thread " + audio +
            ", other threads " + std::to_string(span.other.wakeUps),
        "GUI thread: 0", span.gui.wakeUps == 0);
    row("6" + label + ": CPU time in 10 s, all threads",
        fixed(percent, 3) + " % of a core (" + fixed(static_cast<double>(span.allNs()) / 1e6, 1) +
            " ms: GUI " + fixed(static_cast<double>(span.gui.cpuNs) / 1e6, 1) + ", SDL audio " +
            fixed(static_cast<double>(span.audio.cpuNs) / 1e6, 1) + "; utime+stime " +
            std::to_string(span.allTicks()) + " ticks of " +
            std::to_string(sysconf(_SC_CLK_TCK) > 0 ? 1000 / sysconf(_SC_CLK_TCK) : 0) + " ms)",
        "< " + fixed(idleCpuGoalPercent, 1) + " %", percent < idleCpuGoalPercent);
}

int idle(const std::string& program)
{
    const Display display;
    const Started started(display, program);
    const std::string window = std::to_string(started.window());
    // What a window manager does for a new window: it gets the keyboard focus.
    runToEnd({"xdotool", "windowfocus", "--sync", window});
    std::this_thread::sleep_for(1s);
    idleRows("a. Idle after start-up, no stroke", quietSpan(started.pid(), "a"));

    // Tab Tab reaches the capture box from the page's tab; then one stroke of each digit.
    runToEnd({"xdotool", "key", "--delay", "20", "Tab", "Tab", "KP_1", "KP_2", "KP_3", "KP_4",
              "KP_5", "KP_6", "KP_7", "KP_8", "KP_9"});
    // The flashes end after 200 ms, the last prompt well within two seconds.
    std::this_thread::sleep_for(2s);
    const SpanUse afterStrokes = quietSpan(started.pid(), "b");
    if (afterStrokes.audio.name == "none") {
        fail("the strokes opened no prompt device");
    }
    idleRows("b. Idle after strokes (prompt device open)", afterStrokes);

    // Back to the page's tab, where no text cursor blinks; the device stays open.
    runToEnd({"xdotool", "key", "--delay", "20", "shift+Tab", "shift+Tab"});
    std::this_thread::sleep_for(1s);
    idleRows("c. Idle after strokes, focus back on the page's tab", quietSpan(started.pid(), "c"));
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        if (args.size() == 4 && args[0] == "startup") {
            return startup(std::stoi(args[1]), args[2], args[3]);
        }
        if (args.size() == 2 && args[0] == "idle") {
            return idle(args[1]);
        }
        std::fprintf(stderr, "usage: %s startup RUNS PROGRAM BARE_PROGRAM | idle PROGRAM\n",
                     argv[0]);
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
}
