#pragma once

#include <QString>

// Tells from a category id which outside service or kind of action it stands
// for. Every check compares the whole id, case-sensitively.
class CategoryKindChecker
{
public:
    static bool isYoutubeKind(const QString& categoryId);
    static bool isTwitchKind(const QString& categoryId);
    static bool isSpotifyKind(const QString& categoryId);
    static bool isOBSKind(const QString& categoryId);
    static bool isSLOBSKind(const QString& categoryId);
    static bool isGroupKind(const QString& categoryId);
    static bool isEcoSystemStr4Kind(const QString& categoryId);
    static bool isEcoSystemOptivoKind(const QString& categoryId);
    static bool isEcoSystemOptivoArV2Kind(const QString& categoryId);
    static bool isEcoSystemAureloKind(const QString& categoryId);
};
