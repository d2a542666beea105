// How long a command waits behind panel frames: with the render thread
// running against a virtual ZD77 that acknowledges every frame, a new frame
// is pushed every 50 ms (as an editor does while faces change), and during
// each one, at a random moment, one register write is queued; the time from
// queueing to the write on the wire is taken on the bus's clock. Printed: its
// median, p99 and max, with the machine's load before and after.
//
// Usage: corelib_bench_commandlatency [commands]

#include "BenchLoad.h"
#include "KxCoreTestSeam.h"
#include "ZdSim.h"

#include <hidapi.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QRandomGenerator>
#include <QtCore/QThread>
#include <algorithm>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int commands = argc > 1 ? qMax(10, atoi(argv[1])) : 100;
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    BenchLoad::print("(before)");

    ZdSim::Bus& bus = ZdSim::Bus::instance();
    auto controller = bus.plug(ZdSim::Model::ZD77, QStringLiteral("BENCHCMD"));
    KxSdk::KxCorePrivate d;
    KxSdk::KxCoreTestSeam::arm(d, hid_open_path("zdsim:BENCHCMD:0"), KxSdk::KxCore::MODEL_ZD77,
                               KxSdk::KxCoreTestSeam::RenderThread | KxSdk::KxCoreTestSeam::EventThread);
    QThread::msleep(200);

    QList<qint64> waits;
    for (int i = 0; i < commands; ++i) {
        QByteArray jpeg(40000, '\0');
        for (int b = 0; b < jpeg.size(); ++b)
            jpeg[b] = char((b * 31 + i) & 0xFF);
        if (d.frames().pushFrame(jpeg, 800, 480, KxSdk::Frame::FORMAT_JPEG) != 0)
            qFatal("frame refused");
        QThread::msleep(QRandomGenerator::global()->bounded(40));
        KxSdk::FeatureData report{};
        report[0] = 0x01;
        report[1] = 0x10;
        report[2] = 0x3C;
        report[3] = 1;
        report[4] = quint8(i);
        const qsizetype before = bus.log(ZdSim::TransferRecord::SetFeature).size();
        const qint64 queued = bus.nowNs();
        if (d.engine().commandTransactionAsync(report.data(), 64, 0, 0) != 0)
            qFatal("command refused");
        qint64 sent = 0;
        for (int spin = 0; spin < 2000 && sent == 0; ++spin) {
            const QList<ZdSim::TransferRecord> writes = bus.log(ZdSim::TransferRecord::SetFeature);
            if (writes.size() > before)
                sent = writes.at(before).timeNs;
            else
                QThread::usleep(500);
        }
        if (sent)
            waits << sent - queued;
        QThread::msleep(50 - qMin<qint64>(49, (bus.nowNs() - queued) / 1000000));
        bus.clearLog();
        controller->clearOutputReports();
    }
    d.stopWorkerThreads();

    std::sort(waits.begin(), waits.end());
    const auto ms = [](qint64 v) { return double(v) / 1e6; };
    if (waits.isEmpty()) {
        std::printf("no command reached the wire\n");
        return 1;
    }
    std::printf("command queued to its write on the wire, frames streaming: median %.2f ms, p99 %.2f ms, max %.2f ms "
                "(%lld commands)\n",
                ms(waits.at(waits.size() / 2)), ms(waits.at(qMin(waits.size() - 1, waits.size() * 99 / 100))),
                ms(waits.last()), qlonglong(waits.size()));
    BenchLoad::print("(after)");
    return 0;
}
