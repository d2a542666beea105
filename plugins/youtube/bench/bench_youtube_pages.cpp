// youtube_bench_pages [watching pages 1-3] [seconds, default 60]: opens that
// many watching pages and one chat page of the fake YouTube pages through the
// live services (page time unscaled) and prints, at the end, the CPU share of
// this process and its web-engine processes and the page loads per
// minute of each page.

#include "FakeCloudService.h"
#include "FakeYouTubePages.h"
#include "PlugInRemoteDownloader.h"
#include "TestHome.h"
#include "YoutubeLiveServices.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <unistd.h>

#include <cstdio>

namespace {

// CPU ticks of this process and of all its descendants (the web engine's
// zygote forks the renderers, so they are grandchildren).
qint64 cpuTicks()
{
    QHash<QString, QString> parentOf;
    QHash<QString, qint64> ticksOf;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        if (close < 0)
            continue;
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() < 13)
            continue;
        parentOf.insert(pid, QString::fromLatin1(fields.at(1)));
        ticksOf.insert(pid, fields.at(11).toLongLong() + fields.at(12).toLongLong());  // utime, stime
    }
    const QString self = QString::number(getpid());
    qint64 total = 0;
    for (auto it = ticksOf.cbegin(); it != ticksOf.cend(); ++it) {
        QString p = it.key();
        for (int depth = 0; depth < 16 && !p.isEmpty() && p != QLatin1String("0"); ++depth) {
            if (p == self) {
                total += it.value();
                break;
            }
            p = parentOf.value(p);
        }
    }
    return total;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int pages = qBound(1, args.value(1, QStringLiteral("1")).toInt(), 3);
    const int seconds = qMax(5, args.value(2, QStringLiteral("60")).toInt());

    useTemporaryHome();
    FakeCloudService cloud;
    FakeYouTubePages fake;
    if (!cloud.start() || !fake.start())
        return 1;
    cloud.pointCloudHostsAt();
    PlugInRemoteAPI::setRemoteTableUrlSource([&cloud] { return cloud.baseUrl() + QStringLiteral("/table/"); });

    YoutubeLiveServices services;
    for (int i = 0; i < pages; ++i) {
        const QString path = QStringLiteral("/watch%1").arg(i);
        fake.setLivePage(path, QStringLiteral("%1,000 watching now").arg(i + 1));
        cloud.setReply(FakeCloudService::streamsPath(QStringLiteral("w%1").arg(i)),
                       QJsonObject{{"streams", QJsonArray{QJsonObject{{"view_count", 1}, {"live_url", fake.url(path)}}}}});
        services.queryWatchingCount(QStringLiteral("user%1").arg(i), QStringLiteral("w%1").arg(i), QStringLiteral("t"));
    }
    FakeYouTubePages::ChatMessage message{fake.url("/p.png"), QStringLiteral("Ann"), QString(), QStringLiteral("hello")};
    fake.setPicture(QStringLiteral("/p.png"));
    fake.setChatPage(QStringLiteral("/chat"), {message});
    cloud.setReply(FakeCloudService::relatedUrlsPath(QStringLiteral("c")),
                   QJsonObject{{"streams", QJsonArray{QJsonObject{{"status", "active"}, {"chat_url", fake.url("/chat")}}}}});
    services.queryChatUrl(QStringLiteral("chat"), QStringLiteral("c"), QStringLiteral("t"));

    int reports = 0;
    QObject::connect(&services, &YoutubeLiveServices::ackWatchingCount, [&reports] { ++reports; });

    // Measure once the pages are open.
    QTimer::singleShot(10000, [&] {
        const qint64 startTicks = cpuTicks();
        QHash<QString, int> startLoads;
        for (int i = 0; i < pages; ++i)
            startLoads.insert(QStringLiteral("/watch%1").arg(i), fake.loads(QStringLiteral("/watch%1").arg(i)));
        startLoads.insert(QStringLiteral("/chat"), fake.loads(QStringLiteral("/chat")));
        auto* clock = new QElapsedTimer;
        clock->start();
        QTimer::singleShot(seconds * 1000, [&, startTicks, startLoads, clock] {
            const double wallS = clock->elapsed() / 1000.0;
            const double cpuS = double(cpuTicks() - startTicks) / double(sysconf(_SC_CLK_TCK));
            std::printf("watching pages %d, chat pages 1, %.1f s: CPU %.1f %% of one core, %d watching reports\n", pages,
                        wallS, 100.0 * cpuS / wallS, reports);
            for (auto it = startLoads.cbegin(); it != startLoads.cend(); ++it)
                std::printf("  %s: %.1f loads per minute\n", qPrintable(it.key()),
                            (fake.loads(it.key()) - it.value()) * 60.0 / wallS);
            delete clock;
            app.quit();
        });
    });
    return app.exec();
}
