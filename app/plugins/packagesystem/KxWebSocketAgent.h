#pragma once
// The package server: the application's second loopback WebSocket server,
// "Extended Plugin Controller", through which SDK v2 packages, their property
// pages and SDK v1 widget packages talk to the application.
//
// It listens on 127.0.0.1 only, on a port the system chooses, and understands
// one routing rule: a text frame that parses as a JSON object goes to the SDK
// v2 package system when it has "event", else to the SDK v1 widget package
// system when it has "method"; anything else is dropped. A lost connection is
// offered to the SDK v2 side first and to the SDK v1 side only when the first
// does not claim it; one that neither claims is deleted later. The server
// never writes to a connection and keeps no list of them.
//
// Only clients of this application are served: a handshake whose Origin is a
// web (http or https) address is refused before the upgrade. Frames and
// messages are limited in size as the command server's are; a larger one
// closes its own connection only. GUI thread only.

#include "plugins/api/IPackageServerAgent.h"

#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

class QWebSocket;

class KxWebSocketAgent : public QObject, public IPackageServerAgent
{
    Q_OBJECT
public:
    explicit KxWebSocketAgent(QObject* parent = nullptr);
    ~KxWebSocketAgent() override;

    // Starts the server; returns 0 (success shows as a non-zero port).
    int init() override;
    // (Re)creates the server and listens on 127.0.0.1 at `port` (0 at
    // first, and again after a failed start).
    void initSocketServer();
    void setupPackageSystem(IPackageSystemUseCases* packageSystem) override;
    void setupWidgetPackageSystem(IWidgetPackageSystem* widgetPackageSystem) override;
    quint16 port() const override;

    // One text frame of a connection: parsed, then routed by onClientRequest.
    // Text that is not a JSON object is logged (cut short) and dropped.
    void onTextMessage(QWebSocket* connection, const QString& text);
    // Routes one message by the presence of "event" or "method".
    void onClientRequest(QWebSocket* connection, QJsonObject& message);
    // Offers a lost connection to the package systems.
    void onClientDisconnect(QWebSocket* connection);

    // True for an Origin that names a web page (http or https); such
    // handshakes are refused. Clients without an Origin and local pages
    // ("null") are served.
    static bool isWebOrigin(const QString& origin);

private:
    void onNewConnection();

    class Impl;
    std::unique_ptr<Impl> d;
};
