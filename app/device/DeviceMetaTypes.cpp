/*
 * Passes the value types that device code moves through QVariant and queued signals to the shared
 * registration template in one call, so a device object needs no list of its own.
 */
#include "device/DeviceMetaTypes.h"

#include "device/BackgroundSetting.h"
#include "device/ClickableButton.h"
#include "device/LedSetting.h"
#include "device/Screen.h"
#include "records/RecordMetaTypes.h"

void DeviceMetaTypes::registerDeviceRecords()
{
    RecordMetaTypes::registerRecords<KxSdk::MixerLevel, KxSdk::LedControl, KxEffect::Echo, KxEffect::Reverb,
                                     KxEffect::NoiseGate, KxEffect::DynamicRangeCompression,
                                     KxEffect::Equalizer, BackgroundSetting, LedSetting, ClickableButton::Event,
                                     Screen::EVENT>();
}
