/*
 * Opens nothing: each request is appended to one list shared by the whole process, logged and
 * answered with false, and callers can read or clear that list.
 */
#include "OrvSettingsPanes.h"

#include <QtCore/QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcPanes, "orv.platform.panes")

QList<OrvSettingsPanes::Pane>& recorded()
{
    static QList<OrvSettingsPanes::Pane> list;
    return list;
}
} // namespace

QString OrvSettingsPanes::toString(Pane pane)
{
    switch (pane) {
    case StartupApplications: return QStringLiteral("StartupApplications");
    case PrivacyAccessibility: return QStringLiteral("PrivacyAccessibility");
    case PrivacyMicrophone: return QStringLiteral("PrivacyMicrophone");
    case PrivacyCamera: return QStringLiteral("PrivacyCamera");
    case PrivacyScreenCapture: return QStringLiteral("PrivacyScreenCapture");
    case SecurityGeneral: return QStringLiteral("SecurityGeneral");
    case LoginItemsExtensions: return QStringLiteral("LoginItemsExtensions");
    }
    // Reached only by a number cast to Pane that matches no enumerator.
    return QStringLiteral("Unknown");
}

bool OrvSettingsPanes::open(Pane pane)
{
    // Recorded before the refusal, with repeats kept: asking twice for one pane gives two entries.
    recorded().append(pane);
    qCInfo(lcPanes).noquote() << "settings pane" << toString(pane) << "unavailable on this system";
    return false;
}

QList<OrvSettingsPanes::Pane> OrvSettingsPanes::requests()
{
    // Returned by value, so a later clear leaves the caller's list unchanged.
    return recorded();
}

void OrvSettingsPanes::clearRequests()
{
    recorded().clear();
}
