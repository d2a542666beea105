#include "actions/PluginTwitchChatMessage.h"

#include "actions/TwitchKeyFace.h"
#include "actions/WidgetIconTwitchChatMessage.h"
#include "actions/WidgetPropertyTwitchChatMessage.h"
#include "common/KxPluginTwitchDelegate.h"
#include "common/TwitchLog.h"
#include "constants/KxRemoteCommands.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>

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

void PluginTwitchChatMessage::runOwnOperation()
{
    QString text = messagePanel()->getChatMessage();
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // An empty message posts nothing.
    if (text.isEmpty())
        return;
    QString channel = m_broadcasterId;
    QString command = QStringLiteral("PRIVMSG #%1 :%2").arg(channel, text);
    if (!m_unsentReason.isEmpty()) {
        // The chat service reported that this channel has not joined and
        // nothing asked for it again yet: the line would not go out either.
        ++m_unsentPresses;
        qCWarning(lcTwitch).noquote() << signature(QStringLiteral("[%1]")) << m_id << "a press is not sent to"
                                      << channel << "chat:" << m_unsentReason;
    } else {
        m_delegate->sendTwitchCommand(channel, command, m_id);
    }
}

QString PluginTwitchChatMessage::pressOutcome() const
{
    if (quitting() || !accountReady())
        return TwitchActionFrame::pressOutcome();
    if (!m_unsentReason.isEmpty()) {
        QString what = QStringLiteral("a press is not sent for %1 (%2)").arg(m_chosenAccount, m_unsentReason);
        if (m_unsentPresses > 0)
            what += QStringLiteral("; %1 presses were not sent").arg(m_unsentPresses);
        return what;
    }
    if (!m_joined)
        return QStringLiteral("a press acts for %1 once its chat has joined").arg(m_chosenAccount);
    return TwitchActionFrame::pressOutcome();
}

void PluginTwitchChatMessage::onUnsentLines(const QJsonObject& params)
{
    int own = 0;
    for (const QJsonValue& sender : params.value(TwitchChatStatus::kUnsentKey).toArray())
        own += sender.toString() == m_id ? 1 : 0;
    QString reason = params.value(TwitchChatStatus::kReasonKey).toString();
    if (!params.value(TwitchChatStatus::kChatTroubleKey).toBool(true)) {
        // Given back (the quit, the controller's leave): the chat itself is
        // as it was.
        if (own > 0) {
            qCWarning(lcTwitch).noquote() << signature(QStringLiteral("[%1]")) << m_id << own << "presses not sent to"
                                          << m_broadcasterId << "chat:" << reason;
            notePress(QStringLiteral("%1 presses were not sent (%2)").arg(own).arg(reason));
        }
        return;
    }
    m_unsentReason = reason.isEmpty() ? QStringLiteral("the chat has not joined") : reason;
    m_unsentPresses += own;
    if (own > 0)
        qCWarning(lcTwitch).noquote() << signature(QStringLiteral("[%1]")) << m_id << own << "presses not sent to"
                                      << m_broadcasterId << "chat:" << m_unsentReason;
    // The channel is not joined, whatever the last join said; the chat is
    // asked for again as after a lost connection.
    m_joined = false;
    m_face->showInvalid();
    if (!quitting())
        m_delegate->refreshTwitchToken(m_chosenAccount);
}

QStringList PluginTwitchChatMessage::accountsOfChannel(const QString& channel) const
{
    QStringList names;
    for (auto it = m_accounts.cbegin(); it != m_accounts.cend(); ++it)
        if (!channel.isEmpty() && it.value().value(1) == channel)
            names.append(it.key());
    return names;
}

bool PluginTwitchChatMessage::onOtherTask(const QString& task, const QJsonObject& params)
{
    if (task != KxRemoteCommands::kUpdateTwitchStatus)
        return false;
    const QString user = params.value(QStringLiteral("userName")).toString();
    const QString ack = params.value(QStringLiteral("ackMessage")).toString();
    if (ack.contains(QLatin1String("Login authentication failed")) && !quitting()) {
        // The account whose chat refused the login is renewed, and no other.
        const QStringList refused = accountsOfChannel(user);
        for (const QString& name : refused)
            m_delegate->refreshTwitchToken(name);
        qCDebug(lcTwitch).noquote() << "Twitch Login Invalid" << user << refused;
    }
    if (user != m_broadcasterId)
        return true;
    if (ack == TwitchChatStatus::kUnsent && params.value(TwitchChatStatus::kUnsentKey).isArray()) {
        onUnsentLines(params);
    } else if (ack.contains(QLatin1String("Twitch join"))) {
        m_joined = true;
        m_unsentReason.clear();
        markFace(false);
    } else if (ack.contains(QLatin1String("Twitch leave"))) {
        m_joined = false;
        m_face->showInvalid();
        if (!quitting())
            m_delegate->refreshTwitchToken(m_chosenAccount);
    }
    return true;
}

void PluginTwitchChatMessage::afterAccountEntry(const QString& name, const QStringList& entry)
{
    QString channel = entry.value(1);
    QString token = entry.value(0);
    if (channel.isEmpty()) {
        // The channel comes with the broadcaster's answer, which sends the
        // account again; a chat connection without a name would never join.
        qCDebug(lcTwitch).noquote() << signature(QStringLiteral("[%1]")) << m_id << "the chat of" << name
                                    << "waits for its channel name";
        return;
    }
    m_delegate->connectTwitchIrc(channel, token);
}

void PluginTwitchChatMessage::afterAccountWalk()
{
    // Every account's chat connection has just been asked for again.
    m_unsentReason.clear();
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
