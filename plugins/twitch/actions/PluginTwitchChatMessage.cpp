#include "actions/PluginTwitchChatMessage.h"

#include "actions/TwitchKeyFace.h"
#include "actions/WidgetIconTwitchChatMessage.h"
#include "actions/WidgetPropertyTwitchChatMessage.h"
#include "common/KxPluginTwitchDelegate.h"
#include "common/TwitchLog.h"
#include "constants/KxRemoteCommands.h"

#include <QtCore/QCoreApplication>

PluginTwitchChatMessage::PayloadImpl::PayloadImpl()
    : TwitchActionPayload(QStringLiteral("PluginTwitchChatMessage"),
                          {QCoreApplication::translate("PluginTwitchChatMessage", "LAB_TW_CHAT_MESSAGE_TITLE")},
                          {QStringLiteral(":/Twitch/images/mainpage_btn_tw_chat_message.svg")})
{
}

void PluginTwitchChatMessage::PayloadImpl::readMemberKeys(const QJsonObject& payload)
{
    chatMessage = payload.value(QStringLiteral("chatmessage")).toString();
}

void PluginTwitchChatMessage::PayloadImpl::writeMemberKeys(QJsonObject& out) const
{
    out.insert(QStringLiteral("chatmessage"), chatMessage);
}

PluginTwitchChatMessage::PluginTwitchChatMessage(QObject* parent)
    : TwitchActionFrame("PluginTwitchChatMessage", new WidgetIconTwitchChatMessage, new WidgetPropertyTwitchChatMessage,
                        new PayloadImpl)
{
    setParent(parent);
}

PluginTwitchChatMessage::~PluginTwitchChatMessage() = default;

PluginTwitchChatMessage::PayloadImpl* PluginTwitchChatMessage::messagePayload() const
{
    return static_cast<PayloadImpl*>(m_payload);
}

WidgetPropertyTwitchChatMessage* PluginTwitchChatMessage::messagePanel() const
{
    return static_cast<WidgetPropertyTwitchChatMessage*>(m_panel);
}

void PluginTwitchChatMessage::markFace(bool joinedToo)
{
    if (!messagePayload()->chatMessage.isEmpty() && (!joinedToo || m_joined))
        m_face->hideInvalid();
    else
        m_face->showInvalid();
}

QStringList PluginTwitchChatMessage::accountEntry(const QJsonObject& params) const
{
    return {params.value(QStringLiteral("token")).toString(), params.value(QStringLiteral("broadcasterName")).toString()};
}

int PluginTwitchChatMessage::onAppTriggeredEvent(const QJsonObject& event)
{
    qCDebug(lcTwitch).noquote() << signature(QStringLiteral("virtual int %1::onAppTriggeredEvent(const QJsonObject &)"))
                                << "[APP EVENT][APP Triggered]" << event;
    if (m_broadcasterId.isEmpty())
        return 0;
    QString text = messagePanel()->getChatMessage();
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // An empty message posts nothing.
    if (text.isEmpty())
        return 0;
    QString channel = m_broadcasterId;
    QString command = QStringLiteral("PRIVMSG #%1 :%2").arg(channel, text);
    m_delegate->sendTwitchCommand(channel, command);
    return 0;
}

bool PluginTwitchChatMessage::onOtherTask(const QString& task, const QJsonObject& params)
{
    if (task != KxRemoteCommands::kUpdateTwitchStatus)
        return false;
    const QString user = params.value(QStringLiteral("userName")).toString();
    const QString ack = params.value(QStringLiteral("ackMessage")).toString();
    if (ack.contains(QLatin1String("Login authentication failed"))) {
        m_delegate->refreshTwitchToken();
        qCDebug(lcTwitch) << "Twitch Login Invalid";
    }
    if (user != m_broadcasterId)
        return true;
    if (ack.contains(QLatin1String("Twitch join"))) {
        m_joined = true;
        markFace(false);
    } else if (ack.contains(QLatin1String("Twitch leave"))) {
        m_joined = false;
        m_face->showInvalid();
        m_delegate->refreshTwitchToken();
    }
    return true;
}

void PluginTwitchChatMessage::afterAccountEntry(const QString& name, const QStringList& entry)
{
    Q_UNUSED(name);
    QString channel = entry.value(1);
    QString token = entry.value(0);
    m_delegate->connectTwitchIrc(channel, token);
}

void PluginTwitchChatMessage::afterAccountWalk()
{
    if (!m_joined) {
        QString channel = m_broadcasterId;
        m_delegate->joinTwitchIRC(channel);
    }
}

void PluginTwitchChatMessage::useChosenAccount()
{
    markFace(true);
}

void PluginTwitchChatMessage::onAccountMissing()
{
    m_panel->disableAccount();
    m_face->showInvalid();
    m_broadcasterId.clear();
}

void PluginTwitchChatMessage::accountChosenInPanel()
{
    QString channel = m_broadcasterId;
    m_delegate->joinTwitchIRC(channel);
}

void PluginTwitchChatMessage::connectMemberHandlers()
{
    connect(messagePanel(), &WidgetPropertyTwitchChatMessage::messageChanged, this, [this] {
        messagePayload()->chatMessage = messagePanel()->getChatMessage();
        if (!m_broadcasterId.isEmpty())
            markFace(true);
        reportSettings();
    });
}

void PluginTwitchChatMessage::syncMemberUI()
{
    messagePanel()->updateChatMessage(messagePayload()->chatMessage);
    markFace(false);
}
