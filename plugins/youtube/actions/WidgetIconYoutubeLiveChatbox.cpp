/*
 * Turns batches of chat messages into one HTML document in a read-only text view and lays a status
 * panel over it when the status calls for one. A batch enters through updateChatboxContent(),
 * waits in m_waiting until its pictures are in the ChatboxSessionManager cache, then passes
 * through messageMarkup() into m_history, from which render() rebuilds the whole document.
 * m_downloader doubles as the busy flag: while it is set, new batches only queue, and
 * onAssetsDownloaded() resumes the work. clearChatboxContent() resets queue, download, history and
 * document together, because leaving one behind would carry old chat into the next.
 */
#include "WidgetIconYoutubeLiveChatbox.h"

#include "AssetDownloader.h"
#include "ChatboxSessionManager.h"
#include "YoutubeLog.h"
#include "ui_WidgetIconYoutubeLiveChatbox.h"
#include "widgets/KeyFaceLook.h"

#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QTextDocument>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTextEdit>

namespace {

// Equals kDocumentStart followed by kDocumentEnd, so a change of background colour has to be made
// in both places.
const QString kEmptyDocument = QStringLiteral("<html><body style=\"background-color: #101010\"></body></html>");
const QString kDocumentStart = QStringLiteral("<html><body style=\"background-color: #101010\">");
const QString kDocumentEnd = QStringLiteral("</body></html>");
const QString kType = QStringLiteral("type");
const QString kPayload = QStringLiteral("payload");
const QString kImg = QStringLiteral("img");
const QString kText = QStringLiteral("text");

// The look of one status: a translation key, a picture resource and whether the panel covers the
// chat.
struct StatusLook
{
    const char* key;
    const char* picture;
    bool panel;
};

// Indexed by the numeric value of YoutubeLiveStatus, so rows must stay in the order of its values,
// and a new row also needs the range check in updateStatus() widened. The context string matches
// the class name, which lets tr() find the keys.
const StatusLook kStatuses[] = {
    {QT_TRANSLATE_NOOP("WidgetIconYoutubeLiveChatbox", "LAB_CONNECTING"), ":/YouTube/images/img_chatroom_connect.svg", true},
    {QT_TRANSLATE_NOOP("WidgetIconYoutubeLiveChatbox", "LAB_WAITING_STREAM"), ":/YouTube/images/img_chatroom_wait.svg", true},
    {QT_TRANSLATE_NOOP("WidgetIconYoutubeLiveChatbox", "LAB_HELLO_CHAT"), ":/YouTube/images/img_chatroom_start.svg", false},
    {QT_TRANSLATE_NOOP("WidgetIconYoutubeLiveChatbox", "LAB_SELECT_ACCOUNT"), ":/YouTube/images/img_chatroom_account.svg", true},
};

QJsonArray partsOf(const QJsonObject& message, const QString& key)
{
    return message.value(key).toArray();
}

// The text a piece of a message's markup shows: the page script cuts the
// message's inner markup at its opening tags, so a text piece is markup as
// the page serialised it, with the closing tags and comments it held and
// entities for the characters a viewer typed. Tags go, entities are decoded
// once; what a viewer typed comes out as the characters typed.
QString shownTextOfMarkup(const QString& markup)
{
    static const QHash<QString, QChar> named{{QStringLiteral("amp"), QLatin1Char('&')},
                                             {QStringLiteral("lt"), QLatin1Char('<')},
                                             {QStringLiteral("gt"), QLatin1Char('>')},
                                             {QStringLiteral("quot"), QLatin1Char('"')},
                                             {QStringLiteral("apos"), QLatin1Char('\'')},
                                             {QStringLiteral("nbsp"), QChar(0x00a0)}};
    QString out;
    out.reserve(markup.size());
    for (qsizetype i = 0; i < markup.size(); ++i) {
        const QChar c = markup.at(i);
        // Drops everything up to the next '>', so "a</span> b" becomes "a b". A typed '<' arrives
        // as an entity and does not get here.
        if (c == QLatin1Char('<')) {
            const qsizetype end = markup.indexOf(QLatin1Char('>'), i);
            if (end < 0)
                break; // a tag cut off at the end of the piece
            i = end;
            continue;
        }
        if (c == QLatin1Char('&')) {
            const qsizetype end = markup.indexOf(QLatin1Char(';'), i);
            // The name between '&' and ';' must have one to nine characters. That rejects "&;" and
            // keeps a lone '&' from pairing with a semicolon far along in the text, while the
            // longest plain decimal form, "&#1114111;", still fits with a distance of 9.
            if (end > i + 1 && end - i <= 10) {
                const QString name = markup.mid(i + 1, end - i - 1);
                char32_t code = 0;
                bool ok = false;
                if (name.startsWith(QLatin1Char('#'))) {
                    const bool hex = name.size() > 1 && (name.at(1) == QLatin1Char('x') || name.at(1) == QLatin1Char('X'));
                    code = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
                    // Zero, values past the Unicode range and surrogate halves are not characters.
                    // They leave ok false, so the '&' is copied as it stands and "&#0;" shows
                    // literally.
                    ok = ok && code != 0 && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff);
                } else if (named.contains(name)) {
                    code = named.value(name).unicode();
                    ok = true;
                }
                if (ok) {
                    // A code above 0xffff takes two QChars, which fromUcs4() produces: "&#x1F600;"
                    // gives the name "#x1F600", then 1F600 in base 16, then one surrogate pair.
                    out += QString::fromUcs4(&code, 1);
                    // Continuing after the ';' is what limits decoding to one pass: "&amp;lt;"
                    // yields '&' and then the plain characters "lt;", so the result is "&lt;" and
                    // not '<'.
                    i = end;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

// The name is escaped because it stands inside a quoted attribute, where a quote or '&' in a path
// would otherwise break the tag.
QString imgTag(const QString& fileName)
{
    return QStringLiteral("<img src=\"%1\" width=\"24\"/>").arg(fileName.toHtmlEscaped());
}

} // namespace

WidgetIconYoutubeLiveChatbox::WidgetIconYoutubeLiveChatbox(PluginMultiLayout::PluginIconViewerLayout layout,
                                                           QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui_WidgetIconYoutubeLiveChatbox)
    , m_layout(layout)
{
    m_ui->setupUi(this);
    QFile style(QStringLiteral(":/YouTube/styles/WidgetIconYoutubeLiveChatbox.qss"));
    // The style sheet is optional: if the resource cannot be opened, the face keeps its default
    // look.
    if (style.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(style.readAll()));
    const QSize size = faceSize(m_layout);
    setFixedSize(size);
    m_ui->widgetIcon->resize(size);
    m_ui->background->resize(size);
    m_ui->widgetStatus->move(statusPanelPosition(m_layout));

    m_chatView = new QTextEdit(m_ui->widgetIcon);
    m_chatView->setReadOnly(true);
    m_chatView->resize(size);
    m_chatView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_chatView->setFrameShape(QFrame::NoFrame);
    m_chatView->show();
    m_document = kEmptyDocument;
    m_chatView->setHtml(m_document);
    // The chat view starts on top of its siblings; updateStatus() raises the panel again when a
    // status needs it.
    m_chatView->raise();
}

WidgetIconYoutubeLiveChatbox::~WidgetIconYoutubeLiveChatbox()
{
    // A batch still waiting for its pictures is dropped with its downloader.
    m_waiting.clear();
    delete m_downloader;
    // This frees only the holder of the pointers; the widgets themselves are children of the face
    // and go with it.
    delete m_ui;
}

// Layout names read columns by rows. Starting from 308 by 224 for 2x2, each further column adds
// 158 and each further row 116, so 3x4 is 308 + 158 = 466 wide and 224 + 2 * 116 = 456 high.
QSize WidgetIconYoutubeLiveChatbox::faceSize(PluginMultiLayout::PluginIconViewerLayout layout)
{
    switch (layout) {
    case PluginMultiLayout::Layout2x2:
        return {308, 224};
    case PluginMultiLayout::Layout3x4:
        return {466, 456};
    case PluginMultiLayout::Layout4x3:
        return {624, 340};
    default:
        return {308, 456};
    }
}

// The x values are half of what remains of the faceSize() width after 240: (308 - 240) / 2 = 34,
// and likewise 113 for 466 and 192 for 624. Change the two functions together.
QPoint WidgetIconYoutubeLiveChatbox::statusPanelPosition(PluginMultiLayout::PluginIconViewerLayout layout)
{
    switch (layout) {
    case PluginMultiLayout::Layout2x2:
        return {34, 7};
    case PluginMultiLayout::Layout3x4:
        return {113, 83};
    case PluginMultiLayout::Layout4x3:
        return {192, 45};
    default:
        return {34, 83};
    }
}

QString WidgetIconYoutubeLiveChatbox::statusText() const
{
    return m_ui->lblStatus->text();
}

bool WidgetIconYoutubeLiveChatbox::statusPanelVisible() const
{
    // isHidden() reports the explicit hidden state, so the answer is also right before the face
    // itself has been shown; isVisible() would be false then.
    return !m_ui->widgetStatus->isHidden() && !m_ui->background->isHidden();
}

void WidgetIconYoutubeLiveChatbox::updateStatus(YoutubeLiveStatus status)
{
    if (int(status) == m_status)
        return;
    // Stored before the range check, so an out-of-range value keeps the old look but counts as a
    // change: after 0, 7, 0 the last 0 is applied again.
    m_status = int(status);
    if (m_status < 0 || m_status > 3)
        return;
    const StatusLook& look = kStatuses[m_status];
    m_ui->lblStatus->setText(tr(look.key));
    m_statusPicture = QString::fromLatin1(look.picture);
    m_ui->imgStatus->setPixmap(QPixmap(m_statusPicture));
    m_ui->background->setVisible(look.panel);
    m_ui->widgetStatus->setVisible(look.panel);
    if (look.panel) {
        // The background is raised first so that the status panel ends up above it.
        m_ui->background->raise();
        m_ui->widgetStatus->raise();
    }
}

// Applies from the next rendered message on; lines in m_history are finished markup and keep the
// size they were made with. The same holds for the font family.
void WidgetIconYoutubeLiveChatbox::updateFontSize(const int& size)
{
    m_fontSize = size;
}

void WidgetIconYoutubeLiveChatbox::updateFontFamily(const QString& family)
{
    m_fontFamily = family;
}

void WidgetIconYoutubeLiveChatbox::setIconTitle(const QString&)
{
}

void WidgetIconYoutubeLiveChatbox::clearChatboxContent()
{
    // Batches waiting for pictures belong to the chat being cleared.
    m_waiting.clear();
    if (m_downloader) {
        // Disconnecting keeps a late end-of-download signal from rendering a batch of the next
        // chat. Setting the pointer to null at once, ahead of the deferred deletion, lets a new
        // batch start without waiting.
        m_downloader->disconnect(this);
        m_downloader->deleteLater();
        m_downloader = nullptr;
    }
    m_document = kEmptyDocument;
    if (m_chatView)
        m_chatView->setHtml(m_document);
    m_history.clear();
    KeyFaceLook::faceLookChanged(this);
}

void WidgetIconYoutubeLiveChatbox::updateChatboxContent(const QJsonArray& messages)
{
    if (!m_chatView)
        return;
    m_waiting.append(messages);
    // With a download running the batch only joins the queue; onAssetsDownloaded() comes back to
    // it, which keeps arrival order.
    if (!m_downloader)
        processWaiting();
}

// Renders waiting batches from the oldest on until one needs pictures that
// are not cached yet; that one starts a download and waits for it.
void WidgetIconYoutubeLiveChatbox::processWaiting()
{
    ChatboxSessionManager* manager = ChatboxSessionManager::getInstance();
    while (!m_waiting.isEmpty() && !m_downloader) {
        // Refers into the queue, so it must not be used after takeFirst(). A batch that needs
        // pictures stays at the front until they have arrived.
        const QJsonArray& batch = m_waiting.first();
        QStringList downloads;
        for (const QJsonValue& value : batch) {
            const QJsonObject message = value.toObject();
            // Both the author part and the text part can hold pictures, so both are searched.
            for (const QString& key : {QStringLiteral("id"), QStringLiteral("message")}) {
                for (const QJsonValue& part : partsOf(message, key)) {
                    const QJsonObject piece = part.toObject();
                    if (piece.value(kType).toString() != kImg)
                        continue;
                    const QString url = piece.value(kPayload).toString();
                    if (!manager->isUrlExisted(QUrl(url)))
                        downloads.append(url);
                }
            }
        }
        if (!downloads.isEmpty()) {
            m_downloader = new AssetDownloader(this);
            connect(m_downloader, &AssetDownloader::assetsDidDownload, this,
                    &WidgetIconYoutubeLiveChatbox::onAssetsDownloaded);
            // The member is set and the signal connected before the download starts, so an end
            // reported from inside this call would still find m_downloader.
            m_downloader->downloadAssets(downloads);
            return;
        }
        render(m_waiting.takeFirst());
    }
}

void WidgetIconYoutubeLiveChatbox::onAssetsDownloaded()
{
    AssetDownloader* downloader = m_downloader;
    if (!downloader)
        return;
    QList<ASSET_DOWNLOADER::Asset> assets;
    downloader->getAssets(assets);
    ChatboxSessionManager* manager = ChatboxSessionManager::getInstance();
    // The cache has to be filled before render(), because messageMarkup() looks up the local file
    // of each picture there.
    for (const ASSET_DOWNLOADER::Asset& asset : assets)
        manager->insertUrlAndFilename(QUrl(asset.url), asset.filePath);
    downloader->disconnect(this);
    // Deletion is deferred because this slot is called from the downloader's own signal. The
    // pointer must be null before processWaiting(), whose loop does not run while it is set.
    downloader->deleteLater();
    m_downloader = nullptr;
    // The first batch is rendered without looking at the cache again, so a picture that failed to
    // download cannot make the same batch start downloads forever.
    if (!m_waiting.isEmpty())
        render(m_waiting.takeFirst());
    processWaiting();
}

QString WidgetIconYoutubeLiveChatbox::messageMarkup(const QJsonObject& message)
{
    ChatboxSessionManager* manager = ChatboxSessionManager::getInstance();
    QString markup = QStringLiteral("<div style=\"text-align: left\">");
    const QString family = m_fontFamily.toHtmlEscaped();
    // The name colour alternates from message to message to set neighbours apart: the first is
    // #ff9900, the second #d8d828, the third #ff9900 again.
    markup += QStringLiteral("<span style=\"font-family:'%1'; font-size:%2px; color:%3; vertical-align:bottom\">")
                  .arg(family)
                  .arg(m_fontSize)
                  .arg(m_alternate ? QStringLiteral("#ff9900") : QStringLiteral("#d8d828"));
    for (const QJsonValue& part : partsOf(message, QStringLiteral("id"))) {
        const QJsonObject piece = part.toObject();
        const QString type = piece.value(kType).toString();
        if (type == kText)
            markup += piece.value(kPayload).toString().toHtmlEscaped();
        else if (type == kImg)
            markup += imgTag(manager->urlToFilename(QUrl(piece.value(kPayload).toString()))) + QLatin1Char('\r');
    }
    markup += QStringLiteral("</span><span style=\"font-family:'%1'; font-size:%2px; color:#ffffff; vertical-align:bottom\">")
                  .arg(family)
                  .arg(m_fontSize);
    markup += QStringLiteral(": ");
    for (const QJsonValue& part : partsOf(message, QStringLiteral("message"))) {
        const QJsonObject piece = part.toObject();
        const QString type = piece.value(kType).toString();
        if (type == kText) {
            const QString text = piece.value(kPayload).toString();
            // Decoding comes first and escaping second. A typed "<b>" arrives as "&lt;b&gt;", is
            // decoded to "<b>" and escaped back, so the view shows the three characters; without
            // the escape it would turn text bold.
            markup += shownTextOfMarkup(text).toHtmlEscaped();
            qCDebug(lcYoutube) << "[WidgetIcon][YouTube Chatbox][data/text<message>]" << text;
        } else if (type == kImg) {
            const QString file = manager->urlToFilename(QUrl(piece.value(kPayload).toString()));
            markup += QLatin1Char('\r') + imgTag(file) + QLatin1Char('\r');
            qCDebug(lcYoutube) << "[WidgetIcon][YouTube Chatbox][data/img<message>]" << file;
        }
    }
    markup += QStringLiteral("</span></div>");
    // Flipped once per message, including an empty one, and not reset by a clear, so the next chat
    // may start with either colour.
    m_alternate = !m_alternate;
    return markup;
}

void WidgetIconYoutubeLiveChatbox::render(const QJsonArray& messages)
{
    for (const QJsonValue& value : messages)
        m_history.append(messageMarkup(value.toObject()));
    // Trims from the oldest end after the whole batch is added: 98 kept lines plus 5 new ones make
    // 103, and the first 3 go. A batch of more than kMaxMessages keeps only its last ones.
    if (m_history.size() > kMaxMessages)
        m_history.erase(m_history.begin(), m_history.begin() + (m_history.size() - kMaxMessages));
    m_document = kDocumentStart + m_history.join(QString()) + kDocumentEnd;
    if (!m_chatView)
        return;
    m_chatView->setHtml(m_document);
    // setHtml() replaces the whole document, so the position has to be set again after each
    // render.
    scrollToNewest();
    // A face not shown yet lays its text out at its first show: once more then.
    QTimer::singleShot(0, this, &WidgetIconYoutubeLiveChatbox::scrollToNewest);
}

void WidgetIconYoutubeLiveChatbox::scrollToNewest()
{
    if (!m_chatView)
        return;
    // The scroll bar's maximum depends on the wrapped height, so the width is fixed and the layout
    // forced before the maximum is read.
    m_chatView->document()->setTextWidth(m_chatView->viewport()->width());
    m_chatView->document()->documentLayout()->documentSize(); // lays the text out now
    if (QScrollBar* bar = m_chatView->verticalScrollBar())
        bar->setValue(bar->maximum());
    KeyFaceLook::faceLookChanged(this);
}
