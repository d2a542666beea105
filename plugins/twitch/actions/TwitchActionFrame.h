#pragma once
// The frame every Twitch key action is built on. An action owns its key
// face, its property panel, its own client of the application's command
// server (KxPluginTwitchDelegate), its payload record and, for the Helix
// actions, a network manager. Through the client it learns the linked Twitch
// accounts and their tokens (token messages, settled 1500 ms after the last
// of a burst), has the chosen account's token checked, and asks for a
// refresh of the chosen account when Helix rejects its token. Key down and
// key up only change the face; the action's own operation runs on the
// app-triggered event, and only while the chosen account has a broadcaster
// id.
//
// While the chosen account is renewed (the account list cleared, or that
// account alone cleared, until it comes back) a press is held and made once
// the account is back. Held presses are reported not done instead when the
// account does not come back in time, when the controller leaves, and at the
// quit; from the quit on, no press is made.
//
// The points where the ten actions differ are the virtual steps below; the
// clear chat action uses the frame as it is. Log lines are debug lines made
// of the writing function's full signature (with the action's class name);
// no token value reaches a log line, a payload or a report.
// Part of orvtwitch. GUI thread only.

#include "KXPlugin.h"
#include "PressOutcomeNote.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class KxPluginTwitchDelegate;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;
class TwitchActionPayload;
class TwitchKeyFace;
class TwitchPropertyPanel;

class TwitchActionFrame : public KXPlugin
{
    Q_OBJECT
public:
    static constexpr int kAccountSettleMs = 1500;
    // The longest an account that went away (the application's account list
    // cleared and sent again, as after every token refresh) is waited for
    // before a press held meanwhile is reported not done (OrvClock).
    static constexpr int kAccountRenewalMs = 10000;
    // Bound of one Helix request.
    static constexpr int kHelixTimeoutMs = 30000;
    static inline const QString kInvalidToken = QStringLiteral("Invalid OAuth token");

    ~TwitchActionFrame() override;

    bool init(const QString& id, const QJsonObject& settings) override;
    void eventReceived(const QJsonObject& in, QJsonObject& out) override;
    QWidget* pluginWidget() override;
    QWidget* propertyWidget() override;
    QString actionTitle() const override { return QString(); }
    QString actionIconFilePath() const override { return QString(); }
    int onKeyUpEvent(const QJsonObject& event) override;
    int onKeyDownEvent(const QJsonObject& event) override;
    int onAppTriggeredEvent(const QJsonObject& event) override;
    int onSetSettingsEvent(const QJsonObject& payload) override;
    int onSyncUI() override;
    bool init(const QString& id) override;
    bool initWithDefault() override;
    bool initWithPayload(const QJsonObject& payload) override;
    bool initWithPreset(const QJsonObject& preset) override;

    // Read access for tests and the members.
    QString chosenAccount() const { return m_chosenAccount; }
    QString broadcasterId() const { return m_broadcasterId; }
    bool hasAccessToken() const { return !m_accessToken.isEmpty(); }
    QMap<QString, QStringList> accountTable() const { return m_accounts; }
    QJsonObject payloadJson() const;
    TwitchKeyFace* face() const { return m_face; }
    // The response handler: one message of the command server as the client
    // received it (the fuzz target hands messages in directly).
    void handleResponse(const QJsonObject& message);
    // A Helix reply body's top-level object (empty when unreadable), and
    // whether it reports a rejected token (status 401, or the message
    // "Invalid OAuth token" exactly).
    static QJsonObject replyObject(const QByteArray& body);
    static bool rejectsToken(const QJsonObject& body);
    TwitchPropertyPanel* panel() const { return m_panel; }

public slots:
    void connectTiwtchService();

protected:
    enum class Verb
    {
        Delete,
        Patch,
        Post,
        Get
    };

    // className: the action's class, for log lines and reports. The frame
    // takes ownership of face, panel and payload.
    TwitchActionFrame(const char* className, TwitchKeyFace* face, TwitchPropertyPanel* panel,
                      TwitchActionPayload* payload);

    // ---- the departure points
    // The action's own operation, run by the app-triggered event.
    virtual void runOwnOperation() = 0;
    // Whether key events and the trigger are handled (default: a broadcaster id).
    virtual bool accountReady() const { return !m_broadcasterId.isEmpty(); }
    // True once the application has begun to quit.
    bool quitting() const { return m_quitting; }
    // A no-account token message (default: face invalid, panel emptied,
    // broadcaster id emptied; the table, account and token stay).
    virtual void onNoAccount();
    // The table entry of a token message (default: [token, broadcasterId]).
    virtual QStringList accountEntry(const QJsonObject& params) const;
    // A status message of another task than the four of the frame; true
    // when taken.
    virtual bool onOtherTask(const QString& task, const QJsonObject& params);
    // A token status for the chosen account (default: "Invalid OAuth token"
    // asks for the tokens and marks the face, anything else clears the mark).
    virtual void onTokenStatus(const QString& status);
    // The chosen account was found (pass or panel choice): default, a token check.
    virtual void useChosenAccount();
    // The chosen account is not among the accounts.
    virtual void onAccountMissing();
    // Each entry of the account pass, after the frame's steps for it.
    virtual void afterAccountEntry(const QString& name, const QStringList& entry)
    {
        Q_UNUSED(name);
        Q_UNUSED(entry);
    }
    // After the pass's walk, before the chosen account is looked up.
    virtual void afterAccountWalk() {}
    // The user chose an account in the panel (chosen account, token and id
    // already set): default, a token check.
    virtual void accountChosenInPanel() { useChosenAccount(); }
    // The row of the lists the face shows (the chat-mode actions: their choice).
    virtual int currentRow() const { return 0; }
    // Extra steps of onSyncUI, after the common ones.
    virtual void syncMemberUI() {}
    // Extra panel handlers, connected after the six of the frame.
    virtual void connectMemberHandlers() {}
    // False for the action that sends through the chat service.
    virtual bool usesHelix() const { return true; }

    // ---- shared steps
    // One Helix request: base address + pathAndQuery (tolerant parse), the
    // bearer token, the client id and the form content type, in that order.
    QNetworkReply* sendHelix(Verb verb, const QString& pathAndQuery, const QByteArray& body = QByteArray());
    // Connects the reply's finished signal (the action as context) to the
    // common reply check followed by onBody with the reply's JSON object.
    void watchReply(QNetworkReply* reply, std::function<void(const QJsonObject&, int status)> onBody = {});
    // The common reply check on a finished reply: deleted later, parsed; a
    // status 401 or the message "Invalid OAuth token" asks for a refresh.
    // Returns the body's object; status: the HTTP status (0 without one).
    QJsonObject checkHelixReply(QNetworkReply* reply, int* httpStatus = nullptr);
    // The settings report of the current payload.
    void reportSettings();
    QString signature(const QString& shape) const;

    TwitchKeyFace* m_face = nullptr;
    TwitchPropertyPanel* m_panel = nullptr;
    KxPluginTwitchDelegate* m_delegate = nullptr;
    TwitchActionPayload* m_payload = nullptr;
    QMap<QString, QStringList> m_accounts;
    QString m_chosenAccount;
    QString m_broadcasterId;
    QString m_accessToken;
    QTimer* m_accountTimer = nullptr;
    QNetworkAccessManager* m_network = nullptr;

    // Logs what a press does now (pressOutcome()), each time that changes:
    // after every message of the command server, the account pass, a choice
    // in the panel and a trigger.
    void notePressReadiness();
    // Logs, in the press note, what became of presses already made.
    void notePress(const QString& what);
    // What a press does now: acts for the chosen account, waits for its
    // renewal, or nothing.
    virtual QString pressOutcome() const;

private:
    void onTitleChanged(int index, const QString& title);
    void onAssetChanged(int index, const QString& asset);
    void onAccountChosen(const QString& name);

    // The account went away while it was in use: the application is
    // renewing it (or it was removed, which the bound tells).
    void beginRenewal();
    // The account pass ended, or the bound passed: held presses run or are
    // reported not done.
    void endRenewal();
    // A press while the account is away: while its renewal is under way the
    // press is held (true), and its own operation runs once the account is
    // back, or it is reported not done when the account does not come back
    // within kAccountRenewalMs. False when no renewal is under way.
    bool holdPressForRenewal();
    // Says on the log and in the press note that `held` presses were not done.
    void reportHeldNotDone(int held, const QString& reason);
    // The application quits: held presses are reported not done, and no
    // press, held or new, is made any more.
    void applicationQuits();

    QString m_className;
    bool m_handlersConnected = false;
    PressOutcomeNote m_pressNote;
    bool m_renewing = false;
    bool m_quitting = false;
    int m_heldPresses = 0;
    QTimer* m_renewalTimer = nullptr; // child; the renewal's bound
};
