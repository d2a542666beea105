// Arbitrary message batches into the YouTube chat face's rendering. The
// input is split into up to four batches; each part that is a JSON array is
// one batch as the chat page script sends it, any other part becomes one
// message whose author and text are the part's bytes. Every picture a batch
// names is put in the picture cache first, so nothing is downloaded.
//
// Properties: the face keeps at most 100 messages, the document holds one
// div per kept message and exactly the img elements of their picture
// pieces (no text piece ever turns into markup), and a clear empties it.

#include "FuzzSupport.h"

#include "ChatboxSessionManager.h"
#include "WidgetIconYoutubeLiveChatbox.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrl>
#include <QtWidgets/QApplication>

namespace {

const QString kImg = QStringLiteral("img");

int picturesOf(const QJsonValue& message)
{
    int n = 0;
    const QJsonObject object = message.toObject();
    for (const QString& key : {QStringLiteral("id"), QStringLiteral("message")}) {
        for (const QJsonValue& part : object.value(key).toArray()) {
            const QJsonObject piece = part.toObject();
            if (piece.value(QStringLiteral("type")).toString() != kImg)
                continue;
            ++n;
            // Cached, so the face renders at once.
            ChatboxSessionManager::getInstance()->insertUrlAndFilename(
                QUrl(piece.value(QStringLiteral("payload")).toString()), FuzzSupport::scratchDir().filePath("p.png"));
        }
    }
    return n;
}

QJsonArray batchOf(const QByteArray& bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (document.isArray())
        return document.array();
    const QString text = QString::fromUtf8(bytes);
    const QJsonObject piece{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("payload"), text}};
    return QJsonArray{
        QJsonObject{{QStringLiteral("id"), QJsonArray{piece}}, {QStringLiteral("message"), QJsonArray{piece}}}};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::ensureApp<QApplication>();
    // One face for the run (it takes longer to build than a batch to
    // render); each input ends with a clear, which leaves it as a new one.
    static WidgetIconYoutubeLiveChatbox face(PluginMultiLayout::Layout2x4);
    QList<int> pictures; // per message rendered, in order
    for (const QByteArray& part : FuzzSupport::splitParts(data, size, 4)) {
        if (part.isEmpty())
            continue;
        const QJsonArray batch = batchOf(part);
        for (const QJsonValue& message : batch)
            pictures.append(picturesOf(message));
        face.updateChatboxContent(batch);
        FuzzSupport::check(face.waitingBatches() == 0, "a batch with cached pictures renders at once");
    }
    const int kept = int(std::min<qsizetype>(pictures.size(), WidgetIconYoutubeLiveChatbox::kMaxMessages));
    FuzzSupport::check(face.messageCount() == kept, "the face keeps the last 100 messages");
    int images = 0;
    for (qsizetype i = pictures.size() - kept; i < pictures.size(); ++i)
        images += pictures.at(i);
    const QString document = face.document();
    FuzzSupport::check(document.count(QStringLiteral("<div")) == kept, "one div per kept message");
    FuzzSupport::check(document.count(QStringLiteral("<img")) == images, "img elements only for picture pieces");
    FuzzSupport::check(document.count(QStringLiteral("<span")) == 2 * kept, "two spans per kept message");
    face.clearChatboxContent();
    FuzzSupport::check(face.messageCount() == 0, "a clear empties the face");
    // What was posted (the scroll after each rendering, a downloader handed
    // to deleteLater) runs now: no event loop runs.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
