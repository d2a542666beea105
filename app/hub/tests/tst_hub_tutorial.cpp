// The ZD77 setting guide in the program: the makers the program registers,
// the hub's tutorial step after a member login with a ZD77 on the virtual bus
// and its first-run flag set, and the tutorial's end buttons through the
// facade and the hub: the power-saving delay stored and written to the panel,
// and "Go to Settings" opening the microphone page.

#include "HubTestSupport.h"

#include "hub/AppWindows.h"
#include "settings/CommonSettingController.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/UiPopupFactory.h"
#include "ui/dialogs/DialogTutorial.h"
#include "ui/testsupport/DialogTestSupport.h"
#include "ui/testsupport/UiRecordingPages.h"

#include "CloudAccountRecords.h"
#include "ZdProtocol.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>

using namespace HubTest;

namespace {

// Ties the case that connects to the reading of the log: connectZd77 opens the controller under
// this serial, and powerSavingWrites keeps just the records that carry it.
const QString kSerial = QStringLiteral("HUB000000110");

// The power-saving writes on the wire, oldest first, as "enable/minutes".
QStringList powerSavingWrites()
{
    QStringList out;
    // The size test has to come before the read at the timeout offset, since a shorter record
    // would end ahead of it. A write with enable 1 and timeout 20 comes out as "1/20".
    for (const ZdSim::TransferRecord& r : ZdSim::Bus::instance().log())
        if (r.serial == kSerial && r.kind == ZdSim::TransferRecord::SetFeature
            && r.data.size() > ZdProtocol::Block::kPowerSavingTimeoutAt
            && quint8(r.data[1]) == ZdProtocol::Group::PrimaryBlock
            && quint8(r.data[3]) == ZdProtocol::Block::PowerSaving)
            out << QStringLiteral("%1/%2")
                       .arg(quint8(r.data[ZdProtocol::Block::kPowerSavingEnableAt]))
                       .arg(quint8(r.data[ZdProtocol::Block::kPowerSavingTimeoutAt]));
    return out;
}

// A dialog stays a top-level window even with a panel page as its parent, so the search finds it
// there. Hidden instances are passed over, because the facade keeps its dialog after closing; null
// means that none is on the screen.
DialogTutorial* shownTutorial()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<DialogTutorial*>(w); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

} // namespace

// The cases share one application object, one connected ZD77 and one tutorial instance, and Qt
// runs them in the order declared. The login case first requires that no tutorial is visible, so
// cases that open one have to stay behind it.
class TestHubTutorial : public QObject
{
    Q_OBJECT

public:
    explicit TestHubTutorial(MainController& app) : m_app(app) {}

private slots:
    void initTestCase();
    void programRegistersTheGuides();
    void loginShowsTheTutorialOnFirstRun();
    void laterStoresAndWritesThePowerSaving_data();
    void laterStoresAndWritesThePowerSaving();
    void goToSettingsOpensTheMicrophonePage();

private:
    // The shown tutorial on its microphone page, hibernation as asked.
    DialogTutorial* tutorialAtTheEnd(bool turnOffHibernation);

    MainController& m_app;
    RecordingAnalytics m_analytics;
    // RecordingPage::trace points here from initTestCase on, so the calls of different pages land
    // in one list, each with its page's prefix, as in "drawer.setMenuDsp()".
    QStringList m_pageCalls;
};

void TestHubTutorial::initTestCase()
{
    QVERIFY(DialogTest::installEnglish());
    HubNeighbours n;
    n.analytics = &m_analytics;
    // The neighbours and both set-up callbacks are handed over ahead of init and initMainUi, so
    // that the recording pages and the dialog makers are in place when the interface is built.
    m_app.setNeighbours(n);
    m_app.setMainWindowSetup([](MainWindow& w) { UiRecording::registerAll(w); });
    m_app.setUiSetup([](UiController& ui) { AppWindows::registerDialogs(ui.popupFactory()); });
    RecordingPage::trace = &m_pageCalls;
    m_app.init();
    m_app.eventReceived(&m_app, EVENT_INIT_COMMON_SETTING, 0);
    m_app.initMainUi();
    QVERIFY(m_app.uiController());
    QVERIFY(HubTest::connectZd77(m_app, kSerial));
    // The pages the connection sets up for a ZD77.
    UiController* ui = m_app.uiController();
    ui->setDeviceType(DEVICE_ZD77);
    ui->setupWidgetZd77Panel(m_app.getWidgetById(MainWindow::PAGE_ZD77_PANEL));
    ui->setupWidgetZd77Dsp(m_app.getWidgetById(MainWindow::PAGE_ZD77_DSP), {});
    ui->setupWidgetDrawer(m_app.getWidgetById(MainWindow::PAGE_DRAWER), 0, QString());
}

// Checks two things: a fresh factory shows that registerDialogs itself adds both makers, and the
// facade's factory shows that the set-up callback reached the one the application uses.
void TestHubTutorial::programRegistersTheGuides()
{
    UiPopupFactory factory;
    AppWindows::registerDialogs(factory);
    QVERIFY(factory.hasMaker(UiPopupFactory::Zd77Tutorial));
    QVERIFY(factory.hasMaker(UiPopupFactory::Zd77WhatsNew));
    QVERIFY(m_app.uiController()->popupFactory().hasMaker(UiPopupFactory::Zd77Tutorial));
    QVERIFY(m_app.uiController()->popupFactory().hasMaker(UiPopupFactory::Zd77WhatsNew));
}

void TestHubTutorial::loginShowsTheTutorialOnFirstRun()
{
    CommonSettingController* settings = m_app.settings();
    settings->setZd77FirstRun(true);
    QVERIFY(!shownTutorial());
    AccessTokenInfo login;
    login.userId = QStringLiteral("110");
    login.accessToken = QStringLiteral("member-access-tutorial");
    login.refreshToken = QStringLiteral("member-refresh-tutorial");
    login.loginType = QStringLiteral("Orvane");
    // No wait follows, so the tutorial has to be visible by the time eventReceived returns. The
    // login also uses up the first-run flag set above, which reads false afterwards.
    m_app.eventReceived(&m_app, EVENT_MEMBER_LOGIN_SUCCESS, QVariant::fromValue(login));
    DialogTutorial* tutorial = shownTutorial();
    QVERIFY(tutorial);
    QCOMPARE(tutorial->windowTitle(), QStringLiteral("Setting Guide"));
    QCOMPARE(tutorial->findChild<QLabel*>(QStringLiteral("lblGuide1Title"))->text(),
             QStringLiteral("Organize your control center"));
    QVERIFY(!tutorial->isModal());
    QCOMPARE(tutorial->parentWidget(), m_app.getWidgetById(MainWindow::PAGE_ZD77_PANEL));
    QVERIFY(!settings->getZd77FirstRun());
    QCOMPARE(settings->getZd77TutorialPage(), 14);
}

// Jumps to the page by its indicator, brings the box to the wanted state and presses Next, leaving
// the end buttons to the caller. Returns null when the window does not show or the box does not
// follow, so callers check the result first.
DialogTutorial* TestHubTutorial::tutorialAtTheEnd(bool turnOffHibernation)
{
    // The facade keeps its one instance and shows it as it was left.
    m_app.uiController()->showDialogZd77Tutorial();
    DialogTutorial* tutorial = shownTutorial();
    if (!tutorial || !QTest::qWaitForWindowExposed(tutorial))
        return nullptr;
    const QList<QPushButton*> dots =
        tutorial->findChild<QWidget*>(QStringLiteral("widgetIndicator"))->findChildren<QPushButton*>();
    // The index counts from zero: 13 is the fourteenth dot, which matches the tutorial page 14
    // stored at login.
    QTest::mouseClick(dots.at(13), Qt::LeftButton);
    auto* box = tutorial->findChild<QCheckBox*>(QStringLiteral("ckbAgree"));
    // The reused dialog may still hold the state of the case before, so it is clicked only when it
    // differs. The point near the left edge replaces the default, the widget's centre, which may
    // lie beside the box and its text.
    if (box->isChecked() != turnOffHibernation)
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(11, box->height() / 2));
    if (box->isChecked() != turnOffHibernation)
        return nullptr;
    QTest::mouseClick(tutorial->findChild<QPushButton*>(QStringLiteral("btnNext")), Qt::LeftButton);
    return tutorial;
}

void TestHubTutorial::laterStoresAndWritesThePowerSaving_data()
{
    QTest::addColumn<bool>("turnOff");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("wire");
    // The setting counts seconds and the wire minutes: 1200 / 60 gives 20, sent with enable 1.
    // Switched off, both are 0.
    QTest::newRow("hibernation stays on") << false << 1200 << "1/20";
    QTest::newRow("hibernation off") << true << 0 << "0/0";
}

void TestHubTutorial::laterStoresAndWritesThePowerSaving()
{
    QFETCH(bool, turnOff);
    QFETCH(int, stored);
    QFETCH(QString, wire);
    DialogTutorial* tutorial = tutorialAtTheEnd(turnOff);
    QVERIFY(tutorial);
    ZdSim::Bus::instance().clearLog();
    // 600 differs from both expected values, 1200 and 0, so the value read back must come from the
    // button and not from an earlier row.
    m_app.settings()->setPowerSaving(600);
    QTest::mouseClick(tutorial->findChild<QPushButton*>(QStringLiteral("btnSettingLater")), Qt::LeftButton);
    QVERIFY(!tutorial->isVisible());
    QCOMPARE(m_app.settings()->getPowerSaving(), stored);
    // The setting is stored at once, but the write to the panel may come later, hence the wait.
    // Comparing the whole list also fails on a second write.
    QTRY_COMPARE_WITH_TIMEOUT(powerSavingWrites(), QStringList{wire}, 5000);
}

void TestHubTutorial::goToSettingsOpensTheMicrophonePage()
{
    DialogTutorial* tutorial = tutorialAtTheEnd(true);
    QVERIFY(tutorial);
    QWidget* dsp = m_app.getWidgetById(MainWindow::PAGE_ZD77_DSP);
    QVERIFY(dsp);
    // isVisibleTo asks whether the page would show if the main window did, so the answer does not
    // depend on the window being on the screen.
    QVERIFY(!dsp->isVisibleTo(m_app.mainWindow()));
    // Drops the calls recorded during set-up, so that a drawer call found below was caused by the
    // button.
    m_pageCalls.clear();
    QTest::mouseClick(tutorial->findChild<QPushButton*>(QStringLiteral("btnSettingMixer")), Qt::LeftButton);
    QVERIFY(!tutorial->isVisible());
    QVERIFY(dsp->isVisibleTo(m_app.mainWindow()));
    QVERIFY2(m_pageCalls.contains(QStringLiteral("drawer.setMenuDsp()")), qPrintable(m_pageCalls.join(u' ')));
    QCOMPARE(m_app.settings()->getPowerSaving(), 0);
}

ORV_HUB_TEST_MAIN(TestHubTutorial, 0.05)
#include "tst_hub_tutorial.moc"
