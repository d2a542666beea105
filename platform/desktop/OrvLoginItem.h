#pragma once
// The login item: an XDG autostart entry "<id>.desktop" in the autostart
// folder of the XDG configuration folder, which starts the application with
// "--run-from-launchd" at every login.

#include <QtCore/QString>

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
};
