#pragma once
// The open last clip action ("com.orvane.twitch.open.last.clip"): a trigger
// asks for the clips of the chosen account's channel (GET
// "/helix/clips?broadcaster_id=<id>") and opens the newest in the desktop's
// browser. A rejected token asks for a refresh and opens nothing, even with
// clips. Only an https address on a host of the "twitchClipHosts" setting
// opens. Part of orvtwitch.

#include "actions/TwitchActionPayload.h"
#include "actions/TwitchStreamAction.h"

#include <QtCore/QJsonArray>
#include <QtCore/QUrl>

class PluginTwitchLastClip : public TwitchStreamAction
{
    Q_OBJECT
public:
    // One row: the translated "Last Clip" and the last clip icon.
    class PayloadImpl : public TwitchActionPayload
    {
    public:
        PayloadImpl();
    };

    explicit PluginTwitchLastClip(QObject* parent = nullptr);
    ~PluginTwitchLastClip() override;

    void openLastClip(QString broadcasterId);

    // The reply's clips ("data"): the index of the newest by "created_at"
    // (whole seconds, 64-bit; a missing or unreadable time counts as the
    // oldest), the first listed on a tie; -1 without clips.
    static int newestClip(const QJsonArray& clips);
    // Whether a clip address may be opened: https on a host of the
    // "twitchClipHosts" setting (compared without case, no user info).
    static bool isAllowedClipUrl(const QUrl& url);
    // The address to open for a reply body, empty when nothing may open.
    static QUrl clipToOpen(const QJsonObject& reply);

protected:
    void runOwnOperation() override { openLastClip(m_broadcasterId); }
};
