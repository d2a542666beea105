#pragma once
// The parts of a desktop entry (a ".desktop" file, the Desktop Entry
// Specification) that starting an application needs: its [Desktop Entry]
// keys and the Exec line turned into a program and its arguments, without
// a shell.

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

class OrvDesktopEntry
{
public:
    // The keys of the [Desktop Entry] group of the file, values unescaped
    // (\s \n \t \r \\); localised keys ("Name[de]") are left out. False when
    // the file cannot be read or has no such group.
    static bool read(const QString& path, QMap<QString, QString>* keys);

    // A string value with its escapes resolved.
    static QString unescapeValue(const QString& value);

    // The program and arguments of an (unescaped) Exec value: arguments
    // split at spaces and tabs; a double-quoted argument keeps its spaces and
    // takes \" \` \$ \\ as escapes; field codes (%f %F %u %U %i %c %k and the
    // deprecated %d %D %n %N %v %m) are dropped, "%%" stays as "%". False,
    // with the reason, for a line that cannot be parsed: an unclosed quote,
    // a reserved character outside quotes, an unknown field code, no
    // program.
    static bool parseExec(const QString& exec, QStringList* argv, QString* error = nullptr);
};
