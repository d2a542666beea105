#pragma once
// The key face of the YouTube live-chat action: a read-only rich-text view
// of the chat, newest line at the bottom, and a status panel over it while
// the chat is not active. Layouts 2x2, 2x4 (also every unknown value), 3x4
// and 4x3 cells.
//
// A batch of messages first has its pictures fetched into the chat-session
// manager's picture cache, then renders. Batches render in arrival order: a
// batch that arrives while an earlier one waits for its pictures waits
// behind it; a clear drops every waiting batch. No event loop is nested: the
// face goes on when the downloader reports the end of the batch. A message's
// text pieces are the page's markup: their tags are dropped and their
// entities decoded once. Text of a message or an author name is then
// escaped, so chat markup is never rendered; a picture only ever becomes an img
// element with the cached local path. The face keeps the last kMaxMessages
// messages.

#include "PluginMultiLayout.h"
#include "YoutubeLiveStatus.h"

#include <QtCore/QJsonArray>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

class AssetDownloader;
class QTextEdit;
class Ui_WidgetIconYoutubeLiveChatbox;

class WidgetIconYoutubeLiveChatbox : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxMessages = 100;

    explicit WidgetIconYoutubeLiveChatbox(PluginMultiLayout::PluginIconViewerLayout layout, QWidget* parent = nullptr);
    ~WidgetIconYoutubeLiveChatbox() override;

    // A value equal to the last one does nothing; values outside 0-3 are
    // only stored.
    void updateStatus(YoutubeLiveStatus status);
    void updateFontSize(const int& size);
    void updateFontFamily(const QString& family);
    void updateChatboxContent(const QJsonArray& messages);
    void clearChatboxContent();
    // The chat face shows no title.
    void setIconTitle(const QString& title);

    // For tests and screenshots.
    QTextEdit* chatView() const { return m_chatView; }
    QString document() const { return m_document; }
    int status() const { return m_status; }
    int messageCount() const { return int(m_history.size()); }
    int waitingBatches() const { return int(m_waiting.size()); }
    QString statusText() const;
    QString statusPicturePath() const { return m_statusPicture; }
    bool statusPanelVisible() const;
    static QPoint statusPanelPosition(PluginMultiLayout::PluginIconViewerLayout layout);
    static QSize faceSize(PluginMultiLayout::PluginIconViewerLayout layout);

private:
    void processWaiting();
    void onAssetsDownloaded();
    void render(const QJsonArray& messages);
    void scrollToNewest();
    QString messageMarkup(const QJsonObject& message);

    Ui_WidgetIconYoutubeLiveChatbox* m_ui = nullptr;
    PluginMultiLayout::PluginIconViewerLayout m_layout;
    QTextEdit* m_chatView = nullptr;
    QString m_document;
    bool m_alternate = true;
    QStringList m_history; // one finished markup per message, oldest first
    int m_fontSize = 20;
    QString m_fontFamily = QStringLiteral("Arial");
    int m_status = -1;
    QString m_statusPicture;
    QList<QJsonArray> m_waiting; // batches not rendered yet, oldest first
    QPointer<AssetDownloader> m_downloader; // fetching the pictures of m_waiting's first batch
};
