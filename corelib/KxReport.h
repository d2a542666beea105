#pragma once
// Small helpers for building 64-byte feature reports.

#include "KxCoreCommon.h"

#include <cmath>
#include <initializer_list>
#include <limits>

namespace KxSdk::Report {

// A report whose first bytes are `bytes`; the rest is 0.
inline FeatureData make(std::initializer_list<int> bytes)
{
    FeatureData f{};
    int i = 0;
    for (int b : bytes)
        f[size_t(i++)] = quint8(b);
    return f;
}

// Truncation toward zero that never leaves the range of qint64 (NaN gives 0).
inline qint64 trunc64(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (v <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return qint64(v);
}

inline void put16(FeatureData& f, int at, qint64 v)
{
    f[size_t(at)] = quint8(v & 0xFF);
    f[size_t(at + 1)] = quint8((v >> 8) & 0xFF);
}

inline void put32(FeatureData& f, int at, qint64 v)
{
    for (int i = 0; i < 4; ++i)
        f[size_t(at + i)] = quint8((v >> (8 * i)) & 0xFF);
}

} // namespace KxSdk::Report
