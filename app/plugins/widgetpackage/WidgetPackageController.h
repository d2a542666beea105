#pragma once
// The application's end of the SDK v1 widget protocol: JSON-RPC 2.0 text
// messages between the application and the widget programs and pages that
// connect to the package server.
//
// Two clients connect for one placed widget instance, both under its instance
// id: the plugin client (the widget's program or page, "kx.register.widget")
// and the property client (its property page, "kx.register.property"). The
// controller keeps one record per registered client, routes each request by
// its method to a handler, turns the application's events into messages for
// the plugin client, relays messages between a widget and its property page,
// and hands sound and file-dialog work to its owner through `mimicBackdoor`,
// which the owner connects for direct delivery and fills before the emission
// returns.
//
// Only what the application launched may speak: the owner issues a launch
// token per instance id and per singleton entry id, and a registration counts
// only with the token issued for its id (or a singleton entry's token, for the
// entry or one of its clients). A registered connection speaks only for its
// own id (a singleton entry's connection also for its clients); requests for
// another id, and every request of a connection that never registered other
// than the registrations, are dropped with a warning. Tokens are never logged.
//
// Failures are logged and dropped; a client is never sent an error. GUI thread
// only, no locks.

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <utility>
#include <vector>

class QWebSocket;

class WidgetPackageController : public QObject
{
    Q_OBJECT
public:
    // One registered client.
    struct ClientInfo
    {
        // The instance id it registered with.
        QString uuid;
        // Belongs to the package server until the record is dropped, which
        // aborts it and deletes it later.
        QWebSocket* socket = nullptr;
        // Set once the client has been told of its counterpart.
        bool connectNotified = false;
    };

    using SingletonMonitor = std::function<void(const QJsonObject&)>;
    using RequestHandler = std::function<void(QWebSocket*, const QJsonObject&)>;
    using EventTask = std::function<void(const QString&, const QJsonObject&)>;

    explicit WidgetPackageController(QObject* parent = nullptr);
    ~WidgetPackageController() override;

    // Installs the request table, then the event-task table.
    void init();

    // The language code sent to plugin clients ("en_us" at first).
    QString languageCode() const;
    void setLanguageCode(const QString& code);

    // Routes one request of a client connection.
    void handleRequest(QWebSocket* socket, QJsonObject& request);
    // Drops the record of a closed connection (stopping its instance's
    // sound); false when the connection held none.
    bool disconnet(QWebSocket* socket);
    // Drops every record, aborting the connections; stops no sound.
    void resetAllConnections();
    // Replaces the callback that takes "kx.set.image" requests.
    void monitorSingletonEvent(SingletonMonitor monitor);
    // Asks the owner to stop the sound of an instance.
    void stopSoundPlayer(const QString& uuid);

    // First record whose uuid (exactly) or connection is the argument. The
    // pointer is valid until the lists change.
    ClientInfo* findPlugin(const QString& uuid);
    ClientInfo* findPlugin(QWebSocket* socket);
    ClientInfo* findProperty(const QString& uuid);
    ClientInfo* findProperty(QWebSocket* socket);

    // Tell a client of its counterpart, once while its record lives.
    void notifyWidgetConntected(ClientInfo& record);
    void notifyPropertyConntected(ClientInfo& record);

    // {"jsonrpc": "2.0", "method", "params" (when given), "id": 0}.
    static QJsonObject makeMethodObject(const QString& method, QJsonObject* params = nullptr);
    // {"jsonrpc": "2.0", "result", "params" (when given), "id": 0}.
    static QJsonObject makeResultObject(const QString& result, QJsonObject* params = nullptr);
    // One compact JSON text message; nothing for a null connection.
    static void sendNotifyMessage(QWebSocket* socket, const QJsonObject& message);

    // Relays to the plugin / property client named by params "id".
    void onMessageToPlugin(const QJsonObject& request);
    void onMessageToProperty(const QJsonObject& request);
    // Hands a request on, unchanged, to the plug-in or property client its
    // "params" name.
    void relayToClient(const QJsonObject& request, bool toPlugin);
    // Sound and file requests answered with the owner's result.
    void onSoundOutputList(const QJsonObject& request);
    void onShowFileDialog(const QJsonObject& request);
    void onReviewFileInfo(const QJsonObject& request);
    // The answering side of the delete confirmation; not in the request
    // table, so reached only from inside the application.
    void onDeleteFileDialog(const QJsonObject& request);

    // Launch tokens: a fresh token for an instance or singleton entry id
    // (replacing an earlier one), and its withdrawal.
    QString issueLaunchToken(const QString& id);
    void revokeLaunchToken(const QString& id);
    // The instance ids a singleton entry speaks for.
    void addSingletonClient(const QString& entryId, const QString& clientId);
    void removeSingletonClient(const QString& entryId, const QString& clientId);

    // The methods and event types of the two tables, in insertion order.
    QStringList requestMethods() const;
    QStringList eventTypes() const;

public slots:
    // An event for a widget: {"target", "event": {"type", "payload"}}.
    void onWidgetReceived(const QJsonObject& event);

signals:
    // A widget request the owner carries out; the object is unchanged.
    void widgetRequest(const QJsonObject& event);
    // Sound and file work of the owner, connected for direct delivery: the
    // owner puts "success" or "error" into `result` before returning.
    void mimicBackdoor(const QJsonObject& event, QJsonObject& result);

private:
    void installV1RequestHandler();
    void installV1EventTasks();
    void registerPlugin(QWebSocket* socket, const QJsonObject& request);
    void registerProperty(QWebSocket* socket, const QJsonObject& request);
    void forwardRequest(const QJsonObject& request);
    // Sends a method message to the plugin client of `target`, or warns.
    void sendToPluginOf(const QString& target, const QString& method, QJsonObject params, const char* missing);
    // Whether a registration for `id` presents a token issued for it.
    bool acceptsRegistration(const QString& id, const QString& token) const;
    // The ids a connection may speak for; empty when it never registered.
    QSet<QString> idsOf(QWebSocket* socket) const;
    void dropRecord(QList<ClientInfo>& records, QSet<QWebSocket*>& sockets, qsizetype index);

    QString m_languageCode;
    SingletonMonitor m_singletonMonitor;
    QSet<QWebSocket*> m_pluginSockets;
    QSet<QWebSocket*> m_propertySockets;
    QList<ClientInfo> m_plugins;
    QList<ClientInfo> m_properties;
    // Both tables keep their insertion order; lookups compare exactly.
    std::vector<std::pair<QString, RequestHandler>> m_requestTable;
    std::vector<std::pair<QString, EventTask>> m_eventTasks;
    // Instance or entry id -> its launch token.
    QHash<QString, QString> m_launchTokens;
    // Singleton entry id -> the instance ids it speaks for.
    QHash<QString, QStringList> m_singletonClients;
};
