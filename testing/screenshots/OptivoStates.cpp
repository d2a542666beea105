// The camera plug-in's keys. The ePTZ key: the key face waiting for the
// webcam engine, switched on, and showing its preset's camera picture; the
// property panel waiting for the engine, ready, and with a stored camera the
// engine no longer lists. These states hand the camera service's messages to
// the action (its link to the program's command server is cut, so no live
// answer overrides them). The filter key: its face on, off and unavailable,
// its panel waiting for the engine, ready, with its camera gone and on a
// camera without filters; the snapshot key: its face ready and unavailable
// and its panel ready; the effect key: its face on, off and unavailable, its
// panel waiting for the engine, ready with the engine's effect list, and
// with its camera gone; the RTX effect key: its face on and its panel
// ready; the zoom knob: its face enabled and disabled, its panel waiting for
// the engine, ready and with its camera gone; the focus knob: its face in
// manual, auto and fixed focus and disabled, its panel in manual and fixed
// focus; the image knob: its face showing the brightness and with the
// property disabled, its panel waiting for the engine, ready with the
// brightness slider, and with a stored camera the engine does not list; all
// against an in-process fake engine.

#include "UiStateCatalogue.h"
#include "UiStates.h"

#include "eptz/PluginOptivoEptz.h"
#include "eptz/KxPluginDelegateOptivoEptz.h"
#include "keys/PluginOptivoEffect.h"
#include "keys/WidgetIconPluginOptivoEffect.h"
#include "keys/WidgetPropertyPluginOptivoEffect.h"
#include "keys/PluginOptivoFilter.h"
#include "keys/PluginOptivoRtxEffect.h"
#include "keys/WidgetIconPluginOptivoRtxEffect.h"
#include "keys/WidgetPropertyPluginOptivoRtxEffect.h"
#include "keys/WidgetIconPluginOptivoFilter.h"
#include "knobs/PluginOptivoImage.h"
#include "knobs/WidgetIconOptivoImage.h"
#include "knobs/WidgetPropertyOptivoImage.h"
#include "keys/WidgetPropertyPluginOptivoFilter.h"
#include "keys/PluginOptivoSnapshot.h"
#include "keys/WidgetIconPluginOptivoSnapshot.h"
#include "knobs/PluginKnobOptivoFocus.h"
#include "knobs/PluginKnobOptivoZoom.h"
#include "knobs/WidgetIconKnobOptivoFocus.h"
#include "knobs/WidgetIconKnobOptivoZoom.h"
#include "knobs/WidgetPropertyKnobOptivoFocus.h"
#include "knobs/WidgetPropertyKnobOptivoZoom.h"
#include "engine/COptivoConnector.h"

#include "CloudServiceUrlManager.h"
#include "FakeOptivoEngine.h"

#include "constants/KxRemoteCommands.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTranslator>
#include <QtGui/QImage>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>

#include <functional>

namespace {

using Model = UiStateCatalogue::Model;
using Context = UiStateCatalogue::Context;
using namespace KxRemoteCommands;

// The work sits in the initializer of a function-local static, so it runs on the first call only.
// The action builders can each call this without stacking up a second translator.
void installTranslator()
{
    static QTranslator* translator = [] {
        auto* t = new QTranslator(QCoreApplication::instance());
        // A failed load skips the installation but still returns the object, so the static counts
        // as set and later calls don't try again.
        if (t->load(QStringLiteral(":/Optivo/language_en_US.qm")))
            QCoreApplication::installTranslator(t);
        return t;
    }();
    // The variable exists for its initializer alone; this keeps the compiler from warning about
    // it.
    Q_UNUSED(translator);
}

// Wraps an answer the way handleResponse takes it: the task name beside its parameters. The
// parameters are a QJsonValue and not an object because the device list is passed as a bare array.
QJsonObject msg(const QString& task, const QJsonValue& params)
{
    return QJsonObject{{QStringLiteral("task"), task}, {QStringLiteral("params"), params}};
}

// The camera list of the ePTZ states only; the other keys and knobs get theirs from the fake
// engine. cam-1 is the camera that answer() goes on to describe, and "cam-old" of the
// missing-camera state must stay out of this list.
const QJsonArray kCameras{QJsonObject{{"id", "cam-1"}, {"name", "Studio Webcam"}},
                          QJsonObject{{"id", "cam-2"}, {"name", "Desk Camera"}}};

// Builds an ePTZ action that lives until the end of the state. Without a payload it gets an empty
// object instead of an empty "payload" entry, as for a key that has nothing stored yet.
PluginOptivoEptz* action(Context& ctx, const QJsonObject& payload = QJsonObject())
{
    installTranslator();
    auto* a = new PluginOptivoEptz();
    a->init(QStringLiteral("screenshot"),
            payload.isEmpty() ? QJsonObject() : QJsonObject{{QStringLiteral("payload"), payload}});
    // Cuts every connection from the delegate to the action. This comes after init, so links made
    // in the constructor and in init are both gone, and before the caller feeds in its own
    // messages through answer().
    QObject::disconnect(a->delegate(), nullptr, a, nullptr);
    ctx.atEnd([a] { delete a; });
    return a;
}

// The camera service's answers up to the enable state of cam-1.
void answer(PluginOptivoEptz* a, int enabledMode, bool listed = true)
{
    // The messages go from the general to the particular: link, graph, profile mode, camera list,
    // then what concerns a single camera. handleResponse is called directly, so no event loop or
    // waiting is needed between them.
    a->handleResponse(msg(kUpdateOptivoConnected, QJsonObject{{"connect", true}}));
    a->handleResponse(msg(kUpdateOptivoGraphRunningState, QJsonObject{{"running", true}}));
    a->handleResponse(msg(kUpdateOptivoProfileMode, QJsonObject{{"arMode", false}}));
    a->handleResponse(msg(kUpdateOptivoDeviceList, kCameras));
    // With the stored camera absent from the list there is nothing to say about its support or
    // enable state, so the missing-camera state ends here and enabledMode goes unused.
    if (!listed)
        return;
    a->handleResponse(msg(kUpdateOptivoEptzSupport,
                          QJsonObject{{"deviceId", "cam-1"},
                                      {"support", QJsonObject{{"manual", true}, {"autoframing", true}, {"speakertracking", true}}}}));
    // The enable flag follows from the mode: mode 2 or 3 sends enable true, mode 0 would send
    // false. Callers pass the same mode that they put into stored(), so the key and the service
    // agree.
    a->handleResponse(msg(kUpdateOptivoEptzEnable,
                          QJsonObject{{"deviceId", "cam-1"}, {"mode", enabledMode}, {"enable", enabledMode > 0}}));
}

// The stored settings of an ePTZ key. Both lists hold the off entry first and the on entry second.
// The default id and name are those of the first entry in kCameras; passing others gives a key
// whose camera is not listed.
QJsonObject stored(int mode, bool liveFeed, const QString& id = QStringLiteral("cam-1"),
                   const QString& name = QStringLiteral("Studio Webcam"))
{
    return QJsonObject{{"version", 1},
                       {"titlelist", QJsonArray{"ePTZ Off", "ePTZ"}},
                       {"iconlist", QJsonArray{":/Optivo/images/mainpage_btn_optivo_eptz_off.svg",
                                               ":/Optivo/images/mainpage_btn_optivo_eptz_on.svg"}},
                       {"deviceId", id}, {"deviceName", name}, {"mode", mode}, {"option", 0}, {"liveFeed", liveFeed}};
}

// A preset's camera picture as the service stores it: a 16:9 frame of a
// room with a person in front.
QString presetPicture(Context& ctx)
{
    // The directory is on the heap and goes at the end of the state, because deleting a
    // QTemporaryDir removes its files too. As a local it would take the picture away before the
    // widget is shown.
    auto* dir = new QTemporaryDir();
    ctx.atEnd([dir] { delete dir; });
    // A new QImage has undefined pixels. The wall gradient covers the whole frame first, so none
    // of them is left in the picture.
    QImage image(1280, 720, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient wall(0, 0, 0, 720);
    wall.setColorAt(0, QColor(70, 92, 120));
    wall.setColorAt(1, QColor(28, 36, 48));
    p.fillRect(image.rect(), wall);
    // The floor starts at 560 and is 160 high, which ends it exactly at the lower edge of 720.
    p.fillRect(QRect(0, 560, 1280, 160), QColor(92, 70, 52));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(222, 184, 150));
    // Centre and radii: the head reaches from 300 - 130 = 170 down to 300 + 130 = 430, the line
    // where the shoulders begin.
    p.drawEllipse(QPoint(640, 300), 110, 130);
    p.setBrush(QColor(40, 110, 170));
    // The body runs from 430 to 760, past the frame's 720, so the image edge cuts it off at the
    // bottom as in a webcam picture.
    p.drawRoundedRect(QRect(450, 430, 380, 330), 120, 120);
    // Painting has to be finished before the image is written out.
    p.end();
    // The file is named after preset 3, the index both callers send along with this path.
    const QString path = dir->filePath(QStringLiteral("3.png"));
    image.save(path);
    return path;
}

// The fake engine of the filter states, made once; each state sets its cameras.
FakeOptivoEngine* engine()
{
    // The engine is shared by all filter, effect, RTX, snapshot and knob states, so whatever a
    // state changes on it is seen by the next one. Each builder therefore sets its own cameras,
    // and states that stop the engine or its graph start it again at their end.
    static FakeOptivoEngine* fake = [] {
        auto* e = new FakeOptivoEngine(QCoreApplication::instance());
        e->listen();
        return e;
    }();
    return fake;
}

// The two flags are independent: filtersOn is the current switch position, filters tells whether
// the camera has filters at all. cam-2 is (false, true), a key that is off; cam-3 is (false,
// false), a key that is unavailable. The remaining fields keep their defaults until a caller sets
// them.
FakeOptivoEngine::Camera cam(const char* id, const char* name, bool filtersOn, bool filters = true)
{
    FakeOptivoEngine::Camera c;
    c.id = QLatin1String(id);
    c.name = QLatin1String(name);
    c.filtersEnabled = filtersOn;
    c.supportFilters = filters;
    return c;
}

// A filter key on `device` with the engine up (or stopped), pointed at the
// fake for the state's length.
OrvPluginOptivo::PluginOptivoFilter* filterAction(Context& ctx, const char* device, bool engineUp = true)
{
    installTranslator();
    FakeOptivoEngine* e = engine();
    // One camera for each face: cam-1 has its filters on, cam-2 has them off, cam-3 doesn't
    // support them. The device argument thus picks the state that is shown.
    e->setCameras({cam("cam-1", "Studio Webcam", true), cam("cam-2", "Desk Camera", false),
                   cam("cam-3", "Document Camera", false, false)});
    if (engineUp && !e->isListening())
        e->listen();
    // Stopped before the action exists, so the action finds no engine from its first attempt to
    // connect.
    if (!engineUp)
        e->stop();
    // A copy of the settings, kept by value in the cleanup below. Only the engine address is
    // replaced in the second copy, and it must be in place before the action is created and
    // initialised.
    const CloudServiceSettings before = CloudServiceUrlManager::settings();
    CloudServiceSettings hosts = before;
    hosts.optivoEngineUrl = e->url();
    CloudServiceUrlManager::setSettings(hosts);
    auto* a = new OrvPluginOptivo::PluginOptivoFilter();
    // The stored name "Old Webcam" belongs to none of the fake's cameras, so a name such as
    // "Studio Webcam" in the picture has come from the engine and not from this payload.
    const QJsonObject payload{{"TitleTextOn", "Filter"}, {"TitleTextOff", "Filter Off"},
                              {"ImageOnFilename", ":/Optivo/images/mainpage_btn_optivo_filter_on.svg"},
                              {"ImageOffFilename", ":/Optivo/images/mainpage_btn_optivo_filter_off.svg"},
                              {"DeviceId", QLatin1String(device)}, {"DeviceName", "Old Webcam"}, {"HotkeyFun", 1}};
    a->init(QStringLiteral("screenshot-filter"), QJsonObject{{QStringLiteral("payload"), payload}});
    // The action goes first, while the fake's address is still set; then the old settings return.
    // The engine is started again if this state had stopped it, because the next state may expect
    // it to run.
    ctx.atEnd([a, before, e] {
        delete a;
        CloudServiceUrlManager::setSettings(before);
        if (!e->isListening())
            e->listen();
    });
    return a;
}

// The engine's answers arrive through the event loop, so the face is polled until it shows both
// the run state and the switch position. The states use 4 for a usable camera (cam-1 on, cam-2
// off) and 5 for cam-3, which has no filters.
QWidget* filterFace(Context& ctx, const char* device, int runState, bool on)
{
    auto* a = filterAction(ctx, device);
    auto* face = a->face();
    if (!Context::waitFor([&] { return face->runState() == runState && face->isStateOn() == on; }, 10000)) {
        ctx.fail(QStringLiteral("the filter face did not reach run state %1").arg(runState));
        return nullptr;
    }
    return showState(face);
}

// An empty result means that the panel has its warning line and shows no warning. A panel without
// the line gives a placeholder text instead, so that it can't be mistaken for one that is ready.
QString warningOf(QWidget* panel)
{
    auto* label = panel->findChild<QLabel*>(QStringLiteral("lblUnconnectWarning"));
    return label ? label->text() : QStringLiteral("(no warning line)");
}

// The warning line serves as the sign that the panel has settled: the caller names the exact text
// it expects, an empty one for the ready panel. On a timeout the failure message quotes the text
// that was there instead.
QWidget* filterPanel(Context& ctx, const char* device, const QString& warning, bool engineUp = true)
{
    auto* a = filterAction(ctx, device, engineUp);
    auto* panel = a->panel();
    if (!Context::waitFor([&] { return warningOf(panel) == warning; }, 10000)) {
        ctx.fail(QStringLiteral("the filter panel shows \"%1\"").arg(warningOf(panel)));
        return nullptr;
    }
    return showState(panel);
}

// An effect key on `device` with effect `effect` ("Crown" is 3); cam-1 wears
// it, cam-2 has it off, cam-3 has no face effects.
OrvPluginOptivo::PluginOptivoEffect* effectAction(Context& ctx, const char* device, int effect, bool engineUp = true)
{
    installTranslator();
    FakeOptivoEngine* e = engine();
    // cam-1 wears effect 3, the same number that effectFace and effectPanel store in the key.
    // Change one and the other has to follow, or the key and the camera no longer speak of the
    // same effect.
    FakeOptivoEngine::Camera wearing = cam("cam-1", "Studio Webcam", false);
    wearing.faceEffectEnabled = true;
    wearing.faceEffectIndex = 3;
    FakeOptivoEngine::Camera none = cam("cam-3", "Document Camera", false);
    none.supportFaceEffect = false;
    e->setCameras({wearing, cam("cam-2", "Desk Camera", false), none});
    if (engineUp && !e->isListening())
        e->listen();
    if (!engineUp)
        e->stop();
    const CloudServiceSettings before = CloudServiceUrlManager::settings();
    CloudServiceSettings hosts = before;
    hosts.optivoEngineUrl = e->url();
    CloudServiceUrlManager::setSettings(hosts);
    auto* a = new OrvPluginOptivo::PluginOptivoEffect();
    // Only effect 3 has a name here; any other number is stored with an empty one.
    const QJsonObject payload{{"TitleTextOn", "Effect"}, {"TitleTextOff", "Effect Off"},
                              {"ImageOnFilename", ":/Optivo/images/mainpage_btn_optivo_effect_on.svg"},
                              {"ImageOffFilename", ":/Optivo/images/mainpage_btn_optivo_effect_off.svg"},
                              {"DeviceId", QLatin1String(device)}, {"DeviceName", "Old Webcam"},
                              {"EffectId", effect}, {"EffectName", effect == 3 ? "Crown" : ""}, {"HotkeyFun", 1}};
    a->init(QStringLiteral("screenshot-effect"), QJsonObject{{QStringLiteral("payload"), payload}});
    // Same order as for the filter key: action, settings, engine.
    ctx.atEnd([a, before, e] {
        delete a;
        CloudServiceUrlManager::setSettings(before);
        if (!e->isListening())
            e->listen();
    });
    return a;
}

// Stored effect and camera decide together: cam-1 wears effect 3 and gives on, cam-2 wears none
// and gives off, cam-3 lacks face effects and is expected in run state 5.
QWidget* effectFace(Context& ctx, const char* device, int runState, bool on)
{
    auto* a = effectAction(ctx, device, 3);
    auto* face = a->face();
    if (!Context::waitFor([&] { return face->runState() == runState && face->isStateOn() == on; }, 10000)) {
        ctx.fail(QStringLiteral("the effect face did not reach run state %1").arg(runState));
        return nullptr;
    }
    return showState(face);
}

QWidget* effectPanel(Context& ctx, const char* device, const QString& warning, bool engineUp = true)
{
    auto* a = effectAction(ctx, device, 3, engineUp);
    auto* panel = a->panel();
    // Looked up by object name, so the result is null if the panel has no such box; the wait below
    // then fails instead of crashing.
    auto* list = panel->findChild<QComboBox*>(QStringLiteral("comboBoxPluginOptivoEffectType"));
    // With the engine up, a matching warning is not enough: the effect list comes from the engine
    // and must have at least one entry, or the picture could show an empty box. With the engine
    // stopped no list can arrive, so only the warning counts.
    if (!Context::waitFor([&] { return warningOf(panel) == warning && (!engineUp || (list && list->count() > 0)); },
                          10000)) {
        // If this quotes an empty text for a ready panel, the warning was right and it was the
        // effect list that stayed empty.
        ctx.fail(QStringLiteral("the effect panel shows \"%1\"").arg(warningOf(panel)));
        return nullptr;
    }
    return showState(panel);
}

// An RTX effect key on cam-1, whose background the engine blurs, with the
// stored mode "blur".
OrvPluginOptivo::PluginOptivoRtxEffect* rtxAction(Context& ctx)
{
    installTranslator();
    FakeOptivoEngine* e = engine();
    FakeOptivoEngine::Camera blurred = cam("cam-1", "Studio Webcam", false);
    // Switch and mode belong together: the engine reports the background effect as on with the
    // mode "blur", the same word the payload stores as RtxEffectName. That match is what the "on"
    // face is built on.
    blurred.backgroundRemoveEnabled = true;
    blurred.backgroundRemoveMode = QStringLiteral("blur");
    e->setCameras({blurred, cam("cam-2", "Desk Camera", false)});
    if (!e->isListening())
        e->listen();
    const CloudServiceSettings before = CloudServiceUrlManager::settings();
    CloudServiceSettings hosts = before;
    hosts.optivoEngineUrl = e->url();
    CloudServiceUrlManager::setSettings(hosts);
    auto* a = new OrvPluginOptivo::PluginOptivoRtxEffect();
    const QJsonObject payload{{"TitleTextOn", "RTX Effect"}, {"TitleTextOff", "RTX Off"},
                              {"ImageOnFilename", ":/Optivo/images/mainpage_btn_optivo_rtx_effect_on.svg"},
                              {"ImageOffFilename", ":/Optivo/images/mainpage_btn_optivo_rtx_effect_off.svg"},
                              {"DeviceId", "cam-1"}, {"DeviceName", "Studio Webcam"},
                              {"RtxEffectId", 0}, {"RtxEffectName", "blur"}, {"HotkeyFun", 1}};
    a->init(QStringLiteral("screenshot-rtx-effect"), QJsonObject{{QStringLiteral("payload"), payload}});
    // No RTX state stops the engine, so unlike the filter and effect cleanups this one has nothing
    // to start again.
    ctx.atEnd([a, before] {
        delete a;
        CloudServiceUrlManager::setSettings(before);
    });
    return a;
}

// A snapshot key with the engine's graph running or stopped.
OrvPluginOptivo::PluginOptivoSnapshot* snapshotAction(Context& ctx, bool graphRunning)
{
    installTranslator();
    FakeOptivoEngine* e = engine();
    if (!e->isListening())
        e->listen();
    // The connector reports its link open once the layout's cameras are in.
    e->setCameras({cam("cam-1", "Studio Webcam", false)});
    // Set before the action connects. The graph is a separate matter from the link: here the
    // engine listens in both cases, and only the graph tells the ready key from the unavailable
    // one.
    e->setGraphRunning(graphRunning);
    const CloudServiceSettings before = CloudServiceUrlManager::settings();
    CloudServiceSettings hosts = before;
    hosts.optivoEngineUrl = e->url();
    CloudServiceUrlManager::setSettings(hosts);
    auto* a = new OrvPluginOptivo::PluginOptivoSnapshot();
    a->init(QStringLiteral("screenshot-snapshot"), QJsonObject());
    // The graph flag stays on the shared engine, and no other builder sets it. Without the reset,
    // every state after "unavailable" would meet a stopped graph.
    ctx.atEnd([a, before, e] {
        delete a;
        CloudServiceUrlManager::setSettings(before);
        e->setGraphRunning(true);
    });
    return a;
}

// Face and panel share one wait. Even for a picture of the panel it is the face's run state that
// tells when the engine's answers are in: 4 with the graph running, 1 with it stopped.
QWidget* snapshotView(Context& ctx, bool graphRunning, bool panel)
{
    auto* a = snapshotAction(ctx, graphRunning);
    const int state = graphRunning ? 4 : 1;
    if (!Context::waitFor([&] { return a->face()->runState() == state; }, 10000)) {
        ctx.fail(QStringLiteral("the snapshot face did not reach run state %1 (it is in %2)").arg(state).arg(a->face()->runState()));
        return nullptr;
    }
    return showState(panel ? a->propertyWidget() : a->pluginWidget());
}

// Points the camera actions at the fake for the state's length; knob faces
// keep the shared connector, so it goes with the state, as with the library.
void useEngine(Context& ctx, FakeOptivoEngine* e)
{
    // Knob builders call this before they create their action, so the action starts with the
    // fake's address. It doesn't delete the action; each builder registers that itself.
    const CloudServiceSettings before = CloudServiceUrlManager::settings();
    CloudServiceSettings hosts = before;
    hosts.optivoEngineUrl = e->url();
    CloudServiceUrlManager::setSettings(hosts);
    ctx.atEnd([before, e] {
        {
            // The inner block limits the write lock to the removal of the connector. The global
            // pointer is cleared under the same lock, so nobody who takes the lock afterwards
            // finds a pointer to the deleted object, and the next state gets a new connector.
            QWriteLocker lock(&g_locker_Optivo);
            delete g_OptivoConnector;
            g_OptivoConnector = nullptr;
        }
        CloudServiceUrlManager::setSettings(before);
        if (!e->isListening())
            e->listen();
    });
}

// The values match what the knobs store. Zoom 250 is the "value" in zoomAction's payload. Focus
// 160 of 255 is 0.627, and focusAction stores 63. Changing a number here means changing it there
// too.
FakeOptivoEngine::Camera knobCam(const char* id, const char* name, const char* focusMode)
{
    FakeOptivoEngine::Camera c = cam(id, name, false);
    c.zoom = 250;
    c.focusMode = QLatin1String(focusMode);
    c.focusMax = 255;
    c.focusValue = 160;
    return c;
}

// A zoom knob on `device` at the zoom 250, with the engine up or stopped.
OrvPluginOptivo::PluginKnobOptivoZoom* zoomAction(Context& ctx, const char* device, bool engineUp = true)
{
    installTranslator();
    FakeOptivoEngine* e = engine();
    e->setCameras({knobCam("cam-1", "Studio Webcam", "auto"), knobCam("cam-2", "Desk Camera", "auto")});
    // cam-1 stays the engine's current camera whatever the knob is bound to. A knob on "cam-9"
    // therefore names a camera that is neither current nor listed.
    e->setCurrentCamera(QStringLiteral("cam-1"));
    if (engineUp && !e->isListening())
        e->listen();
    // For the launch panel: the engine is down before the knob first looks for it.
    if (!engineUp)
        e->stop();
    useEngine(ctx, e);
    auto* a = new OrvPluginOptivo::PluginKnobOptivoZoom();
    const QJsonObject payload{{"titlelist", QJsonArray{"Zoom", "Zoom"}}, {"color", "#ff7d00"},
                              {"DeviceId", QLatin1String(device)}, {"DeviceName", "Old Webcam"}, {"value", 250}};
    a->init(QStringLiteral("screenshot-zoom"), QJsonObject{{QStringLiteral("payload"), payload}});
    ctx.atEnd([a] { delete a; });
    return a;
}

// A focus knob on cam-1 whose camera focuses in `mode` ("manual", "auto",
// "once"), with the stored mode of the same number; on "cam-9" it is disabled.
OrvPluginOptivo::PluginKnobOptivoFocus* focusAction(Context& ctx, const char* mode, const char* device = "cam-1")
{
    installTranslator();
    FakeOptivoEngine* e = engine();
    e->setCameras({knobCam("cam-1", "Studio Webcam", mode), knobCam("cam-2", "Desk Camera", "auto")});
    e->setCurrentCamera(QStringLiteral("cam-1"));
    if (!e->isListening())
        e->listen();
    useEngine(ctx, e);
    auto* a = new OrvPluginOptivo::PluginKnobOptivoFocus();
    // "manual" gives 0, "auto" gives 1 and anything else, here "once", gives 2. focusView repeats
    // this mapping to know which mode to wait for, so both must change together.
    const int function = qstrcmp(mode, "manual") == 0 ? 0 : qstrcmp(mode, "auto") == 0 ? 1 : 2;
    const QJsonObject payload{{"titlelist", QJsonArray{"Fixed", "Auto", "Focus"}}, {"color", "#007dff"},
                              {"DeviceId", QLatin1String(device)}, {"DeviceName", "Old Webcam"},
                              {"function", function}, {"value", 63}};
    a->init(QStringLiteral("screenshot-focus"), QJsonObject{{QStringLiteral("payload"), payload}});
    ctx.atEnd([a] { delete a; });
    return a;
}

// The run state asked for has to fit the other arguments: 4 for a listed camera, 5 for one the
// engine doesn't list, 0 with the engine stopped. A wrong pair ends in the timeout and its
// message.
QWidget* zoomView(Context& ctx, const char* device, int runState, bool panel, bool engineUp = true)
{
    auto* a = zoomAction(ctx, device, engineUp);
    // Ready: also the panel's support reply for the listed camera.
    if (!Context::waitFor([&] {
            // Both the face and the action must have arrived, since either may be ahead of the
            // other. The panel's warning is read only for run state 4; in the other states a
            // warning may well be part of the picture.
            return a->face()->runState() == runState && a->optivoState() == runState
                   && (runState != 4 || warningOf(a->panel()).isEmpty());
        }, 10000)) {
        ctx.fail(QStringLiteral("the zoom knob did not reach run state %1 (it is in %2)")
                     .arg(runState)
                     .arg(a->face()->runState()));
        return nullptr;
    }
    return showState(panel ? a->propertyWidget() : a->pluginWidget());
}

// The device decides the expected run state: cam-1 gives 4, any other id gives 5. In the second
// case the mode still goes into the camera and the payload, but the wait doesn't look at it.
QWidget* focusView(Context& ctx, const char* mode, bool panel, const char* device = "cam-1")
{
    auto* a = focusAction(ctx, mode, device);
    const int runState = qstrcmp(device, "cam-1") == 0 ? 4 : 5;
    const int function = qstrcmp(mode, "manual") == 0 ? 0 : qstrcmp(mode, "auto") == 0 ? 1 : 2;
    if (!Context::waitFor([&] {
            // Run state 4 alone would be too early for a picture. The face must also have taken
            // over the camera's mode, know the focus range and have no change under way, and the
            // panel must be without a warning.
            return a->face()->runState() == runState
                   && (runState != 4 || (a->face()->focusMode() == function && a->face()->rangeKnown()
                                         && !a->face()->changeInProgress() && warningOf(a->panel()).isEmpty()));
        }, 10000)) {
        ctx.fail(QStringLiteral("the focus knob did not reach run state %1 in mode %2 (it is in %3, mode %4)")
                     .arg(runState)
                     .arg(function)
                     .arg(a->face()->runState())
                     .arg(a->face()->focusMode()));
        return nullptr;
    }
    // The look of the next evaluation (as after the host's greeting): in auto
    // and fixed focus the mode icon over a full ring.
    QMetaObject::invokeMethod(a->face(), "updateRunTimeUi");
    // The update before this was requested by name on an object of the same thread, so it has
    // already run when the widget is shown.
    return showState(panel ? a->propertyWidget() : a->pluginWidget());
}

// An image knob on the brightness of `device`; cam-1 offers brightness (at
// 160 of 0 ... 255) and contrast, its brightness disabled when asked.
OrvPluginOptivo::PluginOptivoImage* imageAction(Context& ctx, const char* device, bool engineUp = true,
                                               bool disabled = false)
{
    installTranslator();
    FakeOptivoEngine* e = engine();
    FakeOptivoEngine::Camera c1 = cam("cam-1", "Studio Webcam", false);
    // The current brightness of 160 differs from the default of 128, so a knob or slider at 160
    // shows the engine's value and not the default. Contrast is there as a second property and is
    // not disabled even when brightness is.
    c1.videoProperties = QJsonArray{
        QJsonObject{{"name", "brightness"}, {"min", 0}, {"max", 255}, {"default", 128}, {"auto", false},
                    {"disable", disabled}, {"value", 160}},
        QJsonObject{{"name", "contrast"}, {"min", 0}, {"max", 100}, {"default", 50}, {"auto", false},
                    {"disable", false}, {"value", 50}}};
    e->setCameras({c1, cam("cam-2", "Desk Camera", false)});
    e->setCurrentCamera(QStringLiteral("cam-1"));
    if (engineUp && !e->isListening())
        e->listen();
    if (!engineUp)
        e->stop();
    const CloudServiceSettings before = CloudServiceUrlManager::settings();
    CloudServiceSettings hosts = before;
    hosts.optivoEngineUrl = e->url();
    CloudServiceUrlManager::setSettings(hosts);
    auto* a = new OrvPluginOptivo::PluginOptivoImage();
    // This payload spells its keys "deviceId" and "deviceName", in contrast to the "DeviceId" of
    // the filter, effect, zoom and focus payloads. The name follows the id: cam-1 keeps its own,
    // any other id is stored as "Old USB Camera".
    const QJsonObject payload{{"version", 1}, {"titlelist", QJsonArray{"Brightness"}}, {"color", "#ff7d00"},
                              {"deviceId", QLatin1String(device)},
                              {"deviceName", QLatin1String(device) == QLatin1String("cam-1") ? "Studio Webcam" : "Old USB Camera"},
                              {"propertyName", "brightness"}};
    a->init(QStringLiteral("screenshot-image"), QJsonObject{{QStringLiteral("payload"), payload}});
    ctx.atEnd([a, before, e] {
        delete a;
        CloudServiceUrlManager::setSettings(before);
        if (!e->isListening())
            e->listen();
    });
    return a;
}

// The condition comes from the caller because each image state is recognised by something else: a
// value, an icon, a warning. It is only called during this wait, so it may refer to the caller's
// locals. The text completes the failure message.
QWidget* imageView(Context& ctx, OrvPluginOptivo::PluginOptivoImage* a, const std::function<bool()>& shown,
                   const char* what, bool panel)
{
    if (!Context::waitFor(shown, 10000)) {
        ctx.fail(QStringLiteral("the image knob did not reach %1").arg(QLatin1String(what)));
        return nullptr;
    }
    return showState(panel ? a->propertyWidget() : a->pluginWidget());
}

// These pictures show one widget on its own, so they are filed under the widget's key and without
// a device model.
void addState(UiStateCatalogue& catalogue, const char* view, const char* state, UiStateCatalogue::Prepare prepare)
{
    catalogue.add(UiStateCatalogue::widgetKey(QLatin1String(view)), QLatin1String(state), Model::None, std::move(prepare));
}

} // namespace

// The lambdas handed over capture nothing or a copy, so they can be called after this function has
// returned. Keep it that way: a reference to a local here would dangle. The inner lambdas that
// capture by reference are used up before their state returns.
void registerOptivoStates(UiStateCatalogue& catalogue)
{
    // No message is fed in, so the key stays as it is right after init, still waiting for the
    // camera service.
    addState(catalogue, "WidgetOptivoEptzIcon", "launch", [](Context& ctx) {
        return showState(action(ctx)->pluginWidget());
    });
    addState(catalogue, "WidgetOptivoEptzIcon", "on", [](Context& ctx) {
        auto* a = action(ctx, stored(2, false));
        answer(a, 2);
        return showState(a->pluginWidget());
    });
    addState(catalogue, "WidgetOptivoEptzIcon", "preset-image", [](Context& ctx) {
        // Stored mode, answered mode and the picture's preset index are all 3. The picture is sent
        // last, when cam-1 is already listed and enabled.
        auto* a = action(ctx, stored(3, true));
        answer(a, 3);
        a->handleResponse(msg(kUpdateOptivoEptzImage,
                              QJsonObject{{"deviceId", "cam-1"}, {"presetIndex", 3}, {"storedPath", presetPicture(ctx)}}));
        return showState(a->pluginWidget());
    });
    addState(catalogue, "WidgetOptivoEptzProperty", "launch", [](Context& ctx) {
        return showState(action(ctx)->propertyWidget());
    });
    addState(catalogue, "WidgetOptivoEptzProperty", "ready", [](Context& ctx) {
        auto* a = action(ctx, stored(3, true));
        answer(a, 3);
        a->handleResponse(msg(kUpdateOptivoEptzImage,
                              QJsonObject{{"deviceId", "cam-1"}, {"presetIndex", 3}, {"storedPath", presetPicture(ctx)}}));
        return showState(a->propertyWidget());
    });
    addState(catalogue, "WidgetOptivoEptzProperty", "missing-camera", [](Context& ctx) {
        // "cam-old" is not in kCameras, and answer() is told so. The panel thus has a complete
        // camera list in which its stored camera is absent.
        auto* a = action(ctx, stored(100, false, QStringLiteral("cam-old"), QStringLiteral("Old USB Camera")));
        answer(a, 0, false);
        return showState(a->propertyWidget());
    });

    addState(catalogue, "WidgetIconPluginOptivoFilter", "on",
             [](Context& ctx) { return filterFace(ctx, "cam-1", 4, true); });
    addState(catalogue, "WidgetIconPluginOptivoFilter", "off",
             [](Context& ctx) { return filterFace(ctx, "cam-2", 4, false); });
    addState(catalogue, "WidgetIconPluginOptivoFilter", "unavailable",
             [](Context& ctx) { return filterFace(ctx, "cam-3", 5, false); });
    addState(catalogue, "WidgetPropertyPluginOptivoFilter", "launch", [](Context& ctx) {
        return filterPanel(ctx, "cam-1", QStringLiteral("Launch Optivo"), false);
    });
    addState(catalogue, "WidgetPropertyPluginOptivoFilter", "ready",
             [](Context& ctx) { return filterPanel(ctx, "cam-1", QString()); });
    addState(catalogue, "WidgetPropertyPluginOptivoFilter", "not-supported", [](Context& ctx) {
        return filterPanel(ctx, "cam-3", QStringLiteral("This widget is not supported."));
    });
    // The camera was there and went: its grey row stays with the warning.
    addState(catalogue, "WidgetPropertyPluginOptivoFilter", "missing-camera", [](Context& ctx) -> QWidget* {
        // First the panel has to settle with cam-2 present. Removing the camera before that would
        // show one that was missing from the start, which is a different state.
        QWidget* panel = filterPanel(ctx, "cam-2", QString());
        if (!panel)
            return nullptr;
        // The same list without cam-2, set while the panel is alive. The warning is then compared
        // as a whole, including the space before its full stop.
        engine()->setCameras({cam("cam-1", "Studio Webcam", true), cam("cam-3", "Document Camera", false, false)});
        if (!Context::waitFor([&] {
                return warningOf(panel) == QStringLiteral("The data has been changed and cannot be linked .");
            }, 10000)) {
            ctx.fail(QStringLiteral("the filter panel kept its camera"));
            return nullptr;
        }
        // filterPanel has already passed the panel through showState, so it is returned as it is.
        return panel;
    });
    addState(catalogue, "WidgetIconPluginOptivoEffect", "on",
             [](Context& ctx) { return effectFace(ctx, "cam-1", 4, true); });
    addState(catalogue, "WidgetIconPluginOptivoEffect", "off",
             [](Context& ctx) { return effectFace(ctx, "cam-2", 4, false); });
    addState(catalogue, "WidgetIconPluginOptivoEffect", "unavailable",
             [](Context& ctx) { return effectFace(ctx, "cam-3", 5, false); });
    addState(catalogue, "WidgetPropertyPluginOptivoEffect", "launch", [](Context& ctx) {
        return effectPanel(ctx, "cam-1", QStringLiteral("Launch Optivo"), false);
    });
    addState(catalogue, "WidgetPropertyPluginOptivoEffect", "ready",
             [](Context& ctx) { return effectPanel(ctx, "cam-1", QString()); });
    addState(catalogue, "WidgetPropertyPluginOptivoEffect", "missing-camera", [](Context& ctx) -> QWidget* {
        QWidget* panel = effectPanel(ctx, "cam-2", QString());
        if (!panel)
            return nullptr;
        // cam-1 is rebuilt here without its effect and cam-3 is left out. Only the absence of
        // cam-2, the panel's camera, matters for the warning.
        engine()->setCameras({cam("cam-1", "Studio Webcam", false)});
        if (!Context::waitFor([&] {
                return warningOf(panel) == QStringLiteral("The data has been changed and cannot be linked .");
            }, 10000)) {
            ctx.fail(QStringLiteral("the effect panel kept its camera"));
            return nullptr;
        }
        return panel;
    });
    // The return type is written out because nullptr and the widget pointer would otherwise be
    // deduced as two different types, which doesn't compile.
    addState(catalogue, "WidgetIconPluginOptivoRtxEffect", "on", [](Context& ctx) -> QWidget* {
        auto* a = rtxAction(ctx);
        if (!Context::waitFor([&] { return a->face()->runState() == 4 && a->face()->isStateOn(); }, 10000)) {
            ctx.fail(QStringLiteral("the RTX effect face is not on (run state %1)").arg(a->face()->runState()));
            return nullptr;
        }
        return showState(a->face());
    });
    addState(catalogue, "WidgetPropertyPluginOptivoRtxEffect", "ready", [](Context& ctx) -> QWidget* {
        auto* a = rtxAction(ctx);
        // Panel and face must both be ready, but the message quotes only the warning. An empty
        // quote therefore means that the face didn't reach run state 4.
        if (!Context::waitFor([&] { return warningOf(a->panel()).isEmpty() && a->face()->runState() == 4; }, 10000)) {
            ctx.fail(QStringLiteral("the RTX effect panel shows \"%1\"").arg(warningOf(a->panel())));
            return nullptr;
        }
        return showState(a->panel());
    });
    addState(catalogue, "WidgetIconPluginOptivoSnapshot", "ready",
             [](Context& ctx) { return snapshotView(ctx, true, false); });
    addState(catalogue, "WidgetIconPluginOptivoSnapshot", "unavailable",
             [](Context& ctx) { return snapshotView(ctx, false, false); });
    addState(catalogue, "WidgetPropertyPluginOptivoSnapshot", "ready",
             [](Context& ctx) { return snapshotView(ctx, true, true); });

    using Image = OrvPluginOptivo::PluginOptivoImage;
    // Shared by the image states that need a connected engine. They capture it by copy, since this
    // variable is gone once registration is over.
    const auto online = [](Image* a) { return a->isReady() && a->syncState() == Image::OPTIVO_ONLINE; };
    addState(catalogue, "WidgetIconOptivoImage", "value", [online](Context& ctx) {
        auto* a = imageAction(ctx, "cam-1");
        return imageView(ctx, a, [&] { return online(a) && a->face()->knobValue() == 160; }, "the value 160", false);
    });
    addState(catalogue, "WidgetIconOptivoImage", "disabled", [online](Context& ctx) {
        // The two flags are engineUp and disabled. The engine runs and reports brightness as
        // disabled, so the knob is online and the icon on its face is the sign to wait for.
        auto* a = imageAction(ctx, "cam-1", true, true);
        return imageView(ctx, a, [&] { return online(a) && a->face()->iconShown(); }, "the disabled look", false);
    });
    addState(catalogue, "WidgetPropertyOptivoImage", "launch", [](Context& ctx) {
        // With the engine stopped the action can't come online, so this state waits for the
        // warning text alone.
        auto* a = imageAction(ctx, "cam-1", false);
        return imageView(ctx, a, [&] { return a->panel()->warningLine()->text() == QStringLiteral("Launch Optivo"); },
                         "the launch warning", true);
    });
    addState(catalogue, "WidgetPropertyOptivoImage", "ready", [online](Context& ctx) {
        auto* a = imageAction(ctx, "cam-1");
        return imageView(ctx, a, [&] { return online(a) && a->panel()->slider()->value() == 160; },
                         "the brightness slider", true);
    });
    addState(catalogue, "WidgetPropertyOptivoImage", "missing-camera", [](Context& ctx) {
        auto* a = imageAction(ctx, "cam-old");
        // The fake lists two cameras, so three entries mean that the stored camera has its own row
        // beside them. Checking the count as well as the warning avoids a picture with a list that
        // is not yet filled.
        return imageView(ctx, a, [&] {
            return a->panel()->warningLine()->text() == QStringLiteral("The data has been changed and cannot be linked .")
                   && a->panel()->deviceList()->count() == 3;
        }, "the missing camera", true);
    });
    addState(catalogue, "WidgetIconKnobOptivoZoom", "enabled",
             [](Context& ctx) { return zoomView(ctx, "cam-1", 4, false); });
    addState(catalogue, "WidgetIconKnobOptivoZoom", "disabled",
             [](Context& ctx) { return zoomView(ctx, "cam-9", 5, false); });
    // The last flag stops the engine; run state 0 is then the one to wait for, and the panel is
    // shown with whatever warning it has.
    addState(catalogue, "WidgetPropertyKnobOptivoZoom", "launch",
             [](Context& ctx) { return zoomView(ctx, "cam-1", 0, true, false); });
    addState(catalogue, "WidgetPropertyKnobOptivoZoom", "ready",
             [](Context& ctx) { return zoomView(ctx, "cam-1", 4, true); });
    // A stored camera the engine does not list: its grey row and the warning.
    addState(catalogue, "WidgetPropertyKnobOptivoZoom", "missing-camera", [](Context& ctx) -> QWidget* {
        // For run state 5 zoomView doesn't look at the warning, so it is checked here, once and
        // without a further wait. A null panel has already been reported as a failure and is just
        // passed on.
        QWidget* panel = zoomView(ctx, "cam-9", 5, true);
        if (panel && warningOf(panel) != QStringLiteral("The data has been changed and cannot be linked .")) {
            ctx.fail(QStringLiteral("the zoom panel shows \"%1\"").arg(warningOf(panel)));
            return nullptr;
        }
        return panel;
    });
    addState(catalogue, "WidgetIconKnobOptivoFocus", "manual",
             [](Context& ctx) { return focusView(ctx, "manual", false); });
    addState(catalogue, "WidgetIconKnobOptivoFocus", "auto", [](Context& ctx) { return focusView(ctx, "auto", false); });
    // "once" is the engine's word for this mode; it falls through both comparisons in focusView
    // and is awaited as function 2.
    addState(catalogue, "WidgetIconKnobOptivoFocus", "fixed", [](Context& ctx) { return focusView(ctx, "once", false); });
    // "cam-9" is not among the engine's cameras, which makes focusView wait for run state 5.
    // "manual" only fills the argument before the device.
    addState(catalogue, "WidgetIconKnobOptivoFocus", "disabled",
             [](Context& ctx) { return focusView(ctx, "manual", false, "cam-9"); });
    addState(catalogue, "WidgetPropertyKnobOptivoFocus", "manual",
             [](Context& ctx) { return focusView(ctx, "manual", true); });
    addState(catalogue, "WidgetPropertyKnobOptivoFocus", "fixed", [](Context& ctx) { return focusView(ctx, "once", true); });
}
