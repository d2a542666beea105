#pragma once
// The chat box's key face: a status overlay (image and text over a dark
// frame) or, when ready, a read-only rich-text view of the last 25 chat lines.
// Each line is a coloured name part (badges, time, name; orange and yellow
// alternating) and a white message part, in the chosen font; text is escaped,
// images are local files of the chat-session server's URL-to-file map.
//
// Images not yet in the map are downloaded by an AssetDownloader the face
// owns, one per batch; the batch renders when the downloader reports the end
// of its downloads, or after AssetDownloader::kDownloadTimeoutMs (OrvClock)
// without the missing images. There is no nested event loop: deleting the
// face drops pending batches. Batches add their lines in the order their
// render passes run. Part of orvtwitch. GUI thread only.

#include "PluginMultiLayout.h"

#include <QtCore/QJsonArray>
#include <QtCore/QQueue>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <memory>

class QTextEdit;
class Ui_WidgetIconTwitchLiveChatbox;

enum class TiwtchLiveStatus : int
{
    Connecting = 0,
    Ready = 1,
    SelectAccount = 2,
};

class WidgetIconTwitchLiveChatbox : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHistoryLines = 25;
    static inline const QString kEmptyDocument =
        QStringLiteral("<html><body style=\"background-color: #101010\"></body></html>");

    explicit WidgetIconTwitchLiveChatbox(PluginMultiLayout::PluginIconViewerLayout layout, QWidget* parent = nullptr);
    ~WidgetIconTwitchLiveChatbox() override;

    void updateStatus(TiwtchLiveStatus status);
    // A status by its number (other values change nothing).
    void updateStatus(int status);
    void updateChatboxContent(const QJsonArray& content);
    void clearChatboxContent();
    void updateFontSize(const int& size);
    void updateFontFamily(const QString& family);
    void setIconTitle(const QString& title);

    // For tests, the fuzz target and the screenshots.
    QString document() const { return m_document; }
    QStringList history() const { return QStringList(m_history.begin(), m_history.end()); }
    QTextEdit* chatView() const { return m_view; }
    int pendingBatches() const { return m_pending; }
    bool overlayShown() const;
    QString statusText() const;
    // The render pass of one batch, with the images as the map holds them now.
    void renderBatch(const QJsonArray& content);

signals:
    void onContentDidUpdate(const QString& document);

private:
    void showDocument(const QString& document);

    std::unique_ptr<Ui_WidgetIconTwitchLiveChatbox> ui;
    PluginMultiLayout::PluginIconViewerLayout m_layout;
    QTextEdit* m_view = nullptr;
    QString m_document;
    bool m_orangeName = true;
    QQueue<QString> m_history;
    int m_fontSize = 20;
    QString m_fontFamily = QStringLiteral("Arial");
    int m_pending = 0;
};
