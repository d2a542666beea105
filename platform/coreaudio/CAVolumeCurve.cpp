/*
 * Converts between raw control steps, decibels and scalars by way of a position from 0 to 1 within
 * the range. With raw 0 to 100 over -60 to 0 dB, raw 50 is position 0.5, which gives -30 dB and,
 * squared, scalar 0.25.
 */
#include "CAVolumeCurve.h"

#include <algorithm>
#include <cmath>

void CAVolumeCurve::AddRange(int32_t minRaw, int32_t maxRaw, Float32 minDB, Float32 maxDB)
{
    // Raw and dB ends are sorted separately, so the lowest raw value stands for the lowest dB
    // whatever the argument order.
    mMinRaw = std::min(minRaw, maxRaw);
    mMaxRaw = std::max(minRaw, maxRaw);
    mMinDB = std::min(minDB, maxDB);
    mMaxDB = std::max(minDB, maxDB);
    mHasRange = true;
}

void CAVolumeCurve::ResetRange()
{
    *this = CAVolumeCurve();
}

int32_t CAVolumeCurve::ClampRaw(int32_t raw) const
{
    return std::clamp(raw, mMinRaw, mMaxRaw);
}

Float32 CAVolumeCurve::ConvertRawToDB(int32_t raw) const
{
    // A range of a single raw value would divide by zero below.
    if (!mHasRange || mMaxRaw == mMinRaw)
        return mMinDB;
    const double position = double(ClampRaw(raw) - mMinRaw) / double(mMaxRaw - mMinRaw);
    return Float32(mMinDB + position * (mMaxDB - mMinDB));
}

int32_t CAVolumeCurve::ConvertDBToRaw(Float32 dB) const
{
    // NaN passes through clamp unchanged and has no integer to round to, so it is caught here.
    if (!mHasRange || mMaxDB == mMinDB || std::isnan(dB))
        return mMinRaw;
    const double clamped = std::clamp(double(dB), double(mMinDB), double(mMaxDB));
    const double position = (clamped - mMinDB) / double(mMaxDB - mMinDB);
    return ClampRaw(mMinRaw + int32_t(std::lround(position * (mMaxRaw - mMinRaw))));
}

Float32 CAVolumeCurve::ConvertRawToScalar(int32_t raw) const
{
    if (!mHasRange || mMaxRaw == mMinRaw)
        return 0;
    const double position = double(ClampRaw(raw) - mMinRaw) / double(mMaxRaw - mMinRaw);
    return Float32(UsesPowerCurve() ? position * position : position);
}

int32_t CAVolumeCurve::ConvertScalarToRaw(Float32 scalar) const
{
    if (!mHasRange || std::isnan(scalar))
        return mMinRaw;
    const double s = std::clamp(double(scalar), 0.0, 1.0);
    // The square root undoes the squaring in ConvertRawToScalar(): 0.25 gives position 0.5 again.
    const double position = UsesPowerCurve() ? std::sqrt(s) : s;
    return ClampRaw(mMinRaw + int32_t(std::lround(position * (mMaxRaw - mMinRaw))));
}
