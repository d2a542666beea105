#pragma once
// The mixer dashboard's shared enumerations: what a volume knob shows and
// which output mix an output knob stands for. The dashboard views complete
// this header with their own declarations.

namespace OrvMixerDashboard {

// What a mixer volume knob shows.
enum Type : int {
    VOLUME = 0, // the input's volume
    PEAK = 1,   // the input's peak level
};

// The output mix of an output knob.
enum Mask : int {
    MASTER = 0,
    CREATOR = 1,
    AUDIENCE = 2,
};

} // namespace OrvMixerDashboard
