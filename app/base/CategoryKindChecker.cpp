/*
 * Answers every question by comparing the id with fixed texts and keeps no state. An empty or
 * unknown id gets false throughout. No id is listed twice, so at most one check is true for a
 * given id.
 */
#include "base/CategoryKindChecker.h"

bool CategoryKindChecker::isYoutubeKind(const QString& id)
{
    return id == QLatin1String("com.orvane.youtube");
}

bool CategoryKindChecker::isTwitchKind(const QString& id)
{
    return id == QLatin1String("com.orvane.twitch");
}

bool CategoryKindChecker::isSpotifyKind(const QString& id)
{
    return id == QLatin1String("com.orvane.spotify");
}

bool CategoryKindChecker::isOBSKind(const QString& id)
{
    return id == QLatin1String("com.orvane.obsStudio");
}

bool CategoryKindChecker::isSLOBSKind(const QString& id)
{
    return id == QLatin1String("com.orvane.slobs");
}

// Two different ids count as this kind.
bool CategoryKindChecker::isGroupKind(const QString& id)
{
    return id == QLatin1String("com.orvane.system.group") || id == QLatin1String("com.orvane.system.multiaction");
}

bool CategoryKindChecker::isEcoSystemStr4Kind(const QString& id)
{
    return id == QLatin1String("com.orvane.strimora");
}

bool CategoryKindChecker::isEcoSystemOptivoKind(const QString& id)
{
    return id == QLatin1String("com.orvane.optivo");
}

// This longer id does not also pass isEcoSystemOptivoKind().
bool CategoryKindChecker::isEcoSystemOptivoArV2Kind(const QString& id)
{
    return id == QLatin1String("com.orvane.package.optivo.ar.v2");
}

bool CategoryKindChecker::isEcoSystemAureloKind(const QString&)
{
    // No id is of this kind, so the argument is not even read.
    return false;
}
