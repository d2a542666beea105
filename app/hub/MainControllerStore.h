#pragma once
// The hub's handlers of the widget store and package events (62-67,
// 2001-2005, 2052-2059), of the software-version, firmware-file and
// auto-install events (84, 85, 802-807) and the follow-ups they start (the
// 200 ms settings page of 67, the 1000 ms auto-install check of 803-805, the
// removal callback of 2002). A child of the application object: its timers
// have it as context and are dropped with it.
//
// The widget store is reached through IWidgetStoreInstaller (the widget store
// work implements it); without one every step that needs it is skipped.
//
// Store links (65) are outside input: only UrlSchemeCodecUtility reads them,
// an id is never used as a path, and nothing is installed or downloaded
// before the user confirmed it.
//
// GUI thread only.

#include "plugins/packages/LocalPackageValueObject.h"

#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>

class IWidgetStoreInstaller;
class MainController;
class QJsonObject;

class HubStoreHandlers : public QObject
{
    Q_OBJECT

public:
    static constexpr int kRemoveIntervalMs = 299;
    static constexpr int kSettingsPageDelayMs = 200;
    static constexpr int kAutoInstallCheckDelayMs = 1000;
    static constexpr const char* kDefaultPackageVersion = "1.0.0.0";
    static constexpr const char* kAppVersion = "1.1.2.73";

    HubStoreHandlers(MainController& app, bool launchedByLaunchd);

    // Adds the routes of the ids above to the application object's table.
    void installRoutes();

    // Widget store and packages.
    void openStoreAndSelectItem(const QVariant& link);                          // 65
    void showStorePackageDetail(const QString& packageId);                      // 67
    void installStorePackage(const QVariant& payload);                          // 2001
    void uninstallPackage(const QVariant& payload);                             // 2002
    void packageWindowStart(int eventId, const QVariant& payload);              // 2052, 2053
    void packageInstallFailed(const QVariant& payload);                         // 2054
    void importPackageAfterUnzipped(QObject* sender, const QVariant& slotList); // 2055
    void importPackageFailed(const QVariant& errors);                           // 2056
    // The title and text keys (text with its arguments filled in) of an
    // import failure whose first error is `first`.
    static QPair<QString, QString> importFailureTexts(const LocalPackageValueObject::Error& first);
    // The store's removal callback of 2002.
    void packageRemoved(const QString& packageId, int code);

    // Software version, firmware file and auto-install.
    void checkAutoInstallPackages();                       // 84
    void autoInstallAnswer(const QVariant& payload);       // 85
    void newVersionDialogClosed(const QVariant& payload);  // 803
    void newerVersionFound(const QVariant& payload);       // 805
    void forceUpdateDialogClosed(const QVariant& payload); // 807
    bool autoInstallCheckDone() const { return m_autoInstallCheckDone; }
    // The OS version SDK v2 packages are checked against in 2055 (the
    // system's product version unless set).
    void setOsVersion(const QString& version) { m_osVersion = version; }
    // The packages of a profile-packages reply ("success": ids) that are not
    // installed and that the store knows, in the reply's order.
    static QStringList packagesToInstall(const QJsonObject& reply, const std::function<bool(const QString&)>& installed,
                                         const std::function<bool(const QString&)>& storeKnows);
    // The display names of the ids (the id where the store has no name).
    static QList<QString> packageNames(const QStringList& ids, IWidgetStoreInstaller* store);

    // 802: removes the firmware file and the folder beside it named like it
    // without its suffix, each only inside the working folders.
    static void removeFirmwareFiles(const QString& path);
    // The software scanner's completion: the scan as "softwares_version.txt"
    // in `folder`; false (with a warning) when it cannot be written.
    static bool writeSoftwareList(const QString& folder, const QString& scan);

private:
    void installVersionRoutes();
    bool deviceConnected() const;
    // Asks the store's install question unless the user chose not to be
    // asked (`forceAsk` asks anyway); true when the work may go on.
    bool confirmInstall(const QString& name, bool forceAsk);
    void scheduleAutoInstallCheck();
    void openProductPage();
    void maskAndStorePage(bool busy);

    MainController& m_app;
    bool m_launchedByLaunchd = false;
    bool m_autoInstallCheckDone = false;
    QString m_osVersion;
};
