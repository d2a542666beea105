#pragma once
// The names of a handler table (a map or a list of name and handler pairs),
// in the table's order, for the accessors that list what a table serves.

#include <QtCore/QString>
#include <QtCore/QStringList>

template <typename Table>
QStringList tableNames(const Table& table)
{
    QStringList names;
    for (const auto& entry : table)
        names.append(entry.first);
    return names;
}
