#pragma once
// Starts a downloaded installer of one of the maker's companion applications
// with elevated rights, after checking that it is signed by the expected
// publisher. The start is described by a program and an argument list, never
// a shell string: the installer's path travels inside a single-quoted
// PowerShell literal, so no character of the file name can end it.
//
// This desktop has no such installer and no signature check: every request is
// refused with one log line, and the request is recorded (requests()) so the
// caller's side can be checked.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

class OrvInstallerLaunch
{
public:
    struct Request
    {
        QString installerPath;
        QString expectedPublisher;
        QString program;            // what would be started
        QString workingDirectory;
        QStringList arguments;
    };

    // True when the installer was verified and started.
    static bool launchElevated(const QString& installerPath, const QString& expectedPublisher);

    // The request launchElevated() would start for the installer.
    static Request describe(const QString& installerPath, const QString& expectedPublisher);
    // `text` as a single-quoted PowerShell literal (quotes doubled).
    static QString powerShellLiteral(const QString& text);

    // The requests made so far in this process (oldest first).
    static QList<Request> requests();
    static void clearRequests();
};
