#pragma once
// The private part of BuiltInPluginSystem, shared by the files that implement
// its operations.

#include "plugins/builtin/BuiltInPackageRepository.h"
#include "plugins/builtin/BuiltInPluginSystem.h"
#include "plugins/builtin/BuiltInRuntimeLoader.h"
#include "plugins/builtin/BuiltInSystemPrivate.h"
#include "profiles/results/PluginCategoryUtility.h"

#include <QtCore/QMap>
#include <QtCore/QSize>
#include <QtCore/QString>

#include <functional>
#include <map>
#include <memory>

class KXPlugin;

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
    int port = 0;
    QString configDir;
    QString language;
    int cloudType = 0;
    QMap<QString, QSize> legacySizes;
    PluginCategoryUtility labels;

    void loadDlls();
    bool loadDll(BuiltInSystemPrivate::PackageInfo& record, const QString& folder);
    void refreshPackageInfo(const BuiltInSystemPrivate::PackageInfo& record);
    bool unloadDll(BuiltInSystemPrivate::PackageInfo& record);
    void makeLegacyPluginSizeTable();
};
