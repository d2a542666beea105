#pragma once
// The mixer dashboard ("com.orvane.mixer.mixer.volumes"): a touch-panel
// widget over several cells that mirrors the controller's hardware mixer.
// Its face shows the output mixes (MASTER in the basic mode; CREATOR and
// AUDIENCE in the advanced mode, with a mark on the assigned one) and the six
// inputs with their volume or peak rings and mute states. A touch swaps the
// assigned mix between the creator and the audience mix; with sync on the
// assigned mix follows the mixer's own mix switch, and a change of it asks
// the mixer to switch too.
//
// The action keeps a mirror of the mixer (outputs and inputs of both mixes,
// mode, selected mix), filled by "UpdateMixerParams" from the command server
// and kept current by the mixer notifications; it is drawn onto the face by
// the onSync... steps (PluginMixerDashboardMirror.cpp). Everything runs on
// the GUI thread.

#include "actions/dashboard/DashboardSettings.h"
#include "actions/dashboard/DelegateMixerDashboard.h"

#include "KXPlugin.h"
#include "widgets/OrvMixerDashboard.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMutex>
#include <QtCore/QPointer>

#include <array>
#include <functional>

class WidgetMixerDashboardIcon;
class WidgetMixerDashboardProperty;

// One output or one input of one mix.
struct MixerPart
{
    int volume = 0;
    bool muted = false;
};

class PluginMixerDashboard : public KXPlugin
{
    Q_OBJECT
public:
    static constexpr int kInputs = 6;
    using Inputs = std::array<MixerPart, kInputs>;

    // layout: the position in the package list's layouts (1: 1 x 3 cells,
    // 2: 3 x 3, anything else: 5 x 3).
    explicit PluginMixerDashboard(int layout = 9, QObject* parent = nullptr);
    ~PluginMixerDashboard() override;

    bool init(const QString& id, const QJsonObject& json) override;
    void eventReceived(const QJsonObject& in, QJsonObject& out) override;
    // A source above 1 (an SDK v2 package) is not served: out stays untouched.
    void eventReceived(const QJsonObject& in, QJsonObject& out, int source) override;
    QWidget* pluginWidget() override;
    QWidget* propertyWidget() override;
    QString actionTitle() const override;
    QString actionIconFilePath() const override;
    int onAppTriggeredEvent(const QJsonObject&) override;
    int onSetSettingsEvent(const QJsonObject&) override;
    bool init(const QString& id) override;
    bool initWithDefault() override;
    bool initWithPayload(const QJsonObject& payload) override;
    bool initWithPreset(const QJsonObject& preset) override;

    void initEventHandlers();
    void updateLockedKnob(OrvMixerDashboard::Knob knob);
    void setPluginTitle(const QString& title, bool toView);
    void connectWithPropertyWidget();
    void onSyncPropertyInspectorParam();

    // A message of the command server as the delegate hands it: dispatched
    // by "task", else by "method"; anything not in the handler table is
    // ignored.
    void dispatchServerMessage(const QJsonObject& message);

    // The mirror (PluginMixerDashboardMirror.cpp).
    void params2parts(const QJsonObject& params);
    void onSyncParts();
    void onSyncOutputParts();
    void onSyncInputParts();
    void onSyncMasterPart();
    void onSyncCreatorPart();
    void onSyncAudiencePart();
    void onUpdateMixerParams(const QJsonObject& message);
    void onMixerModeChanged(const QJsonObject& message);
    void onMixerDeckChanged(const QJsonObject& message);
    void onMixerPeakUpdated(const QJsonObject& message);
    void onMixerVolumeChanged(const QJsonObject& message);
    void onMixerMuted(const QJsonObject& message);

    // What the action holds, for its readers (tests, diagnostics).
    const DashboardSettings& settings() const { return m_settings; }
    int mixerMode() const { return m_mixerMode; }
    int mixerMix() const { return m_mixerMix; }
    MixerPart creatorOutput() const { return m_creatorOutput; }
    MixerPart audienceOutput() const { return m_audienceOutput; }
    const Inputs& creatorInputs() const { return m_creatorInputs; }
    const Inputs& audienceInputs() const { return m_audienceInputs; }

private:
    using Handler = std::function<void(const QJsonObject&)>;

    // The stored mix, after taking the mixer's mix when sync is on.
    int effectiveMix();
    // Audience for mix 1, Creator for anything else.
    OrvMixerDashboard::Knob lockedKnob();
    // The part a volume or mute message names; null (with a warning) when
    // its knob names none of the six inputs.
    MixerPart* messageTarget(int part, int knob, const char* message);
    void syncInputs(const Inputs& inputs, const char* tag);

    QPointer<WidgetMixerDashboardIcon> m_face;
    QPointer<WidgetMixerDashboardProperty> m_property;
    // Guards the mirror of the mixer (the parts and the mix) while the
    // "UpdateMixerParams" handler rewrites it; released before the settings
    // report goes out (eventSent may lead back into the dashboard).
    QMutex m_mixerLock;

    MixerPart m_creatorOutput;
    MixerPart m_audienceOutput;
    Inputs m_creatorInputs{};
    Inputs m_audienceInputs{};
    int m_mixerMode = 0; // 0 basic, 1 advanced
    int m_mixerMix = 0;  // the mix selected on the mixer

    const QList<OrvMixerDashboard::Knob> m_inputKnobs;
    DelegateMixerDashboard m_delegate;
    QHash<QString, Handler> m_handlers;
    DashboardSettings m_settings;
    bool m_propertyConnected = false;
};
