/*
 * Answers from the value a test has set, or else with the fixed one for Linux: a listing whose
 * tool did not run, or a null version. One mutex guards both values, so they may be set and read
 * from different threads.
 */
#include "OrvSystemTools.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex g_lock;
std::optional<OrvSystemTools::ExtensionListing> g_listing;
std::optional<QVersionNumber> g_version;

} // namespace

OrvSystemTools::ExtensionListing OrvSystemTools::listSystemExtensions(const QString&, int)
{
    QMutexLocker locker(&g_lock);
    if (g_listing)
        return *g_listing;
    return ExtensionListing{}; // Linux: no system extensions exist
}

QVersionNumber OrvSystemTools::macOSVersion()
{
    QMutexLocker locker(&g_lock);
    if (g_version)
        return *g_version;
    return QVersionNumber();
}

void OrvSystemTools::setExtensionListingForTest(std::optional<ExtensionListing> listing)
{
    QMutexLocker locker(&g_lock);
    g_listing = std::move(listing);
}

void OrvSystemTools::setMacOSVersionForTest(std::optional<QVersionNumber> version)
{
    QMutexLocker locker(&g_lock);
    g_version = std::move(version);
}
