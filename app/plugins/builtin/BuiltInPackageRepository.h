#pragma once
// The list of built-in packages, keyed by category id (case-sensitive).
//
// Which packages exist, their order and their data come from the default list
// in the resources (":/Resources/builtInPluginCategory.json"); the stored list
// "package.repo" in the dlls folder carries each package's on/off state across
// starts (for packages whose library presence has not changed) and is
// rewritten, as one compact JSON array in the default order, by save() and by
// every remove, update or enable of a known package.
//
// Constructing the repository reads both lists (writing the stored list first
// when there is none). Not copyable; no lock: the owner's thread only.

#include "plugins/builtin/BuiltInSystemPrivate.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>

class BuiltInPackageRepository
{
public:
    BuiltInPackageRepository();
    ~BuiltInPackageRepository(); // writes nothing
    BuiltInPackageRepository(const BuiltInPackageRepository&) = delete;
    BuiltInPackageRepository& operator=(const BuiltInPackageRepository&) = delete;

    // Writes the stored list. A failed write is logged and leaves the previous
    // file whole.
    void save();
    // Applies the stored list's on/off states onto the current records.
    void load();

    // Copies of the records in the default list's order.
    QList<BuiltInSystemPrivate::PackageInfo> list() const;
    // Adds or replaces a record in memory; it is neither listed nor stored
    // unless its category is in the default list.
    void insert(BuiltInSystemPrivate::PackageInfo record);
    // A known package is switched off and loses its actions; the list is saved.
    void remove(const QString& category);
    // A known package takes the record's title, icon, enabled flag, library
    // version code and name, dependency minimum version and actions; the list
    // is saved.
    void update(BuiltInSystemPrivate::PackageInfo record);
    // A copy of the record; a default record (empty category) when unknown.
    BuiltInSystemPrivate::PackageInfo query(const QString& category) const;
    bool contains(const QString& category) const;
    // A known package is switched on or off; the list is saved.
    void enable(const QString& category, bool on);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
