#pragma once
// Control characters in text a program takes from outside (a file, the
// environment, a device), for the tests of what the program prints: a table
// of the characters with the spelling its one-line messages give each, and
// the check that an output line holds none of them.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtTest/QTest>

#include <algorithm>

namespace ControlCharacters {

// The columns "control" (the character, or a sequence that starts with one)
// and "escaped" (how a message spells it), a row each.
inline void addRows()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("line feed") << QStringLiteral("\n") << "\\n";
    QTest::newRow("carriage return") << QStringLiteral("\r") << "\\r";
    QTest::newRow("escape") << QStringLiteral("\x1b[2K") << "\\x1B[2K";
    QTest::newRow("tab") << QStringLiteral("\t") << "\\t";
    QTest::newRow("DEL") << QStringLiteral("\x7f") << "\\x7F";
}

// Whether a line of output (without its line feed) holds no C0 control
// character and no DEL.
inline bool noneIn(const QByteArray& line)
{
    return std::none_of(line.cbegin(), line.cend(), [](char c) { return uchar(c) < 0x20 || uchar(c) == 0x7f; });
}

} // namespace ControlCharacters
