#pragma once
// The private part of BuiltInPluginSystem, shared by the files that implement
// its operations.

#include "plugins/builtin/BuiltInPackageRepository.h"
#include "plugins/builtin/BuiltInPluginSystem.h"
#include "plugins/builtin/BuiltInRuntimeLoader.h"
#include "plugins/builtin/BuiltInSystemPrivate.h"
#include "profiles/results/PluginCategoryUtility.h"

#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QSize>
#include <QtCore/QString>

#include <functional>
#include <map>
#include <memory>

class KXPlugin;
class KxInterfaceRcc;

struct BuiltInPluginSystem::Impl
{
    // Makes one built-in action (category, where to put it).
    using Maker = std::function<void(const QString&, KXPlugin**)>;
    // The same for an action kind that takes a layout index.
    using LayoutMaker = std::function<void(const QString&, KXPlugin**, int)>;

    BuiltInPackageRepository repository;
    // One loader per opened library, by package category.
    std::map<QString, std::unique_ptr<BuiltInRuntimeLoader>> loaders;
    QString dllsFolder;                   // where installed libraries lie
    QMap<QString, QString> titles;        // translation key -> text, of every opened library
    QMap<QString, Maker> makers;          // filled by the built-in action makers
    QMap<QString, LayoutMaker> layoutMakers;
    QMap<QString, QString> widgetPackages; // action category -> package category
    std::function<void(const QStringList&)> unloadListener;
    int port = 0;
    QString configDir;
    QString language;
    int cloudType = 0;
    QMap<QString, QSize> legacySizes;
    PluginCategoryUtility labels;

    void initBuiltInPluginMaker();

    void loadDlls();
    // Opens one enabled package's library: the installed copy in the dlls
    // folder when the install record vouches for it, else the delivered one.
    bool openLibrary(BuiltInSystemPrivate::PackageInfo& record);
    bool loadDll(BuiltInSystemPrivate::PackageInfo& record, const QString& folder);
    void refreshPackageInfo(const BuiltInSystemPrivate::PackageInfo& record);
    bool unloadDll(BuiltInSystemPrivate::PackageInfo& record);
    void makeLegacyPluginSizeTable();

    // A loader for the category, or null (no entry, or an entry without one).
    BuiltInRuntimeLoader* loaderOf(const QString& category) const;

    void startService(KxInterfaceRcc* rcc, const QString& category);
    void stopService(const QString& category);
    // The categories of the enabled libraries with a service that are
    // loaded (or need no library), in the repository's order.
    QStringList runningServices() const;
    void executeTask(const QString& category, const QJsonObject& task, QJsonObject& reply);
    QJsonObject preparePayload(const QString& provider) const;

    // Copies the package's library into the dlls folder under a temporary name
    // and checks the copy; the path of the checked copy, or empty.
    QString stageLibrary(const BuiltInSystemPrivate::PackageInfo& record, const QString& folder);
    // Deletes the dlls copy of the category's library and its install record;
    // true when no copy remains.
    bool uninstall(const QString& category);
    static QString getLibraryName(const QString& source);
};
