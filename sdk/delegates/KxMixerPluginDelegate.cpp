#include "KxMixerPluginDelegate.h"
#include "OrvSdkLog.h"

#include "KxCommandServerAccess.h"
#include "KxCommandServerOutbox.h"
#include "constants/KxRemoteCommands.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonDocument>
#include <QtWebSockets/QWebSocket>

KxMixerPluginDelegate::KxMixerPluginDelegate(QObject* parent)
    : QObject(parent), m_socket(new QWebSocket(QString(), QWebSocketProtocol::Version13, nullptr)),
      m_outbox(new KxCommandServerOutbox(m_socket, this))
{
}

KxMixerPluginDelegate::~KxMixerPluginDelegate()
{
    if (m_socket) {
        m_socket->disconnect();
        m_socket->abort();
        delete m_socket;
        m_socket = nullptr;
    }
}

void KxMixerPluginDelegate::connectToServer()
{
    if (!m_socket)
        return;
    // A second call (after the application came back) opens a fresh
    // connection; the signal connections are made once only.
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->abort();
    connect(m_socket, &QWebSocket::connected, this, &KxMixerPluginDelegate::onConnected,
            Qt::UniqueConnection);
    connect(m_socket, &QWebSocket::disconnected, this, &KxMixerPluginDelegate::onDisconnected,
            Qt::UniqueConnection);
    m_socket->open(KxCommandServerAccess::makeRequest());
}

void KxMixerPluginDelegate::onConnected()
{
    connect(m_socket, &QWebSocket::textMessageReceived, this,
            &KxMixerPluginDelegate::onTextMessageReceived, Qt::UniqueConnection);
}

void KxMixerPluginDelegate::onDisconnected()
{
    emit disconnected();
}

void KxMixerPluginDelegate::onTextMessageReceived(const QString& message)
{
    const QJsonDocument doc = QJsonDocument::fromJson(message.toUtf8());
    QJsonObject result;
    if (doc.isObject()) {
        result = doc.object();
    } else {
        qCDebug(lcSdk).noquote() << "[MixerPluginDelegate][ConnectToServer]Error"
                           << QString::fromUtf8(doc.toJson(QJsonDocument::Indented));
        result.insert(QStringLiteral("error"), QStringLiteral("Content was broken"));
    }
    emit response(result);
}

void KxMixerPluginDelegate::sendTextMessage(const QJsonObject& message)
{
    m_outbox->send(message);
}

void KxMixerPluginDelegate::sendTask(const QString& task, QJsonObject message)
{
    message.insert(QStringLiteral("task"), task);
    sendTextMessage(message);
}

void KxMixerPluginDelegate::subscribeSubjects(const QList<QString>& subjects)
{
    sendTask(KxRemoteCommands::kSubscribeSubjects,
             {{QStringLiteral("subjects"), QJsonArray::fromStringList(subjects)}});
}

void KxMixerPluginDelegate::subscribeSubject(const QString& subject)
{
    sendTask(KxRemoteCommands::kSubscribeSubject, {{QStringLiteral("subject"), subject}});
}

void KxMixerPluginDelegate::subjectSendMessage(const QString& subject)
{
    sendTask(KxRemoteCommands::kSubjectSendMessage, {{QStringLiteral("subject"), subject}});
}

void KxMixerPluginDelegate::queryMixerMute()
{
    sendTask(KxRemoteCommands::kQueryMixerMute);
}

void KxMixerPluginDelegate::updateMixerMute(bool muted, const QJsonArray& mixers)
{
    sendTask(KxRemoteCommands::kUpdateMixerMute,
             {{QStringLiteral("muted"), muted}, {QStringLiteral("mixers"), mixers}});
}

void KxMixerPluginDelegate::queryMixerVolume()
{
    sendTask(KxRemoteCommands::kQueryMixerVolume);
}

void KxMixerPluginDelegate::updateMixerVolume(int deck, int category, int volume)
{
    sendTask(KxRemoteCommands::kUpdateMixerVolume,
             {{QStringLiteral("deck"), deck},
              {QStringLiteral("category"), category},
              {QStringLiteral("volume"), volume}});
}

void KxMixerPluginDelegate::queryMixerEffect()
{
    sendTask(KxRemoteCommands::kQueryMixerEffect);
}

void KxMixerPluginDelegate::updateMixerEffect(bool enable, int effectType, int presetId)
{
    sendTask(KxRemoteCommands::kUpdateMixerEffect,
             {{QStringLiteral("enable"), enable},
              {QStringLiteral("effectType"), effectType},
              {QStringLiteral("presetId"), presetId}});
}

void KxMixerPluginDelegate::queryHeadphoneOutput()
{
    sendTask(KxRemoteCommands::kQueryHeadphoneOutput);
}

void KxMixerPluginDelegate::updateHeadphoneOutput(bool on)
{
    sendTask(KxRemoteCommands::kUpdateHeadphoneOutput, {{QStringLiteral("on"), on}});
}

void KxMixerPluginDelegate::queryMonitor()
{
    sendTask(KxRemoteCommands::kQueryMonitor);
}

void KxMixerPluginDelegate::updateMonitor(bool on)
{
    sendTask(KxRemoteCommands::kUpdateMonitor, {{QStringLiteral("on"), on}});
}

void KxMixerPluginDelegate::updatePageSwitch(int page)
{
    sendTask(KxRemoteCommands::kUpdatePageSwitch, {{QStringLiteral("page"), page}});
}

void KxMixerPluginDelegate::queryHotkeyProfile()
{
    sendTask(KxRemoteCommands::kQueryHotkeyProfile);
}

void KxMixerPluginDelegate::updateHotkeyProfile(const QString& profileId)
{
    sendTask(KxRemoteCommands::kUpdateHotkeyProfile, {{QStringLiteral("profileId"), profileId}});
}

void KxMixerPluginDelegate::queryMixerProfile()
{
    sendTask(KxRemoteCommands::kQueryMixerProfile);
}

void KxMixerPluginDelegate::updateMixerProfile(const QString& profileId)
{
    sendTask(KxRemoteCommands::kUpdateMixerProfile, {{QStringLiteral("profileId"), profileId}});
}

void KxMixerPluginDelegate::enterGroup(const QString& id)
{
    sendTask(KxRemoteCommands::kEnterGroup, {{QStringLiteral("id"), id}});
}

void KxMixerPluginDelegate::updateFunctionKeyLedLevel(const QString& sender, int level)
{
    sendTask(KxRemoteCommands::kUpdateFunctionKeyLedLevel,
             {{QStringLiteral("sender"), sender}, {QStringLiteral("level"), level}});
}

void KxMixerPluginDelegate::updateFunctionKeyLedAppControl(const QString& sender, const QString& appName,
                                                           const QString& functionName, bool status)
{
    sendTask(KxRemoteCommands::kUpdateFunctionKeyLedAppControl,
             {{QStringLiteral("sender"), sender},
              {QStringLiteral("appName"), appName},
              {QStringLiteral("functionName"), functionName},
              {QStringLiteral("status"), status}});
}

void KxMixerPluginDelegate::updateFunctionKeyImageColor(const QString& sender)
{
    sendTask(KxRemoteCommands::kUpdateFunctionKeyImageColor, {{QStringLiteral("sender"), sender}});
}

void KxMixerPluginDelegate::turnOffPanel()
{
    sendTask(KxRemoteCommands::kTurnOffPanel);
}

void KxMixerPluginDelegate::queryPageNumber()
{
    sendTask(KxRemoteCommands::kQueryPageIndicatorNumber);
}
