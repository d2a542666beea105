#pragma once
// The driver's audio words: 24-bit samples in the low bits of 32-bit words,
// as the device's streams carry them; how the driver and the ALSA host read
// one as a signed value and clip a sum of several back into a word.

#include <algorithm>
#include <cstdint>

namespace ZD77Samples {

inline int32_t signExtend24(uint32_t w)
{
    return int32_t(w << 8) >> 8;
}

// A sum of samples clipped at full scale, as a word.
inline uint32_t clipped24(int64_t sum)
{
    return uint32_t(int32_t(std::clamp<int64_t>(sum, -0x800000, 0x7FFFFF)));
}

} // namespace ZD77Samples
