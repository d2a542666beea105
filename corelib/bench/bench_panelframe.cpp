// Cost of getting one 800x480 panel image onto the wire: TurboJPEG encoding
// alone, against encoding plus cutting the frame into output reports and
// writing them to a virtual controller. The second path runs the burst's own
// report writer (the burst without the enumeration lock and the 40 ms pace),
// so the difference is the library's work on top of the encoder.
//
// Usage: corelib_bench_panelframe [iterations]

#include "KxCoreTestSeam.h"
#include "KxJpegEncoderVT.h"
#include "ZdSim.h"

#include <hidapi.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <cstdio>
#include <limits>

namespace {

// A panel page: gradient background, a grid of key faces with text.
QImage panelPage(int variant)
{
    QImage img(800, 480, QImage::Format_ARGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 800, 480);
    g.setColorAt(0, QColor(20 + variant % 50, 30, 60));
    g.setColorAt(1, QColor(200, 90, 40 + variant % 50));
    p.fillRect(img.rect(), g);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c) {
            const QRect cell(20 + c * 156, 20 + r * 150, 136, 130);
            p.setBrush(QColor((c * 50 + variant) % 255, (r * 80) % 255, 160));
            p.drawRoundedRect(cell, 12, 12);
            p.drawText(cell, Qt::AlignCenter, QStringLiteral("Key %1-%2").arg(r).arg(c + variant));
        }
    p.end();
    return img;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int iterations = argc > 1 ? qMax(1, atoi(argv[1])) : 200;
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});

    QList<QImage> images;
    for (int i = 0; i < 8; ++i)
        images << panelPage(i);

    auto controller = ZdSim::Bus::instance().plug(ZdSim::Model::ZD77, QStringLiteral("BENCH"));
    KxSdk::KxCorePrivate d;
    KxSdk::KxCoreTestSeam::arm(d, hid_open_path("zdsim:BENCH:0"), KxSdk::KxCore::MODEL_ZD77,
                               KxSdk::KxCoreTestSeam::NoThreads);
    d.frames().setTransferDelay(0);

    KxSdk::KxJpegEncoderVT encoder;
    KxSdk::Frame frame;
    frame.width = 800;
    frame.height = 480;
    encoder.encodeFrame(images[0], &frame, 80); // warm-up: session and caches

    // Both paths run the same sequence of images (each encode follows a
    // different image, so neither finds the source pixels warm in the cache);
    // the two loops alternate over several rounds and the best round counts.
    auto encodeOnly = [&](int n) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < n; ++i)
            encoder.encodeFrame(images[i % images.size()], &frame, 80);
        return t.nsecsElapsed();
    };
    qint64 bytes = 0;
    int reports = 0;
    auto encodeAndWrite = [&](int n) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < n; ++i) {
            encoder.encodeFrame(images[i % images.size()], &frame, 80);
            if (d.frames().writeFrameReports(frame, false) != 0)
                qFatal("write failed");
            bytes += frame.data.size();
            reports += int((frame.data.size() + 1011) / 1012);
            // The virtual controller keeps what it receives: drop it so that
            // its memory stays flat over the run.
            ZdSim::Bus::instance().clearLog();
            controller->clearOutputReports();
        }
        return t.nsecsElapsed();
    };

    // The report writer alone, over frames encoded beforehand.
    QList<KxSdk::Frame> encoded;
    for (const QImage& img : images) {
        KxSdk::Frame f = frame;
        encoder.encodeFrame(img, &f, 80);
        encoded << f;
    }
    auto writeOnly = [&](int n) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < n; ++i) {
            if (d.frames().writeFrameReports(encoded[i % encoded.size()], false) != 0)
                qFatal("write failed");
            ZdSim::Bus::instance().clearLog();
            controller->clearOutputReports();
        }
        return t.nsecsElapsed();
    };

    constexpr int kRounds = 7;
    qint64 writeNs = std::numeric_limits<qint64>::max();
    qint64 encodeNs = std::numeric_limits<qint64>::max();
    qint64 fullNs = std::numeric_limits<qint64>::max();
    for (int round = 0; round < kRounds; ++round) {
        encodeNs = qMin(encodeNs, encodeOnly(iterations));
        fullNs = qMin(fullNs, encodeAndWrite(iterations));
        writeNs = qMin(writeNs, writeOnly(iterations));
    }
    bytes /= kRounds;
    reports /= kRounds;

    const double encodeMs = encodeNs / 1e6 / iterations;
    const double fullMs = fullNs / 1e6 / iterations;
    printf("800x480 panel image, %d iterations, mean JPEG %lld bytes, %.1f reports per frame\n", iterations,
           bytes / iterations, double(reports) / iterations);
    printf("encode only:                 %.3f ms per frame\n", encodeMs);
    printf("encode + reports + writes:   %.3f ms per frame\n", fullMs);
    printf("reports + writes alone:      %.3f ms per frame (%.1f %% of encoding)\n", writeNs / 1e6 / iterations,
           writeNs * 100.0 / encodeNs);
    printf("ratio:                       %.3f (library overhead %.1f %%)\n", fullMs / encodeMs,
           (fullMs / encodeMs - 1.0) * 100.0);
    return 0;
}
