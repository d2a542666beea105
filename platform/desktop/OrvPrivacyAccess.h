#pragma once
// Privacy permissions of the desktop session (microphone, camera, screen
// capture, accessibility) and the settings panes that grant them. A Linux
// desktop asks no such questions: every check answers authorised and trusted.
// Tests set refusals and later grants, and read the pane addresses that were
// asked for; no pane is opened on Linux (the addresses name the other
// platform's panes), the request is logged and recorded.

#include <QtCore/QString>
#include <QtCore/QStringList>

class OrvPrivacyAccess
{
public:
    // Authorisation status of a capture device.
    enum Status : int
    {
        NotDetermined = 0,
        Restricted = 1,
        Denied = 2,
        Authorized = 3,
    };
    enum PreferenceCategory : int
    {
        Accessibility = 0,
        Microphone = 1,
        Camera = 2,
        ScreenCapture = 3,
    };

    static int canAccessAudioDevice();
    static int canAccessVideoDevice();
    static bool canCaptureScreen();
    static bool isProcessTrusted();

    // The pane address of a category; empty for any other value.
    static QString preferencePageUrl(int category);
    // Asks the settings pane of a category to open; any other value does
    // nothing. True when a pane was asked for.
    static bool openPreferencePage(int category);

    // Test answers: they replace the session's answers until reset.
    static void setAudioStatus(int status);
    static void setVideoStatus(int status);
    static void setScreenCapture(bool allowed);
    static void setProcessTrusted(bool trusted);
    static void resetAnswers();
    // Pane addresses asked for, oldest first.
    static QStringList openedPages();
    static void clearOpenedPages();
};
