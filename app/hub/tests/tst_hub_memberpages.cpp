// The login and information pages inside the program: the real pages made by
// the main window, driven through their fields and buttons, with the hub and
// a recording member controller behind them.

#include "HubAccountFakes.h"
#include "HubTestSupport.h"

#include "records/AppEventIds.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/settings/SettingsUiPages.h"
#include "ui/settings/WidgetLoginAndSignUp.h"
#include "ui/settings/WidgetUpgradeFirmwareInfo.h"
#include "ui/settings/WidgetVantorInfo.h"
#include "ui/testsupport/UiRecordingPages.h"

#include "OrvClock.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QMutex>
#include <QtCore/QTranslator>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

using namespace HubTest;

namespace {

constexpr double kScale = 0.2;
const QString kPassword = QStringLiteral("pa55-word-x9");

QMutex g_logLock;
QStringList g_logLines;
QtMessageHandler g_previous = nullptr;

void captureLog(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    {
        QMutexLocker l(&g_logLock);
        g_logLines << text;
    }
    if (g_previous)
        g_previous(type, context, text);
}

} // namespace

class TestHubMemberPages : public QObject
{
    Q_OBJECT

public:
    explicit TestHubMemberPages(MainController& app) : m_app(app), m_raised(app) {}

private slots:
    void initTestCase()
    {
        QVERIFY(m_english.load(QStringLiteral(":/languages/language_en_US.qm")));
        QCoreApplication::installTranslator(&m_english);
        g_previous = qInstallMessageHandler(captureLog);
        HubNeighbours n;
        n.cloudAccount = &m_cloud;
        n.networkProbe = &m_probe;
        m_app.setNeighbours(n);
        m_app.setMainWindowSetup([](MainWindow& w) {
            UiRecording::registerAll(w);
            SettingsUiPages::registerPages(w);
        });
        m_app.init();
        m_app.eventReceived(&m_app, EVENT_INIT_COMMON_SETTING, 0);
        m_app.initMainUi();
        // The quit operation is recorded: the real one ends the process's loop.
        m_app.setRoute(EVENT_QUIT_AP, MainController::RouteSender::None,
                       [this](QObject*, int, const QVariant&) { ++m_quits; });
        m_login = qobject_cast<WidgetLoginAndSignUp*>(m_app.getWidgetById(MainWindow::PAGE_LOGIN));
        m_info = qobject_cast<WidgetVantorInfo*>(m_app.getWidgetById(MainWindow::PAGE_VANTOR_INFO));
        m_firmware = qobject_cast<WidgetUpgradeFirmwareInfo*>(m_app.getWidgetById(MainWindow::PAGE_FIRMWARE_INFO));
        QVERIFY(m_login && m_info && m_firmware);
        m_app.mainWindow()->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_app.mainWindow()));
    }

    void cleanupTestCase()
    {
        qInstallMessageHandler(g_previous);
        QMutexLocker l(&g_logLock);
        for (const QString& line : std::as_const(g_logLines))
            QVERIFY2(!line.contains(kPassword), qPrintable(line));
    }

    void loginReachesTheMemberController()
    {
        m_app.uiController()->showWidgetById(MainWindow::PAGE_LOGIN, QVariantHash{{QStringLiteral("keepLogin"), true}});
        QVERIFY(m_login->isVisible());
        QTest::keyClicks(m_login->findChild<QLineEdit*>(QStringLiteral("edAccount")), QStringLiteral("a@b.co"));
        QTest::keyClicks(m_login->findChild<QLineEdit*>(QStringLiteral("edPassword")), kPassword);
        m_cloud.log.clear();
        QTest::mouseClick(m_login->findChild<QPushButton*>(QStringLiteral("btnLogin")), Qt::LeftButton);
        QCOMPARE(m_cloud.log, QStringList{QStringLiteral("doOrvaneLogin(a@b.co)")});

        // The refusal shows on the page.
        auto* error = m_login->findChild<QWidget*>(QStringLiteral("widgetLoginError"));
        QVERIFY(!error->isVisible());
        m_app.eventReceived(&m_app, EVENT_MEMBER_LOGIN_FAIL, 0);
        QVERIFY(error->isVisible());
        QCOMPARE(m_login->findChild<QLabel*>(QStringLiteral("lblErrorMsg"))->text(),
                 QStringLiteral("The e-mail address or password is incorrect"));
    }

    void leaveQuitsAfter300ms()
    {
        m_app.uiController()->showWidgetById(MainWindow::PAGE_VANTOR_INFO);
        m_app.uiController()->setVantorInfoStackPage(AudioMixer::VANTOR_INFO_CONNECT_DEVICE);
        QVERIFY(m_info->isVisible());
        m_quits = 0;
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(m_info->findChild<QPushButton*>(QStringLiteral("btnConnectQuit")), Qt::LeftButton);
        QCOMPARE(m_quits, 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_quits, 1, 10000);
        QVERIFY2(clock.elapsed() >= qint64(300 * kScale * 0.9), qPrintable(QString::number(clock.elapsed())));
    }

    void retryChecksTheAccount()
    {
        m_app.uiController()->showWidgetById(MainWindow::PAGE_VANTOR_INFO);
        m_app.uiController()->setVantorInfoStackPage(AudioMixer::VANTOR_INFO_NO_INTERNET);
        m_cloud.log.clear();
        QTest::mouseClick(m_info->findChild<QPushButton*>(QStringLiteral("btnInternetRetry")), Qt::LeftButton);
        // No stored login: the check hands the empty login over and shows the login page.
        QVERIFY2(m_cloud.log.contains(QStringLiteral("initAccessTokenInfo")), qPrintable(m_cloud.log.join(',')));
        QTRY_VERIFY(m_login->isVisible());
    }

    void continueRunsTheDeviceConnectedHandling()
    {
        int connected = 0;
        m_app.setRoute(DEVICE_EVENT_DEVICE_CONNECTED, MainController::RouteSender::Received,
                       [&connected](QObject*, int, const QVariant&) { ++connected; });
        m_app.uiController()->setDeviceType(2);
        m_app.uiController()->setFirmwareInfoStackPage(AudioMixer::FIRMWARE_UPGRADE_RESTART);
        m_app.uiController()->showWidgetById(MainWindow::PAGE_FIRMWARE_INFO);
        QVERIFY(m_firmware->isVisible());
        QTest::mouseClick(m_firmware->findChild<QPushButton*>(QStringLiteral("btnContinue")), Qt::LeftButton);
        QCOMPARE(connected, 1);
    }

private:
    MainController& m_app;
    RaisedEvents m_raised;
    RecordingCloud m_cloud;
    ScriptedProbe m_probe;
    QTranslator m_english;
    WidgetLoginAndSignUp* m_login = nullptr;
    WidgetVantorInfo* m_info = nullptr;
    WidgetUpgradeFirmwareInfo* m_firmware = nullptr;
    int m_quits = 0;
};

ORV_HUB_TEST_MAIN(TestHubMemberPages, kScale)

#include "tst_hub_memberpages.moc"
