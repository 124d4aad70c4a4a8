/*
 * Counts a process's threads, and those scheduled as SCHED_FIFO or SCHED_RR, from the sched file
 * of each task in /proc.
 */
#include "RealTimeThreads.h"

#include <QDir>
#include <QFile>

#include <sched.h>

RealTime realTimeOf(qint64 pid)
{
    RealTime counted;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile sched(tasks + u'/' + task + QStringLiteral("/sched"));
        // A thread may end after the listing; it then enters neither count.
        if (!sched.open(QIODevice::ReadOnly)) {
            continue;
        }
        ++counted.threads;
        for (const QByteArray& line : sched.readAll().split('\n')) {
            if (line.startsWith("policy")) {
                // A line "policy : 2" gives 2, which is SCHED_RR on Linux.
                const int policy = line.split(':').value(1).trimmed().toInt();
                counted.realTime += policy == SCHED_FIFO || policy == SCHED_RR ? 1 : 0;
            }
        }
    }
    return counted;
}
