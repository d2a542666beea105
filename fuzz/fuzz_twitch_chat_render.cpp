// The chat box face's render pass with arbitrary "chatContent": entries of
// any shape (missing or wrong parts, items of any type, non-objects), texts
// with markup, image addresses known and unknown to the chat-session
// server's URL-to-file map. No text reaches the markup unescaped, the
// history never holds more than 25 lines, and every image source is a file
// of the map or empty.
//
// The input is a JSON array of entries, or an object with "chatContent"
// (one batch) or "batches" (an array of batches). Two addresses are in the
// map: "https://static.example/emote.png" and
// "https://static.example/badge.png".

#include "FuzzSupport.h"

#include "ChatboxSessionManager.h"
#include "widgets/WidgetIconTwitchLiveChatbox.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QUrl>
#include <QtWidgets/QApplication>

namespace {

const QString kEmoteFile = QStringLiteral("/tmp/fuzz-chat/emote.png");
const QString kBadgeFile = QStringLiteral("/tmp/fuzz-chat/badge.png");

// The face's own markup, with what stands between its tags.
const QRegularExpression kTags(QStringLiteral(
    "<div style=\"text-align: left\">|"
    "<span style=\"font-family: Arial; font-size: 20px; color: #(ff9900|d8d828)\">|"
    "</span><span style=\"font-family: Arial; font-size: 20px; color: #ffffff; vertical-align:bottom\";>|"
    "</span></div>|<img src=\"[^\"<>]*\"/>\r|<img src=\"[^\"<>]*\"></img>"));
const QRegularExpression kSources(QStringLiteral("<img src=\"([^\"]*)\""));

void checkLines(const QStringList& lines)
{
    FuzzSupport::check(lines.size() <= WidgetIconTwitchLiveChatbox::kHistoryLines, "at most 25 lines");
    const QSet<QString> files{kEmoteFile, kBadgeFile, QString()};
    for (const QString& line : lines) {
        QString rest = line;
        rest.remove(kTags);
        FuzzSupport::check(!rest.contains(QLatin1Char('<')) && !rest.contains(QLatin1Char('>'))
                               && !rest.contains(QLatin1Char('"')),
                           "no text item's markup unescaped");
        auto it = kSources.globalMatch(line);
        while (it.hasNext())
            FuzzSupport::check(files.contains(it.next().captured(1)), "image sources are files of the map or empty");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp<QApplication>();
    ChatboxSessionManager* map = ChatboxSessionManager::getInstance();
    map->insertUrlAndFilename(QUrl(QStringLiteral("https://static.example/emote.png")), kEmoteFile);
    map->insertUrlAndFilename(QUrl(QStringLiteral("https://static.example/badge.png")), kBadgeFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    QJsonArray batches;
    if (doc.isArray()) {
        batches.append(doc.array());
    } else {
        const QJsonObject input = doc.object();
        if (input.contains(QStringLiteral("batches")))
            batches = input.value(QStringLiteral("batches")).toArray();
        else
            batches.append(input.value(QStringLiteral("chatContent")));
    }
    WidgetIconTwitchLiveChatbox face(PluginMultiLayout::Layout2x4);
    for (const QJsonValue& batch : batches) {
        face.renderBatch(batch.toArray());
        checkLines(face.history());
        FuzzSupport::check(face.document().startsWith(QStringLiteral("<html><body")), "a document");
    }
    face.clearChatboxContent();
    FuzzSupport::check(face.history().isEmpty(), "cleared");
    return 0;
}
