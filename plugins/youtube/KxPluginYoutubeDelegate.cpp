/*
 * Links a YouTube plugin to the application's command server over a WebSocket. connectToServer()
 * opens the connection, the query methods each build one JSON message with a task name and pass it
 * to send(), which hands it to the outbox. Answers come back separately through the response
 * signal, so a caller has to match them by their content.
 */
#include "KxPluginYoutubeDelegate.h"

#include "KxCommandServerAccess.h"
#include "constants/KxRemoteCommands.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

KxPluginYoutubeDelegate::KxPluginYoutubeDelegate(QObject* parent) : IPluginDelegate(parent) {}

KxPluginYoutubeDelegate::~KxPluginYoutubeDelegate()
{
    m_socket.close(QWebSocketProtocol::CloseCodeNormal, QString());
}

void KxPluginYoutubeDelegate::connectToServer()
{
    // The handlers are attached before open(), so the connected signal cannot be missed.
    connect(&m_socket, &QWebSocket::connected, this, [this] {
        connect(&m_socket, &QWebSocket::textMessageReceived, this, &KxPluginYoutubeDelegate::onTextMessage);
    });
    connect(&m_socket, &QWebSocket::disconnected, this, [] {});
    m_socket.open(KxCommandServerAccess::makeRequest());
}

void KxPluginYoutubeDelegate::onTextMessage(const QString& text)
{
    // Only a JSON object is passed on. Broken text and valid JSON of another kind, such as an
    // array, both become an object with an error entry, so receivers of response() get an object
    // in either case.
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (document.isObject()) {
        emit response(document.object());
        return;
    }
    qWarning() << "Error";
    emit response(QJsonObject{{QStringLiteral("error"), QStringLiteral("Content was broken")}});
}

void KxPluginYoutubeDelegate::send(const QJsonObject& message)
{
    m_outbox.send(message);
}

// The whole list travels in one message, as a JSON array.
void KxPluginYoutubeDelegate::subscribeSubjects(const QStringList& subjects)
{
    send({{QStringLiteral("task"), KxRemoteCommands::kSubscribeSubjects},
          {QStringLiteral("subjects"), QJsonArray::fromStringList(subjects)}});
}

void KxPluginYoutubeDelegate::updateSettingLoginPage()
{
    send({{QStringLiteral("task"), KxRemoteCommands::kUpdateSettingLoginPage}});
}

void KxPluginYoutubeDelegate::queryYoutubeToken(const QString& category)
{
    send({{QStringLiteral("task"), KxRemoteCommands::kQueryYoutubeToken}, {QStringLiteral("category"), category}});
}

// Common form of the three account queries below, which differ only in the task name. A new field
// added here reaches all of them.
void KxPluginYoutubeDelegate::sendAccountQuery(const QString& task, const QString& userName, const QString& accountId,
                                               const QString& accessToken)
{
    send({{QStringLiteral("task"), task},
          {QStringLiteral("userName"), userName},
          {QStringLiteral("accountId"), accountId},
          {QStringLiteral("accessToken"), accessToken}});
}

void KxPluginYoutubeDelegate::queryWatchingCount(const QString& userName, const QString& accountId,
                                                 const QString& accessToken)
{
    sendAccountQuery(KxRemoteCommands::kQueryYtWatchingCount, userName, accountId, accessToken);
}

void KxPluginYoutubeDelegate::querySubscribeUrl(const QString& userName, const QString& accountId,
                                                const QString& accessToken)
{
    sendAccountQuery(KxRemoteCommands::kQuerySubscribeUrl, userName, accountId, accessToken);
}

void KxPluginYoutubeDelegate::queryChatUrl(const QString& userName, const QString& accountId,
                                           const QString& accessToken)
{
    sendAccountQuery(KxRemoteCommands::kQueryYtChatUrl, userName, accountId, accessToken);
}
