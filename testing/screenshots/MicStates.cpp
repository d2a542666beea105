// The microphone page's dialogs: the warning before the +48 V and the +3 V
// input, and the name editor with the current name and while the user types
// a new one. The compressor, echo and noise-gate editors filled from the
// shipped default DSP profile (with a ZD77 plugged, the program's DSP profile
// facade reads it): on, off, and with one slider handle held. The effect chain
// panel on each of its five tabs, the equaliser off and the reverb on another
// preset, from the same profile.

#include "UiStateCatalogue.h"
#include "UiStates.h"

#include "hub/MainController.h"
#include "profiles/dsp/EasyDspProfileHelper.h"
#include "ui/mic/DialogMicDeviceEdit.h"
#include "ui/mic/DialogXLR48VMessage.h"
#include "ui/mic/WidgetMicAudioEffect.h"
#include "ui/mic/WidgetMicCompressor.h"
#include "ui/mic/WidgetMicEcho.h"
#include "ui/mic/WidgetMicEqualizer.h"
#include "ui/mic/WidgetMicNoiseGate.h"
#include "ui/mic/WidgetMicReverb.h"
#include "ui/testsupport/SliderTestSupport.h"

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSlider>

#include <functional>
#include <memory>

namespace {

using Model = UiStateCatalogue::Model;
using Context = UiStateCatalogue::Context;

QWidget* inputWarning(Context& ctx, const char* kind)
{
    auto* dialog = new DialogXLR48VMessage(QString::fromLatin1(kind));
    ctx.adopt(dialog);
    dialog->show();
    return dialog;
}

// The editor of the default microphone name; with `typed`, the field cleared
// and the text typed in as the user does.
QWidget* nameEditor(Context& ctx, const QString& typed)
{
    // The caller's string lives as long as the dialog.
    auto name =
        std::make_shared<QString>(QCoreApplication::translate("DspProfileController", "LAB_DSP_MIC_DEFAULT_NAME"));
    auto* dialog = new DialogMicDeviceEdit(*name);
    ctx.adopt(dialog);
    ctx.atEnd([name] {});
    dialog->show();
    if (!typed.isEmpty()) {
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("edMicName"));
        if (!field) {
            ctx.fail(QStringLiteral("the name dialog has no field"));
            return nullptr;
        }
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, typed);
    }
    return dialog;
}

// How an effect editor is shown.
enum class EditorState
{
    On,
    Off,
    Held,
};

// The effect chain of the program's current DSP profile; false (and the
// state failed) without a profile.
bool profileChain(Context& ctx, AudioMixer::MicCoreData& core)
{
    auto* dsp = dynamic_cast<EasyDspProfileHelper*>(ctx.app().dspProfiles());
    const QString id = dsp ? dsp->lastUsed() : QString();
    if (id.isEmpty()) {
        ctx.fail(QStringLiteral("no DSP profile to show"));
        return false;
    }
    core = ctx.app().getMicEffectData(id);
    return true;
}

// A new editor shown in its state; `fill` sets it up with the record's
// enabled flag replaced by the state's, and `slider` names the handle held.
template <typename Editor, typename Fill>
QWidget* effectEditor(Context& ctx, EditorState state, const char* slider, Fill fill)
{
    AudioMixer::MicCoreData core;
    if (!profileChain(ctx, core))
        return nullptr;
    auto* editor = new Editor;
    ctx.adopt(editor);
    fill(*editor, core, state != EditorState::Off);
    editor->show();
    if (state == EditorState::Held) {
        auto* handle = editor->template findChild<QSlider*>(QLatin1String(slider));
        if (!handle) {
            ctx.fail(QStringLiteral("the editor has no %1").arg(QLatin1String(slider)));
            return nullptr;
        }
        const QPoint at = SliderTest::hold(handle);
        ctx.atEnd([handle, at] { SliderTest::release(handle, at); });
    }
    return editor;
}

void addEditorStates(UiStateCatalogue& catalogue, const QString& key, const char* heldName,
                     std::function<QWidget*(Context&, EditorState)> make)
{
    catalogue.add(key, QStringLiteral("default-on"), Model::Zd77,
                  [make](Context& ctx) { return make(ctx, EditorState::On); });
    catalogue.add(key, QStringLiteral("off"), Model::Zd77,
                  [make](Context& ctx) { return make(ctx, EditorState::Off); });
    catalogue.add(key, QLatin1String(heldName), Model::Zd77,
                  [make](Context& ctx) { return make(ctx, EditorState::Held); });
}

// The chain panel filled from the profile, on the tab of `type`.
QWidget* chainPanel(Context& ctx, AudioMixer::MicCoreType type)
{
    AudioMixer::MicCoreData core;
    if (!profileChain(ctx, core))
        return nullptr;
    auto* panel = new WidgetMicAudioEffect;
    ctx.adopt(panel);
    panel->setupMicCoreData(core);
    panel->show();
    panel->setMicCorePage(type);
    return panel;
}

QWidget* equalizerOff(Context& ctx)
{
    AudioMixer::MicCoreData core;
    if (!profileChain(ctx, core))
        return nullptr;
    for (AudioMixer::MicEQ& eq : core.equalizers)
        eq.enabled = false;
    auto* editor = new WidgetMicEqualizer;
    ctx.adopt(editor);
    editor->setupEq(core.equalizers, core.equalizers.value(0).presetIndex);
    editor->show();
    return editor;
}

// The reverb switched on and moved to the preset after the stored one.
QWidget* reverbOtherPreset(Context& ctx)
{
    AudioMixer::MicCoreData core;
    if (!profileChain(ctx, core) || core.reverbs.size() < 2) {
        ctx.fail(QStringLiteral("the profile has no second reverb preset"));
        return nullptr;
    }
    auto* editor = new WidgetMicReverb;
    ctx.adopt(editor);
    const int stored = core.reverbs.value(0).presetIndex;
    editor->setupReverb(core.reverbs, stored);
    editor->updateReverbEnable(true);
    editor->updateReverbPreset((stored + 1) % int(core.reverbs.size()));
    editor->show();
    // The preset switch runs from the event loop.
    QCoreApplication::processEvents();
    return editor;
}

} // namespace

void registerMicStates(UiStateCatalogue& catalogue)
{
    const QString chain = UiStateCatalogue::widgetKey(QStringLiteral("WidgetMicAudioEffect"));
    const std::pair<const char*, AudioMixer::MicCoreType> tabs[] = {
        {"tab-noise-gate", AudioMixer::MIC_CORE_NOISE_GATE}, {"tab-compressor", AudioMixer::MIC_CORE_COMPRESSOR},
        {"tab-equalizer", AudioMixer::MIC_CORE_EQUALIZER},   {"tab-echo", AudioMixer::MIC_CORE_ECHO},
        {"tab-reverb", AudioMixer::MIC_CORE_REVERB}};
    for (const auto& [state, type] : tabs)
        catalogue.add(chain, QLatin1String(state), Model::Zd77,
                      [type = type](Context& ctx) { return chainPanel(ctx, type); });
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetMicEqualizer")), QStringLiteral("off"),
                  Model::Zd77, equalizerOff);
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetMicReverb")), QStringLiteral("other-preset"),
                  Model::Zd77, reverbOtherPreset);

    addEditorStates(catalogue, UiStateCatalogue::widgetKey(QStringLiteral("WidgetMicCompressor")), "threshold-held",
                    [](Context& ctx, EditorState state) {
                        return effectEditor<WidgetMicCompressor>(
                            ctx, state, "sliderThreshold",
                            [](WidgetMicCompressor& e, AudioMixer::MicCoreData& core, bool on) {
                                core.compressor.enabled = on;
                                e.setupCompressor(core.compressor);
                            });
                    });
    addEditorStates(catalogue, UiStateCatalogue::widgetKey(QStringLiteral("WidgetMicEcho")), "delay-held",
                    [](Context& ctx, EditorState state) {
                        return effectEditor<WidgetMicEcho>(
                            ctx, state, "sliderDelay", [](WidgetMicEcho& e, AudioMixer::MicCoreData& core, bool on) {
                                core.echo.enabled = on;
                                e.setupEcho(core.echo);
                            });
                    });
    addEditorStates(catalogue, UiStateCatalogue::widgetKey(QStringLiteral("WidgetMicNoiseGate")), "release-held",
                    [](Context& ctx, EditorState state) {
                        return effectEditor<WidgetMicNoiseGate>(
                            ctx, state, "sliderReleaseTime",
                            [](WidgetMicNoiseGate& e, AudioMixer::MicCoreData& core, bool on) {
                                core.noiseGate.enabled = on;
                                e.setupNoiseGate(core.noiseGate);
                            });
                    });

    const QString warning = UiStateCatalogue::widgetKey(QStringLiteral("DialogXLR48VMessage"));
    catalogue.add(warning, QStringLiteral("phantom-48v"), Model::None,
                  [](Context& ctx) { return inputWarning(ctx, "+48v"); });
    catalogue.add(warning, QStringLiteral("jack-3v"), Model::None,
                  [](Context& ctx) { return inputWarning(ctx, "+3v"); });

    const QString name = UiStateCatalogue::widgetKey(QStringLiteral("DialogMicDeviceEdit"));
    catalogue.add(name, QStringLiteral("current-name"), Model::None,
                  [](Context& ctx) { return nameEditor(ctx, QString()); });
    catalogue.add(name, QStringLiteral("typing"), Model::None,
                  [](Context& ctx) { return nameEditor(ctx, QStringLiteral("Podcast Mic")); });
}
