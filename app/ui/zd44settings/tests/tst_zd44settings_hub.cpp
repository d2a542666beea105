// The ZD44 hardware page and tutorial inside the program: the program's own
// dialog makers, the real ZD44 panel editor and a ZD44 on the virtual bus,
// connected as the program connects it. Event 374 with the first-run flag set
// shows the tutorial on the ZD44 panel and clears the flag; its finish stores
// the sleep time and the hardware page shows it; a second 374 shows none; a
// brightness change on the page reaches the controller as one byte.

#include "../../../hub/tests/HubTestSupport.h"

#include "device/DeviceController.h"
#include "hub/AppWindows.h"
#include "records/AppEventIds.h"
#include "settings/CommonSettingController.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/UiPopupFactory.h"
#include "ui/settings/DialogVantorSettingCtrl.h"
#include "ui/testsupport/DialogTestSupport.h"
#include "ui/testsupport/UiRecordingPages.h"
#include "ui/zd44panel/Zd44PanelPages.h"
#include "ui/zd44settings/DialogZd44Tutorial.h"
#include "ui/zd44settings/WidgetZd44SettingHardware.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>

using namespace HubTest;

namespace {

const QString kSerial = QStringLiteral("HUBZD44SET01");
const QString kFirmware = QStringLiteral("main=22.1.21.17 mcu=22.2.15.17 project=0.0.1.7 touch=165 vendor=0x57");

// The back-light writes to the controller, oldest first: one byte each.
QList<int> backLightWrites()
{
    QList<int> out;
    for (const ZdSim::TransferRecord& r : ZdSim::Bus::instance().log())
        if (r.serial == kSerial && r.kind == ZdSim::TransferRecord::SetFeature && r.data.size() > 2
            && quint8(r.data[0]) == 0x01 && quint8(r.data[1]) == 0x0A)
            out << quint8(r.data[2]);
    return out;
}

QList<DialogZd44Tutorial*> shownTutorials()
{
    QList<DialogZd44Tutorial*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<DialogZd44Tutorial*>(w); dialog && dialog->isVisible())
            out << dialog;
    return out;
}

DialogVantorSettingCtrl* programDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<DialogVantorSettingCtrl*>(w))
            return dialog;
    return nullptr;
}

} // namespace

class TestZd44SettingsHub : public QObject
{
    Q_OBJECT

public:
    explicit TestZd44SettingsHub(MainController& app) : m_app(app) {}

private slots:
    void initTestCase();
    void programRegistersThePageAndTheTutorial();
    void firstRunShowsTheTutorialOnce();
    void brightnessReachesTheController();

private:
    MainController& m_app;
    RecordingAnalytics m_analytics;
    WidgetZd44SettingHardware* m_page = nullptr;
};

void TestZd44SettingsHub::initTestCase()
{
    QVERIFY(DialogTest::installEnglish());
    HubNeighbours n;
    n.analytics = &m_analytics;
    m_app.setNeighbours(n);
    m_app.setMainWindowSetup([](MainWindow& w) {
        UiRecording::registerAll(w);
        Zd44PanelPages::registerPages(w);
    });
    m_app.setUiSetup([](UiController& ui) { AppWindows::registerDialogs(ui.popupFactory()); });
    m_app.init();
    m_app.eventReceived(&m_app, EVENT_INIT_COMMON_SETTING, 0);
    m_app.initMainUi();
    QVERIFY(m_app.uiController());
    DialogVantorSettingCtrl* dialog = programDialog();
    QVERIFY(dialog);
    // The page comes with the first ZD44 (not with the program's start).
    QVERIFY(!dialog->findChild<WidgetZd44SettingHardware*>());

    ZdSim::Bus::instance().reset();
    m_app.deviceController()->setDeviceManager(KxSdk::KxDeviceManager::getInstance());
    QCOMPARE(ZdSim::controlCommand(QStringLiteral("plug zd44 ") + kSerial + QLatin1Char(' ') + kFirmware),
             QStringLiteral("ok"));
    const QString id = TestSupport::deviceIdOf(ZdSim::Model::ZD77L, kSerial);
    QMap<QString, QString> list;
    QTRY_VERIFY_WITH_TIMEOUT(KxSdk::KxDeviceManager::getInstance()->getDeviceList(list) == 0 && list.contains(id),
                             5000);
    m_app.openDeviceByThread(id);
    QTRY_VERIFY_WITH_TIMEOUT(m_app.uiController()->deviceType() == 2, 30000);
    // The connection filled the page: the empty slot list was seeded and stored.
    QTRY_COMPARE_WITH_TIMEOUT(m_app.settings()->getScreenBgThemes().size(), 5, 10000);
    m_page = dialog->findChild<WidgetZd44SettingHardware*>();
    QVERIFY(m_page);
}

void TestZd44SettingsHub::programRegistersThePageAndTheTutorial()
{
    UiPopupFactory factory;
    AppWindows::registerDialogs(factory);
    QVERIFY(factory.hasMaker(UiPopupFactory::Zd44Tutorial));
    QVERIFY(m_app.uiController()->popupFactory().hasMaker(UiPopupFactory::Zd44Tutorial));
    QCOMPARE(programDialog()->findChildren<WidgetZd44SettingHardware*>().size(), 1);
}

void TestZd44SettingsHub::firstRunShowsTheTutorialOnce()
{
    CommonSettingController* settings = m_app.settings();
    settings->setZd44FirstRun(true);
    settings->setPowerSaving(600);
    QVERIFY(shownTutorials().isEmpty());
    // Another page is shown: the panel page comes first.
    m_app.uiController()->showWidgetById(MainWindow::PAGE_LOADING_DEVICE, QVariant());
    QWidget* loading = m_app.getWidgetById(MainWindow::PAGE_LOADING_DEVICE);
    QVERIFY(loading && !loading->isHidden());

    m_app.eventReceived(&m_app, EVENT_SHOW_TUTORIAL, QVariant());
    QVERIFY(loading->isHidden());
    QCOMPARE(shownTutorials().size(), 1);
    DialogZd44Tutorial* tutorial = shownTutorials().first();
    QCOMPARE(tutorial->parentWidget(), m_app.getWidgetById(MainWindow::PAGE_ZD44_PANEL));
    QVERIFY(!tutorial->isModal());
    QVERIFY(!settings->getZd44FirstRun());

    // Finish with the panel kept awake: stored, and the page shows "Never"
    // without raising 314 again.
    QPointer<DialogZd44Tutorial> watched(tutorial);
    QVERIFY(tutorial->findChild<QCheckBox*>(QStringLiteral("ckbAgree"))->isChecked());
    QTest::mouseClick(tutorial->findChild<QPushButton*>(QStringLiteral("btnSkip")), Qt::LeftButton);
    QTest::mouseClick(tutorial->findChild<QPushButton*>(QStringLiteral("btnFinish")), Qt::LeftButton);
    QCOMPARE(settings->getPowerSaving(), 0);
    QCOMPARE(m_page->findChild<QComboBox*>(QStringLiteral("cbSleep"))->currentData().toInt(), 0);
    QTRY_VERIFY(watched.isNull());

    m_app.eventReceived(&m_app, EVENT_SHOW_TUTORIAL, QVariant());
    QVERIFY(shownTutorials().isEmpty());
}

void TestZd44SettingsHub::brightnessReachesTheController()
{
    m_app.eventReceived(&m_app, EVENT_OPEN_SETTINGS, 0);
    DialogVantorSettingCtrl* dialog = programDialog();
    QVERIFY(dialog->isVisible());
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnHardware")), Qt::LeftButton);
    QVERIFY(m_page->isVisible());

    auto* slider = m_page->findChild<QSlider*>(QStringLiteral("sliderBright"));
    const int before = slider->value();
    QTest::qWait(200);
    ZdSim::Bus::instance().clearLog();
    slider->setFocus();
    QTest::keyClick(slider, before > 30 ? Qt::Key_PageDown : Qt::Key_PageUp);
    const int now = slider->value();
    QVERIFY(now != before);
    QCOMPARE(m_app.settings()->getScreenBrightness(), now);
    // One write of the one byte (a write the connection left queued may
    // land before it).
    QTRY_COMPARE_WITH_TIMEOUT(backLightWrites().count(now), 1, 5000);
    QCOMPARE(backLightWrites().last(), now);
}

ORV_HUB_TEST_MAIN(TestZd44SettingsHub, 0.2)
#include "tst_zd44settings_hub.moc"
