// LegacySdkV1: import, install and uninstall of packages, and the pause and
// resume of the placed widgets of a package.

#include "plugins/widgetpackage/LegacySdkV1.h"

#include "plugins/KxVantorPluginSystem.h"
#include "plugins/api/IPluginViewPresenter.h"
#include "plugins/packages/LocalPackageValueObject.h"
#include "plugins/widgetpackage/SingletonProcessContext.h"
#include "plugins/widgetpackage/WidgetPackageLog.h"
#include "plugins/widgetpackage/WidgetPackageSystem.h"
#include "plugins/widgetpackage/WidgetRecords.h"

#include "profiles/profileservices/PluginInfoQueryService.h"

#include <QtCore/QJsonArray>

namespace {

// Lets callers leave `done` empty; calling an empty std::function would throw
// std::bad_function_call.
void report(const std::function<void(int)>& done, int code)
{
    if (done)
        done(code);
}

} // namespace

// --- import, install, uninstall ---

void LegacySdkV1::appendCloudPackage(const LocalPackageValueObject& package, QList<LocalPackageValueObject>* cloudItems)
{
    // A null list means that nothing is recorded, and installV1Package then installs with an empty
    // cloud item.
    if (!cloudItems)
        return;
    // Built field by field, so the package's local path does not get into the cloud list.
    LocalPackageValueObject entry;
    entry.uuid = package.uuid;
    entry.name = package.name;
    entry.version = package.version;
    entry.type = LocalPackageValueObject::WidgetV1;
    cloudItems->append(entry);
}

// Takes one of two routes. A package that is not installed is recorded and installed at once. An
// installed one is uninstalled first, and only code 200 leads on to recording and installing; any
// other code goes straight to `done`. The callbacks keep the raw pointers `cloudItems` and
// `unsupportedWidgets`, so both lists must stay alive until `done` has run.
void LegacySdkV1::importV1Package(const LocalPackageValueObject& package, QList<LocalPackageValueObject>* cloudItems,
                                  QStringList* unsupportedWidgets, std::function<void(int)> done)
{
    const QString uuid = package.uuid;
    // A successful import brings back the placed widgets of the package that
    // were waiting for it, then the caller hears the code.
    auto complete = [this, uuid, unsupportedWidgets, done](int code) {
        qCDebug(lcWidgetPackage) << "Import did complete" << code;
        // Runs before `done` is told, so the caller then sees the list without the ids that were
        // taken up again.
        if (code == 200 && unsupportedWidgets)
            resumeV1UnsupportedWidgets(uuid, unsupportedWidgets);
        report(done, code);
    };

    // With a facade its answer decides the route; the widget system's own answer is used only
    // without one.
    const bool installed = m_facade ? m_facade->isPackageExisting(uuid, nullptr) : isPackageExisting(uuid);
    if (!installed) {
        qCDebug(lcWidgetPackage) << Q_FUNC_INFO << "Start to import package" << uuid << package.name << package.version;
        appendCloudPackage(package, cloudItems);
        installV1Package(uuid, package.path, package.version, cloudItems, nullptr, complete);
        return;
    }

    qCDebug(lcWidgetPackage) << Q_FUNC_INFO << "Package is existed !! Unisntall it" << uuid << package.name
                             << package.version;
    // A copy, because `package` is a reference to the caller's object and the callback below
    // should not depend on its lifetime.
    const LocalPackageValueObject kept = package;
    m_widgetSystem->uninstallPackage(uuid, [this, kept, cloudItems, done, complete](int code) {
        qCDebug(lcWidgetPackage) << "Widget Package had been removed" << kept.uuid << kept.name << code;
        if (code != 200) {
            qCWarning(lcWidgetPackage) << "unexpected result: " << code;
            report(done, code);
            return;
        }
        // Recorded only once the old package is gone, and before the install, which looks up the
        // title in this list.
        appendCloudPackage(kept, cloudItems);
        installV1Package(kept.uuid, kept.path, kept.version, cloudItems, nullptr, complete);
    });
}

void LegacySdkV1::installV1Package(const QString& uuid, const QString& folder, const QString& version,
                                   QList<LocalPackageValueObject>* cloudItems, QStringList*,
                                   std::function<void(int)> done)
{
    qCDebug(lcWidgetPackage) << "m_cloudPackages size" << (cloudItems ? cloudItems->size() : 0);
    // Stays empty when there is no list or no entry with this id; the install goes ahead all the
    // same.
    CloudPackageValueObject item;
    if (cloudItems) {
        for (const LocalPackageValueObject& entry : std::as_const(*cloudItems)) {
            qCDebug(lcWidgetPackage) << "Try to compare" << entry.uuid << uuid;
            // The first match gives the title, but the version comes from the argument. If the
            // list holds "Clock" 1.0 and then "Clock" 2.0 under one id, installing 2.0 records the
            // first entry's title with version 2.0.
            if (entry.uuid == uuid) {
                item.packageId = entry.uuid;
                item.title = entry.name;
                item.version = version;
                break;
            }
        }
    }
    // The callback holds its own copy of `done`, and passes a failure code on just like 200.
    m_widgetSystem->installPackage(uuid, folder, item, [done](int code) {
        qCInfo(lcWidgetPackage) << "m_widgetSystem->installPackage callback" << code;
        if (code != 200)
            qCCritical(lcWidgetPackage) << "m_widgetSystem->installPackage failed" << code;
        report(done, code);
    });
}

void LegacySdkV1::uninstallPackage(const QString& uuid, std::function<void(int)> done)
{
    // Wrapped rather than handed over, so that an empty `done` is allowed here too.
    m_widgetSystem->uninstallPackage(uuid, [done](int code) { report(done, code); });
}

// --- pause and resume ---

void LegacySdkV1::pauseV1WidgetsAsUnsupported(const QString& uuid,
                                              const QMap<int, std::function<void(QVariant)>>& observers)
{
    // The ids are collected before the loop, because detaching changes the set of actions they
    // come from.
    const QStringList ids = m_widgetSystem->getExistingActionIdsFromPackageId(uuid);
    QJsonArray paused;
    for (const QString& id : ids) {
        qCDebug(lcWidgetPackage) << "pauseV1WidgetsAsUnsupported" << id;
        m_singletons->removeSlave(id);
        m_widgetSystem->detachAction(id);
        paused.append(id);
    }
    // One notice covers all the ids, for example {"task": 201, "payload": ["a", "b"]}. It is sent
    // even when the package has no placed widgets; the array is then empty.
    const QVariant notice(QJsonObject{{QStringLiteral("task"), 201}, {QStringLiteral("payload"), paused}});
    // QMap walks its keys in ascending order.
    for (const auto& observer : observers)
        if (observer)
            observer(notice);
}

// Resumes actions that the widget system still lists for the package. Widgets whose action was
// detached come back through resumeV1UnsupportedWidgets instead.
void LegacySdkV1::resumePartnerWidgets(const QString& uuid)
{
    if (!m_infoService) {
        qCWarning(lcWidgetPackage) << Q_FUNC_INFO << "no info query service; nothing resumed" << uuid;
        return;
    }
    const QStringList ids = m_widgetSystem->getExistingActionIdsFromPackageId(uuid);
    qCDebug(lcWidgetPackage) << "We found those plugin needed to be resumed" << ids;
    for (const QString& id : ids) {
        std::unique_ptr<PluginInfoObject> info = m_infoService->queryInfo(id);
        // Tested after the query, so an id that is no longer in the widget system at this point is
        // skipped.
        if (!m_widgetSystem->exists(id))
            continue;
        // Copied out first, because `info` is moved into resumeWidget and the singleton steps
        // still need the category.
        const QString category = info->category;
        qCDebug(lcWidgetPackage) << "Prepare to resume uninstalled widget in widget system" << category << id;
        m_widgetSystem->resumeWidget(id, std::move(info));
        if (m_presenter)
            m_presenter->resumeViewObject(id);
        if (m_widgetSystem->isSupportSingleton(category)) {
            runSingletonProcessWhenEmpty(category);
            m_singletons->insert(id, category);
        }
        resizeWidgetPresentation(id);
    }
}

// Rebuilds detached widgets from the category and payload that the info service returns. The order
// is that of createV1PluginInstance, with the view resumed instead of created.
void LegacySdkV1::resumeV1UnsupportedWidgets(const QString& uuid, QStringList* unsupportedWidgets)
{
    if (!unsupportedWidgets)
        return;
    if (!m_infoService) {
        qCWarning(lcWidgetPackage) << Q_FUNC_INFO << "no info query service; nothing resumed" << uuid;
        return;
    }
    // Asked after the package was installed, so these are the categories it brings now.
    const QStringList categories = m_widgetSystem->getCategoryFromPackageId(uuid);
    qCDebug(lcWidgetPackage) << "We will resume those widget category." << categories;
    QStringList seen;
    // The loop walks a copy, because removeOne below changes the caller's list.
    const QStringList ids = *unsupportedWidgets;
    for (const QString& id : ids) {
        // An id that is listed twice is attached once.
        if (seen.contains(id))
            continue;
        seen.append(id);
        const std::unique_ptr<PluginInfoObject> info = m_infoService->queryInfo(id);
        const QString category = info->category;
        // Such an id is not served by this package; it stays in the list and can be resumed by a
        // later import.
        if (!categories.contains(category))
            continue;
        qCDebug(lcWidgetPackage) << "We will resume this widget" << id << category;
        // Leaves the list before the support test, so an id whose category is not supported is
        // taken off as well, without being resumed.
        unsupportedWidgets->removeOne(id);
        if (!m_widgetSystem->isSupported(category))
            continue;
        // The same shape that makePresetPayload gives for a request with "payload", so the saved
        // settings take the usual way into the action.
        const QJsonObject preset{{QStringLiteral("payload"), info->payload}};
        const bool singleton = m_widgetSystem->isSupportSingleton(category);
        if (singleton)
            runSingletonProcessWhenEmpty(category);
        m_widgetSystem->attachAction(id, category, port());
        if (singleton) {
            qCDebug(lcWidgetPackage) << "Insert Singleton Process Client" << id << category;
            m_singletons->insert(id, category);
        }
        m_widgetSystem->updateAction(id, preset);
        if (m_presenter)
            m_presenter->resumeViewObject(id);
        resizeWidgetPresentation(id);
    }
}
