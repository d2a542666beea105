// The mixer dashboard's views: the face in its three layouts, each in the
// basic look and in the advanced look with either mix assigned, and the
// property panel in both mixer modes and in the one-column layout; one
// output-mix cell of the face for each mix, assigned and not, and its MIC
// knob in three looks, each pictured where it stands in the face. The
// "action-" states show the face as the dashboard action draws it, fed with
// scripted mixer messages as its client of the command server hands them on.

#include "UiStateCatalogue.h"
#include "UiStates.h"

#include "actions/dashboard/PelkoMixerOutputKnob.h"
#include "actions/dashboard/PluginMixerDashboard.h"
#include "actions/dashboard/WidgetMixerDashboardIcon.h"
#include "actions/dashboard/WidgetMixerDashboardProperty.h"
#include "widgets/PelkoMixerVolumeKnob.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>

namespace {

using Context = UiStateCatalogue::Context;
using Model = UiStateCatalogue::Model;
using OrvMixerDashboard::Knob;

enum class Look
{
    Basic,
    Creator,
    Audience,
};

WidgetMixerDashboardIcon* face(Context& ctx, PluginMultiLayout::PluginIconViewerLayout layout, Look look)
{
    auto* view = new WidgetMixerDashboardIcon(layout);
    ctx.adopt(view);
    const int volumes[] = {72, 35, 40, 88, 60, 15};
    const int peaks[] = {64, 20, 0, 95, 78, 8};
    for (int i = 0; i < 6; ++i) {
        const Knob knob = Knob(int(Knob::Mic) + i);
        view->setKnobVolume(knob, volumes[i]);
        view->setKnobPeak(knob, peaks[i]);
    }
    view->setMuted(Knob::Console, true);
    if (look == Look::Basic) {
        view->setMixerMode(OrvMixerDashboard::Mode::Basic);
        view->setKnobInputType(OrvMixerDashboard::Type::Volume);
        view->lockKnob(Knob::Creator);
    } else {
        view->setMixerMode(OrvMixerDashboard::Mode::Advanced);
        view->setKnobInputType(OrvMixerDashboard::Type::Peak);
        view->lockKnob(look == Look::Creator ? Knob::Creator : Knob::Audience);
    }
    showState(view);
    QCoreApplication::processEvents(); // the knobs redraw through a queued step
    return view;
}

// The cell of type T in the face's holder `holder`, for a state that
// pictures it where it stands: on the face's picture.
template <typename T>
T* cellOf(Context& ctx, QWidget* face, const char* holder)
{
    auto* box = face ? namedChild<QWidget>(face, holder) : nullptr;
    T* cell = box ? box->findChild<T*>() : nullptr;
    if (box && !cell)
        ctx.fail(QStringLiteral("the face's %1 holds no cell").arg(QLatin1String(holder)));
    return cell;
}

// One output-mix cell of the 5 x 3 face in the mode that shows it, with its
// mix assigned (locked, lit) or not.
QWidget* outputCell(Context& ctx, OrvMixerDashboard::Mask mask, bool locked)
{
    const bool master = mask == OrvMixerDashboard::Mask::Master;
    QWidget* view = face(ctx, PluginMultiLayout::Layout5x3, master ? Look::Basic : Look::Creator);
    const char* holder = master                                     ? "widgetMaster"
                         : mask == OrvMixerDashboard::Mask::Creator ? "widgetCreator"
                                                                    : "widgetAudience";
    auto* cell = cellOf<PelkoMixerOutputKnob>(ctx, view, holder);
    if (!cell)
        return nullptr;
    cell->setKnobLocked(locked);
    return cell;
}

// The 5 x 3 face's MIC knob showing a volume or a peak, muted or not.
QWidget* micKnob(Context& ctx, OrvMixerDashboard::Type type, int value, bool muted)
{
    WidgetMixerDashboardIcon* view = face(ctx, PluginMultiLayout::Layout5x3, Look::Basic);
    view->setKnobInputType(type);
    if (type == OrvMixerDashboard::Type::Volume)
        view->setKnobVolume(Knob::Mic, value);
    else
        view->setKnobPeak(Knob::Mic, value);
    view->setMuted(Knob::Mic, muted);
    QCoreApplication::processEvents(); // the knob redraws through a queued step
    return cellOf<PelkoMixerVolumeKnob>(ctx, view, "widgetMic");
}

enum class PanelState
{
    Basic,
    Advanced,
    OneColumn,
};

QWidget* panel(Context& ctx, PanelState state)
{
    auto* view = new WidgetMixerDashboardProperty(state == PanelState::OneColumn ? PluginMultiLayout::Layout1x3
                                                                                 : PluginMultiLayout::Layout5x3);
    ctx.adopt(view);
    view->setPluginTitle(QStringLiteral("Mixer Dashboard"));
    switch (state) {
    case PanelState::Basic:
        view->setInputVolumeType();
        view->setCreatorMix();
        view->setBasicMode();
        view->stopSyncMode();
        break;
    case PanelState::Advanced:
        view->setInputPeakType();
        view->setAudienceMix();
        view->setAdvancedMode();
        view->startSyncMode();
        break;
    case PanelState::OneColumn:
        view->setCreatorMix();
        view->setAdvancedMode();
        view->startSyncMode();
        break;
    }
    return showState(view);
}

// The mixer messages of one mix for a full update: six inputs and the output.
QJsonObject deck(int number, int output, const int (&volumes)[6], int mutedChannel)
{
    QJsonArray knobs;
    for (int c = 0; c < 6; ++c)
        knobs.append(QJsonObject{{"category", c}, {"volume", volumes[c]}, {"muted", c == mutedChannel}});
    return QJsonObject{{"deck", number}, {"volume", output}, {"muted", false}, {"knobs", knobs}};
}

QJsonObject mixerMessage(const QString& method, const QJsonObject& params)
{
    return QJsonObject{{"method", method}, {"params", params}};
}

// The dashboard (5 x 3 cells) with its stored settings, then the messages
// of a connected ZD77's mixer; the face is what it drew.
QWidget* actionFace(Context& ctx, bool advanced)
{
    auto* action = new PluginMixerDashboard(0);
    ctx.atEnd([action] { delete action; });
    const QJsonObject payload{{"version", 1},        {"titlelist", QJsonArray{"Mixer Dashboard"}},
                              {"iconlist", QJsonArray{}}, {"input", advanced ? 1 : 0},
                              {"mix", advanced ? 1 : 0},  {"sync", false}};
    action->init(QStringLiteral("screenshot-dashboard"), QJsonObject{{"payload", payload}});
    const int creator[] = {72, 35, 40, 88, 60, 15};
    const int audience[] = {50, 20, 65, 30, 80, 45};
    action->dispatchServerMessage(mixerMessage(
        QStringLiteral("UpdateMixerParams"),
        QJsonObject{{"mode", advanced ? 1 : 0},
                    {"deck_selected", 0},
                    {"decks", QJsonArray{deck(0, 80, creator, 2), deck(1, 70, audience, 4)}}}));
    if (advanced)
        action->dispatchServerMessage(mixerMessage(
            QStringLiteral("NotificationAudioMixerPeakUpdated"),
            QJsonObject{{"part", 2}, {"output", 76}, {"levels", QJsonArray{64, 20, 0, 95, 78, 8}}}));
    else
        action->dispatchServerMessage(mixerMessage(QStringLiteral("NotificationAudioMixerVolumeChanged"),
                                                   QJsonObject{{"part", 0}, {"knob", 6}, {"vol", 0}}));
    QWidget* view = action->pluginWidget();
    showState(view);
    QCoreApplication::processEvents(); // the knobs redraw through a queued step
    return view;
}

} // namespace

void registerDashboardStates(UiStateCatalogue& catalogue)
{
    const QString faceKey = UiStateCatalogue::widgetKey(QStringLiteral("WidgetMixerDashboardIcon"));
    const std::pair<PluginMultiLayout::PluginIconViewerLayout, const char*> layouts[] = {
        {PluginMultiLayout::Layout1x3, "layout0"},
        {PluginMultiLayout::Layout3x3, "layout6"},
        {PluginMultiLayout::Layout5x3, "layout9"}};
    const std::pair<Look, const char*> looks[] = {
        {Look::Basic, "basic"}, {Look::Creator, "advanced-creator"}, {Look::Audience, "advanced-audience-peaks"}};
    for (const auto& [layout, layoutName] : layouts)
        for (const auto& [look, lookName] : looks) {
            QString state = QStringLiteral("%1-%2").arg(QLatin1String(layoutName), QLatin1String(lookName));
            // The 3 x 3 face shows the input knobs only: which mix is locked
            // does not show.
            if (layout == PluginMultiLayout::Layout3x3 && look == Look::Audience)
                state += QStringLiteral("-as-%1-advanced-creator").arg(QLatin1String(layoutName));
            catalogue.add(faceKey, state, Model::None,
                          [layout = layout, look = look](Context& ctx) { return face(ctx, layout, look); });
        }

    catalogue.add(faceKey, QStringLiteral("action-basic"), Model::None,
                  [](Context& ctx) { return actionFace(ctx, false); });
    catalogue.add(faceKey, QStringLiteral("action-advanced-audience-peaks"), Model::None,
                  [](Context& ctx) { return actionFace(ctx, true); });

    const QString panelKey = UiStateCatalogue::widgetKey(QStringLiteral("WidgetMixerDashboardProperty"));
    catalogue.add(panelKey, QStringLiteral("basic"), Model::None,
                  [](Context& ctx) { return panel(ctx, PanelState::Basic); });
    catalogue.add(panelKey, QStringLiteral("advanced-audience-sync"), Model::None,
                  [](Context& ctx) { return panel(ctx, PanelState::Advanced); });
    catalogue.add(panelKey, QStringLiteral("layout0-advanced"), Model::None,
                  [](Context& ctx) { return panel(ctx, PanelState::OneColumn); });

    // One output-mix cell of the face, for each mix, with the mix assigned
    // (locked, lit) and not; the MASTER lamp is lit either way.
    const QString outputKey = UiStateCatalogue::widgetKey(QStringLiteral("PelkoMixerOutputKnob"));
    const std::pair<const char*, OrvMixerDashboard::Mask> masks[] = {{"master", OrvMixerDashboard::Mask::Master},
                                                                     {"creator", OrvMixerDashboard::Mask::Creator},
                                                                     {"audience", OrvMixerDashboard::Mask::Audience}};
    for (const auto& [name, mask] : masks) {
        for (const bool locked : {true, false}) {
            QString state = QStringLiteral("%1-%2").arg(QLatin1String(name), locked ? "locked" : "unlocked");
            if (mask == OrvMixerDashboard::Mask::Master && !locked)
                state += QStringLiteral("-as-master-locked");
            catalogue.add(outputKey, state, Model::None,
                          [mask = mask, locked](Context& ctx) { return outputCell(ctx, mask, locked); });
        }
    }

    const QString knobKey = UiStateCatalogue::widgetKey(QStringLiteral("PelkoMixerVolumeKnob"));
    catalogue.add(knobKey, QStringLiteral("volume-65"), Model::None,
                  [](Context& ctx) { return micKnob(ctx, OrvMixerDashboard::Type::Volume, 65, false); });
    catalogue.add(knobKey, QStringLiteral("peak-95"), Model::None,
                  [](Context& ctx) { return micKnob(ctx, OrvMixerDashboard::Type::Peak, 95, false); });
    catalogue.add(knobKey, QStringLiteral("volume-40-muted"), Model::None,
                  [](Context& ctx) { return micKnob(ctx, OrvMixerDashboard::Type::Volume, 40, true); });
}
