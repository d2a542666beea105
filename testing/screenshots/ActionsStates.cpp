// The application's own actions: each key face and property panel as its
// action shows it after init, made alone. Later action areas add theirs here.

#include "UiStateCatalogue.h"
#include "UiStates.h"

#include "actions/effect/PluginEffect.h"
#include "actions/group/PluginSystemGroup.h"
#include "actions/knob/PluginKnobAudio.h"
#include "actions/mixer/PluginVolume.h"
#include "actions/mixer/MixerMuteWidgets.h"
#include "actions/mixer/PluginMixSwitch.h"
#include "actions/mixer/PluginMixerMute.h"
#include "actions/mixer/PluginMonitor.h"
#include "actions/multiaction/MultiActionWidgets.h"
#include "actions/multiaction/PluginDelay.h"
#include "actions/multiaction/PluginMultiAction.h"
#include "actions/page/PanelWidgets.h"
#include "actions/page/PluginPageIndicator.h"
#include "actions/page/PluginPageSwitch.h"
#include "actions/page/PluginPanelOff.h"
#include "actions/profileswitch/PluginSwitchDspProfile.h"
#include "actions/profileswitch/ProfileSwitchWidgets.h"
#include "actions/profileswitch/PluginSwitchKnobProfile.h"
#include "actions/profileswitch/PluginSwitchProfile.h"
#include "actions/soundboard/PluginSoundBoardPlayer.h"
#include "actions/soundboard/PluginSoundBoardStop.h"
#include "actions/unsupport/PluginUnsupport.h"
#include "actions/unsupport/WidgetIconUnsupport.h"
#include "hub/MainController.h"
#include "records/AudioMixerData.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWidgets/QComboBox>

#include "HostAudio.h"

#include <functional>

namespace {

using Model = UiStateCatalogue::Model;
using Context = UiStateCatalogue::Context;

// A new action initialised with initObject; it (and its widgets) go after
// the picture.
template <typename T>
T* action(Context& ctx, const QJsonObject& initObject = QJsonObject())
{
    // The new action has no parent, so the deletion registered with the context is what ends it. A
    // builder returns a widget that is pictured after this function is done, so callers must not
    // delete the action themselves or keep the pointer past the state.
    auto* a = new T();
    // With the default argument the action gets an empty object, that is, no payload at all.
    // Whatever a state stores has to be in initObject, because init runs before the caller sees
    // the action.
    a->init(QStringLiteral("screenshot"), initObject);
    // The pointer is captured by value, since the local is gone by the time the context runs this.
    ctx.atEnd([a] { delete a; });
    return a;
}

// The face and the panel of an action class, as states "default".
template <typename T>
void addBoth(UiStateCatalogue& catalogue, const char* face, const char* panel)
{
    // The key is built here, at registration, so the lambda captures nothing and does not need the
    // name pointer later. The type T is fixed at compile time.
    catalogue.add(UiStateCatalogue::widgetKey(QLatin1String(face)), QStringLiteral("default"), Model::None,
                  [](Context& ctx) { return showState(action<T>(ctx)->pluginWidget()); });
    // The panel comes from a second action of its own, not from the one that shows the face, so
    // nothing done to one picture can show in the other.
    catalogue.add(UiStateCatalogue::widgetKey(QLatin1String(panel)), QStringLiteral("default"), Model::None,
                  [](Context& ctx) { return showState(action<T>(ctx)->propertyWidget()); });
}

// Output devices of the in-memory host audio for the knob actions' states;
// they go after the picture. Returns the id of the first.
HostAudio::ObjectId hostOutputs(Context& ctx, const QStringList& names, float volume, bool muted)
{
    // The host is one shared instance, so a device added for one state would also be listed in
    // later states if it were not removed again.
    HostAudio::System& host = HostAudio::System::instance();
    // Zero stands for "none yet": the loop replaces it with the first device's id, and an empty
    // name list returns it unchanged.
    HostAudio::ObjectId first = 0;
    for (const QString& name : names) {
        HostAudio::DeviceSetup setup;
        setup.name = name;
        // The uid is derived from the name, for instance "screenshot-Speakers", so the names in
        // one call have to differ for the uids to differ.
        setup.uid = QStringLiteral("screenshot-") + name;
        HostAudio::StreamSetup stream;
        // One 48 kHz float stream with two channels, whose current format is also its one
        // available format. With only output streams set up, the device is an output.
        stream.format = HostAudio::StreamFormat::floatNonInterleaved(48000, 2);
        stream.available = {stream.format};
        setup.outputStreams = {stream};
        // Volume and mute are set through the id that addDevice returns, so the device has to be
        // added first.
        const HostAudio::ObjectId id = host.addDevice(setup);
        host.setVolume(id, HostAudio::Direction::Output, volume);
        host.setMute(id, HostAudio::Direction::Output, muted);
        // Each device registers its own removal. The id is copied because both it and the loop end
        // long before the picture is taken.
        ctx.atEnd([id] { HostAudio::System::instance().removeDevice(id); });
        if (!first)
            first = id;
    }
    return first;
}

// An output knob action on "Speakers", after the poll's two ticks.
PluginKnobAudioOutput* knobOnSpeakers(Context& ctx, bool muted)
{
    // The devices exist before the action is made, so its polls can find them. All three get the
    // same volume, 0.65, and the same mute flag; the two extra ones give the property view more
    // than one entry to list.
    hostOutputs(ctx, {QStringLiteral("Speakers"), QStringLiteral("USB Headset"), QStringLiteral("HDMI Display")}, 0.65f,
                muted);
    // The deviceName must match a name passed to hostOutputs above, here the first one. Renaming
    // the device in one place only would leave the knob pointing at a device that the host does
    // not have.
    const QJsonObject payload{{QStringLiteral("titlelist"), QJsonArray{QStringLiteral("Speakers")}},
                              {QStringLiteral("color"), QStringLiteral("#00ff00")},
                              {QStringLiteral("deviceName"), QStringLiteral("Speakers")}};
    auto* knob = action<PluginKnobAudioOutput>(ctx, QJsonObject{{QStringLiteral("payload"), payload}});
    // The timer is stopped before the polls by hand, so that no timed poll can change the face
    // between them or while the picture is taken. The result then depends on the two calls below
    // and not on how long the machine takes.
    knob->pollTimer()->stop();
    knob->poll();
    knob->poll();
    return knob;
}

} // namespace

// This only registers: each entry pairs a widget key and a state name with a model and a function
// that builds the widget on demand. The builders capture helpers and data by value, so they still
// work after this function has returned and its locals are gone. A builder returns null when it
// cannot produce its state.
void registerActionsStates(UiStateCatalogue& catalogue)
{
    addBoth<PluginPageSwitch>(catalogue, "WidgetIconPageSwitch", "WidgetPropertyPageSwitch");
    addBoth<PluginPanelOff>(catalogue, "WidgetIconPanelOff", "WidgetPropertyPanelOff");
    addBoth<PluginSystemGroup>(catalogue, "WidgetIconSystemGroup", "WidgetPropertySystemGroup");
    addBoth<PluginSystemGroupBack>(catalogue, "WidgetIconSystemGroupBack", "WidgetPropertySystemGroupBack");
    // The volume face with the controller connected, once the command
    // server has greeted it and answered: no invalid mark on the first mix.
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetIconVolume")), QStringLiteral("default"),
                  Model::Zd77, [](Context& ctx) -> QWidget* {
                      // The face is created first and the server's greeting and reply arrive
                      // during the wait below, so the mark must not be judged straight after init.
                      QWidget* face = action<PluginVolume>(ctx)->pluginWidget();
                      // The condition is never met, so this waits the full 800 ms. The state
                      // expects the mark to be absent, and absence cannot be waited for: a hidden
                      // mark right after init might only mean that the reply has not come yet.
                      Context::waitFor([] { return false; }, 800);
                      // The mark is looked up by object name. If the face has no such child, the
                      // builder gives up with null before the pointer is used.
                      QWidget* mark = namedChild<QWidget>(face, "lblMaskInvalid");
                      if (!mark)
                          return nullptr;
                      // isHidden() is asked rather than isVisible(), because a child of a window
                      // that is not shown yet is never visible, even when nobody has hidden it.
                      if (!mark->isHidden()) {
                          ctx.fail(QStringLiteral("the volume face stays invalid on the first mix"));
                          return nullptr;
                      }
                      return showState(face);
                  });
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetPropertyVolume")), QStringLiteral("default"),
                  Model::None, [](Context& ctx) { return showState(action<PluginVolume>(ctx)->propertyWidget()); });

    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetIconPageIndicator")), QStringLiteral("page3"),
                  Model::None, [](Context& ctx) {
                      QWidget* face = action<PluginPageIndicator>(ctx)->pluginWidget();
                      // pluginWidget() hands out a plain QWidget, so the cast relies on this
                      // action's face being a WidgetIconPageIndicator; nothing checks it at run
                      // time. The number is set directly, without a page switch.
                      static_cast<WidgetIconPageIndicator*>(face)->updatePageNumber(3);
                      return showState(face);
                  });
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetPropertyPageIndicator")), QStringLiteral("default"),
                  Model::None,
                  [](Context& ctx) { return showState(action<PluginPageIndicator>(ctx)->propertyWidget()); });

    // A stored volume key on the second mix while the connected
    // controller's mixer is in single mix: the server's mode reply marks it
    // invalid; its title and icon stay under the mark (the mode comes back
    // after the picture).
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetIconVolume")), QStringLiteral("invalid"),
                  Model::Zd77, [](Context& ctx) -> QWidget* {
                      // This is a reference into the application's own mixer data, not a copy, so
                      // the change below is seen by the server's reply and by whatever else reads
                      // the mode.
                      int& mode = ctx.app().audioMixerData().mixerMode;
                      // The old value is read before the write; taken afterwards it would be 0 and
                      // the mode could not be put back.
                      const int before = mode;
                      // The mode is set before the action is made further down, so that even the
                      // first reply it receives reports single mix.
                      mode = 0;
                      // Registered before any of the early returns below, so the mode is put back
                      // when the state fails too. Capturing the reference refers to the
                      // application's field itself, not to a local, so it still holds when the
                      // context runs this.
                      ctx.atEnd([&mode, before] { mode = before; });
                      // The deck number counts from zero: 1 is the second mix, the one that single
                      // mix does not offer. With 0 the key would be on the first mix, which the
                      // state above expects to stay valid.
                      const QJsonObject payload{{QStringLiteral("version"), 1},
                                                {QStringLiteral("titlelist"), QJsonArray{QStringLiteral("Volume")}},
                                                {QStringLiteral("iconlist"), QJsonArray{PluginVolume::kDefaultIcon}},
                                                {QStringLiteral("deck"), 1}};
                      auto* volume = action<PluginVolume>(ctx, QJsonObject{{QStringLiteral("payload"), payload}});
                      QWidget* face = volume->pluginWidget();
                      QWidget* mark = namedChild<QWidget>(face, "lblMaskInvalid");
                      if (!mark)
                          return nullptr;
                      // Here the mark is expected to appear, so the wait ends as soon as it shows
                      // and 5000 ms is only the limit. Compare the default state, which has to
                      // wait its whole time to see that no mark comes.
                      if (!Context::waitFor([mark] { return !mark->isHidden(); }, 5000)) {
                          ctx.fail(QStringLiteral("the volume face on the second mix stays valid in single mix"));
                          return nullptr;
                      }
                      return showState(face);
                  });

    // The multi-action: idle, running, a GIF icon of the user's own (drawn
    // for a titled key, as a multi-action's face is); the panel with and
    // without the warning about steps that cannot run.
    const auto multiAction = [](Context& ctx) {
        // The five multi-action states share this payload with its single volume step, so they
        // differ only in what each does after init. Each call makes a new action; a running state
        // or a GIF set in one does not carry over to the next.
        const QJsonObject payload{
            {QStringLiteral("version"), 2},
            {QStringLiteral("actionlist"),
             QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("s1")},
                                    {QStringLiteral("category"), QStringLiteral("com.orvane.mixer.volume")}}}}};
        return action<PluginMultiAction>(ctx, QJsonObject{{QStringLiteral("payload"), payload}});
    };
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetIconMultiAction")), QStringLiteral("idle"),
                  Model::None, [multiAction](Context& ctx) { return showState(multiAction(ctx)->pluginWidget()); });
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetIconMultiAction")), QStringLiteral("running"),
                  Model::None, [multiAction](Context& ctx) {
                      PluginMultiAction* a = multiAction(ctx);
                      // The running state is set directly, with no key press and no start of the
                      // step list, so the picture does not depend on how far the steps have got.
                      a->setRunningState(PluginMultiAction::kRunning);
                      return showState(a->pluginWidget());
                  });
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetIconMultiAction")), QStringLiteral("gif"),
                  Model::None, [multiAction](Context& ctx) {
                      PluginMultiAction* a = multiAction(ctx);
                      // The path begins with ":/", so the GIF is read from the Qt resources built
                      // into the program and not from a file on disk. It has to be listed there
                      // under exactly this name.
                      a->face()->setIconAsset(QStringLiteral(":/screenshots/images/screenshot_multiaction_steps.gif"));
                      return showState(a->pluginWidget());
                  });
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetPropertyMultiAction")), QStringLiteral("default"),
                  Model::None, [multiAction](Context& ctx) { return showState(multiAction(ctx)->propertyWidget()); });
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetPropertyMultiAction")), QStringLiteral("warning"),
                  Model::None, [multiAction](Context& ctx) {
                      PluginMultiAction* a = multiAction(ctx);
                      // The warning is called up by hand, so this state does not depend on the
                      // stored step being one that cannot run. Both multi-action panel states
                      // therefore use the same payload.
                      a->panel()->showHint();
                      return showState(a->propertyWidget());
                  });
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetPropertyDelay")), QStringLiteral("step"),
                  Model::None, [](Context& ctx) {
                      // The action() helper cannot be used here, because it calls init at once and
                      // the mode flag below has to be set before that.
                      auto* delay = new PluginDelay();
                      // Set before init, so that the panel is initialised as that of a step inside
                      // a multi-action and not as that of a key.
                      delay->m_multiActionMode = true;
                      delay->init(QStringLiteral("screenshot"), QJsonObject());
                      // Without the helper, the deletion has to be registered here.
                      ctx.atEnd([delay] { delete delay; });
                      return showState(delay->propertyWidget());
                  });

    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetIconUnsupport")), QStringLiteral("span-2x2"),
                  Model::None, [](Context& ctx) {
                      // This face is made without an action, so no action deletes it; it is handed
                      // to the context with adopt instead.
                      auto* face = new WidgetIconUnsupport();
                      ctx.adopt(face);
                      // The size is the 2 x 2 span that the state is named after, not a size in
                      // pixels.
                      face->changeIconSize(QSize(2, 2));
                      return showState(face);
                  });
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetPropertyUnsupport")), QStringLiteral("default"),
                  Model::None, [](Context& ctx) { return showState(action<PluginUnsupport>(ctx)->propertyWidget()); });
    // The mixer toggle actions: the mix switch enabled (dual mix) and invalid
    // with its hint, the monitor on, the mute key muted and its view by
    // selection.
    addBoth<PluginMonitor>(catalogue, "WidgetIconPluginMonitor", "WidgetPluginMonitor");
    addBoth<PluginMixerMute>(catalogue, "WidgetIconPluginMixerMute", "WidgetPluginMixerMute");
    // Builds the reply the mix switch would get from the server. For example, (1, 0) gives mode 1
    // with success 0, while (0, Undefined) gives mode 0 and no success field.
    const auto headphoneReply = [](int mode, const QJsonValue& success) {
        QJsonObject reply{{QStringLiteral("task"), QStringLiteral("remote.command.query.headphone.output")},
                          {QStringLiteral("mode"), mode}};
        // An undefined value means that the field is left out, which is not the same as sending
        // null or 0. The hint state below uses this.
        if (!success.isUndefined())
            reply.insert(QStringLiteral("success"), success);
        return reply;
    };
    // Enabled: the connected controller's mixer in dual mix, as the
    // server's own reply reports it (the mode comes back after the picture).
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetIconPluginMixSwitch")), QStringLiteral("enabled"),
                  Model::Zd77, [](Context& ctx) -> QWidget* {
                      // The same save, set and restore of the shared mode as for the invalid
                      // volume face, this time with 1 for dual mix.
                      int& mode = ctx.app().audioMixerData().mixerMode;
                      const int before = mode;
                      mode = 1;
                      ctx.atEnd([&mode, before] { mode = before; });
                      // Made after the mode is set, so that the server's first answer already
                      // reports dual mix.
                      auto* mix = action<PluginMixSwitch>(ctx);
                      QWidget* face = mix->pluginWidget();
                      QWidget* mark = namedChild<QWidget>(face, "lblMaskInvalid");
                      // The hint is on the panel, which this state does not picture. It is fetched
                      // because its disappearance shows that the reply has arrived; the mark alone
                      // could not tell a valid face from one still waiting.
                      QWidget* hint = namedChild<QWidget>(mix->propertyWidget(), "leHint");
                      if (!mark || !hint)
                          return nullptr;
                      // The hint goes with the first reply that reports dual mix.
                      if (!hint || !Context::waitFor([hint] { return hint->isHidden(); }, 5000) || !mark->isHidden()) {
                          // Reached in two cases: the hint is still there after five seconds, or
                          // it went but the face kept its mark. The mark is read after the wait,
                          // when the reply has been handled.
                          ctx.fail(QStringLiteral("the mix switch stays invalid in dual mix"));
                          return nullptr;
                      }
                      return showState(face);
                  });
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetIconPluginMixSwitch")), QStringLiteral("invalid"),
                  Model::None, [headphoneReply](Context& ctx) {
                      auto* mix = action<PluginMixSwitch>(ctx);
                      // The reply is passed in directly, so this state needs no connected
                      // controller. Mode 0 is single mix, in which the switch is invalid.
                      mix->response(headphoneReply(0, 1));
                      return showState(mix->pluginWidget());
                  });
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetPluginMixSwitch")), QStringLiteral("hint"),
                  Model::None, [headphoneReply](Context& ctx) {
                      auto* mix = action<PluginMixSwitch>(ctx);
                      // Also single mix, but with no success field in the reply, unlike the
                      // invalid face above.
                      mix->response(headphoneReply(0, QJsonValue::Undefined));
                      return showState(mix->propertyWidget());
                  });
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetPluginMixSwitch")), QStringLiteral("enabled"),
                  Model::None, [headphoneReply](Context& ctx) {
                      auto* mix = action<PluginMixSwitch>(ctx);
                      mix->response(headphoneReply(1, 0));
                      return showState(mix->propertyWidget());
                  });
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetIconPluginMonitor")), QStringLiteral("on"),
                  Model::None, [](Context& ctx) {
                      auto* monitor = action<PluginMonitor>(ctx);
                      // The monitor is switched on by a made-up reply with success true, not by
                      // pressing the key, so no controller is needed.
                      monitor->response(
                          QJsonObject{{QStringLiteral("task"), QStringLiteral("remote.command.query.monitor")},
                                      {QStringLiteral("success"), true}});
                      return showState(monitor->pluginWidget());
                  });
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetIconPluginMixerMute")), QStringLiteral("muted"),
                  Model::None, [](Context& ctx) {
                      auto* mute = action<PluginMixerMute>(ctx);
                      // The muted face comes from a reply with mode 0 and an empty success list.
                      mute->response(
                          QJsonObject{{QStringLiteral("task"), QStringLiteral("remote.command.query.mixer.mute")},
                                      {QStringLiteral("mode"), 0},
                                      {QStringLiteral("success"), QJsonArray()}});
                      return showState(mute->pluginWidget());
                  });
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetPluginMixerMute")), QStringLiteral("selection"),
                  Model::None, [](Context& ctx) {
                      auto* view = static_cast<WidgetPluginMixerMute*>(action<PluginMixerMute>(ctx)->propertyWidget());
                      // Mute-all is turned off first, since the state is to show the choice by
                      // channel.
                      view->setMuteAllChecked(false);
                      // The loop writes every channel and not just the two it checks, so the
                      // picture does not depend on what init left checked. Indexes count from
                      // zero: 0 and 11 are the first and the twelfth channel.
                      for (int i = 0; i < MixerMuteChannels::kCount; ++i)
                          view->setChannelChecked(i, i == 0 || i == 11);
                      return showState(view);
                  });
    // The effect on the equaliser (on) and on the echo; the profile switches;
    // the DSP switch valid and invalid; the knob switch with its placeholder.
    const auto effectOn = [](Context& ctx, const char* payload, const char* reply) {
        // The payload is JSON text. If it does not parse, object() is empty and the action is
        // initialised without stored settings, with no error raised, so a typing slip in the text
        // shows only in the picture.
        auto* effect = action<PluginEffect>(
            ctx, QJsonObject{{QStringLiteral("payload"), QJsonDocument::fromJson(payload).object()}});
        // The reply is given after init, once the action knows from its payload which effect it
        // stands for.
        effect->response(QJsonDocument::fromJson(reply).object());
        return effect;
    };
    // In both lists the entry for off comes first and the one for on second. The text is a string
    // literal, which lives as long as the program, so the builders may copy just the pointer.
    const char* equalizer = R"({"version":1,"titlelist":["Effect Off","Mic Effect"],"iconlist":[
        ":/images/mainpage_btn_kx__mic_effect_off.svg",":/images/mainpage_btn_kx__mic_effect_on.svg"],
        "effectType":2,"equalizerPresetId":3,"triggerType":1})";
    const char* echo = R"({"version":1,"titlelist":["Echo Off","Echo"],"iconlist":[
        ":/images/mainpage_btn_kx__mic_effect_off.svg",":/images/mainpage_btn_kx__mic_effect_on.svg"],
        "effectType":3,"triggerType":2})";
    // The preset id 3 equals the equalizerPresetId stored in the payload above, and eqEnable is
    // true, so the equaliser key shows as on. The reply carries no field for the echo.
    const char* eqOn = R"({"task":"remote.command.query.mixer.effect","success":0,"eqEnable":true,"eqPresetId":3})";
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetIconEffect")), QStringLiteral("equalizer-on"),
                  Model::None, [=](Context& ctx) { return showState(effectOn(ctx, equalizer, eqOn)->pluginWidget()); });
    // The echo action gets the same equaliser reply. An enabled equaliser must not switch the echo
    // key on, so this face stays off.
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetIconEffect")), QStringLiteral("echo-off"),
                  Model::None, [=](Context& ctx) { return showState(effectOn(ctx, echo, eqOn)->pluginWidget()); });
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetPropertyEffect")), QStringLiteral("equalizer"),
                  Model::None,
                  [=](Context& ctx) { return showState(effectOn(ctx, equalizer, eqOn)->propertyWidget()); });
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetPropertyEffect")), QStringLiteral("echo"),
                  Model::None, [=](Context& ctx) { return showState(effectOn(ctx, echo, eqOn)->propertyWidget()); });

    // The list is shared by the hotkey and the mixer states and has no task yet; each state adds
    // its own to a copy.
    const QJsonObject profiles{
        {QStringLiteral("success"), QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("p1")},
                                                           {QStringLiteral("title"), QStringLiteral("Streaming")}},
                                               QJsonObject{{QStringLiteral("id"), QStringLiteral("p2")},
                                                           {QStringLiteral("title"), QStringLiteral("Gaming")}}}}};
    // A stored switch as the panel writes it: its title and icon with the
    // chosen profile.
    const auto stored = [](const QString& icon) {
        // The stored id p2 is the second entry of the list above, "Gaming", so the answer contains
        // the chosen profile. The icon is a parameter because the two switches have different
        // constants for it.
        return QJsonObject{
            {QStringLiteral("payload"), QJsonObject{{QStringLiteral("version"), 1},
                                                    {QStringLiteral("titlelist"), QJsonArray{QStringLiteral("Switch")}},
                                                    {QStringLiteral("iconlist"), QJsonArray{icon}},
                                                    {QStringLiteral("profileId"), QStringLiteral("p2")}}}};
    };
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetIconPluginSwitchHotkeyProfile")),
                  QStringLiteral("default"), Model::None,
                  [](Context& ctx) { return showState(action<PluginSwitchHotkeyProfile>(ctx)->pluginWidget()); });
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetIconPluginSwitchMixerProfile")),
                  QStringLiteral("default"), Model::None,
                  [](Context& ctx) { return showState(action<PluginSwitchMixerProfile>(ctx)->pluginWidget()); });
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetPluginSwitchHotkeyProfile")),
                  QStringLiteral("listed"), Model::None, [=](Context& ctx) {
                      auto* a = action<PluginSwitchHotkeyProfile>(ctx, stored(PluginSwitchHotkeyProfile::kIcon));
                      // A copy is needed: the captured list is const inside the builder, and
                      // inserting into the copy leaves the shared one without a task.
                      QJsonObject answer = profiles;
                      // The task name says which query is being answered. The mixer state differs
                      // from this one in its class, its icon and this name, so all three have to
                      // be changed together.
                      answer.insert(QStringLiteral("task"), QStringLiteral("remote.command.query.hotkey.profile"));
                      // The answer follows init, so the stored profile id is already in place when
                      // the list arrives.
                      a->response(answer);
                      return showState(a->propertyWidget());
                  });
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetPluginSwitchMixerProfile")),
                  QStringLiteral("listed"), Model::None, [=](Context& ctx) {
                      auto* a = action<PluginSwitchMixerProfile>(ctx, stored(PluginSwitchMixerProfile::kIcon));
                      QJsonObject answer = profiles;
                      answer.insert(QStringLiteral("task"), QStringLiteral("remote.command.query.mixer.profile"));
                      a->response(answer);
                      return showState(a->propertyWidget());
                  });

    const auto dsp = [](Context& ctx, const char* id) {
        // The id decides between the valid and the invalid states; title, icon and stored profile
        // name are the same for both.
        auto* a = action<PluginSwitchDspProfile>(
            ctx, QJsonObject{{QStringLiteral("payload"),
                              QJsonObject{{QStringLiteral("version"), 1},
                                          {QStringLiteral("titlelist"), QJsonArray{QStringLiteral("Voice")}},
                                          {QStringLiteral("iconlist"), QJsonArray{PluginSwitchDspProfile::kIcon}},
                                          {QStringLiteral("profileId"), QLatin1String(id)},
                                          {QStringLiteral("profileName"), QStringLiteral("Old Voice")}}}});
        // The command server greets the action and answers with the
        // program's own list first; the state's list comes after those.
        // Its list has been taken once the panel's drop-down holds an entry
        // (the stored one at least).
        auto* panel = static_cast<WidgetPropertySwitchDspProfile*>(a->propertyWidget());
        // Found by type alone, so this is the first drop-down in the panel. The name hides the
        // outer profile list, which this lambda does not use.
        auto* profiles = panel->findChild<QComboBox*>();
        // Without this wait the program's own list could arrive after the one below and replace
        // it. A panel without a drop-down never meets the condition, so the wait then runs its
        // full ten seconds.
        Context::waitFor([profiles] { return profiles && profiles->count() > 0; }, 10000);
        // This list holds the ids "1" and "2". A stored "2" is found as "Podcast" and gives the
        // valid states; a stored "9" is in neither entry and gives the invalid ones. The ids are
        // strings here as in the payload.
        a->response(QJsonDocument::fromJson(R"({"task":"remote.command.update.dsp.profiles","dspProfiles":[
            {"title":"Warm Voice","id":"1"},{"title":"Podcast","id":"2"}]})")
                        .object());
        return a;
    };
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetIconSwitchDspProfile")), QStringLiteral("valid"),
                  Model::None, [=](Context& ctx) { return showState(dsp(ctx, "2")->pluginWidget()); });
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetIconSwitchDspProfile")), QStringLiteral("invalid"),
                  Model::None, [=](Context& ctx) { return showState(dsp(ctx, "9")->pluginWidget()); });
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetPropertySwitchDspProfile")),
                  QStringLiteral("valid"), Model::None,
                  [=](Context& ctx) { return showState(dsp(ctx, "2")->propertyWidget()); });
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetPropertySwitchDspProfile")),
                  QStringLiteral("invalid"), Model::None,
                  [=](Context& ctx) { return showState(dsp(ctx, "9")->propertyWidget()); });

    const auto knob = [](Context& ctx) {
        // The stored id "gone" is neither k1 nor k2 in the answer below. The chosen profile is
        // therefore missing from the list, and that is what brings up the placeholder on the face
        // and in the panel.
        auto* a = action<PluginSwitchKnobProfile>(
            ctx, QJsonObject{{QStringLiteral("payload"),
                              QJsonObject{{QStringLiteral("version"), 1},
                                          {QStringLiteral("titlelist"), QJsonArray{QStringLiteral("Switch")}},
                                          {QStringLiteral("iconlist"), QJsonArray{PluginSwitchKnobProfile::kIcon}},
                                          {QStringLiteral("profileId"), QStringLiteral("gone")},
                                          {QStringLiteral("profileName"), QStringLiteral("Old Knobs")}}}});
        // The answer is fed in after init, as with the other switches, so that it is compared with
        // the stored id.
        a->response(QJsonDocument::fromJson(R"({"task":"remote.command.query.knob.profile","success":[
            {"id":"k1","title":"Knobs A"},{"id":"k2","title":"Knobs B"}]})")
                        .object());
        return a;
    };
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetIconPluginSwitchKnobProfile")),
                  QStringLiteral("placeholder"), Model::None,
                  [=](Context& ctx) { return showState(knob(ctx)->pluginWidget()); });
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetPluginSwitchKnobProfile")),
                  QStringLiteral("placeholder"), Model::None,
                  [=](Context& ctx) { return showState(knob(ctx)->propertyWidget()); });
    // The panel with nothing stored and no answer passed in by this state, for comparison with the
    // placeholder.
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetPluginSwitchKnobProfile")),
                  QStringLiteral("default"), Model::None,
                  [](Context& ctx) { return showState(action<PluginSwitchKnobProfile>(ctx)->propertyWidget()); });

    // The system audio knobs: the face on a usable and on a muted device,
    // and the property view listing the host's output devices.
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetIconKnobAudioOutput")), QStringLiteral("normal"),
                  Model::None, [](Context& ctx) { return showState(knobOnSpeakers(ctx, false)->pluginWidget()); });
    // Differs from the normal face only in the mute flag of the host devices; the volume stays at
    // 0.65.
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetIconKnobAudioOutput")), QStringLiteral("muted"),
                  Model::None, [](Context& ctx) { return showState(knobOnSpeakers(ctx, true)->pluginWidget()); });
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetPropertyKnobAudioOutput")),
                  QStringLiteral("devices"), Model::None,
                  [](Context& ctx) { return showState(knobOnSpeakers(ctx, false)->propertyWidget()); });
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetPropertyKnobAudioInput")),
                  QStringLiteral("default"), Model::None, [](Context& ctx) {
                      // No host device is added and no poll is made by hand. Stopping the timer
                      // keeps the view as init left it.
                      auto* knob = action<PluginKnobAudioInput>(ctx);
                      knob->pollTimer()->stop();
                      return showState(knob->propertyWidget());
                  });

    // The sound-board player with its file present and missing (the face's
    // invalid mark, the panel's note), and the stop action.
    const auto soundPlayer = [](Context& ctx, bool present) {
        // The name is fixed, so the states with a present file all use the same path, one after
        // another, and each removes the file when it is done.
        const QString file = QDir::temp().filePath(QStringLiteral("orv-screenshot-sound.wav"));
        if (present) {
            QFile f(file);
            // Four bytes are enough here, as the state needs a file that exists and not one that
            // plays. The file object ends with this block, which closes the file before the action
            // is made.
            if (f.open(QIODevice::WriteOnly))
                f.write("RIFF");
            ctx.atEnd([file] { QFile::remove(file); });
        }
        // For the missing case ".gone" is added to the path, giving
        // "orv-screenshot-sound.wav.gone". Nothing here creates that name, so the file is missing
        // even if the other states' file is still there.
        const QJsonObject payload{{QStringLiteral("version"), 2},
                                  {QStringLiteral("titlelist"), QJsonArray{QStringLiteral("Player")}},
                                  {QStringLiteral("iconlist"), QJsonArray{PluginSoundBoardPlayer::kDefaultIcon}},
                                  {QStringLiteral("filePath"), present ? file : file + QStringLiteral(".gone")},
                                  {QStringLiteral("playMode"), 1},
                                  {QStringLiteral("volume"), 60},
                                  {QStringLiteral("output"), QString()}};
        return action<PluginSoundBoardPlayer>(ctx, QJsonObject{{QStringLiteral("payload"), payload}});
    };
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetIconSoundBoardPlayer")), QStringLiteral("valid"),
                  Model::None,
                  [soundPlayer](Context& ctx) { return showState(soundPlayer(ctx, true)->pluginWidget()); });
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetIconSoundBoardPlayer")), QStringLiteral("invalid"),
                  Model::None,
                  [soundPlayer](Context& ctx) { return showState(soundPlayer(ctx, false)->pluginWidget()); });
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetPropertySoundBoardPlayer")),
                  QStringLiteral("default"), Model::None,
                  [soundPlayer](Context& ctx) { return showState(soundPlayer(ctx, true)->propertyWidget()); });
    // The same missing path as for the invalid face, seen from the panel, where it brings up the
    // note.
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetPropertySoundBoardPlayer")),
                  QStringLiteral("file-note"), Model::None,
                  [soundPlayer](Context& ctx) { return showState(soundPlayer(ctx, false)->propertyWidget()); });
    addBoth<PluginSoundBoardStop>(catalogue, "WidgetIconSoundBoardStop", "WidgetPropertySoundBoardStop");
}
