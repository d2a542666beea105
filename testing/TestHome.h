#pragma once
// Gives the test process a home folder of its own (the XDG folders default to
// places under it, TMPDIR lies inside it, and with no runtime folder the
// program's lock and mailbox live in TMPDIR) and turns on QStandardPaths test
// mode, so parallel tests never share settings, logs or data folders and
// nothing under the user's real home is read or written.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

// Uses `home` (which must outlive the test); true when the application's data
// folder now lies under it.
inline bool useTemporaryHome(const QTemporaryDir& home)
{
    if (!home.isValid())
        return false;
    const QByteArray root = QFile::encodeName(home.path());
    qputenv("HOME", root);
    QDir().mkpath(home.path() + QStringLiteral("/tmp"));
    qputenv("TMPDIR", root + "/tmp");
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CACHE_HOME");
    // The user's folder of the program's lock, mailbox and sockets then lies
    // in TMPDIR too (a child given a TMPDIR of its own gets its own).
    qunsetenv("XDG_RUNTIME_DIR");
    QStandardPaths::setTestModeEnabled(true);
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).startsWith(home.path());
}

// The same with a folder that lives as long as the process.
inline void useTemporaryHome()
{
    static QTemporaryDir home;
    useTemporaryHome(home);
}
