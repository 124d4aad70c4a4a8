/*
 * Walks the thread directories under /proc and gathers each thread's name and running totals into
 * a map keyed by thread id.
 */
#include "ThreadUse.h"

#include "Processes.h"

#include <dirent.h>
#include <memory>
#include <sstream>

std::map<pid_t, ThreadUse> threadUse(pid_t pid)
{
    using processes::readFile;
    using processes::statusField;
    std::map<pid_t, ThreadUse> threads;
    const std::string taskDir = "/proc/" + std::to_string(pid) + "/task";
    const std::unique_ptr<DIR, decltype([](DIR* open) { closedir(open); })> dir(
        opendir(taskDir.c_str()));
    if (!dir) {
        processes::fail("cannot read " + taskDir);
    }
    while (const dirent* entry = readdir(dir.get())) {
        // Skips "." and "..", which are not threads.
        if (entry->d_name[0] == '.') {
            continue;
        }
        const std::string task = taskDir + "/" + entry->d_name;
        ThreadUse use;
        use.name = readFile(task + "/comm");
        // Drops the newline that ends comm.
        use.name.erase(use.name.find_last_not_of('\n') + 1);
        // Fields 14 and 15, utime and stime, counted after the name in parentheses.
        const std::string stat = readFile(task + "/stat");
        // The name may itself hold spaces and parentheses, so the last ')' is the one that closes
        // it. Two characters further on field 3 begins, which is why the count starts at 3.
        std::istringstream fields(stat.substr(stat.rfind(')') + 2));
        std::string field;
        for (int number = 3; number <= 15 && fields >> field; ++number) {
            if (number >= 14) {
                use.ticks += std::stoll(field);
            }
        }
        // schedstat holds several numbers; stoll stops after the first, the time spent on the CPU.
        use.cpuNs = std::stoll(readFile(task + "/schedstat"));
        const std::string status = readFile(task + "/status");
        use.wakeUps = statusField(status, "voluntary_ctxt_switches") +
                      statusField(status, "nonvoluntary_ctxt_switches");
        threads[static_cast<pid_t>(std::stol(entry->d_name))] = use;
    }
    return threads;
}
