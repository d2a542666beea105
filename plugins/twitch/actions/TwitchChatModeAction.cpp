#include "actions/TwitchChatModeAction.h"

#include "actions/TwitchChatModePanel.h"
#include "actions/TwitchKeyFace.h"

#include <QtCore/QJsonValue>

TwitchChatModePayload::TwitchChatModePayload(const QString& owner, const QStringList& titles, const QStringList& icons,
                                             const QString& flagKey, int defaultDuration)
    : TwitchActionPayload(owner, titles, icons)
    , durationIndex(defaultDuration)
    , m_flagKey(flagKey)
    , m_hasDuration(defaultDuration >= 0)
{
}

void TwitchChatModePayload::readMemberKeys(const QJsonObject& payload)
{
    if (m_hasDuration) {
        const QJsonValue index = payload.value(QStringLiteral("durationIndex"));
        const double number = index.toDouble(0.5);
        durationIndex = index.isDouble() && number == double(qint64(number)) && qAbs(number) < 1e9 ? int(number) : 0;
    }
    const QJsonValue on = payload.value(m_flagKey);
    flag = on.isBool() ? on.toBool() : false;
}

void TwitchChatModePayload::writeMemberKeys(QJsonObject& out) const
{
    if (m_hasDuration)
        out.insert(QStringLiteral("durationIndex"), durationIndex);
    out.insert(m_flagKey, flag);
}

TwitchChatModeAction::TwitchChatModeAction(const char* className, TwitchKeyFace* face, TwitchChatModePanel* panel,
                                           TwitchChatModePayload* payload, const QString& modeQuery)
    : TwitchActionFrame(className, face, panel, payload)
    , m_modeQuery(modeQuery)
{
}

TwitchChatModePanel* TwitchChatModeAction::modePanel() const
{
    return static_cast<TwitchChatModePanel*>(m_panel);
}

TwitchChatModePayload* TwitchChatModeAction::modePayload() const
{
    return static_cast<TwitchChatModePayload*>(m_payload);
}

void TwitchChatModeAction::connectMemberHandlers()
{
    TwitchChatModePanel* panel = modePanel();
    if (modePayload()->hasDuration())
        connect(panel, &TwitchChatModePanel::durationIndexChanged, this, [this](int row) {
            modePayload()->durationIndex = row;
            reportSettings();
        });
    connect(panel, &TwitchChatModePanel::onChosen, this, [this] { choose(true); });
    connect(panel, &TwitchChatModePanel::offChosen, this, [this] { choose(false); });
}

void TwitchChatModeAction::choose(bool on)
{
    m_on = on;
    modePayload()->flag = on;
    showCurrentRow();
    reportSettings();
}

void TwitchChatModeAction::showCurrentRow()
{
    m_face->setIconAsset(m_payload->icon(currentRow()));
    m_face->setIconTitle(m_payload->title(currentRow()));
}

void TwitchChatModeAction::syncMemberUI()
{
    if (modePayload()->hasDuration())
        modePanel()->activeDuration(modePayload()->durationIndex);
    m_on = modePayload()->flag;
    modePanel()->updateStatus(m_on);
    showCurrentRow();
}

void TwitchChatModeAction::sendMode(bool on, int value)
{
    const QString flag = on ? QStringLiteral("1") : QStringLiteral("0");
    QString path = QStringLiteral("/helix/chat/settings?broadcaster_id=%1&moderator_id=%1&") + m_modeQuery;
    path = m_modeQuery.contains(QLatin1String("%3")) ? path.arg(m_broadcasterId, flag, QString::number(value))
                                                     : path.arg(m_broadcasterId, flag);
    watchReply(sendHelix(Verb::Patch, path));
}
