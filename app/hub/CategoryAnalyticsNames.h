#pragma once
// The analytics names of the action categories: a process-wide table from a
// category id to the name usage reports know the action by, filled on first
// use and kept for the run.

#include <QtCore/QMap>
#include <QtCore/QString>

class CategoryAnalyticsNames
{
public:
    // The whole table (a copy), filling it on first use.
    static QMap<QString, QString> table();
    // The analytics name of a category; the id itself when the table has none.
    static QString lookup(const QString& categoryId);
};
