/*
 * Keeps the key in step with the mixer's headphone output. Each query reply sets m_enabled from
 * its mode, and with it the face mark, the panel hint and, through keyEventsOpen(), whether key
 * events get in; the reported output then picks the shown state. A press sends the change and
 * flips the state at once, and a later reply sets it to what the mixer reports.
 */
#include "actions/mixer/PluginMixSwitch.h"

#include "actions/frame/ActionReconnect.h"
#include "actions/mixer/MixerToggleWidgets.h"

#include "constants/KxRemoteCommands.h"
#include "delegates/KxMixerPluginDelegate.h"

PluginMixSwitch::PluginMixSwitch(QObject* parent)
    : MixerToggleAction(QStringLiteral("PluginMixSwitch"), new WidgetIconPluginMixSwitch(), new WidgetPluginMixSwitch(),
                        kVersion, true, parent)
{
    reconnect()->setLost([this] { mixFace()->showDisable(); });
}

WidgetIconPluginMixSwitch* PluginMixSwitch::mixFace() const
{
    return static_cast<WidgetIconPluginMixSwitch*>(face());
}

WidgetPluginMixSwitch* PluginMixSwitch::mixPanel() const
{
    return static_cast<WidgetPluginMixSwitch*>(panel());
}

void PluginMixSwitch::fillDefaults()
{
    mutableRecord().setDefaults({QStringLiteral("Audience"), QStringLiteral("Creator")}, {kAudienceIcon, kCreatorIcon});
}

void PluginMixSwitch::readPreset(const QJsonObject& preset)
{
    mutableRecord().readList(preset);
}

void PluginMixSwitch::readPayload(const QJsonObject& payload)
{
    PluginPayload& record = mutableRecord();
    // toInt(0) gives 0 for a version that is not a number, so "2" as text is read in the swapped
    // order, just as 1 is.
    if (!payload.contains(QStringLiteral("version")))
        record.readFlat(payload, QStringLiteral("offTitle"), QStringLiteral("onTitle"), QStringLiteral("offImagePath"),
                        QStringLiteral("onImagePath"));
    else if (payload.value(QStringLiteral("version")).toInt(0) == kVersion)
        record.readList(payload);
    else
        record.readSwapped(payload);
}

QString PluginMixSwitch::subject() const
{
    return KxRemoteSubjects::kSubjectHeadphoneOutput;
}

QString PluginMixSwitch::queryTask() const
{
    return KxRemoteCommands::kQueryHeadphoneOutput;
}

void PluginMixSwitch::sendQuery()
{
    delegate()->queryHeadphoneOutput();
}

void PluginMixSwitch::onQueryReply(const QJsonObject& reply)
{
    // The mode is taken first because it counts even in a reply without "success"; a missing mode
    // reads 0 and closes the key.
    m_enabled = reply.value(QStringLiteral("mode")).toInt(0) != 0;
    if (m_enabled)
        mixFace()->hideDisable();
    else
        mixFace()->showDisable();
    mixPanel()->setHintVisible(!m_enabled);
    if (!reply.contains(QStringLiteral("success"))) {
        requeryLater();
        return;
    }
    // The key shows the selected mix: output 0 is the creator mix.
    showState(reply.value(QStringLiteral("success")).toInt(0) == 0);
}

void PluginMixSwitch::trigger()
{
    // Sent before the flip: with the creator mix shown state() is true, as a number 1, which is
    // the output other than the creator's 0.
    delegate()->updateHeadphoneOutput(state());
    setState(!state());
}
