// Queries about the built-in packages: the package list combined with the
// libraries that are open. None of them changes the list.

#include "plugins/builtin/BuiltInPluginSystem.h"

#include "plugins/builtin/BuiltInPluginSystemImpl.h"

#include <QtCore/QJsonArray>

using BuiltInSystemPrivate::PackageInfo;
using BuiltInSystemPrivate::WidgetInfo;

namespace {

// Asks contains() first, so query() runs only for a listed category. The record stays as it was
// when the category is not listed, but is filled for a disabled package although the result is
// false; callers read it only after true.
bool presentAndEnabled(const BuiltInPackageRepository& repository, const QString& category, PackageInfo& record)
{
    if (!repository.contains(category))
        return false;
    record = repository.query(category);
    return record.enabled;
}

} // namespace

void BuiltInPluginSystem::installBuiltInPlugins(QJsonObject& list) const
{
    QJsonArray packages;
    const QList<PackageInfo> records = d->repository.list();
    for (const PackageInfo& record : records) {
        if (!record.enabled || record.subnode.isEmpty())
            continue;
        // A package that names a library is listed only while a loader for it is held; one without
        // a library needs none and passes.
        if (record.hasLibrary() && !d->loaderOf(record.category))
            continue;
        packages.append(BuiltInSystemPrivate::toJson(record));
    }
    // Inserted even when no package passed, so the caller finds an empty array under the key
    // rather than no key.
    list.insert(QStringLiteral("built_in"), packages);
}

QString BuiltInPluginSystem::getWidgetPackage(const QString& actionCategory) const
{
    const QList<PackageInfo> records = d->repository.list();
    for (const PackageInfo& record : records) {
        for (const WidgetInfo& widget : record.subnode) {
            // The first package that lists the action decides: if it is disabled, the answer is
            // empty at once and later packages are not searched.
            if (widget.category == actionCategory)
                return record.enabled ? record.category : QString();
        }
    }
    return QString();
}

QString BuiltInPluginSystem::getPackageVersion(const QString& category) const
{
    PackageInfo record;
    if (!presentAndEnabled(d->repository, category, record))
        return QString();
    const BuiltInRuntimeLoader* loader = d->loaderOf(category);
    // Empty also for an enabled package whose library is not open, since the version name comes
    // from the library and not from the package list.
    return loader ? loader->getVersionName() : QString();
}

bool BuiltInPluginSystem::isBuiltInPackage(const QString& category) const
{
    PackageInfo record;
    return presentAndEnabled(d->repository, category, record);
}

bool BuiltInPluginSystem::isLibrary(const QString& category) const
{
    PackageInfo record;
    return presentAndEnabled(d->repository, category, record) && record.hasLibrary();
}

bool BuiltInPluginSystem::isPackageCompatible(const QString& category) const
{
    PackageInfo record;
    if (!presentAndEnabled(d->repository, category, record))
        return false;
    const BuiltInRuntimeLoader* loader = record.hasLibrary() ? d->loaderOf(category) : nullptr;
    // Without a library, or with one that is not open, there is no version to compare and the
    // package counts as compatible. With minVersion 5, an open library of version 5 passes and one
    // of version 4 does not.
    return !loader || record.library.minVersion <= loader->getVersionCode();
}

bool BuiltInPluginSystem::canUpgradePackage(const QString& category, int versionCode) const
{
    PackageInfo record;
    if (!presentAndEnabled(d->repository, category, record) || !record.hasLibrary())
        return false;
    const BuiltInRuntimeLoader* loader = d->loaderOf(category);
    // Strictly lower, so the same version is no upgrade: with version 7 open, 8 gives true and 7
    // gives false.
    return loader && loader->getVersionCode() < versionCode;
}

QString BuiltInPluginSystem::getKxMinRequiredVersion(const QString& category) const
{
    if (!d->repository.contains(category))
        return QString();
    // The open library's own description goes before the stored record. A disabled package is
    // answered too, as only its presence in the list was checked.
    if (const BuiltInRuntimeLoader* loader = d->loaderOf(category))
        return loader->getPackageInfo().dependency.minVersion;
    return d->repository.query(category).dependency.minVersion;
}

QString BuiltInPluginSystem::getTitle(const QString& key) const
{
    const auto title = d->titles.constFind(key);
    if (title != d->titles.constEnd())
        return *title;
    return PluginCategoryUtility::getPluginNameByKey(key);
}

QPair<QString, QString> BuiltInPluginSystem::queryNames(const QString& category) const
{
    PackageInfo record;
    // The category may name a package or an action. A package is tried first and leaves the action
    // title empty.
    if (presentAndEnabled(d->repository, category, record))
        return {getTitle(record.title), QString()};
    if (!isBuiltInWidget(category))
        return {};
    const PackageInfo package = d->repository.query(getWidgetPackage(category));
    // Stays empty when the package does not list the action; the package title is still returned.
    QString actionTitle;
    for (const WidgetInfo& widget : package.subnode) {
        if (widget.category == category) {
            actionTitle = getTitle(widget.title);
            break;
        }
    }
    return {getTitle(package.title), actionTitle};
}
