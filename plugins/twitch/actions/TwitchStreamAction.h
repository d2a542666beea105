#pragma once
// The stream actions' departures from the Twitch frame: the key events and
// the trigger need both the broadcaster id and the access token, and a
// no-account message marks the face and empties both while the panel keeps
// its account entries. Part of orvtwitch.

#include "actions/TwitchActionFrame.h"

class TwitchStreamAction : public TwitchActionFrame
{
    Q_OBJECT
protected:
    using TwitchActionFrame::TwitchActionFrame;

    bool accountReady() const override { return !m_broadcasterId.isEmpty() && !m_accessToken.isEmpty(); }
    void onNoAccount() override;
    // A form body of one item, its value fully percent-encoded.
    static QByteArray formBody(const QString& name, const QString& value);
};
