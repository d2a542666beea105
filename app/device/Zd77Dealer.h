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
    // Turns a category query result into the action catalogue of a model.
    // The parser lives with the profile results, above this area; the
    // profile set-up registers it. Without one the catalogue is not refreshed.
    using CategoryParser = std::function<QList<AudioMixer::PluginHotKeyNode>(
        KxDeviceType, QJsonObject&, CommonSettingController*)>;
    static void setCategoryParser(CategoryParser parser);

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

private:
    enum class Output { LineOutSource, MicSource, HeadphoneVolume, LineOutVolume };
    void outputChanged(Output output, const QVariant& data, AudioMixerData& mixerData);
    void analytics(const QString& name, const QString& key, const QString& value);

    PluginTaskCommand m_pluginTaskCommand;
};
