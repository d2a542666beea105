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

    // Opens an existing file or folder. A ".desktop" entry that lies in one
    // of the applications folders (QStandardPaths::ApplicationsLocation) is
    // started from its Exec line, as a program and its argument list,
    // detached; an entry that is Hidden, whose TryExec is not found or whose
    // Exec line cannot be parsed is not started (logged). Any other path,
    // a ".desktop" file elsewhere or a program included, goes to xdg-open as
    // its one argument, so that the desktop opens it by its type and never
    // runs it. A missing or empty path does nothing. True when something
    // was started.
    static bool openPath(const QString& path);
};
