#pragma once
// The background half of the Streamlabs plug-in: one connection to Streamlabs
// Desktop's remote-control API on the local machine (SockJS transport,
// JSON-RPC 2.0), authenticated with the user's API token, subscribed to its
// events, with a cache of what the Streamlabs actions show (streaming and
// recording status, scenes with their items and the active scene, scene
// collections, audio sources). The actions reach it only through the
// application's command server: one handler for
// "remote.command.slobs.service.task" takes their tasks, and every answer is a
// push on "remote.subject.streamlabs.response" to all of them; after each
// status push the service hands the stream or record LED command to the
// application (dispatchEvent).
//
// The token stays inside this object: no push and no log line carries it.
// After a lost connection the next attempt follows after 1 s, then 2, 4 ...
// up to 30 s (OrvClock), the wait starting again at 1 s once a connection
// opens; closeSlobs ends the attempts.
//
// The plug-in library object (StreamlabsDll) creates the service on
// startService and deletes it on stopService.

#include "KxInterfaceRcc.h"

#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

namespace StreamlabsServicePrivate {

inline const QString localhost = QStringLiteral("127.0.0.1");
inline const QString rpcAuthorization = QStringLiteral("slobs.jsonrpc.auth");
inline const QString rpcQueryModel = QStringLiteral("slobs.jsonrpc.model.get");
inline const QString rpcToggleStream = QStringLiteral("slobs.jsonrpc.stream.toggle");
inline const QString rpcToggleRecord = QStringLiteral("slobs.jsonrpc.record.toggle");
inline const QString rpcGetSceneList = QStringLiteral("slobs.jsonrpc.scene.list");
inline const QString rpcGetActiveScene = QStringLiteral("slobs.jsonrpc.scene.get.active");
inline const QString rpcSetActiveScene = QStringLiteral("slobs.jsonrpc.scene.set.active");
inline const QString rpcGetCollectionSchema = QStringLiteral("slobs.jsonrpc.collection.schema");
inline const QString rpcGetAudioList = QStringLiteral("slobs.jsonrpc.audio.list");
inline const QString rpcSetAudioMute = QStringLiteral("slobs.jsonrpc.audio.mute");
inline const QString rpcRegStreamingStatusChange = QStringLiteral("slobs.jsonrpc.register.stream.change");
inline const QString rpcRegRecordingStatusChange = QStringLiteral("slobs.jsonrpc.register.record.change");
inline const QString rpcRegSceneAdd = QStringLiteral("slobs.jsonrpc.register.scene.add");
inline const QString rpcRegSceneRemove = QStringLiteral("slobs.jsonrpc.register.scene.remove");
inline const QString rpcRegSceneSwitch = QStringLiteral("slobs.jsonrpc.register.scene.switch");
inline const QString rpcRegSceneItemAdd = QStringLiteral("slobs.jsonrpc.register.scene.item.add");
inline const QString rpcRegSceneItemRemove = QStringLiteral("slobs.jsonrpc.register.scene.item.remove");
inline const QString rpcRegSceneItemUpdate = QStringLiteral("slobs.jsonrpc.register.scene.item.update");
inline const QString rpcRegSourceAdded = QStringLiteral("slobs.jsonrpc.register.source.added");
inline const QString rpcRegSourceRemove = QStringLiteral("slobs.jsonrpc.register.source.removed");
inline const QString rpcRegSourceUpdate = QStringLiteral("slobs.jsonrpc.register.source.update");
inline const QString rpcRegCollectionAdd = QStringLiteral("slobs.jsonrpc.register.collection.add");
inline const QString rpcRegCollectionRemove = QStringLiteral("slobs.jsonrpc.register.collection.remove");
inline const QString rpcRegCollectionSwitch = QStringLiteral("slobs.jsonrpc.register.collection.switch");

// The waits between connection attempts: the first, and the longest.
inline constexpr int kFirstRetryMs = 1000;
inline constexpr int kLongestRetryMs = 30000;

} // namespace StreamlabsServicePrivate

class StreamlabsService : public QObject
{
    Q_OBJECT
public:
    explicit StreamlabsService(QObject* parent = nullptr);
    ~StreamlabsService() override;

    // Creates the socket and the handler tables, and registers the task
    // handler on rcc (not owned; may be null: nothing is then pushed).
    void init(KxInterfaceRcc* rcc);
    // Stores token and port and opens the connection; refuses (a log line
    // only) an empty token or a port that is not positive.
    void connectSlobs(const QString& token, int port);
    // Closes the connection, ends the attempts and empties the caches, the
    // token and the port.
    void closeSlobs();
    // Removes the task handler from the router.
    void deinit();

    // The command-server side (pass-throughs to the router; nothing without one).
    void initRccHandlers();
    void addRccTaskHandler(const QString& name, KxInterfaceRcc::ExternalTaskHandler handler);
    void sendRccMessage(const QString& subject, const QJsonObject& message);
    void dispatchRccEvent(const QJsonObject& message);

private:
    class Impl;
    Impl* d = nullptr;
    QPointer<KxInterfaceRcc> m_rcc;
    // True from the registration of the task handler until deinit().
    bool m_registered = false;
};
