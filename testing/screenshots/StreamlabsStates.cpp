// The Streamlabs actions of the Streamlabs plug-in: the stream face off, on
// and marked invalid, the record face, the scene face active and invalid; the
// stream panel ready and with its launch hint, the scene panel with its list
// and with a stored scene that is no longer listed; both panels in a
// multi-action step. The actions' agents reach the program's command server,
// where no Streamlabs service answers: the states come from the messages the
// service would push, handed to the views.

#include "UiStateCatalogue.h"
#include "UiStates.h"

#include "BaseSlobsDisplayView.h"
#include "BaseSlobsPropertyView.h"
#include "SlobsAgent.h"
#include "SlobsRecordWidget.h"
#include "SlobsSceneWidget.h"
#include "SlobsStreamWidget.h"
#include "StreamlabsApi.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QTranslator>

namespace {

using Model = UiStateCatalogue::Model;
using Context = UiStateCatalogue::Context;

// The port the views are told of in the states with a configured service. Nothing in these states
// opens a connection to it; the other states pass -1 or 0 in its place.
constexpr int kPort = 59650;

// The plug-in's English catalogue, installed once for the program.
void installTranslator()
{
    // The static's initialiser runs on the first call only, so making many actions installs one
    // translator. If the catalogue does not load, nothing is installed and later calls do not try
    // again. The application owns the object.
    static QTranslator* translator = [] {
        auto* t = new QTranslator(QCoreApplication::instance());
        if (t->load(QStringLiteral(":/Streamlabs/language_en_US.qm")))
            QCoreApplication::installTranslator(t);
        return t;
    }();
    Q_UNUSED(translator);
}

// Makes an action and readies it for its state. The caller borrows the pointer: the clean-up
// deletes the action after the picture, so a state must not delete it.
template <typename T>
T* action(Context& ctx, const QJsonObject& payload = QJsonObject(), bool multiAction = false)
{
    installTranslator();
    auto* a = new T();
    // Set before init, so the views are set up with the multi-action mode already known.
    a->m_multiActionMode = multiAction;
    // A stored payload is wrapped under the "payload" key. An empty one gives an empty object and
    // not an empty "payload" entry, so the action starts as one with nothing stored.
    a->init(QStringLiteral("screenshot"), payload.isEmpty() ? QJsonObject() : QJsonObject{{QStringLiteral("payload"), payload}});
    ctx.atEnd([a] { delete a; });
    return a;
}

// Both views get the authorisation state, as the action hands it on.
void authorize(BaseSlobsWidget* a, bool authorized, bool configured, int port)
{
    // Needs an action that has been through init, since both views are used without a null check.
    a->displayView()->onStreamlabsStateChanged(authorized, configured, port);
    a->propertyView()->onStreamlabsStateChanged(authorized, configured, port);
}

// The list goes through the agent's own toSceneList, so the views get the message in the shape the
// agent gives it.
QJsonObject scenes(const QString& activeId)
{
    QList<StreamlabsApiPrivate::Scene> list;
    // The id "s-old" used by two kinds of state below is left out on purpose: a stored scene
    // missing from these rows is what those states show.
    const QList<QPair<QString, QString>> rows{{QStringLiteral("s-cam"), QStringLiteral("Main Camera")},
                                              {QStringLiteral("s-brb"), QStringLiteral("Be Right Back")},
                                              {QStringLiteral("s-game"), QStringLiteral("Gameplay")}};
    for (const auto& row : rows) {
        StreamlabsApiPrivate::Scene scene;
        scene.id = row.first;
        scene.name = row.second;
        list.append(scene);
    }
    return SlobsAgent::toSceneList(list, activeId);
}

QJsonObject scenePayload(const QString& id, const QString& name)
{
    // The title and icon lists run in step: entry 0 is the inactive face and entry 1 the active
    // one.
    return QJsonObject{{QStringLiteral("version"), 2},
                       {QStringLiteral("titlelist"), QJsonArray{QStringLiteral("Inactive"), QStringLiteral("Scene")}},
                       {QStringLiteral("iconlist"), QJsonArray{QStringLiteral(":/Streamlabs/images/slobs_scene_off.png"),
                                                               QStringLiteral(":/Streamlabs/images/slobs_scene_on.gif")}},
                       {QStringLiteral("scene_id"), id},
                       {QStringLiteral("scene_name"), name}};
}

// A scene action with the stored choice, the list and the authorisation.
SlobsSceneWidget* sceneAction(Context& ctx, const QString& id, const QString& name, bool multiAction = false)
{
    // The stored choice goes in through init, ahead of the list, so the views can compare the
    // arriving scenes with it.
    auto* a = action<SlobsSceneWidget>(ctx, scenePayload(id, name), multiAction);
    authorize(a, true, true, kPort);
    // The active scene is the same in every scene state, so only the stored id makes the
    // difference: "s-game" is listed and active, "s-old" is not listed at all.
    const QJsonObject list = scenes(QStringLiteral("s-game"));
    a->displayView()->onWidgetMessageReceived(list);
    a->propertyView()->onWidgetMessageReceived(list);
    return a;
}

// The names go through QLatin1String, so they have to be plain Latin-1 literals. Several states
// may share one view name, as long as their state names differ.
void addState(UiStateCatalogue& catalogue, const char* view, const char* state, UiStateCatalogue::Prepare prepare)
{
    catalogue.add(UiStateCatalogue::widgetKey(QLatin1String(view)), QLatin1String(state), Model::None, std::move(prepare));
}

} // namespace

// Each function makes its own action, so no state depends on what another one left in a view.
void registerStreamlabsStates(UiStateCatalogue& catalogue)
{
    addState(catalogue, "SlobsStreamDisplayView", "state0", [](Context& ctx) {
        auto* a = action<SlobsStreamWidget>(ctx);
        authorize(a, true, true, kPort);
        // Authorisation comes first and the status after it. Only the face gets the status, as the
        // panel is not in this picture.
        a->displayView()->onWidgetMessageReceived(SlobsAgent::toStreamingStatus(QStringLiteral("offline")));
        return showState(a->pluginWidget());
    });
    addState(catalogue, "SlobsStreamDisplayView", "state1", [](Context& ctx) {
        auto* a = action<SlobsStreamWidget>(ctx);
        authorize(a, true, true, kPort);
        a->displayView()->onWidgetMessageReceived(SlobsAgent::toStreamingStatus(QStringLiteral("live")));
        return showState(a->pluginWidget());
    });
    addState(catalogue, "SlobsStreamDisplayView", "invalid", [](Context& ctx) {
        auto* a = action<SlobsStreamWidget>(ctx);
        // With neither flag set and no status sent afterwards, the face has only the refusal to
        // show.
        authorize(a, false, false, -1);
        return showState(a->pluginWidget());
    });
    addState(catalogue, "SlobsRecordDisplayView", "state1", [](Context& ctx) {
        auto* a = action<SlobsRecordWidget>(ctx);
        authorize(a, true, true, kPort);
        a->displayView()->onWidgetMessageReceived(SlobsAgent::toRecordingStatus(QStringLiteral("recording")));
        return showState(a->pluginWidget());
    });
    addState(catalogue, "SlobsSceneDisplayView", "active", [](Context& ctx) {
        // The stored scene is also the active one in the list, which gives the active face.
        return showState(sceneAction(ctx, QStringLiteral("s-game"), QStringLiteral("Gameplay"))->pluginWidget());
    });
    addState(catalogue, "SlobsSceneDisplayView", "invalid", [](Context& ctx) {
        // Authorised and with a full list, so the invalid mark here comes from the scene and not
        // from the service.
        return showState(sceneAction(ctx, QStringLiteral("s-old"), QStringLiteral("Old Intro"))->pluginWidget());
    });

    addState(catalogue, "SlobsStreamPropertyView", "ready", [](Context& ctx) {
        auto* a = action<SlobsStreamWidget>(ctx);
        authorize(a, true, true, kPort);
        return showState(a->propertyWidget());
    });
    addState(catalogue, "SlobsStreamPropertyView", "launch", [](Context& ctx) {
        auto* a = action<SlobsStreamWidget>(ctx);
        // Authorised but not configured, with port 0. The ready state differs from this in the
        // last two values only.
        authorize(a, true, false, 0);
        return showState(a->propertyWidget());
    });
    addState(catalogue, "SlobsStreamPropertyView", "multiaction", [](Context& ctx) {
        // The empty payload is spelled out only to reach the flag behind it.
        auto* a = action<SlobsStreamWidget>(ctx, QJsonObject(), true);
        authorize(a, true, true, kPort);
        return showState(a->propertyWidget());
    });
    addState(catalogue, "SlobsScenePropertyView", "list", [](Context& ctx) {
        return showState(sceneAction(ctx, QStringLiteral("s-game"), QStringLiteral("Gameplay"))->propertyWidget());
    });
    addState(catalogue, "SlobsScenePropertyView", "missing", [](Context& ctx) {
        // The same data as the invalid face, seen from the panel's side.
        return showState(sceneAction(ctx, QStringLiteral("s-old"), QStringLiteral("Old Intro"))->propertyWidget());
    });
    addState(catalogue, "SlobsScenePropertyView", "multiaction", [](Context& ctx) {
        // The same choice and list as the "list" state; the mode flag is the only difference.
        return showState(
            sceneAction(ctx, QStringLiteral("s-game"), QStringLiteral("Gameplay"), true)->propertyWidget());
    });
}
