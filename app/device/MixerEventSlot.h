#pragma once
// The slots of the mixer event list: the slot-list payload (records/OrvSlotList.h)
// of the level meters and of the mixer events between the mixer pages, the
// device interface and the ZD77 dealer. Readers take them with
// OrvSlotList::value, so a slot past the end of a shorter list reads as 0,
// false or an empty text.

namespace MixerEventSlot {

enum Slot : int {
    Channel = 1,         // int, channel 0..5
    Muted = 17,          // bool
    Volume = 18,         // int, percent 0..100
    Monitor = 19,        // bool
    Mix = 20,            // int, 0 or 1
    ProfileId = 21,      // QString, the mixer profile id
    Deck = 23,           // int: the selected deck, or the core mixer of a level report
    MixerMode = 26,      // int
    ResendVolumes = 27,  // bool
    Levels = 28,         // KxSdk::MixerLevel
    OutputLevel = 29,    // int
    FromDeviceKnob = 51, // bool: the device has already applied this knob turn
};

} // namespace MixerEventSlot
