// youtube_bench_chatface [rounds, default 50]: the render time of one batch
// of 20 messages (author photo, name, text) into a YouTube chat face that
// already holds 100 messages, for each of the four layouts. The pictures are
// in the picture cache, so the time is the face's own: markup, the document
// and the scroll to the newest line. Prints the median and the worst round.

#include "AssetDownloader.h"
#include "ChatboxSessionManager.h"
#include "TestHome.h"
#include "WidgetIconYoutubeLiveChatbox.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdio>

namespace {

QJsonObject piece(const QString& type, const QString& payload)
{
    return {{QStringLiteral("type"), type}, {QStringLiteral("payload"), payload}};
}

QJsonArray batch(int from, int count, const QString& photo)
{
    QJsonArray out;
    for (int i = from; i < from + count; ++i)
        out.append(QJsonObject{{QStringLiteral("id"), QJsonArray{piece(QStringLiteral("img"), photo),
                                                                 piece(QStringLiteral("text"), QStringLiteral("viewer_%1").arg(i))}},
                               {QStringLiteral("message"),
                                QJsonArray{piece(QStringLiteral("text"),
                                                 QStringLiteral("message number %1 with a few words to wrap").arg(i))}}});
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 50;
    QTemporaryDir home;
    if (!useTemporaryHome(home))
        return 1;
    // One cached photo, as a downloaded one would be.
    QDir().mkpath(AssetDownloader::cacheFolder());
    const QString file = AssetDownloader::cacheFolder() + QStringLiteral("/bench_photo.png");
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(QColor(60, 120, 200));
    image.save(file);
    const QString photo = QStringLiteral("https://pictures.example/bench.png");
    ChatboxSessionManager::getInstance()->insertUrlAndFilename(QUrl(photo), file);

    const QList<QPair<PluginMultiLayout::PluginIconViewerLayout, const char*>> layouts{
        {PluginMultiLayout::Layout2x2, "2x2"}, {PluginMultiLayout::Layout2x4, "2x4"},
        {PluginMultiLayout::Layout3x4, "3x4"}, {PluginMultiLayout::Layout4x3, "4x3"}};
    for (const auto& [layout, name] : layouts) {
        WidgetIconYoutubeLiveChatbox face(layout);
        face.updateStatus(Active);
        face.show();
        face.updateChatboxContent(batch(0, 100, photo));
        QCoreApplication::processEvents();
        QList<double> times;
        for (int round = 0; round < rounds; ++round) {
            const QJsonArray next = batch(100 + round * 20, 20, photo);
            QElapsedTimer timer;
            timer.start();
            face.updateChatboxContent(next);
            times.append(double(timer.nsecsElapsed()) / 1e6);
            QCoreApplication::processEvents();
        }
        std::sort(times.begin(), times.end());
        std::printf("layout %s: 20 messages into 100, median %.2f ms, worst %.2f ms (%d rounds, %d kept)\n", name,
                    times.at(times.size() / 2), times.last(), rounds, face.messageCount());
    }
    return 0;
}
