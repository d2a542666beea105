// bench_now_playing [seconds, default 30]: the CPU share of one 3 x 2
// now-playing widget, shown, authorised and playing, with the song and
// artist both too long for their labels (both marquees scrolling) and a
// player state every 500 ms, as the Spotify service sends while music plays.
// The album picture comes once from an https server on 127.0.0.1. Prints the
// CPU time of the process over the wall time, with the machine's load.

#include "BenchLoad.h"
#include "LoopbackHttpServer.h"
#include "actions/MarqueeLabel.h"
#include "actions/SpotifyInfoUi.h"
#include "actions/SpotifyInfoWidget.h"

#include <QtCore/QBuffer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QMovie>
#include <QtWidgets/QApplication>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

QByteArray cover()
{
    QImage image(640, 640, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 140));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 30;
    LoopbackHttpServer server;
    if (!LoopbackHttpServer::trustTestCertificate() || !server.listenTls())
        return 1;
    server.setRoute(QStringLiteral("/cover.jpg"), 200, cover(), "image/jpeg");

    SpotifyInfoDisplayView view(0);
    view.show();
    view.onSpotifyAuthStateChanged(kSpotifyStateAuthorized);
    const int durationMs = 240000;
    int progressMs = 10000;
    const auto push = [&] {
        const QJsonObject state{
            {"is_playing", true},
            {"device", QJsonObject{{"id", "desk"}, {"name", "Desk"}}},
            {"track", QJsonObject{{"name", "A song title much too long for the label it scrolls across"},
                                  {"duration_ms", durationMs},
                                  {"progress_ms", progressMs}}},
            {"album", QJsonObject{{"name", "Album"}, {"image_url", server.url(QStringLiteral("/cover.jpg")).toString()}}},
            {"artist", QJsonObject{{"name", "An artist with a name long enough to scroll as well"}}}};
        view.onWidgetMessageReceived(QJsonObject{{"event", "refreshPlayerState"}, {"payload", state}});
        progressMs += 500;
    };
    push();
    QTimer pushes;
    QObject::connect(&pushes, &QTimer::timeout, push);
    pushes.start(500);

    BenchLoad::print("(start)");
    const double startCpu = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QTimer::singleShot(seconds * 1000, &app, [&] {
        const double wallS = double(wall.elapsed()) / 1000.0;
        const double cpuS = cpuSeconds() - startCpu;
        SpotifyInfoUi* ui = view.infoUi();
        std::printf("3x2 now-playing, both marquees scrolling (%s, %s), a push every 500 ms, %.1f s: CPU %.1f %% of one core;"
                    " animation %s, picture %lld bytes\n",
                    ui->songMarquee()->isScrolling() || ui->songMarquee()->isWaiting() ? "song moving" : "song still",
                    ui->artistMarquee()->isScrolling() || ui->artistMarquee()->isWaiting() ? "artist moving" : "artist still",
                    wallS, 100.0 * cpuS / wallS, ui->movie() ? "running" : "none", qlonglong(ui->imageBytes().size()));
        BenchLoad::print("(end)");
        QCoreApplication::quit();
    });
    return app.exec();
}
