#pragma once
// Reads the stored package list ("WidgetList.json") into store records: one
// record per package key, in the order of its first occurrence, with the
// offers of one package for several platforms merged.

#include "plugins/packages/WidgetStoreItem.h"

#include <QtCore/QList>
#include <QtCore/QString>

class WidgetStoreDataLoader
{
public:
    // The records of the list file at `path`; empty when the file is
    // missing, unreadable, not JSON or has no "packages".
    QList<WidgetStore::ItemMajorData> getList(const QString& path);
    // The file's text with every run of white space made one blank and the
    // ends stripped; empty when it cannot be read.
    QString getContent(const QString& path);
    // Gives the two fixed packages platform 3 and merges the records of one
    // package key into the position of its first occurrence.
    void platformPostProcess(QList<WidgetStore::ItemMajorData>& list);
};
