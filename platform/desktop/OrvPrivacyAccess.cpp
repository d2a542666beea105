#include "OrvPrivacyAccess.h"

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
    QStringList opened;
};

PrivacyState& privacy()
{
    static PrivacyState s;
    return s;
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
    PrivacyState& s = privacy();
    QMutexLocker locker(&s.lock);
    s.opened << url;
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
    PrivacyState& s = privacy();
    QMutexLocker locker(&s.lock);
    return s.opened;
}

void OrvPrivacyAccess::clearOpenedPages()
{
    PrivacyState& s = privacy();
    QMutexLocker locker(&s.lock);
    s.opened.clear();
}
