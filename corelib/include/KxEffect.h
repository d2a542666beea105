#pragma once
// Parameter records of the microphone effect chain, in engineering units
// (decibels, milliseconds, ratios, hertz). The field names are also the keys
// under which the application stores the same values. A default-constructed
// record holds the value the device starts from (the compressor's two stages
// differ, so its record starts at zero).

#include <QtCore/QtGlobal>

namespace KxEffect {

struct Echo
{
    double time = 45.0;
    qint32 delay = 272;
    qint32 gain = -12;    // dB
    qint32 dryGain = -6;  // dB
};

struct Reverb
{
    double time = 11.3;
    double roomSize = 23.13;
    double damp = 0.5;
    double mode = 0.5;
    double diffusion = 0.5;
    double density = 0.0;
    qint32 gain = 0;     // dB
    qint32 wetGain = 0;  // dB
};

struct NoiseGate
{
    double openThreshold = -96.0;   // dB
    double closeThreshold = -96.0;  // dB
    qint32 attackTime = 0;
    qint32 attackDebonce = 0;
    qint32 holdTime = 0;
    qint32 releaseTime = 0;
    double wetRatio = 0.0;
};

struct DynamicRangeCompression
{
    double threshold = 0.0;  // dB
    double ratio = 0.0;
    qint32 attackTime = 0;
    qint32 releaseTime = 0;
};

struct Equalizer
{
    enum BAND : qint32 { BAND_0 = 0, BAND_1, BAND_2, BAND_3, BAND_4, BAND_5, BAND_6, BAND_7 };
    // 0 bypass, 1 low-pass, 2 high-pass, 3 band-pass, 4 low shelf, 5 high shelf, 6 peak, 7 notch
    qint32 type = 0;
    qint32 frequency = 10;  // Hz
    qint32 gain = 0;        // dB
    double q = 0.7;
};

} // namespace KxEffect
