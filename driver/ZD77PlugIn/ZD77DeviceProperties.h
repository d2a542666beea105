#pragma once
// The plug-in's own property of its devices, as its clients ask for it (it
// is listed in the device's custom property list).
//
// Dry spells ('zdry', global scope): the driver's count of the stretches of
// this process's stream that went without their audio. For an output, the
// driver sent the controller silence because the frames were not there in
// time (the plug-in had not written them yet, or the driver moved its place
// in the ring); for an input, the controller's frames were written over
// before the process read them, or it read frames the driver never wrote. A
// CFNumber (64-bit), retained for the caller; the count grows over the life
// of the process's connection to the driver and stays 0 with a driver that
// keeps none.

#include "CoreAudioTypes.h"

namespace ZD77DeviceProperties {
constexpr AudioObjectPropertySelector kDrySpells = CAFourCC("zdry");
// The custom property list and its entries.
constexpr AudioObjectPropertySelector kCustomPropertyInfoList = CAFourCC("cust");
constexpr uint32_t kCustomPropertyDataTypeNone = 0;
constexpr uint32_t kCustomPropertyDataTypePropertyList = CAFourCC("plst");
struct CustomPropertyInfo
{
    AudioObjectPropertySelector mSelector;
    uint32_t mPropertyDataType;
    uint32_t mQualifierDataType;
};
} // namespace ZD77DeviceProperties
