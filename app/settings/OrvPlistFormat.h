#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QSettings>
#include <QVariant>

// QSettings format that reads and writes XML property lists, laid out the
// way the macOS settings layer lays out a file-based settings object: one
// top-level dictionary whose keys are the full setting keys with the group
// separator written as "." (a "." inside a key name is written as U+00B7).
//
// Types: QString <string> (a leading "@" is doubled), int/long long/unsigned
// <integer>, double/float <real>, bool <true/>/<false/>, QDateTime <date>
// (UTC, whole seconds, years 1 to 9999; a date outside them is written as an
// empty string and refused when read), QByteArray <data>, QStringList/QVariantList <array>,
// QVariantMap/QVariantHash <dict>. An invalid variant is the string
// "@Invalid()". Arrays whose elements are all strings read back as
// QStringList.
//
// A file that is not a well-formed property list is never overwritten: the
// reader moves it aside (see quarantinedName) and the settings object starts
// empty with status FormatError. When it cannot be moved aside, the writer
// refuses to replace it (the settings object then reports AccessError).
class OrvPlistFormat
{
public:
    // The registered format; registration happens once per process.
    static QSettings::Format format();
    // The name to give a QSettings object of this format for the file at
    // path: path itself, or an empty name (nothing read, nothing written,
    // with a critical line) when a fifo, a device, a socket or a file too
    // large stands there (OrvRegularFile::pathForSettings); what stands
    // there is left as it is.
    static QString settingsPath(const QString& path);

    // Pure conversions, usable without QSettings.
    static bool parse(const QByteArray& xml, QSettings::SettingsMap& out, QString* error = nullptr);
    static QByteArray serialize(const QSettings::SettingsMap& map);

    // Name given to an unreadable file when it is moved aside:
    // "<file>.unreadable-<yyyyMMddhhmmsszzz>" of `at` (default: now), with
    // "-1", "-2", ... appended while that name is taken.
    static QString quarantinedName(const QString& fileName, const QDateTime& at = QDateTime());
    // Moves the unreadable file `name` aside under such a name (in `aside`);
    // false when it stays where it is.
    static bool moveAside(const QString& name, QString* aside);
};
