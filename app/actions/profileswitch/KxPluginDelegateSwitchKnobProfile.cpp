#include "actions/profileswitch/KxPluginDelegateSwitchKnobProfile.h"

#include "actions/ActionsLog.h"

#include "KxCommandServerAccess.h"
#include "constants/KxRemoteCommands.h"

#include <QtCore/QJsonDocument>

KxPluginDelegateSwitchKnobProfile::KxPluginDelegateSwitchKnobProfile(QObject* parent)
    : IPluginDelegate(parent)
{
}

KxPluginDelegateSwitchKnobProfile::~KxPluginDelegateSwitchKnobProfile()
{
    m_socket.disconnect(this);
    m_socket.close(QWebSocketProtocol::CloseCodeNormal, QString());
}

void KxPluginDelegateSwitchKnobProfile::connectToServer()
{
    if (m_socket.state() != QAbstractSocket::UnconnectedState)
        m_socket.abort();
    connect(&m_socket, &QWebSocket::connected, this, &KxPluginDelegateSwitchKnobProfile::onConnected,
            Qt::UniqueConnection);
    m_socket.open(KxCommandServerAccess::makeRequest());
}

void KxPluginDelegateSwitchKnobProfile::onConnected()
{
    connect(&m_socket, &QWebSocket::textMessageReceived, this,
            &KxPluginDelegateSwitchKnobProfile::onTextMessageReceived, Qt::UniqueConnection);
}

void KxPluginDelegateSwitchKnobProfile::onTextMessageReceived(const QString& message)
{
    const QJsonDocument doc = QJsonDocument::fromJson(message.toUtf8());
    if (doc.isObject()) {
        qCDebug(lcActions).noquote() << "[Delegate][SwitchKnobProfile][MessageReceived]" << message;
        emit response(doc.object());
        return;
    }
    qCDebug(lcActions) << "Error";
    emit response(QJsonObject{{QStringLiteral("error"), QStringLiteral("Content was broken")}});
}

void KxPluginDelegateSwitchKnobProfile::send(const QJsonObject& frame)
{
    m_outbox.send(frame);
}

void KxPluginDelegateSwitchKnobProfile::subscribeSubject(const QString& subject)
{
    send(QJsonObject{{QStringLiteral("task"), KxRemoteCommands::kSubscribeSubject},
                     {QStringLiteral("subject"), subject}});
}

void KxPluginDelegateSwitchKnobProfile::queryKnobProfile()
{
    send(QJsonObject{{QStringLiteral("task"), KxRemoteCommands::kQueryKnobProfile}});
}

void KxPluginDelegateSwitchKnobProfile::updateKnobProfile(const QString& profileId)
{
    send(QJsonObject{{QStringLiteral("task"), KxRemoteCommands::kUpdateKnobProfile},
                     {QStringLiteral("profileId"), profileId}});
}
