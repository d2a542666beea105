/*
 * Shows whether the monitor is on and toggles it. A press changes the shown state at once and
 * tells the mixer; a later query reply sets it to what the mixer reports, while one without
 * "success" leaves it alone and has the query repeated.
 */
#include "actions/mixer/PluginMonitor.h"

#include "actions/mixer/MixerToggleWidgets.h"

#include "constants/KxRemoteCommands.h"
#include "delegates/KxMixerPluginDelegate.h"

PluginMonitor::PluginMonitor(QObject* parent)
    : MixerToggleAction(QStringLiteral("PluginMonitor"), new WidgetIconPluginMonitor(), new WidgetPluginMonitor(),
                        kVersion, false, parent)
{}

void PluginMonitor::fillDefaults()
{
    mutableRecord().setDefaults({QStringLiteral("Monitor Off"), QStringLiteral("Monitor")}, {kOffIcon, kOnIcon});
}

void PluginMonitor::readPreset(const QJsonObject& preset)
{
    fillDefaults();
    mutableRecord().replaceFromPreset(preset);
}

void PluginMonitor::readPayload(const QJsonObject& payload)
{
    if (payload.contains(QStringLiteral("version")))
        mutableRecord().readList(payload);
    else
        mutableRecord().readFlat(payload, QStringLiteral("offTitle"), QStringLiteral("onTitle"),
                                 QStringLiteral("offImagePath"), QStringLiteral("onImagePath"));
}

QString PluginMonitor::subject() const
{
    return KxRemoteSubjects::kSubjectMonitor;
}

QString PluginMonitor::queryTask() const
{
    return KxRemoteCommands::kQueryMonitor;
}

void PluginMonitor::sendQuery()
{
    delegate()->queryMonitor();
}

void PluginMonitor::onQueryReply(const QJsonObject& reply)
{
    if (!reply.contains(QStringLiteral("success"))) {
        requeryLater();
        return;
    }
    // Only a JSON true counts as on; a number such as 1 reads as false.
    showState(reply.value(QStringLiteral("success")).toBool(false));
}

void PluginMonitor::trigger()
{
    // Flipped before sending because the mixer is told the new state: from off, state() becomes
    // true and true is sent.
    setState(!state());
    delegate()->updateMonitor(state());
}

