#pragma once
// The Twitch actions' private client of the application's local command
// server. Part of orvtwitch, the static library that the Twitch plug-in
// library (libBridgeTwitch, built by later work) links.
//
// Each action owns one delegate. Requests are flat compact JSON objects: the
// task name under "task" and every parameter as a further top-level key (no
// "params" wrapper). Every frame received becomes one response(): an object
// as it is, anything else {"error": "Content was broken"}. The delegate opens
// once, with the handshake of KxCommandServerAccess::makeRequest() (run
// secret, library name and token, so that the library's own token pushes
// reach it); it never reconnects, and a request sent while not connected is
// lost. Destruction closes the connection with code 1000.

#include "delegates/IPluginDelegate.h"

#include <QtCore/QList>
#include <QtCore/QString>

// What the chat service reports of lines it could not send: a status message
// ("remote.command.update.twitch.status") whose params carry, beside
// "userName", "ackMessage" kUnsent, "unsent" (the id of the asking action
// once per line), "reason" (a short text) and "chatTrouble": false when the
// lines were given back for the quit or the controller's leave, with the
// chat as it was (true, or absent, when the chat itself failed them). A send
// task names its action under "sender".
namespace TwitchChatStatus {
inline const QString kUnsent = QStringLiteral("Twitch unsent");
inline const QString kUnsentKey = QStringLiteral("unsent");
inline const QString kReasonKey = QStringLiteral("reason");
inline const QString kChatTroubleKey = QStringLiteral("chatTrouble");
inline const QString kSenderKey = QStringLiteral("sender");
} // namespace TwitchChatStatus

class KxPluginTwitchDelegate : public IPluginDelegate
{
    Q_OBJECT
public:
    explicit KxPluginTwitchDelegate(QObject* parent = nullptr);
    ~KxPluginTwitchDelegate() override;

    void connectToServer() override;

    void subscribeSubjects(const QList<QString>& subjects);
    void updateSettingLoginPage();
    void queryTwitchToken();
    // Asks the application to renew the linked account `userName` (an
    // account name), or every linked account when it is empty.
    void refreshTwitchToken(const QString& userName = QString());
    void connectTwitchIrc(QString& userName, QString& token);
    void checkTwitchIrcToken(QString& userName, QString& token);
    // sender: the asking action's id, named in a report of the line unsent.
    void sendTwitchCommand(QString& userName, QString& command, const QString& sender = QString());
    void joinTwitchIRC(QString& userName);
    void queryViewerCount(QString userName, QString token, QString broadcasterId);
    void queryFollowerCount(QString userName, QString token, QString broadcasterId);
    void queryChatboxUrl(QString userName, QString accountId, QString accessToken);

private slots:
    void onConnected();
    void onDisconnected();
    void onTextMessageReceived(const QString& message);

private:
    void sendTextMessage(const QJsonObject& message);
};
