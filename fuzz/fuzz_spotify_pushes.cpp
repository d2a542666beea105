// What the Spotify service pushes to the actions: any text frame into an
// action's agent dispatch (the authorisation, player-state and device-list
// handlers), and any JSON object into the authorisation reader and each
// action's player-state reader: the simple key actions, play/pause and the
// now-playing widget in its three layouts (whose reader starts picture
// downloads: every request goes to a proxy on a closed local port, so none
// leaves the machine). Nothing crashes; the authorisation state is always
// 0..3. The first byte picks the action.

#include "FuzzSupport.h"

#include "actions/BaseSpotifyWidget.h"
#include "actions/SpotifyAgent.h"
#include "actions/SpotifySimpleAction.h"
#include "library/SpotifyDll.h"

#include <QtCore/QJsonDocument>
#include <QtNetwork/QNetworkProxy>
#include <QtWidgets/QApplication>

namespace {
SpotifyDll* library = nullptr;
QList<BaseSpotifyWidget*> actions;
const struct
{
    const char* category;
    int layout;
} kActions[] = {{"com.orvane.spotify.next", 0},      {"com.orvane.spotify.previous", 0},
                {"com.orvane.spotify.repeat", 0},    {"com.orvane.spotify.shuffle", 0},
                {"com.orvane.spotify.volume.up", 0}, {"com.orvane.spotify.volume.down", 0},
                {"com.orvane.spotify.play", 0},      {"com.orvane.spotify.info", 0},
                {"com.orvane.spotify.info", 1},      {"com.orvane.spotify.info", 2}};

void checkState(SpotifyState state)
{
    if (int(state) < 0 || int(state) > 3)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp<QApplication>();
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 1));
    library = new SpotifyDll;
    for (const auto& a : kActions) {
        auto* action = qobject_cast<BaseSpotifyWidget*>(library->makeWidget(QLatin1String(a.category), a.layout));
        if (!action)
            __builtin_trap();
        action->init(QStringLiteral("fuzz"));
        actions.append(action);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    BaseSpotifyWidget* action = actions.at(data[0] % actions.size());
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QString text = QString::fromUtf8(bytes);
    action->agent()->onTextMessage(text);
    checkState(action->spotifyState());
    const QJsonObject object = QJsonDocument::fromJson(bytes).object();
    checkState(BaseSpotifyWidget::stateFromAuthorization(object));
    action->onSpotifyPlayStateChanged(object.value(QStringLiteral("params")).toObject());
    action->onSpotifyPlayStateChanged(object);
    QJsonObject reply;
    action->eventReceived(QJsonObject{{"target", "fuzz"},
                                      {"event", QJsonObject{{"type", "orv.kx.plugin.event.app.triggered"}}}},
                          reply);
    checkState(action->spotifyState());
    return 0;
}
