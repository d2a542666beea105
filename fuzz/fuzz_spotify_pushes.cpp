// What the Spotify service pushes to the key actions: any text frame into an
// action's agent dispatch (the authorisation and player-state handlers of
// the action base), and any JSON object into the authorisation reader and
// each simple action's player-state reader. Nothing crashes; the
// authorisation state is always 0..3. The first byte picks the action.

#include "FuzzSupport.h"

#include "actions/BaseSpotifyWidget.h"
#include "actions/SpotifyAgent.h"
#include "actions/SpotifySimpleAction.h"
#include "library/SpotifyDll.h"

#include <QtCore/QJsonDocument>
#include <QtWidgets/QApplication>

namespace {
SpotifyDll* library = nullptr;
QList<BaseSpotifyWidget*> actions;
const char* const kCategories[] = {"com.orvane.spotify.next", "com.orvane.spotify.previous",
                                   "com.orvane.spotify.repeat", "com.orvane.spotify.shuffle",
                                   "com.orvane.spotify.volume.up", "com.orvane.spotify.volume.down"};

void checkState(SpotifyState state)
{
    if (int(state) < 0 || int(state) > 3)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp<QApplication>();
    library = new SpotifyDll;
    for (const char* category : kCategories) {
        auto* action = qobject_cast<BaseSpotifyWidget*>(library->makeWidget(QLatin1String(category), 0));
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
