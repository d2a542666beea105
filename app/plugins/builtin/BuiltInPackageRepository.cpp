/*
 * Keeps the package records in a map and their order in a separate id list, fills both from the
 * resource list and then lays the stored on/off states over them. The order list decides what is
 * listed and written, so a record that is only in the map can be queried but never reaches the
 * file. Changes to a known package are made in memory first and then written out as a whole list.
 */
#include "plugins/builtin/BuiltInPackageRepository.h"

#include "OrvStoreWriter.h"

#include "plugins/PluginsLog.h"

#include "OrvPaths.h"

#include "OrvRegularFile.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QMap>

using BuiltInSystemPrivate::PackageInfo;

namespace {

const QString kDefaultList = QStringLiteral(":/Resources/builtInPluginCategory.json");

} // namespace

struct BuiltInPackageRepository::Impl
{
    QString fileName = QStringLiteral("package.repo");
    QString folder;                    // the dlls folder
    QStringList order;                 // ids in the default list's order
    QMap<QString, PackageInfo> packages;

    QString filePath() const { return folder + QLatin1Char('/') + fileName; }
    void init(BuiltInPackageRepository& owner);
    void loadDefaultConfig();
};

// Runs after the constructor has set the owner's d pointer, because save() and load() reach this
// object through it. The defaults must come first: save() writes from them, and load() drops each
// stored id that it does not find among them.
void BuiltInPackageRepository::Impl::init(BuiltInPackageRepository& owner)
{
    folder = OrvPaths::path(OrvPaths::Dlls);
    OrvPaths::ensure(OrvPaths::Dlls);
    loadDefaultConfig();
    qCDebug(lcPlugins) << "BuiltInPackageRepository::Impl::init() loadDefaultConfig";
    if (!OrvStoreWriter::fileExists(filePath()))
        owner.save();
    owner.load();
}

void BuiltInPackageRepository::Impl::loadDefaultConfig()
{
    // The list is part of the build: without it every stored state would be
    // dropped at the next save, so the program stops.
    if (!QFile::exists(kDefaultList)) {
        qCCritical(lcPlugins) << "Failed to find json file from bundle.Resources" << kDefaultList;
        qFatal("The built-in package list is missing from the resources");
    }
    QFile file(kDefaultList);
    if (!file.open(QIODevice::ReadOnly)) {
        qCCritical(lcPlugins) << "Failed to load json file from bundle.Resources";
        qFatal("The built-in package list cannot be read");
    }
    // simplified() turns every run of whitespace into one space, also inside quoted strings, so a
    // title with two spaces in a row is read with one.
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll().simplified());
    const QJsonValue builtIn = document.object().value(QStringLiteral("built_in"));
    if (!builtIn.isArray())
        return;
    packages.clear();
    order.clear();
    for (const QJsonValue& element : builtIn.toArray()) {
        PackageInfo record;
        BuiltInSystemPrivate::fromJson(element.toObject(), record);
        order.append(record.category);
        packages.insert(record.category, record);
    }
}

BuiltInPackageRepository::BuiltInPackageRepository()
    : d(std::make_unique<Impl>())
{
    d->init(*this);
}

BuiltInPackageRepository::~BuiltInPackageRepository() = default;

void BuiltInPackageRepository::save()
{
    QJsonArray stored;
    for (const QString& id : std::as_const(d->order)) {
        // A record without a category is left out because load() would skip it anyway.
        const auto it = d->packages.constFind(id);
        if (it == d->packages.constEnd() || it->category.isEmpty())
            continue;
        stored.append(BuiltInSystemPrivate::toJson(*it));
    }
    // Written aside and renamed into place by the store writer: a failed
    // write keeps the old file; a later load gets this content at once.
    const QString path = d->filePath();
    // The callback holds its own copy of the path and nothing of the repository, so it does not
    // depend on how long the repository lives.
    OrvStoreWriter::writeFile(path, QJsonDocument(stored).toJson(QJsonDocument::Compact), [path](bool written) {
        if (!written)
            qCWarning(lcPlugins) << "[BuiltInPackageRepository::save] cannot write" << path;
    });
}

void BuiltInPackageRepository::load()
{
    bool read = false;
    const QByteArray text = OrvStoreWriter::readFile(d->filePath(), &read);
    // When the file cannot be read or is no array, the records keep the enabled flags they already
    // have.
    if (!read) {
        qCCritical(lcPlugins) << "No repo found." << d->filePath();
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(text.simplified());
    if (!document.isArray()) {
        qCCritical(lcPlugins) << "No built-in package list." << d->filePath();
        return;
    }
    qCDebug(lcPlugins) << "Use repo package list.";
    for (const QJsonValue& element : document.array()) {
        PackageInfo stored;
        BuiltInSystemPrivate::fromJson(element.toObject(), stored);
        if (stored.category.isEmpty())
            continue;
        const auto it = d->packages.find(stored.category);
        if (it == d->packages.end()) {
            qCWarning(lcPlugins) << "Found in repo but not supported anymore." << stored.category;
            continue;
        }
        // The stored flag counts only while the package is still of the same kind. For example, a
        // package stored as off without a library that now has one loses the off state and starts
        // switched on.
        if (stored.hasLibrary() == it->hasLibrary()) {
            it->enabled = stored.enabled;
        } else {
            qCWarning(lcPlugins) << "Ignore legacy repo." << stored.category;
            it->enabled = true;
        }
    }
}

QList<PackageInfo> BuiltInPackageRepository::list() const
{
    QList<PackageInfo> result;
    for (const QString& id : std::as_const(d->order)) {
        const auto it = d->packages.constFind(id);
        if (it != d->packages.constEnd())
            result.append(*it);
    }
    return result;
}

void BuiltInPackageRepository::insert(PackageInfo record)
{
    if (record.category.isEmpty()) {
        qCCritical(lcPlugins) << "No category! Ignore this package." << record.title;
        return;
    }
    d->packages.insert(record.category, std::move(record));
}

void BuiltInPackageRepository::remove(const QString& category)
{
    // The record stays in the map, so contains() remains true and enable() can switch the package
    // on again. Its actions do not come back with that; they return through update(), insert() or
    // the defaults read at the next start.
    const auto it = d->packages.find(category);
    if (it == d->packages.end())
        return;
    it->enabled = false;
    it->subnode.clear();
    save();
}

void BuiltInPackageRepository::update(PackageInfo record)
{
    const auto it = d->packages.find(record.category);
    if (it == d->packages.end())
        return;
    // Fields are copied one by one so that the known record keeps its library source, provider and
    // library minimum version. A caller that changed one of those in its own record does not
    // change it here.
    it->title = record.title;
    it->icon = record.icon;
    it->enabled = record.enabled;
    it->library.versionCode = record.library.versionCode;
    it->library.versionName = record.library.versionName;
    it->dependency.minVersion = record.dependency.minVersion;
    it->subnode = std::move(record.subnode);
    save();
}

PackageInfo BuiltInPackageRepository::query(const QString& category) const
{
    return d->packages.value(category);
}

bool BuiltInPackageRepository::contains(const QString& category) const
{
    return d->packages.contains(category);
}

void BuiltInPackageRepository::enable(const QString& category, bool on)
{
    const auto it = d->packages.find(category);
    if (it == d->packages.end())
        return;
    it->enabled = on;
    save();
}
