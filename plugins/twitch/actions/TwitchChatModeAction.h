#pragma once
// The chat-mode actions' mechanism on the Twitch frame: the on/off flag (the
// panel's Enable or Disable, kept in the payload), the two rows of the title
// and icon lists (row 0 off, row 1 on) with the face showing the row of the
// flag, and the trigger that sends the choice in a PATCH of
// "/helix/chat/settings". It never reads the channel's settings: every
// trigger sends the panel's choice again. The followers-only and slow
// actions add a duration list and its second query value.
// Part of orvtwitch.

#include "actions/TwitchActionFrame.h"
#include "actions/TwitchActionPayload.h"

class TwitchChatModePanel;

// The payload of a chat-mode action: the flag key (true when built; read as
// a boolean, anything else false) and, for the duration actions,
// "durationIndex" (its default when built; read as a whole number, anything
// else 0). Neither is set by a preset or a reset.
class TwitchChatModePayload : public TwitchActionPayload
{
public:
    TwitchChatModePayload(const QString& owner, const QStringList& titles, const QStringList& icons,
                          const QString& flagKey, int defaultDuration = -1);

    bool flag = true;
    int durationIndex = -1;  // -1: the action has no duration
    bool hasDuration() const { return m_hasDuration; }

protected:
    void readMemberKeys(const QJsonObject& payload) override;
    void writeMemberKeys(QJsonObject& out) const override;

private:
    QString m_flagKey;
    bool m_hasDuration = false;
};

class TwitchChatModeAction : public TwitchActionFrame
{
    Q_OBJECT
public:
    bool isOn() const { return m_on; }

protected:
    // modeQuery: the query of the mode after the ids, "emote_mode=%2" and so
    // on, with %3 for the duration value where the action has one.
    TwitchChatModeAction(const char* className, TwitchKeyFace* face, TwitchChatModePanel* panel,
                         TwitchChatModePayload* payload, const QString& modeQuery);

    int currentRow() const override { return m_on ? 1 : 0; }
    void syncMemberUI() override;
    void connectMemberHandlers() override;
    // The PATCH with the choice and, where the query has %3, the value.
    void sendMode(bool on, int value = 0);
    TwitchChatModePanel* modePanel() const;
    TwitchChatModePayload* modePayload() const;

private:
    void choose(bool on);
    void showCurrentRow();

    bool m_on = false;
    QString m_modeQuery;
};
