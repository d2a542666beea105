// The update windows in the running program: the program registers the
// new-version notice and the companion installer; the settings dialog's check
// (its General page's button) asks the loopback software-update service and
// the newer release reaches the user as the optional notice, whose ticked
// Leave stores the skipped version; Escape reports 803 without the download
// page; the forced notice's Update Now opens the page and ends the
// application after its quit delay; the companion installer's accepted
// download reaches the analytics as "EcoSystemInstall"; it lands in the
// user's download folder, which a "user-dirs.dirs" entry that is not
// absolute never makes a folder of wherever the program was started.

#include "HubTestSupport.h"
#include "ProgramSettingsDialog.h"

#include "base/KxVantorAttr.h"
#include "hub/AppWindows.h"
#include "records/OrvVersion.h"
#include "settings/CommonSettingController.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/settings/DialogVantorSettingCtrl.h"
#include "ui/settings/WidgetVantorSettingGeneral.h"
#include "ui/testsupport/DialogTestSupport.h"
#include "ui/testsupport/UiRecordingPages.h"
#include "ui/updates/DialogDeviceUpgrade.h"
#include "ui/updates/DialogDownloadManager.h"
#include "ui/updates/DialogEcoSystemInstaller.h"
#include "ui/updates/DialogNewVersionNotification.h"

#include "CloudServiceUrlManager.h"
#include "LoopbackHttpServer.h"
#include "OrvInstallerLaunch.h"
#include "OrvPaths.h"

#include <QtCore/QDirIterator>
#include <QtCore/QJsonObject>
#include <QtCore/QScopeGuard>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QDesktopServices>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

using namespace HubTest;

namespace {

const QString kApiPath = QStringLiteral("/software/software_api.php");

class OpenedLinks : public QObject
{
    Q_OBJECT
public slots:
    void open(const QUrl& url) { urls << url; }

public:
    QList<QUrl> urls;
};

template <typename T>
T* shown()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<T*>(w); found && found->isVisible())
            return found;
    return nullptr;
}

template <typename T>
T* child(QWidget& window, const char* name)
{
    return window.findChild<T*>(QLatin1String(name));
}

} // namespace

class TestHubUpdates : public QObject
{
    Q_OBJECT

public:
    explicit TestHubUpdates(MainController& app) : m_app(app) {}

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void programRegistersTheUpdateWindows();
    void settingsCheckShowsTheOptionalNotice();
    void escapeReportsWithoutTheDownloadPage();
    void forcedNoticeEndsTheApplication();
    void companionInstallReachesTheAnalytics();
    void downloadFolderNamedNotAbsolute_data();
    void downloadFolderNamedNotAbsolute();

private:
    // The companion installer's Install, its download from the loopback
    // service to its end, and the download window's Install; `location`
    // (when given) gets the folder the download window names.
    void installCompanion(QString* location = nullptr);

    MainController& m_app;
    RecordingAnalytics m_analytics;
    LoopbackHttpServer m_server;
    OpenedLinks m_links;
};

void TestHubUpdates::initTestCase()
{
    HubNeighbours n;
    n.analytics = &m_analytics;
    m_app.setNeighbours(n);
    m_app.setMainWindowSetup([](MainWindow& w) { UiRecording::registerAll(w); });
    m_app.setUiSetup([](UiController& ui) { AppWindows::registerDialogs(ui.popupFactory()); });
    m_app.init();
    m_app.eventReceived(&m_app, EVENT_INIT_COMMON_SETTING, 0);
    m_app.initMainUi();
    QVERIFY(m_app.settings() && m_app.uiController());
    QVERIFY(DialogTest::installEnglish());

    QVERIFY(m_server.listen());
    CloudServiceSettings hosts = CloudServiceUrlManager::settings();
    hosts.softwareUpdateUrl = m_server.url(QString()).toString();
    hosts.softwareUpdateTestUrl = hosts.softwareUpdateUrl;
    hosts.installerPublisher = QStringLiteral("Test Publisher");
    CloudServiceUrlManager::setSettings(hosts);
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_links, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_links, "open");
    KxVantorAttr::getInstance()->version = QStringLiteral(ORV_APP_VERSION);
}

void TestHubUpdates::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

void TestHubUpdates::cleanup()
{
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    m_links.urls.clear();
    m_server.clearRequests();
}

void TestHubUpdates::programRegistersTheUpdateWindows()
{
    UiPopupFactory& factory = m_app.uiController()->popupFactory();
    QVERIFY(factory.hasMaker(UiPopupFactory::NewVersionNotice));
    QVERIFY(factory.hasMaker(UiPopupFactory::CompanionInstaller));
    std::unique_ptr<QDialog> notice(factory.make(UiPopupFactory::NewVersionNotice));
    QVERIFY(qobject_cast<DialogNewVersionNotification*>(notice.get()));
    std::unique_ptr<QDialog> companion(factory.make(UiPopupFactory::CompanionInstaller, {nullptr, 2, QString()}));
    auto* installer = qobject_cast<DialogEcoSystemInstaller*>(companion.get());
    QVERIFY(installer);
    QCOMPARE(installer->kind(), 2);
}

void TestHubUpdates::settingsCheckShowsTheOptionalNotice()
{
    m_server.setRoute(kApiPath, 200, "[{\"version\":\"1.2.0.0\",\"description\":\"new<br>things\"}]",
                      "application/json");
    DialogVantorSettingCtrl* settings = programDialog();
    QVERIFY(settings);
    auto* general = settings->findChild<WidgetVantorSettingGeneral*>();
    QVERIFY(general);
    // Should an earlier check have been the silent first one, this one shows
    // the update list; it is closed as the user would.
    QObject watch;
    DialogTest::whenModal<DialogDeviceUpgrade>(&watch, [](DialogDeviceUpgrade& list) { list.close(); });

    child<QPushButton>(*general, "btnCheck")->click();
    QTRY_VERIFY(shown<DialogNewVersionNotification>());
    DialogNewVersionNotification* notice = shown<DialogNewVersionNotification>();
    QVERIFY(m_server.hitCount(kApiPath) >= 1);
    QCOMPARE(child<QLabel>(*notice, "lblVersion")->text(), QStringLiteral("Version 1.2.0.0 has been released"));
    auto* box = child<QCheckBox>(*notice, "ckbNoShowAgain");
    QVERIFY(box->isVisible());
    box->click();
    QTest::mouseClick(child<QPushButton>(*notice, "btnLeave"), Qt::LeftButton);
    QCOMPARE(m_app.settings()->getSkipNotifyVersion(), QStringLiteral("1.2.0.0"));
    QVERIFY(m_links.urls.isEmpty());
    QTRY_VERIFY(!shown<DialogNewVersionNotification>());
}

void TestHubUpdates::escapeReportsWithoutTheDownloadPage()
{
    QSignalSpy passed(m_app.uiController(), &UiController::eventDidDispatch);
    m_app.eventReceived(&m_app, NEWER_VERSION_FOUND,
                        QStringList{QStringLiteral("1.3.0.0"), QStringLiteral("n"), QString()});
    DialogNewVersionNotification* notice = shown<DialogNewVersionNotification>();
    QVERIFY(notice);
    QSignalSpy finished(notice, &QDialog::finished);
    QTest::keyClick(notice, Qt::Key_Escape);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toInt(), 0);
    QList<QJsonObject> choices;
    for (const QList<QVariant>& e : passed)
        if (e.at(1).toInt() == EVENT_NEW_VERSION_DIALOG_CLOSED)
            choices << e.at(2).toJsonObject();
    QCOMPARE(choices, (QList<QJsonObject>{{{"hint", false}, {"version", "1.3.0.0"}, {"openSite", false}}}));
    QCOMPARE(m_app.settings()->getSkipNotifyVersion(), QStringLiteral("1.2.0.0"));
    QVERIFY(m_links.urls.isEmpty());
}

void TestHubUpdates::forcedNoticeEndsTheApplication()
{
    QList<int> quits;
    m_app.setRoute(EVENT_QUIT_AP, MainController::RouteSender::None,
                   [&quits](QObject*, int id, const QVariant&) { quits << id; });
    bool boxHidden = false;
    DialogTest::whenModal<DialogNewVersionNotification>(this, [&](DialogNewVersionNotification& notice) {
        boxHidden = !child<QCheckBox>(notice, "ckbNoShowAgain")->isVisible();
        QTest::mouseClick(child<QPushButton>(notice, "btnOfficial"), Qt::LeftButton);
    });
    m_app.eventReceived(&m_app, FORCE_UPDATE_VERSION,
                        QStringList{QStringLiteral("2.0.0.0"), QStringLiteral("n"), QStringLiteral("1.1.2.74")});
    QVERIFY(boxHidden);
    QCOMPARE(m_links.urls.size(), 1);
    QTRY_COMPARE(quits, QList<int>{EVENT_QUIT_AP});
    m_app.setRoute(EVENT_QUIT_AP, MainController::RouteSender::None, nullptr);
}

void TestHubUpdates::installCompanion(QString* location)
{
    const QByteArray global = m_server.url(QStringLiteral("/dl/Optivo_Setup.pkg")).toEncoded();
    m_server.setRoute(kApiPath, 200, "[{\"version\":\"3.1\",\"download_global\":\"" + global + "\"}]",
                      "application/json");
    m_server.setRoute(QStringLiteral("/dl/Optivo_Setup.pkg"), 200, "installer");
    OrvInstallerLaunch::clearRequests();
    DialogTest::whenModal<DialogEcoSystemInstaller>(this, [](DialogEcoSystemInstaller& installer) {
        QTest::mouseClick(child<QPushButton>(installer, "btnInstall"), Qt::LeftButton);
    });
    DialogTest::whenModal<DialogDownloadManager>(this, [location](DialogDownloadManager& download) {
        QVERIFY(QTest::qWaitFor([&] { return download.isFinished(); }, 5000));
        if (location)
            *location = child<QLabel>(download, "labelDownloadPath")->text();
        QTest::mouseClick(child<QPushButton>(download, "btnCancel"), Qt::LeftButton);
    });
    m_app.uiController()->showEcoSystemInstaller(1);
}

void TestHubUpdates::companionInstallReachesTheAnalytics()
{
    QVERIFY(!OrvPaths::ensure(OrvPaths::UserDownloads).isEmpty());
    m_analytics.events.clear();
    installCompanion();
    QCOMPARE(OrvInstallerLaunch::requests().size(), 1);
    QStringList names;
    for (const auto& e : m_analytics.events)
        if (e.first == QLatin1String("EcoSystemInstall"))
            names << e.second.values();
    QCOMPARE(names, QStringList{QStringLiteral("Optivo")});
}

void TestHubUpdates::downloadFolderNamedNotAbsolute_data()
{
    QTest::addColumn<QByteArray>("entry"); // XDG_DOWNLOAD_DIR= in "user-dirs.dirs"
    QTest::addColumn<QString>("folder");   // where the download lands, in the home
    QTest::newRow("empty") << QByteArray("\"\"") << "Downloads";
    QTest::newRow("relative") << QByteArray("\"Dl-rel\"") << "Downloads";
    QTest::newRow("relative, no quotes") << QByteArray("Dl-rel") << "Downloads";
    QTest::newRow("${HOME}") << QByteArray("\"${HOME}/DlB\"") << "Downloads";
    QTest::newRow("~") << QByteArray("\"~/DlT\"") << "Downloads";
    QTest::newRow("$HOME/") << QByteArray("\"$HOME/Fetched\"") << "Fetched";
}

// The companion installer downloaded with the program started from a folder
// of its own, "user-dirs.dirs" naming the download folder by an entry that is
// not absolute: it lands in the home's download folder, as the desktop's own
// lookup takes such an entry, the download window says so, the installer
// started is that file, and nothing is made in the folder the program was
// started from. A "$HOME/" entry is the folder in the home.
void TestHubUpdates::downloadFolderNamedNotAbsolute()
{
    QFETCH(QByteArray, entry);
    QFETCH(QString, folder);
    const QString home = QDir::homePath();
    const QString dirs = home + QStringLiteral("/.config/user-dirs.dirs");
    QVERIFY(QDir().mkpath(QFileInfo(dirs).path()));
    {
        QFile file(dirs);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOWNLOAD_DIR=" + entry + "\n");
    }
    QTemporaryDir started;
    QVERIFY(started.isValid());
    const QString current = QDir::currentPath();
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    // The desktop's folders are read outside test mode only.
    qunsetenv("XDG_CONFIG_HOME");
    QStandardPaths::setTestModeEnabled(false);
    const auto restoring = qScopeGuard([&] {
        QStandardPaths::setTestModeEnabled(true);
        if (!configHome.isNull())
            qputenv("XDG_CONFIG_HOME", configHome);
        QDir::setCurrent(current);
        QFile::remove(dirs);
    });
    QVERIFY(QDir::setCurrent(started.path()));
    const QString landed = home + QLatin1Char('/') + folder + QStringLiteral("/Optivo_Setup.pkg");
    QFile::remove(landed);

    QString location;
    installCompanion(&location);

    QVERIFY2(location.endsWith(QStringLiteral(" : %1/%2/").arg(home, folder)), qPrintable(location));
    QFile file(landed);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(landed));
    QCOMPARE(file.readAll(), QByteArray("installer"));
    QCOMPARE(OrvInstallerLaunch::requests().size(), 1);
    QCOMPARE(OrvInstallerLaunch::requests().first().installerPath, landed);
    QStringList made;
    QDirIterator it(started.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        made << it.next();
    QCOMPARE(made, QStringList());
    QVERIFY(QFile::remove(landed));
}

ORV_HUB_TEST_MAIN(TestHubUpdates, 0.01)

#include "tst_hub_updates.moc"
