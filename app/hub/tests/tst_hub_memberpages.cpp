// The login, information and linked-accounts pages inside the program: the
// real pages made by the main window and by the program's settings dialog,
// driven through their fields and buttons, with the hub and a recording member
// controller behind them.

#include "HubAccountFakes.h"
#include "ProgramSettingsDialog.h"
#include "HubTestSupport.h"

#include "hub/AppWindows.h"
#include "records/AppEventIds.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/settings/DialogVantorSettingCtrl.h"
#include "ui/settings/SettingsUiPages.h"
#include "ui/settings/WidgetLoginAndSignUp.h"
#include "ui/settings/WidgetUpgradeFirmwareInfo.h"
#include "ui/settings/WidgetVantorInfo.h"
#include "ui/settings/WidgetVantorSettingMember.h"
#include "ui/testsupport/UiRecordingPages.h"
#include "ui/testsupport/UiRecordingPopups.h"

#include "OrvClock.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QMutex>
#include <QtCore/QTranslator>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

using namespace HubTest;

namespace {

// Passed to the test main and used again in the time bound of leaveQuitsAfter300ms. Both have to
// come from this one constant, or the bound no longer fits the speed the program runs at.
constexpr double kScale = 0.2;
// Typed into the login page and looked for in the log at the end. The text is unusual enough that
// no ordinary log line contains it by chance.
const QString kPassword = QStringLiteral("pa55-word-x9");

// Qt may call a message handler from any thread, so each access to g_logLines takes this lock.
QMutex g_logLock;
QStringList g_logLines;
QtMessageHandler g_previous = nullptr;

// Keeps the text of each Qt message for the check in cleanupTestCase, then passes the message on
// so the usual output still appears.
void captureLog(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    {
        // The inner block ends the lock before the message is forwarded, so a slow handler does
        // not hold up other threads that log.
        QMutexLocker l(&g_logLock);
        g_logLines << text;
    }
    if (g_previous)
        g_previous(type, context, text);
}

// Runs `shown` each time the watched widget is shown.
class ShowWatch : public QObject
{
public:
    // The widget does not own the watch. Destroying the watch ends the filtering, so a watch on
    // the stack works until its function returns, and whatever `shown` captures must live at least
    // as long.
    ShowWatch(QWidget* widget, std::function<void()> shown) : m_shown(std::move(shown))
    {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        // A filter sees the event before the widget does, and Qt sends Show from within the call
        // that shows the widget. The callback therefore sees the state of that very moment.
        if (event->type() == QEvent::Show)
            m_shown();
        // False lets the event go on to the widget; true would swallow it.
        return false;
    }

private:
    std::function<void()> m_shown;
};

// The mail address is made from the lower-cased name, so two accounts named Ann share it too, and
// only id and type tell them apart. `login` marks the account whose removal the page refuses.
AccountInfo account(const QString& id, AccountInfo::TYPE type, const QString& name, bool login = false)
{
    AccountInfo a;
    a.id = id;
    a.type = type;
    a.username = name;
    a.email = name.toLower() + QStringLiteral("@example.com");
    a.loginAccount = login;
    return a;
}

} // namespace

// All cases share one application and one set of recordings, and QtTest runs them in the order
// declared. A case therefore clears the log or counter it is about to compare, and shows the page
// it needs itself.
class TestHubMemberPages : public QObject
{
    Q_OBJECT

public:
    explicit TestHubMemberPages(MainController& app) : m_app(app), m_raised(app) {}

private slots:
    void initTestCase()
    {
        // The login case compares an English error text, so the translation is in place before the
        // pages are made. The translator is a member because it must outlive its installation.
        QVERIFY(m_english.load(QStringLiteral(":/languages/language_en_US.qm")));
        QCoreApplication::installTranslator(&m_english);
        // Installed before init(), so lines logged during the start are checked as well.
        g_previous = qInstallMessageHandler(captureLog);
        HubNeighbours n;
        n.cloudAccount = &m_cloud;
        n.networkProbe = &m_probe;
        m_app.setNeighbours(n);
        m_app.setMainWindowSetup([](MainWindow& w) {
            UiRecording::registerAll(w);
            SettingsUiPages::registerPages(w);
        });
        // The program's settings dialog and message dialogs; the account
        // questions answer from recordings.
        m_app.setUiSetup([this](UiController& ui) {
            m_popups.install(ui.popupFactory());
            AppWindows::registerDialogs(ui.popupFactory());
            // Set after the other two registrations so that this maker is the one in effect. It
            // looks the answer up at each request, which lets a case change the answer long after
            // this setup.
            ui.popupFactory().setMaker(UiPopupFactory::AccountHint, [this](const UiPopupFactory::Request& request) {
                m_hints << request.number;
                return new RecordingPopup(UiPopupFactory::AccountHint, request,
                                          m_popups.answers.value(UiPopupFactory::AccountHint));
            });
        });
        m_app.init();
        m_app.eventReceived(&m_app, EVENT_INIT_COMMON_SETTING, 0);
        m_app.initMainUi();
        // The quit operation is recorded: the real one ends the process's loop.
        m_app.setRoute(EVENT_QUIT_AP, MainController::RouteSender::None,
                       [this](QObject*, int, const QVariant&) { ++m_quits; });
        // The cast gives null when the id holds a page of another type, such as a recording page,
        // so the check below also proves that the real pages were made.
        m_login = qobject_cast<WidgetLoginAndSignUp*>(m_app.getWidgetById(MainWindow::PAGE_LOGIN));
        m_info = qobject_cast<WidgetVantorInfo*>(m_app.getWidgetById(MainWindow::PAGE_VANTOR_INFO));
        m_firmware = qobject_cast<WidgetUpgradeFirmwareInfo*>(m_app.getWidgetById(MainWindow::PAGE_FIRMWARE_INFO));
        QVERIFY(m_login && m_info && m_firmware);
        // A child widget counts as visible only while its window is shown; the isVisible() checks
        // in the cases rely on this.
        m_app.mainWindow()->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_app.mainWindow()));
    }

    void cleanupTestCase()
    {
        // Must come before the lock: a message logged on this thread while the lock is held would
        // make captureLog wait for it forever.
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
        // Cleared right before the click, so the exact comparison shows that one click makes one
        // call.
        m_cloud.log.clear();
        QTest::mouseClick(m_login->findChild<QPushButton*>(QStringLiteral("btnLogin")), Qt::LeftButton);
        QCOMPARE(m_cloud.log, QStringList{QStringLiteral("doOrvaneLogin(a@b.co)")});

        // The refusal shows on the page.
        auto* error = m_login->findChild<QWidget*>(QStringLiteral("widgetLoginError"));
        QVERIFY(!error->isVisible());
        // The refusal is raised by hand here, and the page must show it before the call returns,
        // as nothing waits for it.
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
        // Still zero right after the click, so the quit is delayed and not run by the click
        // itself.
        QCOMPARE(m_quits, 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_quits, 1, 10000);
        // At scale 0.2 the 300 ms become 60, and the factor 0.9 accepts a timer that fires
        // slightly early: at least 54 ms. The clock starts before the click, so a slow machine
        // only makes the value larger.
        QVERIFY2(clock.elapsed() >= qint64(300 * kScale * 0.9), qPrintable(QString::number(clock.elapsed())));
    }

    // Retry shows the loading page (209) before the account check runs.
    void retryChecksTheAccount()
    {
        QWidget* loading = m_app.getWidgetById(MainWindow::PAGE_LOADING_DEVICE);
        QVERIFY(loading);
        m_app.uiController()->showWidgetById(MainWindow::PAGE_VANTOR_INFO);
        m_app.uiController()->setVantorInfoStackPage(AudioMixer::VANTOR_INFO_NO_INTERNET);
        // If the page were already visible, showing it would send no Show event and the watch
        // would record nothing.
        QVERIFY(!loading->isVisible());
        m_cloud.log.clear();
        QList<QStringList> atShow;
        // Stores a copy of the controller's log at each show. A check that ran too early would
        // have left its calls in that copy.
        ShowWatch watch(loading, [this, &atShow] { atShow << m_cloud.log; });
        QTest::mouseClick(m_info->findChild<QPushButton*>(QStringLiteral("btnInternetRetry")), Qt::LeftButton);
        QCOMPARE(atShow.size(), 1);
        QVERIFY2(atShow.first().isEmpty(), qPrintable(atShow.first().join(',')));
        // No stored login: the check hands the empty login over and shows the login page.
        QTRY_VERIFY2(m_cloud.log.contains(QStringLiteral("initAccessTokenInfo")), qPrintable(m_cloud.log.join(',')));
        QTRY_VERIFY(m_login->isVisible());
        QVERIFY(!loading->isVisible());

        // Still offline: the check brings the no-internet view back after 209.
        m_probe.google = false;
        m_probe.orvane = false;
        m_app.uiController()->showWidgetById(MainWindow::PAGE_VANTOR_INFO);
        atShow.clear();
        QTest::mouseClick(m_info->findChild<QPushButton*>(QStringLiteral("btnInternetRetry")), Qt::LeftButton);
        // The probe's answers may be switched back only once it has finished, or the check could
        // still find the network.
        QTRY_VERIFY(m_probe.idle());
        // Restored before the comparisons, because a failing QCOMPARE leaves the function at once
        // and later cases would stay offline.
        m_probe.google = true;
        m_probe.orvane = true;
        QCOMPARE(atShow.size(), 1);
        QVERIFY(m_info->isVisible());
        QCOMPARE(m_info->getStackPate(), AudioMixer::VANTOR_INFO_NO_INTERNET);
    }

    // The linked-accounts page of the program's settings dialog, filled by
    // the hub's account list: adding and removing reach the member controller
    // with the account whose button was clicked.
    void accountsPageReachesTheMemberController()
    {
        DialogVantorSettingCtrl* dialog = programDialog();
        QVERIFY(dialog);
        auto* page = dialog->findChild<WidgetVantorSettingMember*>();
        QVERIFY(page);
        // Two rows of the same text on two platforms, and the login account.
        const QList<AccountInfo> accounts{
            account(QStringLiteral("yt-1"), AccountInfo::GOOGLE, QStringLiteral("Ann")),
            account(QStringLiteral("tw-1"), AccountInfo::TWITCH, QStringLiteral("Ann")),
            account(QStringLiteral("fb-1"), AccountInfo::FACEBOOK, QStringLiteral("Fay"), true)};
        m_app.eventReceived(&m_app, EVENT_MEMBER_ACCOUNT_LIST, QVariant::fromValue(accounts));
        // The order is kept as well, so row n of the list belongs to accounts[n].
        QCOMPARE(page->accounts(), accounts);
        m_app.eventReceived(&m_app, EVENT_OPEN_SETTINGS, 0);
        dialog->switchSettingPage(DialogVantorSettingCtrl::PageMember);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QVERIFY(page->isVisible());
        auto* list = page->findChild<QListWidget*>(QStringLiteral("widgetAccountList"));
        QCOMPARE(list->count(), 3);
        auto button = [list](int row) { return list->itemWidget(list->item(row))->findChild<QToolButton*>(); };

        m_popups.answers[UiPopupFactory::AccountHint].confirm = true;
        m_cloud.log.clear();
        m_hints.clear();
        // Row 1 is the Twitch account. Row 0 shows the same name, so a removal that went by text
        // could report yt-1 instead of tw-1.
        QTest::mouseClick(button(1), Qt::LeftButton);
        QCOMPARE(m_hints, QList<int>{3});
        QCOMPARE(m_cloud.log, QStringList{QStringLiteral("doRemoveAccount(tw-1)")});

        // The login account is refused: nothing reaches the controller.
        QTest::mouseClick(button(2), Qt::LeftButton);
        // The recorded answer is still "confirm", so the unchanged log shows that the refusal does
        // not depend on what the user answers.
        QCOMPARE(m_hints, (QList<int>{3, 4}));
        QCOMPARE(m_cloud.log.size(), 1);

        QTest::mouseClick(page->findChild<QCheckBox*>(QStringLiteral("ckbAddAccountYoutube")), Qt::LeftButton);
        // The log still holds the earlier removal, so only its last entry is compared.
        QCOMPARE(m_cloud.log.last(), QStringLiteral("doRequestId(1,0)"));
        dialog->close();
    }

    void continueRunsTheDeviceConnectedHandling()
    {
        int connected = 0;
        // The counter takes the place of the real handling, so the case needs no device and checks
        // only that the button leads to this event.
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
    // The application gets the addresses of this and the probe below. As members they stay valid
    // through all cases.
    RecordingCloud m_cloud;
    ScriptedProbe m_probe;
    UiRecordingPopups m_popups;
    // The number of each account question, in the order asked.
    QList<int> m_hints;
    QTranslator m_english;
    WidgetLoginAndSignUp* m_login = nullptr;
    WidgetVantorInfo* m_info = nullptr;
    WidgetUpgradeFirmwareInfo* m_firmware = nullptr;
    int m_quits = 0;
};

ORV_HUB_TEST_MAIN(TestHubMemberPages, kScale)

#include "tst_hub_memberpages.moc"
