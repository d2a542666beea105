// The mixer dashboard's views: the face in its three layouts, each in the
// basic look and in the advanced look with either mix assigned, and the
// property panel in both mixer modes and in the one-column layout.

#include "UiStateCatalogue.h"
#include "UiStates.h"

#include "actions/dashboard/WidgetMixerDashboardIcon.h"
#include "actions/dashboard/WidgetMixerDashboardProperty.h"

#include <QtCore/QCoreApplication>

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

QWidget* face(Context& ctx, PluginMultiLayout::PluginIconViewerLayout layout, Look look)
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
        for (const auto& [look, lookName] : looks)
            catalogue.add(faceKey, QStringLiteral("%1-%2").arg(QLatin1String(layoutName), QLatin1String(lookName)),
                          Model::None,
                          [layout = layout, look = look](Context& ctx) { return face(ctx, layout, look); });

    const QString panelKey = UiStateCatalogue::widgetKey(QStringLiteral("WidgetMixerDashboardProperty"));
    catalogue.add(panelKey, QStringLiteral("basic"), Model::None,
                  [](Context& ctx) { return panel(ctx, PanelState::Basic); });
    catalogue.add(panelKey, QStringLiteral("advanced-audience-sync"), Model::None,
                  [](Context& ctx) { return panel(ctx, PanelState::Advanced); });
    catalogue.add(panelKey, QStringLiteral("layout0-advanced"), Model::None,
                  [](Context& ctx) { return panel(ctx, PanelState::OneColumn); });
}
