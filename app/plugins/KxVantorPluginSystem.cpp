// The facade's life (construction, init, destruction, the exception path),
// the start-up of the package system and the category lists.
#include "plugins/KxVantorPluginSystem.h"

#include "plugins/KxVantorPluginSystemImpl.h"
#include "plugins/PluginsLog.h"
#include "plugins/api/IKnobInstanceProvider.h"
#include "plugins/api/ILegacySdkV1.h"
#include "plugins/api/IPackageServerAgent.h"
#include "plugins/api/IPackageSystem.h"
#include "plugins/api/IPluginViewPresenter.h"
#include "plugins/api/ISoundController.h"
#include "plugins/builtin/BuiltInPluginSystem.h"

#include "base/KxVantorAttr.h"
#include "device/IKnobController.h"
#include "profiles/results/SupportedCategories.h"

#include "KXPlugin.h"
#include "constants/OrvKxPluginEventType.h"

#include <QtCore/QMutexLocker>
#include <QtCore/QPointer>

#include <utility>

namespace {

// Builds the subsystems from the given factories, starts them in init and takes them down in an
// order that follows who uses whom. The knob provider, the sound controller and the info service
// are handed in separately. The package system can also be dropped early by exceptionHandler,
// after which the rest carries on without it. The category lists are rebuilt whenever a device
// connects; creation and the package lookup read them.
const QString kTask = QStringLiteral("task");

} // namespace

KxVantorPluginSystem::Impl::Impl(KxVantorPluginSystem* owner) : facade(owner) {}

// The names must equal the panels' object names exactly: tryBuiltInPropertyViewHack relays the
// icon signals of a panel found here.
const QStringList& KxVantorPluginSystem::relayedPanelNames()
{
    static const QStringList names{
        QStringLiteral("WidgetPluginSystemMultimedia"),       QStringLiteral("WidgetPluginOpenFile"),
        QStringLiteral("WidgetPropertyPluginOptivoFilter"),   QStringLiteral("WidgetPropertyPluginOptivoEffect"),
        QStringLiteral("WidgetPropertyPluginOptivoSnapshot"), QStringLiteral("WidgetPropertyPluginOptivoRtxEffect"),
    };
    return names;
}

KxVantorPluginSystem::KxVantorPluginSystem(const PluginSystemParts& parts, QObject* parent)
    : KxInterfacePluginSystem(parent), d(std::make_unique<Impl>(this))
{
    d->agent = parts.makeAgent();
    if (d->agent)
        d->agent->init();
    d->presenter = parts.makePresenter();
    d->builtIn = parts.makeBuiltIn();
    // The legacy SDK receives plain pointers to the agent and the presenter, so both are made
    // before it and have to outlive it.
    d->legacy = parts.makeLegacySdkV1(this, d->agent.get(), d->presenter.get());
    d->packageSystem = parts.makePackageSystem();
    // Checked in debug builds. Later code uses the legacy SDK and the presenter without a test;
    // the package system is tested because exceptionHandler can remove it.
    Q_ASSERT(d->agent && d->presenter && d->builtIn && d->legacy && d->packageSystem);
}

KxVantorPluginSystem::~KxVantorPluginSystem()
{
    qCDebug(lcPlugins) << "ENTER KxVantorPluginSystem::~KxVantorPluginSystem()";
    // The actions go first, while all the subsystems they may call still exist, and before the
    // built-in system whose libraries may hold their code.
    deleteAllPlugins();
    // Reset ahead of the presenter and the agent, to which it was given plain pointers.
    d->legacy.reset();
    d->presenter.reset();
    // The agent lets go of the package system's use cases before the package system is destroyed;
    // the agent itself follows later.
    d->deinitPackageSystem();
    d->packageSystem.reset();
    d->builtIn.reset();
    d->agent.reset();
    qCDebug(lcPlugins) << "LEAVE KxVantorPluginSystem::~KxVantorPluginSystem()";
    d.reset();
}

bool KxVantorPluginSystem::init()
{
    // A repeated call is harmless and reports true; without this test the packages would be
    // launched and the callbacks set a second time.
    if (d->initialised)
        return true;
    qCInfo(lcPlugins) << "KxVantorPluginSystem: Initialize Package System";
    d->initPackageSystem();
    qCInfo(lcPlugins) << "KxVantorPluginSystem: Initialize Built-in Sustem";
    d->builtIn->init();
    qCInfo(lcPlugins) << "KxVantorPluginSystem: Initialize Widget Package System";
    d->legacy->initWidgetPackageSystem();
    d->initialised = true;
    return true;
}

void KxVantorPluginSystem::Impl::initPackageSystem()
{
    KxAppInfo info;
    KxVantorAttr* attr = KxVantorAttr::getInstance();
    info.language = attr->appLanguageCode();
    info.version = attr->version;
    info.port = attr->port();
    qCDebug(lcPlugins) << "[KxVantorPluginSystem]" << info.language << info.platform << info.platformVersion
                       << info.version;
    packageSystem->setAppInfo(info);
    agent->setupPackageSystem(packageSystem->useCases());

    KxVantorPluginSystem* q = facade;
    // The lambdas hold plain pointers to the facade and its Impl. That works because the
    // destructor resets the package system before either of them is gone.
    packageSystem->setUpdateSettingsFunc([q](const QString& id, const QJsonObject& event) {
        qCDebug(lcPlugins) << "[KxVantorPluginSystem][onUpdateSettings]" << id << event;
        emit q->eventSent(event);
    });

    const int port = agent->port();
    qCDebug(lcPlugins) << "[KxVantorPluginSystem] Package Service opened at port" << port;
    // Launched once the application data, the agent's use cases and the settings callback are in
    // place, so a package that starts quickly finds them.
    packageSystem->launchExistedPackages(port, [port] { qCDebug(lcPlugins) << "[[launchExistedPackages]]" << port; });

    // The callback is read at the time of the call, so it may be set or replaced after init. As
    // with the built-in panels, it can rewrite the folder through the reference.
    packageSystem->monitorIconFolderChanging([this](QString& folder) {
        if (iconFolderCallback)
            iconFolderCallback(folder);
    });
    packageSystem->monitorIconFolderChanged([this](const QString& folder) { emitIconFolderChanged(folder); });
    packageSystem->monitorGaEvent([q](const QString& name, const QJsonObject& params) { emit q->ga(name, params); });
    packageSystem->monitorBuildIcon([this] { emitOpenBuildIconUrl(); });
    qCDebug(lcPlugins) << "[KxVantorPluginSystem] All Package did connect";
}

void KxVantorPluginSystem::Impl::deinitPackageSystem()
{
    // Has to run while the package system still exists, since the agent was given its use cases;
    // both callers reset the package system afterwards.
    agent->setupPackageSystem(nullptr);
}

void KxVantorPluginSystem::setPluginInfoQueryService(std::shared_ptr<PluginInfoQueryService> service)
{
    // Kept for isMultiActionStep and handed on to the two systems below.
    d->infoService = service;
    d->legacy->setWidgetInfoQueryService(service);
    if (d->packageSystem)
        d->packageSystem->setWidgetInfoQueryService(service);
}

void KxVantorPluginSystem::append(IKnobController* controller)
{
    // A null controller, or one without knob instances, detaches the provider: creation and
    // routing then skip the knobs, and clearing the listener keeps the unload notice from going to
    // the former provider.
    d->knobs = controller ? controller->knobInstances() : nullptr;
    if (!d->knobs) {
        d->builtIn->setUnloadListener({});
        return;
    }
    // The controller also serves the knob categories of the loaded libraries
    // and drops their actions before their library is unloaded. It may
    // outlive the plug-in system: the maker then serves nothing.
    QPointer<BuiltInPluginSystem> builtIn = d->builtIn.get();
    d->knobs->setLibraryKnobMaker(
        {[builtIn](const QString& category) { return builtIn && builtIn->isLibraryKnob(category); },
         [builtIn](const QString& category) -> KXPlugin* {
             // -1 is the layout that tryBuiltInPluginInstance also passes for kinds without
             // layouts.
             return builtIn ? builtIn->makeBuiltInPluginInstance(category, -1) : nullptr;
         }});
    // The libraries may be unloaded after the controller is gone (at the
    // end of the program), so only a provider that can be watched is told.
    IKnobInstanceProvider* knobs = d->knobs;
    // A provider that is not a QObject as well gives a null guard and cannot be watched. For the
    // others the guard turns null when they are destroyed, and the plain pointer in the listener
    // is used only after the guard was tested.
    QPointer<QObject> guard = dynamic_cast<QObject*>(knobs);
    if (guard.isNull()) {
        d->builtIn->setUnloadListener({});
        return;
    }
    d->builtIn->setUnloadListener([knobs, guard](const QStringList& categories) {
        if (guard)
            knobs->dropLibraryKnobs(categories);
    });
}

void KxVantorPluginSystem::setSoundController(ISoundController* controller)
{
    d->soundController = controller;
    // The legacy SDK is given the same controller. The deletion code tests the one kept here for
    // null, so null is allowed there.
    d->legacy->setSoundController(controller);
}

ISoundController* KxVantorPluginSystem::soundController() const
{
    return d->soundController;
}

void KxVantorPluginSystem::deleteAllPlugins()
{
    qCDebug(lcPlugins) << "KxVantorPluginSystem::deleteAllPlugins()";
    d->presenter->cleanViewObjects();
    d->unsupportedWidgets.clear();
    // Taken out first: an action's destructor finds the map already empty.
    const QMap<QString, KXPlugin*> actions = std::exchange(d->instances, {});
    // The loop runs over the local map, so it stays valid even if a destructor changes the
    // facade's one. Deleting an entry without an action does nothing.
    for (KXPlugin* action : actions)
        delete action;
    d->legacy->clean();
    if (d->packageSystem) {
        const QStringList packages = d->packageSystem->queryAllPackageContexts();
        for (const QString& package : packages) {
            const QStringList ids = d->packageSystem->queryAllWidgetContextsByPackage(package);
            for (const QString& id : ids) {
                // The ids come from the package system, so the sounds are stopped before
                // cleanExistedWidgets removes the widgets.
                if (d->soundController)
                    d->soundController->forceStopDevice(id);
            }
        }
        d->packageSystem->cleanExistedWidgets();
    }
}

void KxVantorPluginSystem::shutdownBroadcast()
{
    // Every action and every library's service learns that the application
    // quits: what they hold for later (presses waiting for an account,
    // lines waiting for a connection) is reported not done now, and nothing
    // of it is done during the quit.
    const QJsonObject quit{
        {OrvKxPluginEventType::kFieldTarget, QString()},
        {OrvKxPluginEventType::kFieldEvent,
         QJsonObject{{OrvKxPluginEventType::kFieldType, OrvKxPluginEventType::kApplicationWillQuitEvent}}}};
    QJsonObject reply;
    // The empty target makes this a broadcast to the actions, the legacy SDK and the built-in
    // services; the reply is not used. That broadcast does not reach the package system, which is
    // therefore told separately below.
    sentEvent(quit, reply);
    if (d->packageSystem)
        d->packageSystem->shutdownBroadcast();
}

bool KxVantorPluginSystem::hasRunningPackagePrograms() const
{
    return d->packageSystem && d->packageSystem->hasRunningPrograms();
}

void KxVantorPluginSystem::exceptionHandler()
{
    qCWarning(lcPlugins) << "KxVantorPluginSystem::exceptionHandler()";
    // The use cases are withdrawn first, as in the destructor. From here on the pointer is null,
    // and functions that test it treat package categories and widgets as unknown.
    d->deinitPackageSystem();
    d->packageSystem.reset();
}

void KxVantorPluginSystem::systemSleep()
{
    if (d->packageSystem)
        d->packageSystem->systemSleep();
}

void KxVantorPluginSystem::systemWakeUp()
{
    if (d->packageSystem)
        d->packageSystem->systemWakeUp();
}

// --- categories ---

void KxVantorPluginSystem::queryAllPluginCategory(QJsonObject& out)
{
    QMutexLocker lock(&d->categoryLock);
    // The caller gets a copy made under the lock and can read it later without holding the lock.
    out = d->categoryList;
}

void KxVantorPluginSystem::deviceDidConnect(KxDeviceType model)
{
    QMutexLocker lock(&d->categoryLock);
    createKxDeviceSupportPluginCategory(model);
}

// Takes no lock itself: deviceDidConnect holds categoryLock around it, so that
// queryAllPluginCategory sees either the old list or the complete new one.
void KxVantorPluginSystem::createKxDeviceSupportPluginCategory(KxDeviceType model)
{
    d->supportedCategories.clear();
    d->deviceModel = int(model);
    d->refreshPluginCategoryList();
}

void KxVantorPluginSystem::Impl::refreshPluginCategoryList()
{
    QStringList supported;
    // Any model other than DEVICE_ZD44 gets the second list; a new model would need a branch of
    // its own to differ from it.
    if (deviceModel == DEVICE_ZD44)
        appendZd44SupportCategories(supported);
    else
        appendZd77SupportCategories(supported);
    supportedCategories = supported;

    // Started from an empty object so that nothing of the previous device's list remains. The
    // supported categories are set before this, because the legacy SDK's refresh is given them.
    categoryList = QJsonObject();
    builtIn->installBuiltInPlugins(categoryList);
    legacy->refreshCategoryList(categoryList, supportedCategories);
    // Without a package system the "PackageV2" section is absent from the list, not empty.
    if (packageSystem)
        categoryList.insert(QStringLiteral("PackageV2"),
                            packageSystem->queryWidgetListJson(IPackageSystemUseCases::AllWidgets));
}

QSize KxVantorPluginSystem::lookupLegacyPluginSize(const QString& category)
{
    return d->builtIn->lookupLegacyPluginSize(category);
}

// --- built-in packages and services ---

void KxVantorPluginSystem::executeTask(const QString& provider, const QJsonObject& task, QJsonObject& reply)
{
    // The built-in system fills the reply; if there is none, the reply stays as the caller passed
    // it.
    if (d->builtIn)
        d->builtIn->onTask(provider, task, reply);
}
