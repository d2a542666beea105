#pragma once
// Maps a control's raw integer values to decibels and to scalar positions
// (0…1): raw to dB linearly over one range, and to a scalar through the
// 2-over-1 power curve (scalar = position²) when the range spans more than
// 30 dB, linearly otherwise. Inputs are clamped to the range; conversions to
// raw take the nearest integer.

#include "CoreAudioTypes.h"

class ORV_CA_EXPORT CAVolumeCurve
{
public:
    CAVolumeCurve() = default;

    // The range of raw values and the decibels at its two ends (replaces an earlier range).
    void AddRange(int32_t minRaw, int32_t maxRaw, Float32 minDB, Float32 maxDB);
    void ResetRange();
    bool HasRange() const { return mHasRange; }

    int32_t GetMinimumRaw() const { return mMinRaw; }
    int32_t GetMaximumRaw() const { return mMaxRaw; }
    Float32 GetMinimumDB() const { return mMinDB; }
    Float32 GetMaximumDB() const { return mMaxDB; }

    Float32 ConvertRawToDB(int32_t raw) const;
    int32_t ConvertDBToRaw(Float32 dB) const;
    Float32 ConvertRawToScalar(int32_t raw) const;
    int32_t ConvertScalarToRaw(Float32 scalar) const;
    Float32 ConvertDBToScalar(Float32 dB) const { return ConvertRawToScalar(ConvertDBToRaw(dB)); }
    Float32 ConvertScalarToDB(Float32 scalar) const { return ConvertRawToDB(ConvertScalarToRaw(scalar)); }

private:
    bool UsesPowerCurve() const { return (mMaxDB - mMinDB) > 30.0f; }
    int32_t ClampRaw(int32_t raw) const;

    bool mHasRange = false;
    int32_t mMinRaw = 0;
    int32_t mMaxRaw = 0;
    Float32 mMinDB = 0;
    Float32 mMaxDB = 0;
};
