#pragma once
// Opens an address (a web page, a file, an application) with the desktop's
// handler for it: xdg-open, started detached with the address as its one
// argument and never through a shell, so no character of the address can
// change what runs. The plug-ins' one way to open an address.

#include <QtCore/QString>

class QUrl;

class OrvDesktopOpener
{
public:
    // True when the opener started; false, logged, when it could not (no
    // xdg-open on the PATH, an empty address). What the handler then does
    // is not reported back.
    static bool openUrl(const QUrl& url);
};
