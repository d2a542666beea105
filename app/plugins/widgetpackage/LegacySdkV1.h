#pragma once
// The single entry through which the plug-in system facade drives SDK v1
// widget packages. It owns the widget package system and the context of the
// shared singleton programs; it places widgets (attach, update, views in the
// view presenter, signal wiring), removes them, relays settings, removal and
// action events, contributes the "Partner" catalogue to the category list,
// imports, installs and uninstalls packages, and pauses and resumes the
// placed widgets of a package.
//
// Singleton programs report key pictures once for all their widgets: the
// picture goes to every client of the program's entry. Every other request a
// widget sends for the application ("kx.set.payload", "kx.change.state", the
// key effects, the "kx.get.*" questions) leaves through widgetRequested, which
// is connected to the facade's eventReceivedV2, so it reaches the partner
// action of the id it names.
//
// GUI thread only; every completion runs before the operation returns.

#include "plugins/api/ILegacySdkV1.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

class IPackageServerAgent;
class IPluginViewPresenter;
class KxVantorPluginSystem;
class SingletonProcessContext;
class WidgetPackageSystem;

class LegacySdkV1 : public QObject, public ILegacySdkV1
{
    Q_OBJECT
public:
    // None of the three is owned; each may be null in tests. `widgetsFolder`
    // empty: the application's widgets folder.
    LegacySdkV1(KxVantorPluginSystem* facade, IPackageServerAgent* agent, IPluginViewPresenter* presenter,
                const QString& widgetsFolder = QString());
    ~LegacySdkV1() override;

    LegacySdkV1(const LegacySdkV1&) = delete;
    LegacySdkV1& operator=(const LegacySdkV1&) = delete;

    void initWidgetPackageSystem() override;
    void setWidgetInfoQueryService(std::shared_ptr<PluginInfoQueryService> service) override;
    void setSoundController(ISoundController* controller) override;
    void refreshCategoryList(QJsonObject& list, QStringList& supported) override;

    bool contains(const QString& id) override;
    bool isSupported(const QString& category) override;
    int createV1PluginInstance(const QString& id, const QJsonObject& request, QJsonObject& result) override;
    void deleteV1PluginInstance(const QString& id) override;
    void clean() override;
    void notifyWidgetSettings(const QJsonObject& request, KXPlugin* action) override;
    void notifyWidgetWillRemove(KXPlugin* action) override;
    void notifyWidgetAction(const QString& id, const QJsonObject& event) override;
    void broadcastEvent(const QJsonObject& event) override;
    KXPlugin* requestActionPtr(const QString& id) override;

    bool isPackageExisting(const QString& uuid) override;
    QString queryPackageVersion(const QString& uuid) override;
    QJsonObject queryPackageContent(const QString& uuid) override;
    void uninstallPackage(const QString& uuid, std::function<void(int)> done) override;
    void importV1Package(const LocalPackageValueObject& package, QList<LocalPackageValueObject>* cloudItems,
                         QStringList* unsupportedWidgets, std::function<void(int)> done) override;
    void pauseV1WidgetsAsUnsupported(const QString& uuid,
                                     const QMap<int, std::function<void(QVariant)>>& observers) override;
    void resumePartnerWidgets(const QString& uuid) override;
    void resumeV1UnsupportedWidgets(const QString& uuid, QStringList* unsupportedWidgets) override;
    bool isPackageCompatible(const QString& uuid, const QString& version, const QString& platform,
                             const QStringList& requirements) override;

    // {"preset": <preset>} when the request has "preset", else {"payload":
    // <payload>} when it has "payload", else {}.
    static QJsonObject makePresetPayload(const QJsonObject& request);
    // Starts the category's shared program unless its entry has clients.
    void runSingletonProcessWhenEmpty(const QString& category);
    // Places the action's face and property widgets into the id's views and
    // wires its signals; false when no action has the id.
    bool resizeWidgetPresentation(const QString& id);
    // (Re)registers the monitor of singleton key pictures.
    void monitorV1Singleton();
    // Installs the package folder, recorded with the first cloud entry of its
    // id (or nothing) as title and `version`; `done` gets the install's code.
    void installV1Package(const QString& uuid, const QString& folder, const QString& version,
                          QList<LocalPackageValueObject>* cloudItems, QStringList* actionIds,
                          std::function<void(int)> done);
    // Appends {id, name, version, kind 1} of the package to the cloud list.
    static void appendCloudPackage(const LocalPackageValueObject& package, QList<LocalPackageValueObject>* cloudItems);

    WidgetPackageSystem* widgetSystem() const { return m_widgetSystem; }
    SingletonProcessContext* singletonContext() const { return m_singletons; }

signals:
    // A widget request for the application, unchanged.
    void widgetRequested(const QJsonObject& request);

private:
    void onSingletonEvent(const QJsonObject& request);
    int port() const;

    WidgetPackageSystem* m_widgetSystem = nullptr;
    SingletonProcessContext* m_singletons = nullptr;
    QPointer<KxVantorPluginSystem> m_facade;
    IPackageServerAgent* m_agent = nullptr;
    IPluginViewPresenter* m_presenter = nullptr;
    std::shared_ptr<PluginInfoQueryService> m_infoService;
};
