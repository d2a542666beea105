#pragma once
// The core library's value records that travel inside a QVariant in the
// device layer (device tasks, mixer events), declared once for every area.

#include "KxEffect.h"
#include "KxLedControl.h"
#include "KxTypes.h"

#include <QtCore/QMetaType>

Q_DECLARE_METATYPE(KxSdk::LedControl)
Q_DECLARE_METATYPE(KxEffect::Echo)
Q_DECLARE_METATYPE(KxEffect::Reverb)
Q_DECLARE_METATYPE(KxEffect::NoiseGate)
Q_DECLARE_METATYPE(KxEffect::DynamicRangeCompression)
Q_DECLARE_METATYPE(KxEffect::Equalizer)

namespace DeviceMetaTypes {

// Registers the records above, KxSdk::MixerLevel, BackgroundSetting and the
// press and swipe enumerations under their names, so the core's level signal
// reaches the GUI thread queued and the records travel in event payloads. Called by every device object; registering twice is harmless.
void registerDeviceRecords();

} // namespace DeviceMetaTypes
