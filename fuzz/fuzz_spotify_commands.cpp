// What the Spotify actions send through the command server: any JSON message
// into the ten command handlers of the Spotify library object (a service
// without an account, so nothing goes to the network). Nothing crashes; the
// wanted repeat stays in 0..2 and the wanted volume in 0..100 (or unknown).
// The first byte picks the handler, the rest is the message.

#include "FuzzSupport.h"

#include "KxInterfaceRcc.h"
#include "SpotifyDll.h"
#include "service/SpotifyService.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QMap>
#include <QtWebSockets/QWebSocket>

namespace {

class Router : public KxInterfaceRcc
{
public:
    void sendSubjectMessage(const QString&, const QJsonObject&) override {}
    void addExternalTaskHandler(const QString& task, ExternalTaskHandler handler) override { handlers.insert(task, handler); }
    void removeExternalTaskHandler(const QString& task) override { handlers.remove(task); }
    void dispatchEvent(const QJsonObject&) override {}
    void executeEvent(const QJsonObject&, QJsonObject& reply) override { reply.insert("payload", QJsonObject()); }
    QMap<QString, ExternalTaskHandler> handlers;
};

Router* router = nullptr;
SpotifyDll* library = nullptr;
QWebSocket* socket = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp();
    router = new Router;
    library = new SpotifyDll;
    library->startService(router, QJsonObject());
    socket = new QWebSocket;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || router->handlers.isEmpty())
        return 0;
    const QStringList names = router->handlers.keys();
    const QString name = names.at(data[0] % names.size());
    const QJsonObject message =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1))).object();
    router->handlers.value(name)(*socket, message);
    const SpotifyService* service = library->service();
    FuzzSupport::check(service != nullptr, "the service stays");
    FuzzSupport::check(service->wantedRepeat() >= 0 && service->wantedRepeat() <= 2, "repeat in 0..2");
    const int volume = service->wantedVolume();
    FuzzSupport::check(volume == -1 || (volume >= 0 && volume <= 100), "volume in 0..100");
    return 0;
}
