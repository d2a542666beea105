#pragma once
// The machine-load line every timing program prints with its figures: the
// number of cores and the load averages at that moment, so that figures from
// a shared or busy machine read as such.

#include <QtCore/QFile>
#include <QtCore/QThread>

#include <cstdio>

namespace BenchLoad {

// "machine: 15 cores, load 3.20 2.95 2.71 (1, 5, 15 min)"; the load reads
// "unknown" where /proc/loadavg is missing.
inline QByteArray line()
{
    QByteArray load = "unknown";
    QFile file(QStringLiteral("/proc/loadavg"));
    if (file.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> parts = file.readAll().split(' ');
        if (parts.size() >= 3)
            load = parts.at(0) + ' ' + parts.at(1) + ' ' + parts.at(2) + " (1, 5, 15 min)";
    }
    return "machine: " + QByteArray::number(QThread::idealThreadCount()) + " cores, load " + load;
}

inline void print(const char* when)
{
    std::printf("%s %s\n", line().constData(), when);
    std::fflush(stdout);
}

} // namespace BenchLoad
