#pragma once
// The create clip action ("com.orvane.twitch.stream.clip"): a trigger makes
// a clip of the chosen account's live broadcast (POST "/helix/clips", body
// "broadcaster_id=<id>"). Nothing of the reply is read beyond the common
// check, and nothing opens. Part of orvtwitch.

#include "actions/TwitchActionPayload.h"
#include "actions/TwitchStreamAction.h"

class PluginTwitchStreamClip : public TwitchStreamAction
{
    Q_OBJECT
public:
    // One row: the translated "Create Clip" and the clip icon.
    class PayloadImpl : public TwitchActionPayload
    {
    public:
        PayloadImpl();
    };

    explicit PluginTwitchStreamClip(QObject* parent = nullptr);
    ~PluginTwitchStreamClip() override;

    void createStreamClip();

protected:
    void runOwnOperation() override { createStreamClip(); }
};
