#pragma once
// The SDK v1 widget package system as the package server reaches it: it
// takes every message with "method" (and no "event") and hears of every
// closed connection the SDK v2 package system did not claim. The work
// "Widget package system with its sound and file services" implements it in
// WidgetPackageSystem; tests use a recording fake. GUI thread only.

class QJsonObject;
class QWebSocket;

class IWidgetPackageSystem
{
public:
    // A JSON-RPC request from a widget package or its property page.
    virtual void dispatchEvent(QWebSocket* connection, QJsonObject& message) = 0;
    // True when the connection was one of its widgets' (it then disposes of it).
    virtual bool lostConnection(QWebSocket* connection) = 0;

protected:
    ~IWidgetPackageSystem() = default;
};
