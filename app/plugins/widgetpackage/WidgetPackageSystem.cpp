// The widget package system: construction, the store's package operations,
// the category and package queries and the forwarding to the connection
// controller. The placed actions are in WidgetPackageActions.cpp, the sound
// and file services in WidgetPackageServices.cpp.

#include "plugins/widgetpackage/WidgetPackageSystem.h"

#include "plugins/widgetpackage/WidgetPackageController.h"
#include "plugins/widgetpackage/WidgetPackageInstaller.h"
#include "plugins/widgetpackage/WidgetPackageLog.h"
#include "plugins/widgetpackage/WidgetPackageRepository.h"

#include "settings/CommonSettingController.h"

#include "constants/KxWidgetProtocol.h"

#include "OrvClock.h"
#include "OrvPaths.h"

#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QPointer>
#include <QtWebSockets/QWebSocket>

namespace {

// Settings language index -> the code the widgets are told.
const char* const kLanguageCodes[] = {"zh_tw", "en_us", "jp", "kr", "zh_cn", "de_DE"};

// Calling an empty std::function throws, so the test lets callers pass no completion at all.
void complete(const WidgetPackageSystem::Completion& done, WidgetPackageCode code)
{
    if (done)
        done(int(code));
}

} // namespace

QString WidgetPackageSystem::languageCodeFor(int index)
{
    // A negative index means that no language is known and falls back to entry 1, "en_us".
    if (index < 0)
        index = 1;
    // The table has six entries: 5 gives "de_DE", while 6 and above give an empty string.
    if (index >= int(std::size(kLanguageCodes)))
        return QString();
    return QLatin1String(kLanguageCodes[index]);
}

WidgetPackageSystem::WidgetPackageSystem(const QString& widgetsFolder)
    : m_widgetsFolder(widgetsFolder.isEmpty() ? OrvPaths::ensure(OrvPaths::Widgets) : widgetsFolder)
{
    // The query methods use m_repository without a null check, so it has to exist from here until
    // the destructor. It is filled before the controller is created and can emit anything.
    m_repository = std::make_unique<WidgetPackageRepository>(m_widgetsFolder);
    m_repository->reset();
    m_repository->collect();
    m_installer = std::make_unique<WidgetPackageInstaller>(m_widgetsFolder);
    initConnectionController();
}

WidgetPackageSystem::~WidgetPackageSystem()
{
    // Disconnecting first keeps signals sent during the controller's destruction from reaching a
    // half-destroyed system. Clearing the pointer makes the guards in the forwarding methods treat
    // the controller as gone.
    if (m_controller) {
        QObject::disconnect(m_controller, nullptr, this, nullptr);
        delete m_controller;
        m_controller = nullptr;
    }
    // Attached actions belong to whoever clears them (clearActions); the map
    // only forgets them here.
    m_actions.clear();
    m_repository.reset();
    m_installer.reset();
}

void WidgetPackageSystem::initConnectionController()
{
    // On a repeated call the old controller is cut off and deleted before the new one is made, so
    // two never serve this system at once.
    if (m_controller) {
        QObject::disconnect(m_controller, nullptr, this, nullptr);
        delete m_controller;
    }
    // The controller gets no QObject parent here, so this method and the destructor delete it by
    // hand.
    m_controller = new WidgetPackageController;
    m_controller->init();
    CommonSettingController* settings = CommonSettingController::getInstance();
    // Without settings the index is -1, which languageCodeFor turns into "en_us".
    const int index = settings ? settings->getLanguage() : -1;
    m_controller->setLanguageCode(languageCodeFor(index));
    // Both connections are made after init() and the language code, so nothing emitted during
    // those steps reaches the system.
    connect(m_controller, &WidgetPackageController::widgetRequest, this, &WidgetPackageSystem::widgetRequested);
    // Direct: the slot fills the result before the controller reads it.
    connect(m_controller, &WidgetPackageController::mimicBackdoor, this, &WidgetPackageSystem::onMimicBackdoor,
            Qt::DirectConnection);
}

void WidgetPackageSystem::installPackage(const QString& packageId, const QString& sourceFolder,
                                         const CloudPackageValueObject& item, const Completion& done)
{
    qCDebug(lcWidgetPackage).noquote() << "Install Package" << packageId << "to specific folder from" << sourceFolder;
    // An id that cannot name a folder of the widgets folder writes nothing.
    const QString path = isPlainPackageId(packageId) ? m_installer->install(packageId, sourceFolder) : QString();
    // An empty path stands for a refused id as well as for an install that returned no folder;
    // both end as NotRecorded, and the repository is not touched.
    if (path.isEmpty()) {
        qCWarning(lcWidgetPackage).noquote() << "[WidgetPackageSystem][installPackage] Refused the package id"
                                             << packageId;
        complete(done, WidgetPackageCode::NotRecorded);
        return;
    }
    qCDebug(lcWidgetPackage).noquote() << "Package installed at" << path;
    // The record is built from the installed folder, not from sourceFolder, so it describes what
    // is now in the widgets folder.
    m_repository->updateWidgetPackage(m_repository->collectPackageInfoFromFolder(path));
    // Done once the record is written; not recorded when it could not be.
    auto recorded = OrvStoreWriter::runLater(this, [done](bool written) {
        // The completion is captured by value, so it stays usable even if this runs after the
        // caller's own object is gone.
        complete(done, written ? WidgetPackageCode::Done : WidgetPackageCode::NotRecorded);
    });
    // The completion has two routes: through the callback above, or here when syncCloudItem
    // returns a code other than Done. Calling it exactly once depends on syncCloudItem not running
    // the callback in the second case.
    if (m_repository->syncCloudItem(item, recorded) != int(WidgetPackageCode::Done))
        complete(done, WidgetPackageCode::NotRecorded);
}

void WidgetPackageSystem::uninstallPackage(const QString& packageId, const Completion& done)
{
    const QString root = m_installer->getPackageRootPath(packageId);
    qCDebug(lcWidgetPackage).noquote() << "WidgetPackageSystem::uninstallPackage" << packageId;
    // The empty root is tested first, and the log then shows the package id, since there is no
    // path to show.
    if (root.isEmpty() || !QFileInfo::exists(root)) {
        qCCritical(lcWidgetPackage).noquote() << "target folder not exist" << (root.isEmpty() ? packageId : root);
        complete(done, WidgetPackageCode::NotFound);
        return;
    }
    // Read while the folder still exists: removeWidgetPackage needs this record at the end, when
    // there is nothing left on disk to read it from.
    const WidgetPackage package = m_repository->collectPackageInfoFromFolder(root);
    qCDebug(lcWidgetPackage).noquote() << "collectPackageInfoFromFolder" << package.status;
    qCDebug(lcWidgetPackage).noquote() << "wait 1 sec";
    OrvClock::sleepMs(kUninstallWaitMs);
    // The folder goes first; the record only once the folder is gone, so a
    // package that is still on disk stays known.
    const bool removed = m_installer->uninstall(packageId);
    qCDebug(lcWidgetPackage).noquote() << "m_installer->uninstall" << packageId << (removed ? "true" : "false");
    if (!removed) {
        qCCritical(lcWidgetPackage).noquote() << "[WidgetPackageSystem::uninstallPackage] Result is invalid";
        complete(done, WidgetPackageCode::Failed);
        return;
    }
    m_repository->removeWidgetPackage(package);
    complete(done, WidgetPackageCode::Done);
}

void WidgetPackageSystem::updatePackage(const QString& packageId, const QString& sourceFolder,
                                        const Completion& done)
{
    qCDebug(lcWidgetPackage).noquote() << "Update Package" << packageId << "from" << sourceFolder;
    complete(done, WidgetPackageCode::Failed);
}

QJsonObject WidgetPackageSystem::queryPackageContent(const QString& packageId) const
{
    return m_repository->queryPackageInfo(packageId);
}

QString WidgetPackageSystem::queryPackageVersion(const QString& packageId) const
{
    const QString version = m_repository->queryPackageVersion(packageId);
    qCDebug(lcWidgetPackage).noquote() << "[WidgetPackageSystem][queryPackageVersion]" << version;
    return version;
}

bool WidgetPackageSystem::isPackageExisting(const QString& packageId) const
{
    qCDebug(lcWidgetPackage).noquote() << "Widget Store query the existence of package" << packageId;
    return m_repository->isCloudPackageExisted(packageId);
}

bool WidgetPackageSystem::isPackageCompatible(const QString&, const QString&, const QString&,
                                              const QStringList&) const
{
    return true;
}

QJsonArray WidgetPackageSystem::catalog() const
{
    return m_repository->catalogJson();
}

bool WidgetPackageSystem::isSupported(const QString& category) const
{
    // A category counts as supported if either list holds it, compared exactly and with regard to
    // case.
    return m_repository->partnerCategories().contains(category)
           || m_repository->widgetCategories().contains(category);
}

QStringList WidgetPackageSystem::supportedCategories() const
{
    // The lists are joined without removing duplicates, so a category found in both appears twice.
    return m_repository->partnerCategories() + m_repository->widgetCategories();
}

bool WidgetPackageSystem::isSupportSingleton(const QString& category) const
{
    return m_repository->actionInfo(category).singleton;
}

QString WidgetPackageSystem::runtimeTarget(const QString& category) const
{
    return m_repository->actionInfo(category).target;
}

QStringList WidgetPackageSystem::getCategoryFromPackageId(const QString& packageId) const
{
    QStringList categories;
    const QJsonObject info = m_repository->queryPackageInfo(packageId);
    // A package without information gives an empty list, the same answer as a package whose
    // subnodes name no category.
    if (info.isEmpty())
        return categories;
    for (const QJsonValue& node : info.value(QStringLiteral("subnode")).toArray()) {
        const QJsonObject object = node.toObject();
        // Subnodes without the key are skipped: {"category": "a"} followed by {} gives just "a". A
        // category that is present but no string is added as an empty string.
        if (object.contains(QStringLiteral("category")))
            categories.append(object.value(QStringLiteral("category")).toString());
    }
    return categories;
}

QStringList WidgetPackageSystem::getExistingActionIdsFromPackageId(const QString& packageId)
{
    // The ids come grouped in the order of the package's subnodes. A category named by two
    // subnodes contributes its ids twice.
    const QStringList categories = getCategoryFromPackageId(packageId);
    qCDebug(lcWidgetPackage).noquote() << "all categories" << categories;
    QStringList ids;
    for (const QString& category : categories) {
        qCDebug(lcWidgetPackage).noquote() << "for loop category: " << category;
        ids.append(getExistingActionIdsFromCategory(category));
    }
    return ids;
}

void WidgetPackageSystem::dispatchEvent(QWebSocket* connection, QJsonObject& request)
{
    if (!m_controller)
        return;
    // Only requests that come with a connection are deferred; without one there is no message
    // delivery to protect, and the dialog opens at once.
    if (connection && request.value(QStringLiteral("method")).toString() == KxWidgetProtocol::kSelectAudioFile) {
        // The file dialog runs an event loop of its own: it is opened once the
        // connection has finished delivering this message, since a connection
        // must not take further frames (or close) inside its own delivery.
        const QPointer<QWebSocket> guarded(connection);
        // With this object as context, Qt drops the queued call if the system is destroyed first.
        // The request is captured by copy because the caller's reference may be gone by then, so
        // changes made while serving it do not reach the caller.
        QMetaObject::invokeMethod(
            this,
            [this, guarded, request]() mutable {
                // The socket can be deleted or closed between queuing and running; the QPointer
                // catches the first, the state test the second.
                if (!guarded || guarded->state() != QAbstractSocket::ConnectedState) {
                    qCDebug(lcWidgetPackage).noquote() << "File dialog request of a closed connection dropped";
                    return;
                }
                serveRequest(guarded, request);
            },
            Qt::QueuedConnection);
        return;
    }
    serveRequest(connection, request);
}

void WidgetPackageSystem::serveRequest(QWebSocket* connection, QJsonObject& request)
{
    if (!m_controller)
        return;
    // A count rather than a flag, because a dialog's event loop can deliver a second request of
    // the same connection inside the first: the depth goes 1, 2, 1, 0.
    ++m_busyConnections[connection];
    m_controller->handleRequest(connection, request);
    // An inner call stops here; only the outermost one goes on to the clean-up, when no frame of
    // this connection's handling is left on the stack.
    if (--m_busyConnections[connection] > 0)
        return;
    m_busyConnections.remove(connection);
    // remove() reports whether lostConnection noted the socket meanwhile and clears the note in
    // the same step, so the closure is handled once. The controller is tested again because it may
    // have changed while the request ran.
    if (m_lostWhileBusy.remove(connection)) {
        // Claimed when it closed: disposed of here if no record holds it.
        if (!(m_controller && m_controller->disconnet(connection)) && connection)
            connection->deleteLater();
    }
}

bool WidgetPackageSystem::lostConnection(QWebSocket* connection)
{
    // Returning true claims the socket, so the caller leaves it alone and serveRequest disposes of
    // it later. An idle or null connection goes straight to the controller, and without a
    // controller the answer is false.
    if (connection && m_busyConnections.contains(connection)) {
        m_lostWhileBusy.insert(connection);
        return true;
    }
    return m_controller && m_controller->disconnet(connection);
}

void WidgetPackageSystem::resetAllConnections()
{
    if (m_controller)
        m_controller->resetAllConnections();
}

void WidgetPackageSystem::registerSingletonEventMonitor(const SingletonMonitor& monitor)
{
    if (m_controller)
        m_controller->monitorSingletonEvent(monitor);
}

QString WidgetPackageSystem::issueLaunchToken(const QString& id)
{
    // An empty string means that no controller exists to issue a token.
    return m_controller ? m_controller->issueLaunchToken(id) : QString();
}

void WidgetPackageSystem::revokeLaunchToken(const QString& id)
{
    if (m_controller)
        m_controller->revokeLaunchToken(id);
}

void WidgetPackageSystem::addSingletonClient(const QString& entryId, const QString& clientId)
{
    if (m_controller)
        m_controller->addSingletonClient(entryId, clientId);
}

void WidgetPackageSystem::removeSingletonClient(const QString& entryId, const QString& clientId)
{
    if (m_controller)
        m_controller->removeSingletonClient(entryId, clientId);
}

void WidgetPackageSystem::onWidgetReceived(const QJsonObject& event)
{
    if (m_controller)
        m_controller->onWidgetReceived(event);
}

void WidgetPackageSystem::setSoundController(ISoundController* controller)
{
    // Only the pointer is kept and the services test it only for null, so the owner must pass null
    // here before destroying the controller.
    m_soundController = controller;
}
