#include "device/DeviceMetaTypes.h"

#include "records/RecordMetaTypes.h"

void DeviceMetaTypes::registerDeviceRecords()
{
    RecordMetaTypes::registerRecords<KxSdk::MixerLevel, KxSdk::LedControl, KxEffect::Echo, KxEffect::Reverb,
                                     KxEffect::NoiseGate, KxEffect::DynamicRangeCompression,
                                     KxEffect::Equalizer>();
}
