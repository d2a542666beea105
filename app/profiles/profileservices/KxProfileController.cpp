#include "profiles/profileservices/KxProfileController.h"

#include "profiles/profileservices/KxProfileControllerImpl.h"
#include "profiles/profileservices/DspProfileController.h"
#include "profiles/profileservices/MixerProfileController.h"
#include "profiles/profileservices/PluginInfo.h"
#include "profiles/profileservices/PluginInfoQueryService.h"
#include "profiles/profileservices/ProfilesLog.h"

#include "plugins/api/KxInterfacePluginSystem.h"

KxProfileController::Impl::Impl(KxProfileController* owner) : q(owner)
{
    addHotkeyRoutines();
    addEventRoutine();
    addMixerRoutines();
    addDspRoutines();
}

void KxProfileController::Impl::fillPluginSystemProxy()
{
    // Each member looks at the plug-in system when it is called.
    proxy.lookupLegacyPluginSize = [this](const QString& category) {
        return pluginSystem ? pluginSystem->lookupLegacyPluginSize(category) : QSize(1, 1);
    };
    proxy.createPluginInstance = [this](const QJsonObject& request, QJsonObject& reply) {
        if (pluginSystem)
            pluginSystem->createPluginInstance(request, reply);
    };
    proxy.deletePluginInstance = [this](const QString& id, QJsonObject& reply) {
        if (pluginSystem)
            pluginSystem->deletePluginInstance(id, reply);
    };
    proxy.deleteAllPlugins = [this] {
        if (pluginSystem)
            pluginSystem->deleteAllPlugins();
    };
    proxy.getWidgetPackageId = [this](const QString& category) {
        return pluginSystem ? pluginSystem->getWidgetPackageId(category) : QString();
    };
    proxy.saveWidgetSettings = [this](const QString& id) { saveWidgetSettings(id); };
    proxy.isBuiltInPackage = [this](const QString& category) {
        return pluginSystem && pluginSystem->isBuiltInPackage(pluginSystem->getWidgetPackageId(category));
    };
    proxy.isMultiActionWidgetParam = [this](int page) {
        return pluginSystem && pluginSystem->isMultiActionWidgetParam(page);
    };
    proxy.queryNames = [this](const QString& category) {
        return pluginSystem ? pluginSystem->queryNames(category) : QPair<QString, QString>();
    };
}

KxProfileController::KxProfileController(QObject* parent) : QObject(parent), d(std::make_unique<Impl>(this)) {}

KxProfileController::~KxProfileController()
{
    // The plug-in system may keep the service longer than this controller.
    if (const auto service = d->infoService.lock())
        service->detachSource(this);
    close();
    d->routines.clear();
    d->dsp.reset();
    d->mixer.reset();
    d->hotkey.reset();
    d->pluginSystem.reset();
}

void KxProfileController::close()
{
    if (d->hotkey)
        d->hotkey->close();
    if (d->dsp)
        d->dsp->close();
    if (d->mixer)
        d->mixer->close();
}

bool KxProfileController::init(std::shared_ptr<KxInterfacePluginSystem> pluginSystem, KxDeviceType type)
{
    if (!pluginSystem) {
        qCCritical(lcProfiles).noquote() << "[KxProfileController][init] refused: no plug-in system";
        return false;
    }
    auto service = std::make_shared<PluginInfoQueryService>(this);
    d->infoService = service;
    d->pluginSystem = std::move(pluginSystem);
    d->pluginSystem->setPluginInfoQueryService(std::move(service));

    // The store sits in the controller's object tree; the private part owns it.
    d->hotkey = std::make_unique<HotkeyProfileController>(this);
    if (!d->hotkey->init(type)) {
        qCDebug(lcProfiles).noquote() << "Failed to init hotkey profile controller";
        qCCritical(lcProfiles).noquote() << "Unable to init Hotkey profile controller";
        return false;
    }
    d->fillPluginSystemProxy();
    d->hotkey->setPluginSystemProxy(&d->proxy);
    connect(d->hotkey.get(), &HotkeyProfileController::finished, this, &KxProfileController::finished);
    return d->initStores();
}

void KxProfileController::loadActiveHotkeyProfile()
{
    if (!d->hotkey)
        return;
    d->hotkey->loadAllProfiles();
    d->hotkey->loadActiveProfile();
}

void KxProfileController::executeTask(const QJsonObject& task, QJsonObject& result)
{
    const auto unknown = [&result] {
        result.insert(QStringLiteral("result"), QJsonObject{{QStringLiteral("error"), QStringLiteral("Unknown Error")}});
    };
    if (!task.contains(QStringLiteral("task"))) {
        unknown();
        return;
    }
    const QString name = task.value(QStringLiteral("task")).toString();
    qCDebug(lcProfiles).noquote() << "[KxProfileController][executeTask]" << name;
    result.insert(QStringLiteral("task"), name);
    const auto routine = d->routines.find(name);
    if (routine == d->routines.end()) {
        unknown();
        return;
    }
    if (!d->hotkey) {
        qCWarning(lcProfiles).noquote() << "[KxProfileController][executeTask] not initialised; refused" << name;
        unknown();
        return;
    }
    routine->second(task.value(QStringLiteral("param")).toObject(), result);
}

std::unique_ptr<PluginInfo> KxProfileController::queryExistedPluginInfo(const QString& id)
{
    QJsonObject probe;
    if (!d->hotkey || !d->hotkey->queryWidget(id, probe))
        return nullptr;
    return d->hotkey->queryWidget(id);
}

QList<PluginInfo*> KxProfileController::queryPluginListByCategory(const QString& category) const
{
    return d->hotkey ? d->hotkey->queryWidgetList(category) : QList<PluginInfo*>();
}

QString KxProfileController::queryDummyHotkeyProfileId() const
{
    return QString::fromLatin1(HotkeyProfileController::kDummyProfileId);
}

QString KxProfileController::queryCurrentHotkeyProfileId() const
{
    return d->hotkey ? d->hotkey->getCurrentProfileId() : QString();
}

bool KxProfileController::isHotkeyArchiveBusy() const
{
    return d->hotkey && d->hotkey->isArchiveBusy();
}
