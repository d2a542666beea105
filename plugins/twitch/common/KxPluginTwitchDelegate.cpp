/*
 * Turns method calls into JSON requests on a web socket and incoming text frames into response
 * signals. connectToServer links the socket's signals and opens it; once connected, the text
 * frames are linked too. Each request method builds one flat object and passes it to
 * sendTextMessage, the single way out through the outbox. Answers are not matched to requests
 * here: a listener has to tell them apart by their content.
 */
#include "KxPluginTwitchDelegate.h"

#include "TwitchLog.h"

#include "KxCommandServerAccess.h"
#include "constants/KxRemoteCommands.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

namespace {
const QString kTask = QStringLiteral("task");
const QString kUserName = QStringLiteral("userName");
const QString kToken = QStringLiteral("token");
} // namespace

KxPluginTwitchDelegate::KxPluginTwitchDelegate(QObject* parent)
    : IPluginDelegate(parent)
{
}

KxPluginTwitchDelegate::~KxPluginTwitchDelegate()
{
    // Unlinked before the close, so that the disconnected signal cannot call a slot of an object
    // already being destroyed. The socket itself is still alive here, as it is not a member of
    // this class.
    m_socket.disconnect(this);
    m_socket.close(QWebSocketProtocol::CloseCodeNormal, QString());
}

void KxPluginTwitchDelegate::connectToServer()
{
    // Linked before open, so no state change is missed. UniqueConnection keeps a second call from
    // linking the slots twice.
    connect(&m_socket, &QWebSocket::connected, this, &KxPluginTwitchDelegate::onConnected, Qt::UniqueConnection);
    connect(&m_socket, &QWebSocket::disconnected, this, &KxPluginTwitchDelegate::onDisconnected,
            Qt::UniqueConnection);
    m_socket.open(KxCommandServerAccess::makeRequest());
}

void KxPluginTwitchDelegate::onConnected()
{
    // Unique again: if connected were signalled twice, a doubled link would emit two responses for
    // one frame.
    connect(&m_socket, &QWebSocket::textMessageReceived, this, &KxPluginTwitchDelegate::onTextMessageReceived,
            Qt::UniqueConnection);
}

void KxPluginTwitchDelegate::onDisconnected()
{
    // Nothing: the owner keeps the closed delegate.
}

void KxPluginTwitchDelegate::onTextMessageReceived(const QString& message)
{
    // Text that does not parse gives a null document, and an array such as [1,2] is valid JSON but
    // no object; both take the error path below.
    const QJsonDocument doc = QJsonDocument::fromJson(message.toUtf8());
    if (doc.isObject()) {
        emit response(doc.object());
        return;
    }
    qCDebug(lcTwitch) << "Error";
    emit response(QJsonObject{{QStringLiteral("error"), QStringLiteral("Content was broken")}});
}

void KxPluginTwitchDelegate::sendTextMessage(const QJsonObject& message)
{
    // The socket is not written to directly; the outbox decides how the message goes out.
    m_outbox.send(message);
}

void KxPluginTwitchDelegate::subscribeSubjects(const QList<QString>& subjects)
{
    sendTextMessage({{kTask, KxRemoteCommands::kSubscribeSubjects},
                     {QStringLiteral("subjects"), QJsonArray::fromStringList(subjects)}});
}

void KxPluginTwitchDelegate::updateSettingLoginPage()
{
    sendTextMessage({{kTask, KxRemoteCommands::kUpdateSettingLoginPage}});
}

void KxPluginTwitchDelegate::queryTwitchToken()
{
    sendTextMessage({{kTask, KxRemoteCommands::kQueryTwitchToken}});
}

void KxPluginTwitchDelegate::refreshTwitchToken(const QString& userName)
{
    QJsonObject message{{kTask, KxRemoteCommands::kRefreshTwitchToken}};
    // An empty name is left out, not sent as an empty string: refreshTwitchToken() sends the task
    // key alone, which asks for all linked accounts.
    if (!userName.isEmpty())
        message.insert(kUserName, userName);
    sendTextMessage(message);
}

void KxPluginTwitchDelegate::connectTwitchIrc(QString& userName, QString& token)
{
    // Both strings come by non-const reference but are only read here; the caller's values stay as
    // they are.
    sendTextMessage({{kTask, KxRemoteCommands::kConnectTwitchIRC}, {kUserName, userName}, {kToken, token}});
}

void KxPluginTwitchDelegate::checkTwitchIrcToken(QString& userName, QString& token)
{
    sendTextMessage({{kTask, KxRemoteCommands::kCheckTwitchIRCToken}, {kUserName, userName}, {kToken, token}});
}

void KxPluginTwitchDelegate::sendTwitchCommand(QString& userName, QString& command, const QString& sender)
{
    QJsonObject message{
        {kTask, KxRemoteCommands::kSendTwitchCommand}, {kUserName, userName}, {QStringLiteral("command"), command}};
    // The key is added only for a named sender, so a line sent without one carries no id for a
    // later report.
    if (!sender.isEmpty())
        message.insert(TwitchChatStatus::kSenderKey, sender);
    sendTextMessage(message);
}

void KxPluginTwitchDelegate::joinTwitchIRC(QString& userName)
{
    sendTextMessage({{kTask, KxRemoteCommands::kJoinTiwtchIRC}, {kUserName, userName}});
}

void KxPluginTwitchDelegate::queryViewerCount(QString userName, QString token, QString broadcasterId)
{
    sendTextMessage({{kTask, KxRemoteCommands::kQueryViewerCount},
                     {kUserName, userName},
                     {kToken, token},
                     {QStringLiteral("broadcasterId"), broadcasterId}});
}

void KxPluginTwitchDelegate::queryFollowerCount(QString userName, QString token, QString broadcasterId)
{
    sendTextMessage({{kTask, KxRemoteCommands::kQueryFollowerCount},
                     {kUserName, userName},
                     {kToken, token},
                     {QStringLiteral("broadcasterId"), broadcasterId}});
}

void KxPluginTwitchDelegate::queryChatboxUrl(QString userName, QString accountId, QString accessToken)
{
    sendTextMessage({{kTask, KxRemoteCommands::kQueryChatUrl},
                     {kUserName, userName},
                     {QStringLiteral("accountId"), accountId},
                     {QStringLiteral("accessToken"), accessToken}});
}
