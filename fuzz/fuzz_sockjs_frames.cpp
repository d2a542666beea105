// Frames of Streamlabs Desktop's SockJS endpoint: the unwrap of a message
// frame into JSON-RPC messages, and the Streamlabs service's reply dispatch of
// each message with requests pending (replies, errors, subscriptions and
// events). A reply never adds a pending request.

#include "FuzzSupport.h"

#include "SockJsSocket.h"
#include "StreamlabsRpcRouter.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString frame = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<QJsonObject> messages;
    const bool messageFrame = SockJsSocket::unwrapFrame(frame, messages);
    FuzzSupport::check(messageFrame || messages.isEmpty(), "only message frames carry messages");
    FuzzSupport::check(messageFrame == frame.startsWith(QLatin1String("a[")), "message frames start with a[");

    // The service's table: request names, the event type, and a running
    // subscription's resource id.
    StreamlabsRpcRouter router;
    int calls = 0;
    const auto count = [&calls](const QJsonObject&) { ++calls; };
    router.setHandler(QStringLiteral("EVENT"), [&router](const QJsonObject& result) { router.dispatchEvent(result); });
    router.setHandler(QStringLiteral("slobs.jsonrpc.auth"), count);
    router.setHandler(QStringLiteral("slobs.jsonrpc.register.stream.change"), count);
    router.setHandler(QStringLiteral("slobs.jsonrpc.collection.schema.1"), count);
    router.setHandler(QStringLiteral("StreamingService.streamingStatusChange"), count);
    router.setHandler(QStringLiteral("empty"), nullptr);
    router.setErrorHandler([](const QString& name, const QJsonObject&) {
        FuzzSupport::check(!name.isEmpty(), "a failed request has its name");
    });
    for (const char* name : {"slobs.jsonrpc.auth", "slobs.jsonrpc.register.stream.change", "slobs.jsonrpc.model.get",
                             "slobs.jsonrpc.collection.schema.1", "empty"})
        router.nextId(QString::fromLatin1(name));

    for (const QJsonObject& message : std::as_const(messages)) {
        const int before = router.pendingCount();
        router.dispatch(message);
        FuzzSupport::check(router.pendingCount() <= before, "a reply never grows the pending table");
    }
    FuzzSupport::check(calls <= 2 * int(messages.size()), "each message reaches at most one handler");
    return 0;
}
