#pragma once
// Package runtimes for the facade's package tests, built on the stand-ins
// (whatever a test does not set answers "none"). Package completions are held
// until the test releases them, so a test decides when and in which order
// they arrive; calls go to one log ("<part> <call> <args>").

#include "plugins/EmptyPackageSystem.h"
#include "plugins/api/IPluginViewPresenter.h"
#include "plugins/api/ISoundController.h"
#include "plugins/packages/LocalPackageValueObject.h"

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>

namespace PackageFakes {

inline QStringList log;

// Completions waiting for the test, oldest first.
struct Pending
{
    QList<std::function<void(int)>> done;
    bool release(int code)
    {
        if (done.isEmpty())
            return false;
        auto next = done.takeFirst();
        next(code);
        return true;
    }
};

class PackageSystem : public EmptyPackageSystem
{
public:
    void monitorIconFolderChanging(std::function<void(QString&)> f) override { iconFolderChanging = std::move(f); }
    void monitorBuildIcon(std::function<void()> f) override { buildIcon = std::move(f); }
    int widgetWillDisappear(const QString& id) override
    {
        log << QStringLiteral("v2 disappear ") + id;
        return 0;
    }
    QJsonArray queryWidgetListJson(IPackageSystemUseCases::WidgetListType) const override
    {
        ++widgetListQueries;
        return widgetList;
    }
    QStringList queryAllPackageContexts() override { return widgets.keys(); }
    QStringList queryAllWidgetContextsByPackage(const QString& package) override { return widgets.value(package); }
    int findPackageById(const QString& uuid) override { return installed.contains(uuid) ? 1 : 0; }
    void installPackage(const QString& uuid, const QString& folder, bool delivered, std::function<void(int)> done) override
    {
        log << QStringLiteral("v2 install %1 %2").arg(uuid, folder) + (delivered ? QStringLiteral(" delivered") : QString());
        pending.done << std::move(done);
    }
    void uninstallPackage(const QString& uuid, std::function<void(int)> done) override
    {
        log << QStringLiteral("v2 uninstall ") + uuid;
        pending.done << std::move(done);
    }
    QString queryPackageVersion(const QString& uuid) override { return installed.value(uuid); }
    QString getKxMinRequiredVersion(const QString& uuid) override { return minApp.value(uuid); }

    Pending pending;
    QHash<QString, QString> installed; // uuid -> version
    QHash<QString, QString> minApp;
    QMap<QString, QStringList> widgets; // package -> instance ids
    QJsonArray widgetList;
    mutable int widgetListQueries = 0;
    std::function<void(QString&)> iconFolderChanging;
    std::function<void()> buildIcon;
};

class Legacy : public EmptyLegacySdkV1
{
public:
    void refreshCategoryList(QJsonObject& list, QStringList& supported) override
    {
        ++refreshes;
        EmptyLegacySdkV1::refreshCategoryList(list, supported);
    }
    bool isPackageExisting(const QString& uuid) override { return installed.contains(uuid); }
    QString queryPackageVersion(const QString& uuid) override { return installed.value(uuid); }
    QJsonObject queryPackageContent(const QString& uuid) override { return content.value(uuid); }
    void uninstallPackage(const QString& uuid, std::function<void(int)> done) override
    {
        log << QStringLiteral("v1 uninstall ") + uuid;
        pending.done << std::move(done);
    }
    void importV1Package(const LocalPackageValueObject& package, QList<LocalPackageValueObject>* cloudItems,
                         QStringList* unsupportedWidgets, std::function<void(int)> done) override
    {
        log << QStringLiteral("v1 import ") + package.uuid;
        seenCloudItems = cloudItems ? *cloudItems : QList<LocalPackageValueObject>();
        sawUnsupportedList = unsupportedWidgets != nullptr;
        pending.done << std::move(done);
    }
    void pauseV1WidgetsAsUnsupported(const QString& uuid,
                                     const QMap<int, std::function<void(QVariant)>>& observers) override
    {
        log << QStringLiteral("v1 pause ") + uuid;
        const QJsonObject message{{QStringLiteral("task"), 201},
                                  {QStringLiteral("payload"), QJsonArray::fromStringList(widgets.value(uuid))}};
        for (const auto& observer : observers) {
            if (observer)
                observer(QVariant(message));
        }
    }

    Pending pending;
    QHash<QString, QString> installed;
    QHash<QString, QJsonObject> content;
    QMap<QString, QStringList> widgets;
    QList<LocalPackageValueObject> seenCloudItems;
    bool sawUnsupportedList = false;
    int refreshes = 0;
};

class Presenter : public IPluginViewPresenter
{
public:
    void createViewObject(const QString& id, int, int) override { views.insert(id); }
    void suspendViewObject(const QString&) override {}
    void resumeViewObject(const QString& id) override { log << QStringLiteral("views resume ") + id; }
    void raisePluginView(const QString& id) override { log << QStringLiteral("views raise ") + id; }
    void removeViewObject(const QString& id) override
    {
        log << QStringLiteral("views remove ") + id;
        views.remove(id);
    }
    bool isViewObjectExisted(const QString& id) override { return views.contains(id); }
    QWidget* queryPluginView(const QString&) override { return nullptr; }
    QWidget* queryPropView(const QString&) override { return nullptr; }
    void cleanViewObjects() override { views.clear(); }

    QSet<QString> views;
};

class Sound : public ISoundController
{
public:
    void forceStopDevice(const QString& id) override { log << QStringLiteral("sound stop ") + id; }
    void control(const QString& id, const QJsonObject&) override { log << QStringLiteral("sound control ") + id; }
    void devicePlay(const QJsonObject& request) override
    {
        log << QStringLiteral("sound play ") + request.value(QStringLiteral("id")).toString();
    }
    QJsonObject getDeviceListJson() override { return {}; }
};

} // namespace PackageFakes
