#pragma once
// Client side of the application's local command server for actions and
// plug-in services. A delegate sends requests and hands every frame it
// receives (the greeting, replies and subject pushes) to its owner through
// response(); it keeps no request state. What it sends before its
// connection is open waits in its outbox (KxCommandServerOutbox.h).

#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtWebSockets/QWebSocket>

#include "KxCommandServerOutbox.h"

class IPluginDelegate : public QObject
{
    Q_OBJECT
public:
    explicit IPluginDelegate(QObject* parent = nullptr);
    ~IPluginDelegate() override = default;

    virtual void connectToServer() = 0;

signals:
    void response(const QJsonObject& result);
    // The connection to the command server closed (or could not be made);
    // the owner decides whether to connect again.
    void disconnected();

protected:
    QWebSocket m_socket;
    KxCommandServerOutbox m_outbox{&m_socket};
};
