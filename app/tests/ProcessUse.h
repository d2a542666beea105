#pragma once
// What a running program costs the machine, read from /proc as any outside
// tool reads it: the CPU time of the process (all its threads, those that
// ended among them) and, thread by thread, the CPU time and the context
// switches (voluntary: a sleep and its wake-up; involuntary: the scheduler
// took the core away). Timing programs take one reading before and one after
// a window and print the difference.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace ProcessUse {

struct Use
{
    qint64 cpuTicks = 0;    // utime + stime, in clock ticks
    qint64 voluntary = 0;   // voluntary context switches
    qint64 involuntary = 0; // involuntary context switches
    qint64 runNs = 0;       // time on a core (schedstat), threads only
};

inline qint64 cpuTicksOf(const QString& statFile)
{
    QFile stat(statFile);
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields.at(11).toLongLong() + fields.at(12).toLongLong() : 0; // utime, stime
}

inline void switchesOf(const QString& statusFile, Use& use)
{
    QFile status(statusFile);
    if (!status.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("voluntary_ctxt_switches:"))
            use.voluntary = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        else if (line.startsWith("nonvoluntary_ctxt_switches:"))
            use.involuntary = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    }
}

inline qint64 runNsOf(const QString& schedstatFile)
{
    QFile file(schedstatFile);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readAll().split(' ').value(0).toLongLong();
}

// Each thread by its id: its name and use.
struct Thread
{
    QString name;
    Use use;
};

inline QMap<QString, Thread> threads(qint64 pid)
{
    QMap<QString, Thread> out;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString folder = tasks + QLatin1Char('/') + task;
        QFile comm(folder + QStringLiteral("/comm"));
        Thread& t = out[task];
        if (comm.open(QIODevice::ReadOnly))
            t.name = QString::fromUtf8(comm.readAll()).trimmed();
        t.use.cpuTicks = cpuTicksOf(folder + QStringLiteral("/stat"));
        switchesOf(folder + QStringLiteral("/status"), t.use);
        t.use.runNs = runNsOf(folder + QStringLiteral("/schedstat"));
    }
    return out;
}

// One reading of a process: its own CPU time and its threads.
struct Reading
{
    qint64 cpuTicks = 0;
    QMap<QString, Thread> threads;
};

inline Reading read(qint64 pid)
{
    return Reading{cpuTicksOf(QStringLiteral("/proc/%1/stat").arg(pid)), threads(pid)};
}

// The difference of two readings over `seconds`.
struct Window
{
    double seconds = 0;
    double cpuPercent = 0;  // of one core, the whole process
    double voluntary = 0;   // a second, the threads that run at the end
    double involuntary = 0; // a second
};

inline Window between(const Reading& before, const Reading& after, double seconds)
{
    Window w;
    w.seconds = seconds;
    w.cpuPercent = 100.0 * double(after.cpuTicks - before.cpuTicks) / double(::sysconf(_SC_CLK_TCK)) / seconds;
    // Each thread from its own count at the start (a thread that ended
    // meanwhile, such as an idle pool thread, would take its earlier
    // wake-ups off a plain total; one that started counts from nothing).
    for (auto it = after.threads.cbegin(); it != after.threads.cend(); ++it) {
        const Use start = before.threads.value(it.key()).use;
        w.voluntary += double(it->use.voluntary - start.voluntary);
        w.involuntary += double(it->use.involuntary - start.involuntary);
    }
    w.voluntary /= seconds;
    w.involuntary /= seconds;
    return w;
}

// The threads that woke or ran during the window, the busiest first:
// wake-ups a second (voluntary, involuntary) and CPU, by name and id.
inline void printThreads(const Reading& before, const Reading& after, double seconds)
{
    struct Row
    {
        QString name;
        double voluntary;
        double involuntary;
        double cpu;
    };
    QList<Row> rows;
    for (auto it = after.threads.cbegin(); it != after.threads.cend(); ++it) {
        const Use start = before.threads.value(it.key()).use;
        const double voluntary = double(it->use.voluntary - start.voluntary) / seconds;
        const double involuntary = double(it->use.involuntary - start.involuntary) / seconds;
        const double cpu = 100.0 * double(it->use.runNs - start.runNs) / 1e9 / seconds;
        if (voluntary + involuntary >= 0.05 || cpu >= 0.005)
            rows << Row{it->name + QLatin1Char(' ') + it.key(), voluntary, involuntary, cpu};
    }
    std::sort(rows.begin(), rows.end(),
              [](const Row& a, const Row& b) { return a.voluntary + a.involuntary > b.voluntary + b.involuntary; });
    for (const Row& row : std::as_const(rows))
        std::printf("    %-28s %7.1f + %5.1f wake-ups/s %6.2f %%\n", qPrintable(row.name), row.voluntary,
                    row.involuntary, row.cpu);
}

// Resident memory of the process, in kB (VmRSS); 0 when it cannot be read.
inline qint64 residentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

} // namespace ProcessUse
