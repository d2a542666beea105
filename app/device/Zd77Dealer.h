#pragma once
// The ZD77's dealer: turns bus events into ZD77 work and runs the ZD77
// set-up steps the hub calls when a controller connects. It reaches the
// controller only through the device controller's pass-throughs.

#include "device/KxDeviceDealer.h"
#include "records/AudioMixerRecords.h"
#include "tasks/PluginTaskCommand.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>

#include <functional>

class Zd77Dealer final : public KxDeviceDealer
{
public:
    Zd77Dealer();
    ~Zd77Dealer() = default;

    void setup(IDeviceDealerHub* hub, DeviceController* deviceController) override;
    void clean() override;
    bool initPluginCategory() override;
    void initDeviceInterface(AudioMixerData& mixerData) override;
    QVariant getSettingPageData() const override;
    bool getFirstRun() const override;
    void executeTutorial() override;
    bool eventProcessed(int eventId, const QVariant& data, AudioMixerData& mixerData) override;
    void refreshWhenPackageInstalled() override;

    void initAudioFormat();
    void initZD77Driver();
    void macOSInitZD77Driver();

    void ZD77KnobLineOutSourceChanged(const QVariant& data, AudioMixerData& mixerData);
    void ZD77KnobMicSourceChanged(const QVariant& data, AudioMixerData& mixerData);
    void ZD77KnobHeadphoneVolumeChanged(const QVariant& data, AudioMixerData& mixerData);
    void ZD77KnobLineOutVolumeChanged(const QVariant& data, AudioMixerData& mixerData);
    void ZD77MixerPeakChanged(const QVariant& data, AudioMixerData& mixerData);

    // Knob mixer control. Events 263 and 264 arrive through the routed
    // knobClicked and knobTurned; ZD77KnobClicked keeps the click in the
    // record unless it is a replay (the last argument).
    void knobClicked(const QVariant& data, AudioMixerData& mixerData) override;
    void knobTurned(const QVariant& data, AudioMixerData& mixerData) override;
    void initKnob(AudioMixerData& mixerData);
    void ZD77KnobClicked(const QVariant& data, AudioMixerData& mixerData, bool replay);
    void ZD77KnobTurned(const QVariant& data, const AudioMixerData& mixerData);
    void ZD77KnobChangeDeckAudioMuted(const QVariant& data, const AudioMixerData& mixerData);
    void ZD77KnobChangeDeckAudioVolume(const QVariant& data, const AudioMixerData& mixerData);
    void ZD77KnobChangeAudioMuted(const QVariant& data, AudioMixerData& mixerData);
    void ZD77KnobChangeAudioVolume(const QVariant& data, AudioMixerData& mixerData);
    void ZD77KnobChangeMicMonitor(const QVariant& data, AudioMixerData& mixerData);
    void ZD77KnobCancelAudioMutedByVolume(const QVariant& data, AudioMixerData& mixerData);
    // Sends the mute flags of the mixes in use, as the mixer page holds them,
    // to the device in one command.
    void ZD77PluginMuting(const AudioMixerData& mixerData);

    // Function keys, touch panel and lights. Event 321 arrives through the
    // routed ledChanged.
    void ledChanged(const QVariant& data, AudioMixerData& mixerData) override;
    void ZD77FunctionKeyPressed(const QVariant& data);
    void ZD77FunctionKeyReleased(const QVariant& data);
    void ZD77FunctionKeyClicked(const QVariant& data);
    void ZD77ScreenPressed(const QVariant& data);
    void ZD77ScreenReleased(const QVariant& data);
    void ZD77ScreenTriggered(const QVariant& data);
    void ZD77ScreenGesture(const QVariant& data);
    void ZD77FunctionKeyLEDRender(const QVariant& data);
    void ZD77LEDChanged(const QVariant& data, const AudioMixerData& mixerData);
    void ZD77LEDInteractiveChanged(const QVariant& data);
    void ZD77LEDInteractiveOrderChanged(const QVariant& data);

    // Mixer mode and deck, and the delayed re-synchronisations. The requests
    // start a single-shot worker whose callback (argument: the hub) calls the
    // hub's routine; the hub hands the final step back to the GUI thread.
    void ZD77KnobChangeAudioMixerModeDeck(const QVariant& data, AudioMixerData& mixerData);
    void startKnobChangeAudioMixerModeDeckDeviceSyncWorkaround(AudioMixerData& mixerData);
    void ZD77KnobChangeAudioMixerModeDeckDeviceSync(const AudioMixerData& mixerData);
    void startZd77PluginMutingWorkaround(AudioMixerData& mixerData);
    // Replays the last knob click 2000 ms after the last arming.
    void startZd77PluginMuteOutOfSyncWorkaround(AudioMixerData& mixerData);
    static void deckSyncWorkaroundCallback(void* hub);
    static void pluginMutingWorkaroundCallback(void* hub);
    static void muteOutOfSyncWorkaroundCallback(void* hub);

private:
    enum class Output { LineOutSource, MicSource, HeadphoneVolume, LineOutVolume };
    void outputChanged(Output output, const QVariant& data, AudioMixerData& mixerData);
    void analytics(const QString& name, const QString& key, const QString& value);

    // Shared steps of the mixer handlers.
    void runTask(const QJsonObject& task);
    void ping(const QString& subject);
    void notify(const QString& method, const QJsonObject& params);
    void refreshRouting(AudioMixerData& mixerData);
    bool checkMixChannel(const char* where, int mix, int channel) const;
    bool checkRecord(const char* where, const AudioMixerData& mixerData, int mix, int channel) const;
    void notifyChannel(const AudioMixerData& mixerData, int mix, int channel, bool muted);
    void deckChanged(const char* where, bool mute, const QVariant& data, const AudioMixerData& mixerData);

    // Shared steps of the key, cell and light handlers.
    CommonSettingController* settingsStore() const;  // the member, else the process-wide store
    void runKeyTask(bool down, const QString& instanceId, const char* errorText);
    void functionKeyTask(bool down, const QVariant& data);
    void screenTask(bool down, const QVariant& data);
    bool cellOf(const QVariant& data, int& column, int& row) const;
    AudioMixer::PluginAudioMixerNode uiMixerNode(int mix) const;  // empty without a UI facade

    PluginTaskCommand m_pluginTaskCommand;
};
