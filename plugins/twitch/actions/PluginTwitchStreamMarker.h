#pragma once
// The stream marker action ("com.orvane.twitch.stream.marker"): a trigger
// places a marker in the chosen account's live broadcast (POST
// "/helix/streams/markers", body "user_id=<id>"). Nothing of the reply is
// read beyond the common check. Part of orvtwitch.

#include "actions/TwitchActionPayload.h"
#include "actions/TwitchStreamAction.h"

class PluginTwitchStreamMarker : public TwitchStreamAction
{
    Q_OBJECT
public:
    // One row: the translated "Marker" and the marker icon.
    class PayloadImpl : public TwitchActionPayload
    {
    public:
        PayloadImpl();
    };

    explicit PluginTwitchStreamMarker(QObject* parent = nullptr);
    ~PluginTwitchStreamMarker() override;

    void createStreamMarker();

protected:
    void runOwnOperation() override { createStreamMarker(); }
};
