#pragma once
// The mixer dashboard's shared enumerations. Their values are fixed: they
// travel in the dashboard's settings, in the command server's mixer messages
// and in calls to the dashboard's views and the mixer volume knob. Values
// outside a list may arrive from outside (a mixer message, a stored payload);
// the users say how they treat them.

namespace OrvMixerDashboard {

// The mixer's mode: one output mix (MASTER), or the creator and the audience
// mix.
enum class Mode : int
{
    Basic = 0,
    Advanced = 1,
};

// What a mixer volume knob shows.
enum class Type : int
{
    Volume = 0, // the input's volume
    Peak = 1,   // the input's peak level
};

// A knob of the dashboard: the three outputs and the six input channels. An
// input's channel number is its value minus 3.
enum class Knob : int
{
    Master = 0,   // the output of the basic mode
    Creator = 1,  // the creator mix (mix 0)
    Audience = 2, // the audience mix (mix 1)
    Mic = 3,
    LineIn = 4,
    Console = 5,
    System = 6,
    Game = 7,
    Chat = 8,
};

// The output mix of an output cell.
enum class Mask : int
{
    Master = 0,
    Creator = 1,
    Audience = 2,
};

} // namespace OrvMixerDashboard
