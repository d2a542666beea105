#pragma once
// What the three YouTube live actions (watching count, subscriber count,
// live chat) share: the payload record, start-up, event routing, the
// set-settings event, the view synchronisation and the account flow over
// the action's client of the command server. The accounts the application
// reports are kept in memory only (accountMap); their tokens never reach the
// payload, a log line or a view. Each action is one subclass with its key
// face and property view.

#include "KXPlugin.h"
#include "widgets/KxDisplayViewAttribute.h"

#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtCore/QStringList>

class KxPluginYoutubeDelegate;
class QTimer;
#include "WidgetPropertyYoutubeBase.h"

class YoutubeLiveAction : public KXPlugin
{
    Q_OBJECT
public:
    // The settings of one action, as the application stores them.
    class PayloadImpl
    {
    public:
        enum Kind
        {
            Watching,
            Subscribe,
            Chatbox
        };
        explicit PayloadImpl(Kind kind);

        // One default title and icon; the other fields stay.
        void reset();
        QJsonObject toJson() const;
        // Any version is read alike; list entries are appended.
        void setV1Payload(const QJsonObject& payload);
        void setPreset(const QJsonObject& preset);

        Kind kind;
        int version = 1;
        QStringList iconlist;
        QStringList titlelist;
        KxDisplayViewAttribute displayView;
        QString username;
        QString fontFamily = QStringLiteral("Arial");
        QString fontSize;
        int fontSizeValue = 20;
    };

    ~YoutubeLiveAction() override;

    bool init(const QString& id, const QJsonObject& settings) override;
    void eventReceived(const QJsonObject& in, QJsonObject& out) override;
    using KXPlugin::eventReceived;
    QString actionTitle() const override;
    QString actionIconFilePath() const override;
    int onKeyUpEvent(const QJsonObject& event) override;
    int onKeyDownEvent(const QJsonObject& event) override;
    int onSetSettingsEvent(const QJsonObject& payload) override;
    int onSyncUI() override;
    bool init(const QString& id) override;
    bool initWithDefault() override;
    bool initWithPayload(const QJsonObject& payload) override;
    bool initWithPreset(const QJsonObject& preset) override;

    // For tests and screenshots.
    QStringList accountNames() const { return m_accountMap.keys(); }
    QString currentUserName() const { return m_currentUserName; }
    KxPluginYoutubeDelegate* delegate() const { return m_delegate; }
    QTimer* connectTimer() const { return m_connectTimer; }
    const PayloadImpl& payload() const { return m_payload; }
    // A server message, as if the delegate had received it.
    void handleResponse(const QJsonObject& message);

protected:
    YoutubeLiveAction(PayloadImpl::Kind kind, const char* className, const QString& tokenQueryName);

    // The subclass's constructor makes the property view, then calls this
    // (the delegate), then makes its key face.
    void setUp(WidgetPropertyYoutubeBase* view);
    WidgetPropertyYoutubeBase* baseView() const { return m_view; }
    // The account fields of a user name; empty texts when it is not listed.
    QString accountIdOf(const QString& userName) const;
    QString tokenOf(const QString& userName) const;
    bool currentIsListed() const { return m_accountMap.contains(m_currentUserName); }
    void saveSettings();
    // The pass over the accounts, 1500 ms after the last account message.
    void runConnectPass();
    virtual void connectYoutubeService() = 0;

    // What differs per action.
    virtual void connectViewSignals() = 0;
    virtual void setFaceTitle(const QString& title) = 0;
    virtual void syncViewExtras() = 0;
    virtual void onGreeted() {}
    virtual void onNoAccount() = 0;
    virtual void onAccountsCleared() {}
    virtual void sendQuery(const QString& userName, const QString& accountId, const QString& token) = 0;
    virtual void onPassEnd(bool currentListed) = 0;
    virtual void onResult(const QString& task, const QJsonObject& params) = 0;
    virtual void onAccountChosen(const QString& userName, const QString& accountId, const QString& token) = 0;

    void onTitleChanged(int index, const QString& title);
    void onAssetChanged(int index, const QString& path);
    void onAccountTextChanged(const QString& userName);
    void onLoginAccount();

    PayloadImpl m_payload;
    QString m_currentUserName;

private:
    QString m_className;
    QString m_tokenQueryName;
    QPointer<WidgetPropertyYoutubeBase> m_view;
    KxPluginYoutubeDelegate* m_delegate = nullptr;
    QMap<QString, QStringList> m_accountMap; // user name -> [account id, access token]
    QTimer* m_connectTimer = nullptr;
};
