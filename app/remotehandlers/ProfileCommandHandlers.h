#pragma once
// The application's handlers of the local commands that switch pages and
// profiles, list profiles, refresh function-key LEDs, follow recordings and
// streams, open setting pages, take over the OBS connection state and ask
// for the Twitch tokens. Arguments are top-level keys of the request, except
// for "LaunchSettingPage", whose page sits in "params". Only the profile-list
// queries answer; the others announce nothing and return false.
//
// The object keeps no state; it must outlive the handler table it filled.
// GUI thread only.

#include "remote/RemoteHandlerTables.h"

#include <memory>

class IRemoteHandlerHost;
class PluginTaskCommand;
class QJsonObject;
class RemoteTokenPublisher;

class ProfileCommandHandlers
{
public:
    // The setting page that "LaunchSettingPage" opens for a requested page,
    // or -1 for none.
    static int settingPageFor(int requestedPage);

    ProfileCommandHandlers(IRemoteHandlerHost& host, RemoteTokenPublisher& tokens);
    ~ProfileCommandHandlers();
    ProfileCommandHandlers(const ProfileCommandHandlers&) = delete;
    ProfileCommandHandlers& operator=(const ProfileCommandHandlers&) = delete;

    // Puts the page, profile, LED, setting-page and connection-state commands
    // into the map.
    void install(RemoteHandlerMap& map);
    // Puts the Twitch token query into the map; the application object calls
    // it after the model dealers added their entries.
    void installTokenHandlers(RemoteHandlerMap& map);

    bool updatePageSwitch(const QJsonObject& in, QJsonObject& out);
    bool queryHotkeyProfile(const QJsonObject& in, QJsonObject& out);
    bool updateHotkeyProfile(const QJsonObject& in, QJsonObject& out);
    bool queryMixerProfile(const QJsonObject& in, QJsonObject& out);
    bool updateMixerProfile(const QJsonObject& in, QJsonObject& out);
    bool queryKnobProfile(const QJsonObject& in, QJsonObject& out);
    bool updateKnobProfile(const QJsonObject& in, QJsonObject& out);
    bool updateSettingLoginPage(const QJsonObject& in, QJsonObject& out);
    // Both the LED level and the image colour commands.
    bool refreshFunctionKey(const QJsonObject& in, QJsonObject& out);
    bool updateAppControl(const QJsonObject& in, QJsonObject& out);
    bool launchSettingPage(const QJsonObject& in, QJsonObject& out);
    bool updateWebSocketConnectState(const QJsonObject& in, QJsonObject& out);
    bool queryTwitchToken(const QJsonObject& in, QJsonObject& out);

private:
    bool queryProfileList(const QJsonObject& task, QJsonObject& out);

    IRemoteHandlerHost& m_host;
    RemoteTokenPublisher& m_tokens;
    std::unique_ptr<PluginTaskCommand> m_tasks;
};
