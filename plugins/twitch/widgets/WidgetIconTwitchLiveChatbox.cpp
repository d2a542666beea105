/*
 * Turns batches of JSON chat entries into HTML lines and shows the latest of them in a text view,
 * with a status overlay that can cover it. A batch first passes through updateChatboxContent,
 * which fetches images the session map lacks, then through renderBatch, which appends to
 * m_history, rebuilds the whole document and emits it. The view is refreshed from that signal in a
 * later event loop pass. A batch that needs no download renders at once, so it can overtake an
 * earlier one still waiting for images.
 */
#include "widgets/WidgetIconTwitchLiveChatbox.h"

#include "AssetDownloader.h"
#include "ChatboxSessionManager.h"
#include "OrvClock.h"
#include "common/TwitchLog.h"

#include "ui_WidgetIconTwitchLiveChatbox.h"
#include "widgets/KeyFaceLook.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtGui/QPixmap>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTextEdit>

#include <memory>

namespace {

struct ChatLayout
{
    QSize size;
    QPoint status;
};

// The status offset depends on the face width: in each case half the width minus x is 120 (308/2 -
// 34, 466/2 - 113, 624/2 - 192), so a new layout should keep that relation. Unlisted layouts get
// the tall 308 x 456 face.
ChatLayout chatLayout(PluginMultiLayout::PluginIconViewerLayout layout)
{
    switch (layout) {
    case PluginMultiLayout::Layout2x2:
        return {QSize(308, 224), QPoint(34, 7)};
    case PluginMultiLayout::Layout3x4:
        return {QSize(466, 456), QPoint(113, 83)};
    case PluginMultiLayout::Layout4x3:
        return {QSize(624, 340), QPoint(192, 45)};
    default:
        return {QSize(308, 456), QPoint(34, 83)};
    }
}

// Works in one pass over the input, so the ampersands it writes are not escaped again: "a<b&c"
// becomes "a&lt;b&amp;c". The double quote is included because results also go into double-quoted
// attributes.
QString escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        default: out += c;
        }
    }
    return out;
}

// The local file of an image, attribute-safe (a map entry is a path we wrote).
QString imageFile(const QJsonObject& item)
{
    const QUrl url(item.value(QStringLiteral("payload")).toString());
    return escaped(ChatboxSessionManager::getInstance()->urlToFilename(url));
}

// A value of the wrong JSON type or a missing key gives an empty array, so callers can loop over
// the result without checking the entry first.
QJsonArray itemsOf(const QJsonValue& entry, const char* key)
{
    return entry.toObject().value(QLatin1String(key)).toArray();
}

} // namespace

WidgetIconTwitchLiveChatbox::WidgetIconTwitchLiveChatbox(PluginMultiLayout::PluginIconViewerLayout layout,
                                                         QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui_WidgetIconTwitchLiveChatbox>())
    , m_layout(layout)
{
    ui->setupUi(this);
    const ChatLayout geometry = chatLayout(layout);
    setFixedSize(geometry.size);
    ui->widgetIcon->resize(geometry.size);
    ui->background->resize(geometry.size);
    ui->widgetStatus->move(geometry.status);

    m_view = new QTextEdit(ui->widgetIcon);
    m_view->setReadOnly(true);
    m_view->resize(geometry.size);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The dark chat fills the face to its edges, without the platform's
    // light frame of a text field.
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->show();
    m_view->setHtml(kEmptyDocument);
    m_view->raise();
    // Queued, so renderBatch returns before the view changes: m_document is already new while the
    // view still shows the old text. The string travels with the queued call, and calls still
    // waiting are dropped when the face is destroyed.
    connect(this, &WidgetIconTwitchLiveChatbox::onContentDidUpdate, this, &WidgetIconTwitchLiveChatbox::showDocument,
            Qt::QueuedConnection);
}

WidgetIconTwitchLiveChatbox::~WidgetIconTwitchLiveChatbox() = default;

void WidgetIconTwitchLiveChatbox::showDocument(const QString& document)
{
    m_view->setHtml(document);
    // The maximum depends on the document just set, so it is read after setHtml. The bar is hidden
    // by its policy but still scrolls, which keeps the newest line in sight.
    m_view->verticalScrollBar()->setValue(m_view->verticalScrollBar()->maximum());
    KeyFaceLook::faceLookChanged(this);
}

bool WidgetIconTwitchLiveChatbox::overlayShown() const
{
    // isHidden reports an explicit hide, unlike isVisible, so the answer also holds while the face
    // itself is not on screen.
    return !ui->widgetStatus->isHidden() && !ui->background->isHidden();
}

QString WidgetIconTwitchLiveChatbox::statusText() const
{
    return ui->lblStatus->text();
}

void WidgetIconTwitchLiveChatbox::updateStatus(int status)
{
    if (status < 0 || status > 2)
        return;
    // The cast selects the enum overload; without it this function would call itself forever. The
    // range check above must follow the enumerators if one is added.
    updateStatus(static_cast<TiwtchLiveStatus>(status));
}

void WidgetIconTwitchLiveChatbox::updateStatus(TiwtchLiveStatus status)
{
    const char* key = nullptr;
    const char* image = nullptr;
    switch (status) {
    case TiwtchLiveStatus::Connecting:
        key = QT_TRANSLATE_NOOP("WidgetIconTwitchLiveChatbox", "LAB_CONNECTING");
        image = ":/Twitch/images/img_chatroom_connect.svg";
        break;
    case TiwtchLiveStatus::Ready:
        key = QT_TRANSLATE_NOOP("WidgetIconTwitchLiveChatbox", "LAB_HELLO_CHAT");
        image = ":/Twitch/images/img_chatroom_start.svg";
        break;
    case TiwtchLiveStatus::SelectAccount:
        key = QT_TRANSLATE_NOOP("WidgetIconTwitchLiveChatbox", "LAB_SELECT_ACCOUNT");
        image = ":/Twitch/images/img_chatroom_account.svg";
        break;
    default:
        return;
    }
    ui->lblStatus->setText(QCoreApplication::translate("WidgetIconTwitchLiveChatbox", key));
    ui->imgStatus->setPixmap(QPixmap(QString::fromLatin1(image)));
    // Ready also sets its text and picture, so statusText() reports it although the overlay is
    // hidden. For the other states the overlay is raised again because the constructor put the
    // chat view on top, with the background first so that the status ends up above it.
    const bool shown = status != TiwtchLiveStatus::Ready;
    ui->background->setVisible(shown);
    ui->widgetStatus->setVisible(shown);
    if (shown) {
        ui->background->raise();
        ui->widgetStatus->raise();
    }
}

void WidgetIconTwitchLiveChatbox::updateChatboxContent(const QJsonArray& content)
{
    qCDebug(lcTwitch) << "[Twitch Chatbox]" << "Received Content From JS" << content;
    ChatboxSessionManager* sessions = ChatboxSessionManager::getInstance();
    QStringList downloads;
    // Both parts of an entry can hold images, so both are searched before deciding whether the
    // batch has to wait.
    for (const QJsonValue& entry : content) {
        for (const char* part : {"id", "message"}) {
            for (const QJsonValue& value : itemsOf(entry, part)) {
                const QJsonObject item = value.toObject();
                if (item.value(QStringLiteral("type")).toString() != QLatin1String("img"))
                    continue;
                const QUrl url(item.value(QStringLiteral("payload")).toString());
                if (!sessions->isUrlExisted(url))
                    downloads << url.toString();
            }
        }
    }
    if (downloads.isEmpty()) {
        renderBatch(content);
        return;
    }
    // The downloader and its timeout belong to the face: deleting the face
    // deletes both, and with them the continuation.
    auto* downloader = new AssetDownloader(this);
    // The end of the downloads and the timeout each hold their own copy of the continuation. The
    // shared flag lets the first one through and turns the other into a no-op, so a batch renders
    // once and m_pending drops once.
    auto done = std::make_shared<bool>(false);
    ++m_pending;
    auto finish = [this, downloader, content, done] {
        if (*done)
            return;
        *done = true;
        --m_pending;
        QList<ASSET_DOWNLOADER::Asset> assets;
        downloader->getAssets(assets);
        // The map must be filled before renderBatch runs, since that looks up the local file of
        // each image there.
        ChatboxSessionManager* map = ChatboxSessionManager::getInstance();
        for (const ASSET_DOWNLOADER::Asset& asset : assets)
            map->insertUrlAndFilename(QUrl(asset.url), asset.filePath);
        // Deletion is deferred because this code can be running inside a signal of the downloader
        // itself.
        downloader->deleteLater();
        renderBatch(content);
    };
    connect(downloader, &AssetDownloader::assetsDidDownload, this, finish);
    OrvClock::singleShot(AssetDownloader::kDownloadTimeoutMs, downloader, finish);
    downloader->downloadAssets(downloads);
}

// Each entry becomes one finished line of HTML, even if its name or message part is empty; items
// of other types are skipped. An empty batch adds no line but still rebuilds and emits the
// document.
void WidgetIconTwitchLiveChatbox::renderBatch(const QJsonArray& content)
{
    const QString family = escaped(m_fontFamily);
    for (const QJsonValue& entry : content) {
        QString line = QStringLiteral("<div style=\"text-align: left\">");
        line += QStringLiteral("<span style=\"font-family: %1; font-size: %2px; color: %3\">")
                    .arg(family)
                    .arg(m_fontSize)
                    .arg(m_orangeName ? QStringLiteral("#ff9900") : QStringLiteral("#d8d828"));
        qCDebug(lcTwitch) << "[TwitchChatbox]";
        for (const QJsonValue& value : itemsOf(entry, "id")) {
            const QJsonObject item = value.toObject();
            const QString type = item.value(QStringLiteral("type")).toString();
            if (type == QLatin1String("text")) {
                const QString text = item.value(QStringLiteral("payload")).toString();
                qCDebug(lcTwitch) << "data/text<id>" << text;
                line += escaped(text);
            } else if (type == QLatin1String("img")) {
                const QString file = imageFile(item);
                qCDebug(lcTwitch) << "data/img<id>" << file;
                line += QStringLiteral("<img src=\"%1\"/>\r").arg(file);
            }
        }
        line += QStringLiteral("</span><span style=\"font-family: %1; font-size: %2px; color: #ffffff; "
                               "vertical-align:bottom\";>")
                    .arg(family)
                    .arg(m_fontSize);
        for (const QJsonValue& value : itemsOf(entry, "message")) {
            const QJsonObject item = value.toObject();
            const QString type = item.value(QStringLiteral("type")).toString();
            if (type == QLatin1String("text")) {
                const QString text = item.value(QStringLiteral("payload")).toString();
                qCDebug(lcTwitch) << "data/text<message>" << text;
                line += escaped(text);
            } else if (type == QLatin1String("img")) {
                const QString file = imageFile(item);
                qCDebug(lcTwitch) << "data/img<message>" << file;
                line += QStringLiteral("<img src=\"%1\"></img>").arg(file);
            }
        }
        line += QStringLiteral("</span></div>");
        // The colour flips per line and carries over between batches, so the alternation continues
        // where the last batch stopped.
        m_orangeName = !m_orangeName;
        // Dropping the oldest line before adding keeps the queue at kHistoryLines or less: a batch
        // of 30 entries leaves its last 25.
        if (m_history.size() >= kHistoryLines) {
            qCDebug(lcTwitch) << "[TwitchChatboxIcon][RemoveTailOfHistory1]" << m_history.size();
            m_history.dequeue();
            qCDebug(lcTwitch) << "[TwitchChatboxIcon][RemoveTailOfHistory2]" << m_history.size() << m_history;
        }
        m_history.enqueue(line);
    }
    QString document = QStringLiteral("<html><body style=\"background-color: #101010\">");
    for (const QString& line : m_history)
        document += line;
    document += QStringLiteral("</body></html>");
    m_document = document;
    emit onContentDidUpdate(m_document);
    qCDebug(lcTwitch) << "Document" << m_document;
}

void WidgetIconTwitchLiveChatbox::clearChatboxContent()
{
    // The view is emptied directly rather than through the queued signal. The history must go too,
    // or the next batch would bring the old lines back.
    m_document = kEmptyDocument;
    m_view->setHtml(m_document);
    m_history.clear();
    KeyFaceLook::faceLookChanged(this);
}

void WidgetIconTwitchLiveChatbox::updateFontSize(const int& size)
{
    // Applies to lines rendered from now on; lines in the history are stored as HTML and keep the
    // size they were made with. The same holds for the family.
    m_fontSize = size;
}

void WidgetIconTwitchLiveChatbox::updateFontFamily(const QString& family)
{
    m_fontFamily = family;
}

void WidgetIconTwitchLiveChatbox::setIconTitle(const QString& title)
{
    Q_UNUSED(title);
}
