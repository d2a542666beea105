#pragma once
// The chat box action ("com.orvane.twitch.chatbox"): a touch-panel widget of
// 2 x 4, 2 x 2, 3 x 4 or 4 x 3 cells showing the live chat of one linked
// Twitch account. Like the counters it learns the accounts through its own
// client of the command server (settled 1500 ms after the last token
// message), asks the live services to open every account's chat page, and
// hands the chosen account's pushed chat lines to its face. Key presses do
// nothing. Payloads hold account names only; access tokens stay in memory
// and out of logs. Part of orvtwitch. GUI thread only.

#include "KXPlugin.h"

#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

class KxPluginTwitchDelegate;
class QTimer;
class WidgetIconTwitchLiveChatbox;
class WidgetPropertyTwitchLiveChatbox;

class PluginTwitchLiveChatbox : public KXPlugin
{
    Q_OBJECT
public:
    static constexpr int kAccountSettleMs = 1500;
    static inline const QString kDefaultIcon = QStringLiteral(":/Twitch/images/touchpanel_widget_tw_chatbox.png");

    class PayloadImpl
    {
    public:
        PayloadImpl();

        int version = 1;
        QStringList titleList;
        QStringList iconList;
        QString username;
        QString fontFamily = QStringLiteral("Arial");
        QString fontSize;
        int fontSizeValue = 20;

        // One empty title and the chat box icon; the rest stays.
        void reset();
        void setV1Payload(const QJsonObject& payload);
        void setPreset(const QJsonObject& preset);
        QJsonObject toJson() const;
    };

    // layout: the index of the chosen layout (0 or any other value 2 x 4,
    // 1 2 x 2, 2 3 x 4, 3 4 x 3).
    explicit PluginTwitchLiveChatbox(int layout = 0, QObject* parent = nullptr);
    ~PluginTwitchLiveChatbox() override;

    bool init(const QString& id, const QJsonObject& settings) override;
    void eventReceived(const QJsonObject& in, QJsonObject& out) override;
    QWidget* pluginWidget() override;
    QWidget* propertyWidget() override;
    QString actionTitle() const override { return QString(); }
    QString actionIconFilePath() const override { return QString(); }
    int onKeyUpEvent(const QJsonObject&) override { return 0; }
    int onKeyDownEvent(const QJsonObject&) override { return 0; }
    int onAppTriggeredEvent(const QJsonObject&) override { return 0; }
    int onSetSettingsEvent(const QJsonObject& payload) override;
    int onSyncUI() override;
    bool init(const QString& id) override;
    bool initWithDefault() override;
    bool initWithPayload(const QJsonObject& payload) override;
    bool initWithPreset(const QJsonObject& preset) override;

    // One message of the command server as the client received it.
    void handleResponse(const QJsonObject& message);

    // Read access for tests.
    WidgetIconTwitchLiveChatbox* face() const { return m_face; }
    WidgetPropertyTwitchLiveChatbox* panel() const { return m_panel; }
    QString selectedAccount() const { return m_selected; }
    QMap<QString, QStringList> accountTable() const { return m_accounts; }
    QJsonObject payloadJson() const { return m_payload->toJson(); }

public slots:
    void connectTiwtchService();

private:
    void onTitleChanged(int index, const QString& title);
    void onAssetChanged(int index, const QString& path);
    void onAccountChosen(const QString& userName);
    void onFontFamily(const QString& family);
    void onFontSize(const QString& text, const int& size);
    void reportSettings();

    WidgetIconTwitchLiveChatbox* m_face = nullptr;
    WidgetPropertyTwitchLiveChatbox* m_panel = nullptr;
    KxPluginTwitchDelegate* m_delegate = nullptr;
    std::unique_ptr<PayloadImpl> m_payload;
    QMap<QString, QStringList> m_accounts;  // user name -> [account id, access token]
    QString m_selected;
    QTimer* m_retryTimer = nullptr;
};
