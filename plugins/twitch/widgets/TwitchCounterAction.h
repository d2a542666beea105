#pragma once
// The common body of the viewer and follower counter actions. A counter owns
// its key face, its property panel, its own client of the application's
// command server (KxPluginTwitchDelegate) and its payload. Through the client
// it learns the linked Twitch accounts (token messages, settled 1500 ms after
// the last of a burst), asks the live services to poll every account's count
// and shows the pushed count of the chosen account. Key presses do nothing.
//
// The viewer and the follower differ in the points the Kind selects: the
// count query and push, how a push and the no-account message change the
// face, and where "displayView" is read. No token reaches a log line, a
// payload or a report. Part of orvtwitch. GUI thread only.

#include "KXPlugin.h"
#include "widgets/KxDisplayViewAttribute.h"

#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

class KxPluginTwitchDelegate;
class QTimer;
class TwitchPropertyPanel;

// The stored settings of a counter.
class TwitchCounterPayload
{
public:
    TwitchCounterPayload(const QString& defaultTitle, const QString& defaultIcon, bool displayViewInPayload);

    int version = 1;
    QStringList iconList;
    QStringList titleList;
    KxDisplayViewAttribute displayView;
    QString username;

    // The default title and icon; username and display attribute stay.
    void reset();
    // A stored payload: the lists appended to, username, and (viewer) "displayView".
    void setV1Payload(const QJsonObject& payload);
    // A preset: the lists appended to, and (follower) "displayView".
    void setPreset(const QJsonObject& preset);
    // "version", "titlelist", "iconlist", "username"; never "displayView".
    QJsonObject toJson() const;

private:
    void appendLists(const QJsonObject& object);

    QString m_defaultTitle;
    QString m_defaultIcon;
    bool m_displayViewInPayload;
};

class TwitchCounterAction : public KXPlugin
{
    Q_OBJECT
public:
    static constexpr int kAccountSettleMs = 1500;
    static constexpr int kNoValue = -1;
    static constexpr int kNoAccount = -99;

    ~TwitchCounterAction() override;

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
    QString selectedAccount() const { return m_selected; }
    QMap<QString, QStringList> accountTable() const { return m_accounts; }
    QJsonObject payloadJson() const { return m_payload->toJson(); }
    TwitchPropertyPanel* panel() const { return m_panel; }
    KxPluginTwitchDelegate* delegate() const { return m_delegate; }

public slots:
    void connectTiwtchService();

protected:
    enum class Kind { Viewer, Follower };

    // The action takes ownership of face, panel and payload.
    TwitchCounterAction(Kind kind, QWidget* face, TwitchPropertyPanel* panel, TwitchCounterPayload* payload);

    virtual void setFaceTitle(const QString& title) = 0;
    virtual void setFaceCount(int count) = 0;

private:
    QString className() const;
    void queryCount(const QString& user, const QString& token, const QString& broadcasterId);
    void onCountPush(const QJsonObject& params);
    void onTitleChanged(int index, const QString& title);
    void onAssetChanged(int index, const QString& path);
    void onViewAttributeChanged(const KxDisplayViewAttribute& attribute);
    void onAccountChosen(const QString& user);
    void reportSettings();

    Kind m_kind;
    QWidget* m_face = nullptr;
    TwitchPropertyPanel* m_panel = nullptr;
    KxPluginTwitchDelegate* m_delegate = nullptr;
    TwitchCounterPayload* m_payload = nullptr;
    QMap<QString, QStringList> m_accounts;  // user name -> [token, broadcaster id]
    QString m_selected;
    QTimer* m_retryTimer = nullptr;
};
