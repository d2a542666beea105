#pragma once
// The application's handlers of the mixer, microphone-effect, headphone,
// monitor and mixer-parameter commands of the local command server. Each
// reads its arguments from the top level of the request, works through the
// application object (IRemoteHandlerHost) and the UI facade, and either
// answers (queries: true, with "success" or "error": "No device") or
// announces the change on the command's subject (updates: false, no reply).
//
// Mixes are addressed by their index in the mixer record's node list, 0 the
// Creator mix and 1 the Audience mix in the dual mix; channels by category
// 0 microphone .. 5 chat, which is also the index in the mix's channel list.
//
// The object keeps no mixer state; it must outlive the handler table it
// filled (the handlers call back into it). GUI thread only.

#include "remote/RemoteHandlerTables.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>

class IRemoteHandlerHost;
class ParserTaskCommand;
class PluginTaskCommand;
class QJsonObject;

namespace AudioMixer {
struct PluginAudioMixerNode;
}

class MixerCommandHandlers
{
public:
    // Knob numbers of the channels 0..5 in mixer notifications.
    static constexpr int kKnobOfCategory[6] = {3, 4, 5, 6, 7, 8};
    // Channels in a mix.
    static constexpr int kChannelCount = 6;

    explicit MixerCommandHandlers(IRemoteHandlerHost& host);
    ~MixerCommandHandlers();
    MixerCommandHandlers(const MixerCommandHandlers&) = delete;
    MixerCommandHandlers& operator=(const MixerCommandHandlers&) = delete;

    // Puts the eleven mixer and output commands and "RequestMixerParams"
    // into the map (an entry of the same name is replaced).
    void install(RemoteHandlerMap& map);

    bool queryMixerMute(const QJsonObject& in, QJsonObject& out);
    bool updateMixerMute(const QJsonObject& in, QJsonObject& out);
    bool queryMixerVolume(const QJsonObject& in, QJsonObject& out);
    bool updateMixerVolume(const QJsonObject& in, QJsonObject& out);
    bool queryMixerEffect(const QJsonObject& in, QJsonObject& out);
    bool updateMixerEffect(const QJsonObject& in, QJsonObject& out);
    bool queryHeadphoneOutput(const QJsonObject& in, QJsonObject& out);
    bool updateHeadphoneOutput(const QJsonObject& in, QJsonObject& out);
    bool updateMixOutput(const QJsonObject& in, QJsonObject& out);
    bool queryMonitor(const QJsonObject& in, QJsonObject& out);
    bool updateMonitor(const QJsonObject& in, QJsonObject& out);
    bool requestMixerParams(const QJsonObject& in, QJsonObject& out);

private:
    // The stored content of the current mixer profile; empty without the
    // profile tasks.
    QList<AudioMixer::PluginAudioMixerNode> readMixerProfileContent();
    bool queryDeckAndMode(QJsonObject& out);
    void pushNotice(const QString& subject);

    IRemoteHandlerHost& m_host;
    std::unique_ptr<PluginTaskCommand> m_tasks;
    std::unique_ptr<ParserTaskCommand> m_parser;
};
