#pragma once
// The handler of the program's URL scheme on the desktop: an application
// entry of the program's own in the user's applications folder
// ($XDG_DATA_HOME/applications), which starts the program with the link as
// its argument ("%u"), and the scheme's default in the user's mimeapps.list
// ($XDG_CONFIG_HOME/mimeapps.list, group [Default Applications]) naming that
// entry. Both are written as the login item is (OrvLoginItem::writeEntry): no
// link on the way followed, each file replaced whole. Every other line of
// mimeapps.list stays as it was.

#include <QtCore/QByteArray>
#include <QtCore/QString>

class OrvSchemeHandler
{
public:
    static constexpr const char* kScheme = "corvalen";
    static constexpr const char* kEntryName = "com.orvane.Corvalen.desktop";
    // The link beside the program, a name without a blank, that the entry
    // starts it by where it leads to the program.
    static constexpr const char* kLauncherName = "orvane-corvalen";

    // "x-scheme-handler/corvalen".
    static QByteArray mimeType();
    // The entry's path and mimeapps.list's path; empty when the system names
    // no folder for them.
    static QString entryPath();
    static QString mimeAppsPath();

    // The Exec value that starts `program` with the link: the program's path
    // (quoted when it holds a reserved character) and "%u" as an argument of
    // its own, as every launcher expands it.
    static QString execLine(const QString& program);
    // The path the entry starts `program` by: the link kLauncherName beside
    // it when that link leads to `program` itself (the same file, by its
    // canonical path) and its own path needs no quoting; else `program`.
    // xdg-open's generic launcher runs the Exec line's first blank-separated
    // word as it is, so only a path without blanks or quotes works with it.
    static QString launcherPath(const QString& program);
    // The whole entry; `icon` is left out when empty.
    static QByteArray entryText(const QString& program, const QString& icon);

    // mimeapps.list's text with the scheme's default set to the entry
    // (`set`: the entry first in the scheme's line of [Default Applications],
    // the group or the line added where missing) or the entry taken out of
    // that line (the line goes when it names nothing else). Every other line
    // is kept as it is.
    static QByteArray withDefault(const QByteArray& mimeApps, bool set);

    // Puts down (or keeps current) the entry that starts `program` (the
    // running executable when empty), by its launcherPath, with `icon` (none when empty, or when
    // no file is there), and makes it the scheme's default. Files already
    // as they should be are not written again. False when one could not be
    // written; the failure is logged.
    static bool registerHandler(const QString& program = QString(), const QString& icon = QString());
};
