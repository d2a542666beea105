#include "profiles/dsp/KxPluginDspDelegate.h"

#include "KxCommandServerAccess.h"
#include "constants/KxRemoteCommands.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

KxPluginDspDelegate::KxPluginDspDelegate(QObject* parent)
    : IPluginDelegate(parent)
{
}

KxPluginDspDelegate::~KxPluginDspDelegate()
{
    m_socket.disconnect(this);
    m_socket.close(QWebSocketProtocol::CloseCodeNormal, QString());
}

void KxPluginDspDelegate::connectToServer()
{
    if (m_socket.state() != QAbstractSocket::UnconnectedState)
        m_socket.abort();
    connect(&m_socket, &QWebSocket::connected, this, &KxPluginDspDelegate::onConnected, Qt::UniqueConnection);
    connect(&m_socket, &QWebSocket::disconnected, this, &KxPluginDspDelegate::onDisconnected, Qt::UniqueConnection);
    m_socket.open(KxCommandServerAccess::makeRequest());
}

void KxPluginDspDelegate::onConnected()
{
    connect(&m_socket, &QWebSocket::textMessageReceived, this, &KxPluginDspDelegate::onTextMessageReceived,
            Qt::UniqueConnection);
}

void KxPluginDspDelegate::onDisconnected()
{
}

void KxPluginDspDelegate::onTextMessageReceived(const QString& message)
{
    const QJsonDocument doc = QJsonDocument::fromJson(message.toUtf8());
    if (doc.isObject()) {
        emit response(doc.object());
        return;
    }
    qDebug() << "Error";
    emit response(QJsonObject{{QStringLiteral("error"), QStringLiteral("Content was broken")}});
}

void KxPluginDspDelegate::send(const QJsonObject& frame)
{
    m_outbox.send(frame);
}

void KxPluginDspDelegate::subscribeSubjects(const QList<QString>& subjects)
{
    send(QJsonObject{{QStringLiteral("task"), KxRemoteCommands::kSubscribeSubjects},
                     {QStringLiteral("subjects"), QJsonArray::fromStringList(subjects)}});
}

void KxPluginDspDelegate::queryDspProfiles()
{
    send(QJsonObject{{QStringLiteral("task"), KxRemoteCommands::kQueryDspProfiles}});
}

void KxPluginDspDelegate::switchDspProfile(QString profileId)
{
    send(QJsonObject{{QStringLiteral("task"), KxRemoteCommands::kSwitchDspProfile},
                     {QStringLiteral("profileId"), profileId}});
}
