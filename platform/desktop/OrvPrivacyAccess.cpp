#include "OrvPrivacyAccess.h"

#include "OrvSettingsPanes.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QMutex>

namespace {

Q_LOGGING_CATEGORY(lcPrivacy, "orv.platform.privacy")

struct PrivacyState
{
    QMutex lock; // guards the fields below
    int audio = OrvPrivacyAccess::Authorized;
    int video = OrvPrivacyAccess::Authorized;
    bool screen = true;
    bool trusted = true;
};

PrivacyState& privacy()
{
    static PrivacyState s;
    return s;
}

// The settings pane that grants a category's permission.
OrvSettingsPanes::Pane paneOf(int category)
{
    switch (category) {
    case OrvPrivacyAccess::Accessibility: return OrvSettingsPanes::PrivacyAccessibility;
    case OrvPrivacyAccess::Microphone: return OrvSettingsPanes::PrivacyMicrophone;
    case OrvPrivacyAccess::Camera: return OrvSettingsPanes::PrivacyCamera;
    default: return OrvSettingsPanes::PrivacyScreenCapture;
    }
}

} // namespace

int OrvPrivacyAccess::canAccessAudioDevice()
{
    PrivacyState& s = privacy();
    QMutexLocker locker(&s.lock);
    return s.audio;
}

int OrvPrivacyAccess::canAccessVideoDevice()
{
    PrivacyState& s = privacy();
    QMutexLocker locker(&s.lock);
    return s.video;
}

bool OrvPrivacyAccess::canCaptureScreen()
{
    PrivacyState& s = privacy();
    QMutexLocker locker(&s.lock);
    return s.screen;
}

bool OrvPrivacyAccess::isProcessTrusted()
{
    PrivacyState& s = privacy();
    QMutexLocker locker(&s.lock);
    qCDebug(lcPrivacy) << (s.trusted ? "Process Trusted" : "Process Untrusted");
    return s.trusted;
}

QString OrvPrivacyAccess::preferencePageUrl(int category)
{
    const char* pane = nullptr;
    switch (category) {
    case Accessibility: pane = "Privacy_Accessibility"; break;
    case Microphone: pane = "Privacy_Microphone"; break;
    case Camera: pane = "Privacy_Camera"; break;
    case ScreenCapture: pane = "Privacy_ScreenCapture"; break;
    default: return QString();
    }
    return QStringLiteral("x-apple.systempreferences:com.apple.preference.security?") + QLatin1String(pane);
}

bool OrvPrivacyAccess::openPreferencePage(int category)
{
    const QString url = preferencePageUrl(category);
    if (url.isEmpty())
        return false;
    if (category == Accessibility) {
        qCDebug(lcPrivacy) << "void KX_MAC_PRIVACY::openPreferencePage(PreferenceCategory)";
        qCDebug(lcPrivacy) << "Try to open privacy accessibility";
    }
    qCInfo(lcPrivacy) << "settings pane requested" << url;
    OrvSettingsPanes::open(paneOf(category));
    return true;
}

void OrvPrivacyAccess::setAudioStatus(int status)
{
    PrivacyState& s = privacy();
    QMutexLocker locker(&s.lock);
    s.audio = status;
}

void OrvPrivacyAccess::setVideoStatus(int status)
{
    PrivacyState& s = privacy();
    QMutexLocker locker(&s.lock);
    s.video = status;
}

void OrvPrivacyAccess::setScreenCapture(bool allowed)
{
    PrivacyState& s = privacy();
    QMutexLocker locker(&s.lock);
    s.screen = allowed;
}

void OrvPrivacyAccess::setProcessTrusted(bool trusted)
{
    PrivacyState& s = privacy();
    QMutexLocker locker(&s.lock);
    s.trusted = trusted;
}

void OrvPrivacyAccess::resetAnswers()
{
    PrivacyState& s = privacy();
    QMutexLocker locker(&s.lock);
    s.audio = Authorized;
    s.video = Authorized;
    s.screen = true;
    s.trusted = true;
}

QStringList OrvPrivacyAccess::openedPages()
{
    QStringList pages;
    for (const OrvSettingsPanes::Pane pane : OrvSettingsPanes::requests()) {
        for (int category = Accessibility; category <= ScreenCapture; ++category) {
            if (paneOf(category) == pane)
                pages << preferencePageUrl(category);
        }
    }
    return pages;
}

void OrvPrivacyAccess::clearOpenedPages()
{
    OrvSettingsPanes::clearRequests();
}
