// The command server's message handling: one text frame of a client, parsed
// and routed (forwarded to the dispatcher, to a plug-in's handler, to the
// server's own handlers, or echoed) without a socket connection.

#include "FuzzSupport.h"

#include "remote/RemoteCommandController.h"
#include "remote/RemoteCommandServices.h"

#include <QtCore/QJsonDocument>
#include <QtWebSockets/QWebSocket>

namespace {

class Settings : public IRemoteCommandSettings
{
public:
    void setPort(int) override {}
    void setSpotifyInfo(const QJsonObject& info) override { m_info = info; }
    void getSpotifyInfo(QJsonObject& info) override
    {
        for (auto it = m_info.constBegin(); it != m_info.constEnd(); ++it)
            info.insert(it.key(), it.value());
    }

private:
    QJsonObject m_info;
};

class Dispatcher : public IRemoteCommandDispatcher
{
public:
    void remoteEventReceived(QWebSocket* client, const QJsonObject& message) override
    {
        FuzzSupport::check(message.contains(QStringLiteral("task")), "a forwarded command has a task");
        if (client)
            client->sendTextMessage(message.value(QStringLiteral("task")).toString());
    }
};

struct Server
{
    Settings settings;
    Dispatcher dispatcher;
    RemoteCommandController controller{nullptr, &settings, QByteArrayLiteral("fuzz-run-secret")};
    QWebSocket client;

    Server()
    {
        controller.attachDispatcher(&dispatcher);
        // A plug-in's handler, as a library registers one.
        controller.addExternalTaskHandler(
            QStringLiteral("plugin.task"), [](QWebSocket& socket, const QJsonObject& message) {
                socket.sendTextMessage(
                    message.value(QStringLiteral("params")).toObject().value(QStringLiteral("text")).toString());
            });
        controller.addExternalTaskHandler(QStringLiteral("plugin.empty"), nullptr);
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
    server->controller.onTextMessageReceived(&server->client, frame);
    // The in-process form of the same request reaches the server's own handlers.
    const QJsonDocument doc = QJsonDocument::fromJson(frame.toUtf8());
    if (doc.isObject()) {
        QJsonObject reply;
        server->controller.executeEvent(doc.object(), reply);
    }
    QCoreApplication::processEvents();
    return 0;
}
