#pragma once

// Microphone effect parameter records of the device core library: plain
// values, fields in the library's declaration order, initial values as the
// library starts from. The application stores them per profile in the
// common settings file.
//
// This header mirrors the core library's records field for field so that the
// settings store can be built and tested before the library is linked; when
// the library's own header is available, this file is the one place to
// switch to it (replace the definitions below with an include of it).

namespace KxEffect {

struct Echo
{
    double time = 45.0;
    int delay = 272;
    int gain = -12;
    int dryGain = -6;
};

struct Reverb
{
    double time = 11.3;
    double roomSize = 23.13;
    double damp = 0.5;
    double mode = 0.5;
    double diffusion = 0.5;
    double density = 0.0;
    int gain = 0;
    int wetGain = 0;
};

struct NoiseGate
{
    double openThreshold = -96.0;
    double closeThreshold = -96.0;
    int attackTime = 0;
    int attackDebonce = 0;
    int holdTime = 0;
    int releaseTime = 0;
    double wetRatio = 0.0;
};

struct DynamicRangeCompression
{
    double threshold = 0.0;
    double ratio = 0.0;
    int attackTime = 0;
    int releaseTime = 0;
};

struct Equalizer
{
    enum BAND { BAND_0 = 0, BAND_1, BAND_2, BAND_3, BAND_4, BAND_5, BAND_6, BAND_7 };

    int type = 0;
    int frequency = 10;
    int gain = 0;
    double q = 0.7;
};

} // namespace KxEffect
