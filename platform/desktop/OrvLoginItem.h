#pragma once
// The login item: an XDG autostart entry "<id>.desktop" in the autostart
// folder of the XDG configuration folder, which starts the application with
// "--run-from-launchd" at every login.

#include <QtCore/QStandardPaths>
#include <QtCore/QString>

#include <sys/types.h>

class OrvLoginItem
{
public:
    static constexpr const char* kLaunchArgument = "--run-from-launchd";

    // Writes (enabled) or removes (disabled) the entry of `identifier` that
    // starts `program` (the running executable when empty). An identifier that
    // is not a plain name (letters, digits, '.', '-', '_') is refused. False
    // when the entry could not be written or removed; the failure is logged.
    static bool setLoginItemEnabled(const QString& identifier, bool enabled, const QString& program = QString());

    // The entry's path, empty for an identifier that is refused.
    static QString entryPath(const QString& identifier);
    // The Exec value that starts `program` with the launch argument, quoted
    // and escaped as desktop entries require.
    static QString execLine(const QString& program);
    // The whole entry that starts `program`.
    static QByteArray entryText(const QString& program);

    // The routine that writes the program's desktop entries (this one and the
    // URL scheme's, OrvSchemeHandler): `bytes` as the file `path` below
    // `anchor`, the missing folders on the way made, no link on the way or
    // in place of the file followed, the file replaced whole by a rename (a
    // file that already holds `bytes` is left as it is). The folders it made
    // go again when the write fails. The file gets `mode`.
    static bool writeEntry(const QString& anchor, const QString& path, const QByteArray& bytes, QString* error,
                           mode_t mode = 0644);
    // The XDG folder `location` as the system opens its name (the variable
    // may spell it with a link and ".."), never the one its letters spell.
    static QString openedLocation(QStandardPaths::StandardLocation location);
    // The folder the way to `entry`, a path in the XDG folder `location`
    // (named by the environment's `variable`), is walked from: that folder
    // when the variable names it, else the home that holds it.
    static QString anchorOf(QStandardPaths::StandardLocation location, const char* variable, const QString& entry);
    // One argument of an Exec line: quoted when it holds a reserved
    // character, with '"', '`', '$' and '\' escaped inside the quotes; '%'
    // doubled.
    static QString quoteArgument(const QString& argument);
    // The string escapes of a desktop entry value.
    static QString escapeValue(const QString& value);
};
