#pragma once
// The core of the SDK v1 widget runtime. It owns the repository of installed
// packages, the installer and the connection controller, keeps one partner
// action per placed widget instance (keyed by instance id, exact and
// case-sensitive), offers the widget store its install, uninstall and update
// operations with numeric codes, and answers the controller's sound and file
// requests (mimicBackdoor, connected for direct delivery).
//
// The package server hands it every "method" request and every closed client
// connection (IWidgetPackageSystem). Each package operation calls its
// completion exactly once, before it returns. GUI thread only; the image lock
// orders syncImage calls and nothing else.

#include "plugins/api/IWidgetPackageSystem.h"
#include "plugins/widgetpackage/WidgetRecords.h"

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QMutex>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

class ISoundController;
class PluginPartnerAction;
class QPixmap;
class QWebSocket;
class QWidget;
class WidgetPackageController;
class WidgetPackageInstaller;
class WidgetPackageRepository;
struct PluginInfoObject;

class WidgetPackageSystem : public QObject, public IWidgetPackageSystem
{
    Q_OBJECT
public:
    using Completion = std::function<void(int)>;
    using SingletonMonitor = std::function<void(const QJsonObject&)>;

    // The uninstall's pause before the package folder is removed (through OrvClock).
    static constexpr int kUninstallWaitMs = 1000;

    // The language codes the widgets are told, by the settings' language index.
    static QString languageCodeFor(int index);

    // `widgetsFolder` empty: the application's widgets folder.
    explicit WidgetPackageSystem(const QString& widgetsFolder = QString());
    ~WidgetPackageSystem() override;

    WidgetPackageSystem(const WidgetPackageSystem&) = delete;
    WidgetPackageSystem& operator=(const WidgetPackageSystem&) = delete;

    // Replaces the connection controller with a new one, initialised and told
    // the language of the settings.
    void initConnectionController();

    // Package operations of the store.
    void installPackage(const QString& packageId, const QString& sourceFolder, const CloudPackageValueObject& item,
                        const Completion& done);
    void uninstallPackage(const QString& packageId, const Completion& done);
    void updatePackage(const QString& packageId, const QString& sourceFolder, const Completion& done);
    QJsonObject queryPackageContent(const QString& packageId) const;
    QString queryPackageVersion(const QString& packageId) const;
    bool isPackageExisting(const QString& packageId) const;
    bool isPackageCompatible(const QString& packageId, const QString& version, const QString& platform,
                             const QStringList& requirements) const;
    QJsonArray catalog() const;

    // Placed widget instances.
    void attachAction(const QString& id, const QString& category, int port);
    void updateAction(const QString& id, const QJsonObject& settings);
    void detachAction(const QString& id);
    void clearActions();
    bool exists(const QString& id) const;
    PluginPartnerAction* requestActionPtr(const QString& id) const;
    QWidget* requestPluginWidget(const QString& id) const;
    QWidget* requestPropertyWidget(const QString& id) const;
    void suspendWidget(const QString& id);
    void resumeWidget(const QString& id, std::unique_ptr<PluginInfoObject> info);
    void broadcastEvent(const QJsonObject& event);
    void notifyEventToAction(const QString& id, const QJsonObject& event);
    void syncImage(const QString& id, const QPixmap& image);

    // Categories and packages.
    bool isSupported(const QString& category) const;
    // The repository's current partner and widget categories.
    QStringList supportedCategories() const;
    bool isSupportSingleton(const QString& category) const;
    QString runtimeTarget(const QString& category) const;
    QStringList getCategoryFromPackageId(const QString& packageId) const;
    QStringList getExistingActionIdsFromCategory(const QString& category) const;
    QStringList getExistingActionIdsFromPackageId(const QString& packageId);

    // Forwarding to the connection controller (nothing without one).
    void dispatchEvent(QWebSocket* connection, QJsonObject& request) override;
    bool lostConnection(QWebSocket* connection) override;
    void resetAllConnections();
    void registerSingletonEventMonitor(const SingletonMonitor& monitor);
    // Launch tokens of singleton entries and the instance ids they speak for.
    QString issueLaunchToken(const QString& id);
    void revokeLaunchToken(const QString& id);
    void addSingletonClient(const QString& entryId, const QString& clientId);
    void removeSingletonClient(const QString& entryId, const QString& clientId);

    // Not owned; null leaves the sound requests unanswered but for their codes.
    void setSoundController(ISoundController* controller);

    WidgetPackageController* controller() const { return m_controller; }
    WidgetPackageRepository* repository() const { return m_repository.get(); }
    const QString& widgetsFolder() const { return m_widgetsFolder; }

    // The sound and file services, routed by onMimicBackdoor.
    void onControlSound(const QJsonObject& event, QJsonObject& result);
    void onSoundOutputList(const QJsonObject& event, QJsonObject& result);
    void onShowFileDialog(const QJsonObject& event, QJsonObject& result);
    void onDeleteFileDialog(const QJsonObject& event, QJsonObject& result);
    void onReviewFileInfo(const QJsonObject& event, QJsonObject& result);

signals:
    // The controller's forwarded widget requests, unchanged.
    void widgetRequested(const QJsonObject& event);

public slots:
    void onWidgetReceived(const QJsonObject& event);
    void onMimicBackdoor(const QJsonObject& event, QJsonObject& result);

private:
    // Ends an action the system lets go: its program and client stop, and the
    // object goes once the event loop turns.
    void releaseAction(PluginPartnerAction* action, const QString& id);
    void stopSound(const QString& id);
    void serveRequest(QWebSocket* connection, QJsonObject& request);

    // Connections whose request is being served (a dialog may run an event
    // loop meanwhile), with their depth, and those of them that closed: the
    // closure is handled once their request returns, so a connection is
    // never deleted under its own message delivery.
    QHash<QWebSocket*, int> m_busyConnections;
    QSet<QWebSocket*> m_lostWhileBusy;

    int m_serverPort = -1;
    QString m_widgetsFolder;
    std::unique_ptr<WidgetPackageRepository> m_repository;
    std::unique_ptr<WidgetPackageInstaller> m_installer;
    // Instance id -> its action, owned by the system until released.
    QMap<QString, PluginPartnerAction*> m_actions;
    // Guards the hand-over of pictures in syncImage.
    QMutex m_imageLock;
    WidgetPackageController* m_controller = nullptr;
    ISoundController* m_soundController = nullptr;
};
