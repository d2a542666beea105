#pragma once
// Starting a program with environment variables set to bytes that need not
// be UTF-8 (a folder name of any bytes, as a file system holds it): QProcess
// passes its environment as text, so a shell sets the variables from octal
// escapes and then runs the program in its place.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cctype>

namespace OrvTest {

// The arguments of /bin/sh that set `variables` and run `program` with
// `arguments` (the process's pid is then the program's).
inline QStringList withByteVariables(const QList<QPair<QByteArray, QByteArray>>& variables, const QString& program,
                                     const QStringList& arguments = {})
{
    QByteArray script;
    for (const auto& [name, value] : variables) {
        script += "export " + name + "=\"$(printf '";
        for (const char c : value) {
            const bool plain = (uchar(c) < 0x80 && std::isalnum(uchar(c))) || QByteArrayView("/ ._-").contains(c);
            script += plain ? QByteArray(1, c) : '\\' + QByteArray::number(uchar(c), 8).rightJustified(3, '0');
        }
        script += "')\"; ";
    }
    script += "exec \"$0\" \"$@\"";
    return QStringList{QStringLiteral("-c"), QString::fromLatin1(script), program} + arguments;
}

} // namespace OrvTest
