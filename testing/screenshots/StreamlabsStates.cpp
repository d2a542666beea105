// The Streamlabs actions of the Streamlabs plug-in: the stream face off, on
// and marked invalid, the record face, the scene face active and invalid; the
// stream panel ready and with its launch hint, the scene panel with its list
// and with a stored scene that is no longer listed; both panels in a
// multi-action step; the source and mute faces on, off and invalid, and
// their panels with a list, with a stored choice no longer listed and with
// the launch hint. The actions' agents reach the program's command server,
// where no Streamlabs service answers: the states come from the messages the
// service would push, handed to the views.

#include "UiStateCatalogue.h"
#include "UiStates.h"

#include "BaseSlobsDisplayView.h"
#include "BaseSlobsPropertyView.h"
#include "SlobsAgent.h"
#include "SlobsAudioWidget.h"
#include "SlobsSourceWidget.h"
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

constexpr int kPort = 59650;

// The plug-in's English catalogue, installed once for the program.
void installTranslator()
{
    static QTranslator* translator = [] {
        auto* t = new QTranslator(QCoreApplication::instance());
        if (t->load(QStringLiteral(":/Streamlabs/language_en_US.qm")))
            QCoreApplication::installTranslator(t);
        return t;
    }();
    Q_UNUSED(translator);
}

template <typename T>
T* action(Context& ctx, const QJsonObject& payload = QJsonObject(), bool multiAction = false)
{
    installTranslator();
    auto* a = new T();
    a->m_multiActionMode = multiAction;
    a->init(QStringLiteral("screenshot"), payload.isEmpty() ? QJsonObject() : QJsonObject{{QStringLiteral("payload"), payload}});
    ctx.atEnd([a] { delete a; });
    return a;
}

// Both views get the authorisation state, as the action hands it on.
void authorize(BaseSlobsWidget* a, bool authorized, bool configured, int port)
{
    a->displayView()->onStreamlabsStateChanged(authorized, configured, port);
    a->propertyView()->onStreamlabsStateChanged(authorized, configured, port);
}

QJsonObject scenes(const QString& activeId)
{
    QList<StreamlabsApiPrivate::Scene> list;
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
    auto* a = action<SlobsSceneWidget>(ctx, scenePayload(id, name), multiAction);
    authorize(a, true, true, kPort);
    const QJsonObject list = scenes(QStringLiteral("s-game"));
    a->displayView()->onWidgetMessageReceived(list);
    a->propertyView()->onWidgetMessageReceived(list);
    return a;
}

// Scenes with items for the source action.
QJsonObject sourceScenes(bool cameraVisible)
{
    QList<StreamlabsApiPrivate::Scene> list;
    StreamlabsApiPrivate::Scene main;
    main.id = QStringLiteral("s-cam");
    main.name = QStringLiteral("Main Camera");
    const QList<QPair<QString, QString>> items{{QStringLiteral("i-cam"), QStringLiteral("Webcam")},
                                               {QStringLiteral("i-chat"), QStringLiteral("Chat Overlay")},
                                               {QStringLiteral("i-alert"), QStringLiteral("Alert Box")}};
    for (const auto& item : items) {
        StreamlabsApiPrivate::Source node;
        node.id = item.first;
        node.sceneItemId = item.first;
        node.sourceId = QStringLiteral("src-") + item.first;
        node.sceneId = main.id;
        node.name = item.second;
        node.visible = item.first != QLatin1String("i-cam") || cameraVisible;
        main.nodes.append(node);
    }
    list.append(main);
    StreamlabsApiPrivate::Scene brb;
    brb.id = QStringLiteral("s-brb");
    brb.name = QStringLiteral("Be Right Back");
    list.append(brb);
    return SlobsAgent::toSceneList(list, main.id);
}

QJsonObject sourcePayload(const QString& itemId, const QString& itemName)
{
    return QJsonObject{{QStringLiteral("version"), 2},
                       {QStringLiteral("titlelist"), QJsonArray{QStringLiteral("Closing"), QStringLiteral("Source")}},
                       {QStringLiteral("iconlist"), QJsonArray{QStringLiteral(":/Streamlabs/images/slobs_source_off.png"),
                                                               QStringLiteral(":/Streamlabs/images/slobs_source_on.gif")}},
                       {QStringLiteral("scene_id"), QStringLiteral("s-cam")},
                       {QStringLiteral("scene_name"), QStringLiteral("Main Camera")},
                       {QStringLiteral("scene_item_id"), itemId},
                       {QStringLiteral("scene_item_name"), itemName}};
}

SlobsSourceWidget* sourceAction(Context& ctx, const QString& itemId, const QString& itemName, bool withList = true,
                                bool visible = true)
{
    auto* a = action<SlobsSourceWidget>(ctx, sourcePayload(itemId, itemName));
    authorize(a, true, withList, withList ? kPort : 0);
    if (withList) {
        const QJsonObject list = sourceScenes(visible);
        a->displayView()->onWidgetMessageReceived(list);
        a->propertyView()->onWidgetMessageReceived(list);
    }
    return a;
}

QJsonObject audioSources()
{
    QList<StreamlabsApiPrivate::AudioSource> list;
    const QList<QPair<QString, bool>> rows{{QStringLiteral("Desktop Audio"), false},
                                           {QStringLiteral("Mic/Aux"), true},
                                           {QStringLiteral("Music"), false}};
    for (const auto& row : rows) {
        StreamlabsApiPrivate::AudioSource source;
        source.sourceId = QStringLiteral("a-") + row.first.left(3);
        source.name = row.first;
        source.muted = row.second;
        list.append(source);
    }
    return SlobsAgent::toAudioList(list);
}

QJsonObject audioPayload(const QString& id, const QString& name)
{
    return QJsonObject{{QStringLiteral("version"), 2},
                       {QStringLiteral("titlelist"), QJsonArray{QStringLiteral("Unmute"), QStringLiteral("Mute")}},
                       {QStringLiteral("iconlist"), QJsonArray{QStringLiteral(":/Streamlabs/images/slobs_mute_off.png"),
                                                               QStringLiteral(":/Streamlabs/images/slobs_mute_on.gif")}},
                       {QStringLiteral("audio_source_id"), id},
                       {QStringLiteral("audio_source_name"), name}};
}

SlobsAudioWidget* audioAction(Context& ctx, const QString& id, const QString& name, bool withList = true)
{
    auto* a = action<SlobsAudioWidget>(ctx, audioPayload(id, name));
    authorize(a, true, withList, withList ? kPort : 0);
    const QJsonObject list = withList ? audioSources() : SlobsAgent::toAudioList({});
    a->displayView()->onWidgetMessageReceived(list);
    a->propertyView()->onWidgetMessageReceived(list);
    return a;
}

void addState(UiStateCatalogue& catalogue, const char* view, const char* state, UiStateCatalogue::Prepare prepare)
{
    catalogue.add(UiStateCatalogue::widgetKey(QLatin1String(view)), QLatin1String(state), Model::None, std::move(prepare));
}

} // namespace

void registerStreamlabsStates(UiStateCatalogue& catalogue)
{
    addState(catalogue, "SlobsStreamDisplayView", "state0", [](Context& ctx) {
        auto* a = action<SlobsStreamWidget>(ctx);
        authorize(a, true, true, kPort);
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
        return showState(sceneAction(ctx, QStringLiteral("s-game"), QStringLiteral("Gameplay"))->pluginWidget());
    });
    addState(catalogue, "SlobsSceneDisplayView", "invalid", [](Context& ctx) {
        return showState(sceneAction(ctx, QStringLiteral("s-old"), QStringLiteral("Old Intro"))->pluginWidget());
    });

    addState(catalogue, "SlobsStreamPropertyView", "ready", [](Context& ctx) {
        auto* a = action<SlobsStreamWidget>(ctx);
        authorize(a, true, true, kPort);
        return showState(a->propertyWidget());
    });
    addState(catalogue, "SlobsStreamPropertyView", "launch", [](Context& ctx) {
        auto* a = action<SlobsStreamWidget>(ctx);
        authorize(a, true, false, 0);
        return showState(a->propertyWidget());
    });
    addState(catalogue, "SlobsStreamPropertyView", "multiaction", [](Context& ctx) {
        auto* a = action<SlobsStreamWidget>(ctx, QJsonObject(), true);
        authorize(a, true, true, kPort);
        return showState(a->propertyWidget());
    });
    addState(catalogue, "SlobsScenePropertyView", "list", [](Context& ctx) {
        return showState(sceneAction(ctx, QStringLiteral("s-game"), QStringLiteral("Gameplay"))->propertyWidget());
    });
    addState(catalogue, "SlobsScenePropertyView", "missing", [](Context& ctx) {
        return showState(sceneAction(ctx, QStringLiteral("s-old"), QStringLiteral("Old Intro"))->propertyWidget());
    });
    addState(catalogue, "SlobsScenePropertyView", "multiaction", [](Context& ctx) {
        return showState(
            sceneAction(ctx, QStringLiteral("s-game"), QStringLiteral("Gameplay"), true)->propertyWidget());
    });
    addState(catalogue, "SlobsSourceDisplayView", "state1", [](Context& ctx) {
        return showState(sourceAction(ctx, QStringLiteral("i-cam"), QStringLiteral("Webcam"))->pluginWidget());
    });
    addState(catalogue, "SlobsSourceDisplayView", "state0", [](Context& ctx) {
        return showState(sourceAction(ctx, QStringLiteral("i-cam"), QStringLiteral("Webcam"), true, false)->pluginWidget());
    });
    addState(catalogue, "SlobsSourceDisplayView", "invalid", [](Context& ctx) {
        return showState(sourceAction(ctx, QStringLiteral("i-old"), QStringLiteral("Old Banner"))->pluginWidget());
    });
    addState(catalogue, "SlobsSourcePropertyView", "list", [](Context& ctx) {
        return showState(sourceAction(ctx, QStringLiteral("i-chat"), QStringLiteral("Chat Overlay"))->propertyWidget());
    });
    addState(catalogue, "SlobsSourcePropertyView", "missing", [](Context& ctx) {
        return showState(sourceAction(ctx, QStringLiteral("i-old"), QStringLiteral("Old Banner"))->propertyWidget());
    });
    addState(catalogue, "SlobsSourcePropertyView", "launch", [](Context& ctx) {
        return showState(sourceAction(ctx, QString(), QString(), false)->propertyWidget());
    });
    addState(catalogue, "SlobsAudioDisplayView", "state0", [](Context& ctx) {
        return showState(audioAction(ctx, QStringLiteral("a-Des"), QStringLiteral("Desktop Audio"))->pluginWidget());
    });
    addState(catalogue, "SlobsAudioDisplayView", "state1", [](Context& ctx) {
        return showState(audioAction(ctx, QStringLiteral("a-Mic"), QStringLiteral("Mic/Aux"))->pluginWidget());
    });
    addState(catalogue, "SlobsAudioDisplayView", "invalid", [](Context& ctx) {
        return showState(audioAction(ctx, QStringLiteral("a-old"), QStringLiteral("Headset"))->pluginWidget());
    });
    addState(catalogue, "SlobsAudioPropertyView", "list", [](Context& ctx) {
        return showState(audioAction(ctx, QStringLiteral("a-Mic"), QStringLiteral("Mic/Aux"))->propertyWidget());
    });
    addState(catalogue, "SlobsAudioPropertyView", "missing", [](Context& ctx) {
        return showState(audioAction(ctx, QStringLiteral("a-old"), QStringLiteral("Headset"))->propertyWidget());
    });
    addState(catalogue, "SlobsAudioPropertyView", "launch", [](Context& ctx) {
        return showState(audioAction(ctx, QStringLiteral("a-Des"), QStringLiteral("Desktop Audio"), false)->propertyWidget());
    });
}
