#pragma once
// Opens a pane of the operating system's settings. Linux desktops share no
// common settings application, so on Linux every pane is reported unavailable
// with one log line. Every request is recorded, in order, so callers' tests
// can read what was asked.
//
// GUI thread only.

#include <QtCore/QList>
#include <QtCore/QString>

class OrvSettingsPanes
{
public:
    enum Pane
    {
        StartupApplications, // the applications started at log-in
        // The privacy panes that grant a permission.
        PrivacyAccessibility,
        PrivacyMicrophone,
        PrivacyCamera,
        PrivacyScreenCapture,
        // Where the user allows the audio driver extension: the General tab
        // of the security pane, and on newer systems the login items and
        // extensions pane.
        SecurityGeneral,
        LoginItemsExtensions,
    };

    static QString toString(Pane pane);

    // True when the pane was opened; false when the facility is unavailable.
    static bool open(Pane pane);

    // Every pane asked for since the start or the last clear.
    static QList<Pane> requests();
    static void clearRequests();
};
