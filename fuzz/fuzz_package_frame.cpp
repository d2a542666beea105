// The package server's frame handling: one text frame of a package connection,
// parsed and routed to the recording SDK v2 and SDK v1 package systems without
// a socket connection. Every object with "event" reaches the SDK v2 side once,
// every other object with "method" the SDK v1 side once, nothing else either.

#include "FuzzSupport.h"

#include "plugins/EmptyPackageSystem.h"
#include "plugins/api/IWidgetPackageSystem.h"
#include "plugins/packagesystem/KxWebSocketAgent.h"

#include <QtCore/QJsonDocument>

namespace {

class PackageSystem : public EmptyPackageSystem
{
public:
    void dispatchEvent(QWebSocket*, QJsonObject& message) override
    {
        FuzzSupport::check(message.contains(QStringLiteral("event")), "SDK v2 messages have \"event\"");
        ++received;
    }
    int received = 0;
};

class WidgetPackageSystem : public IWidgetPackageSystem
{
public:
    void dispatchEvent(QWebSocket*, QJsonObject& message) override
    {
        FuzzSupport::check(message.contains(QStringLiteral("method")) && !message.contains(QStringLiteral("event")),
                           "SDK v1 messages have \"method\" and no \"event\"");
        ++received;
    }
    bool lostConnection(QWebSocket*) override { return false; }
    int received = 0;
};

struct Server
{
    PackageSystem v2;
    WidgetPackageSystem v1;
    KxWebSocketAgent agent;

    Server()
    {
        agent.setupPackageSystem(&v2);
        agent.setupWidgetPackageSystem(&v1);
    }
};

Server* server = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp();
    server = new Server;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString frame = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    server->v2.received = 0;
    server->v1.received = 0;
    server->agent.onTextMessage(nullptr, frame);

    const QJsonDocument document = QJsonDocument::fromJson(frame.toUtf8());
    const QJsonObject object = document.object();
    const bool isObject = document.isObject();
    const bool event = isObject && object.contains(QStringLiteral("event"));
    const bool method = isObject && !event && object.contains(QStringLiteral("method"));
    FuzzSupport::check(server->v2.received == (event ? 1 : 0), "an \"event\" object reaches SDK v2 once");
    FuzzSupport::check(server->v1.received == (method ? 1 : 0), "a \"method\" object reaches SDK v1 once");
    return 0;
}
