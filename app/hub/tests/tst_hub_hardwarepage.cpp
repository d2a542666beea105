// The ZD77 hardware page inside the program: the program's own settings
// dialog with its registered pages, the real UI facade, the real ZD77 panel
// editor and a ZD77 on the virtual bus, connected as the program connects it
// (which fills the page). A brightness key press reaches the controller's
// panel and CommonSetting.plist; a function-key colour click is stored by the
// dealer, which has the key lights rendered again on the controller, the key
// with an action in the chosen colour; an aura change drives the
// aura LEDs through the hub; the page's 319 is stored by the dialog.

#include "../../ui/zd77panel/tests/Zd77PanelHubSupport.h"
#include "ProgramSettingsDialog.h"

#include "hub/AppWindows.h"
#include "hub/BuiltInActions.h"
#include "plugins/KxVantorPluginSystem.h"
#include "constants/OrvPluginCategories.h"
#include "ui/zd77panel/WidgetMixer.h"
#include "settings/CommonSettingController.h"
#include "ui/settings/DialogVantorSettingCtrl.h"
#include "ui/settings/WidgetZd77SettingHardware.h"
#include "ui/testsupport/DialogTestSupport.h"

#include "OrvPaths.h"
#include "PlistPy.h"
#include "ZdSimPanel.h"

#include <QtCore/QSet>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>

using namespace HubTest;

namespace {

const QString kSerial = QStringLiteral("HW77PAGE01");

QList<QByteArray> writes()
{
    QList<QByteArray> out;
    for (const ZdSim::TransferRecord& r : ZdSim::Bus::instance().log())
        if (r.serial == kSerial && r.kind == ZdSim::TransferRecord::SetFeature)
            out << r.data;
    return out;
}

QList<int> backLightWrites()
{
    QList<int> out;
    for (const QByteArray& w : writes())
        if (w.size() > 2 && quint8(w[0]) == 0x01 && quint8(w[1]) == 0x0A)
            out << quint8(w[2]);
    return out;
}

// The key register of each single-key light write.
QSet<int> keyLightRegisters()
{
    QSet<int> out;
    for (const QByteArray& w : writes())
        if (w.startsWith(QByteArray::fromHex("0110c00a00")) && w.size() > 7)
            out << quint8(w[5]);
    return out;
}

// The colour of the last single-key light write to `reg`; 0 when none.
QRgb lastKeyLight(int reg)
{
    const QList<QByteArray> all = writes();
    for (qsizetype i = all.size() - 1; i >= 0; --i)
        if (all[i].startsWith(QByteArray::fromHex("0110c00a00")) && all[i].size() > 9 && quint8(all[i][5]) == reg)
            return qRgb(quint8(all[i][7]), quint8(all[i][8]), quint8(all[i][9]));
    return 0;
}

int lastAuraRed()
{
    const QList<QByteArray> all = writes();
    for (qsizetype i = all.size() - 1; i >= 0; --i)
        if (all[i].startsWith(QByteArray::fromHex("0110e00a")) && all[i].size() > 11)
            return quint8(all[i][11]);
    return -1;
}

} // namespace

class TestHubHardwarePage : public QObject
{
    Q_OBJECT

public:
    explicit TestHubHardwarePage(MainController& app) : m_app(app) {}

private slots:
    void initTestCase();
    void brightnessKeyReachesPanelAndFile();
    void keyColourStoredAndLit();
    void auraChangeDrivesAuraLeds();
    void backgroundThemesStoredByDialog();

private:
    template <typename T>
    T* part(const char* name)
    {
        return DialogTest::part<T>(*m_page, name);
    }
    void click(const char* name) { QTest::mouseClick(part<QAbstractButton>(name), Qt::LeftButton); }

    MainController& m_app;
    RecordingAnalytics m_analytics;
    CommonSettingController* m_settings = nullptr;
    DialogVantorSettingCtrl* m_dialog = nullptr;
    WidgetZd77SettingHardware* m_page = nullptr;
    ZdSim::ControllerPtr m_device;
};

void TestHubHardwarePage::initTestCase()
{
    QVERIFY(DialogTest::installEnglish());
    registerBuiltInActions();
    HubNeighbours n;
    n.analytics = &m_analytics;
    m_app.setNeighbours(n);
    m_app.setMainWindowSetup([](MainWindow& w) {
        UiRecording::registerAll(w);
        Zd77PanelPages::registerPages(w);
    });
    m_app.setUiSetup([](UiController& ui) { AppWindows::registerDialogs(ui.popupFactory()); });
    m_app.init();
    m_app.eventReceived(&m_app, EVENT_INIT_COMMON_SETTING, 0);
    m_settings = m_app.settings();
    QVERIFY(m_settings);
    m_app.initMainUi();
    m_dialog = programDialog();
    QVERIFY(m_dialog);
    // The page comes with the first ZD77 (not with the program's start).
    QVERIFY(!m_dialog->findChild<WidgetZd77SettingHardware*>());

    ZdSim::Bus::instance().reset();
    m_app.deviceController()->setDeviceManager(KxSdk::KxDeviceManager::getInstance());
    m_device = Zd77PanelHub::plugZd77(kSerial);
    ZdSim::PanelReceiver receiver(m_device);
    QVERIFY(Zd77PanelHub::openWhenListed(m_app, kSerial));
    QTRY_VERIFY_WITH_TIMEOUT(receiver.frames().size() >= 1, 30000);
    // The connection filled the page: the stored (empty) picture list was
    // seeded and handed back.
    QTRY_COMPARE_WITH_TIMEOUT(m_settings->getScreenBgThemes().size(), 5, 5000);
    m_page = m_dialog->findChild<WidgetZd77SettingHardware*>();
    QVERIFY(m_page);
    QTRY_VERIFY_WITH_TIMEOUT(m_app.profileController(), 10000);
    m_app.pluginSystem()->deviceDidConnect(DEVICE_ZD77);
    QVERIFY(ensureHotkeyProfile(m_app));
    // The settings the connection put on the controller are out: a setting
    // changed on the page goes behind what is still queued.
    QTRY_VERIFY_WITH_TIMEOUT(!m_app.deviceController()->hasPendingOutput(), 30000);

    m_app.eventReceived(&m_app, EVENT_OPEN_SETTINGS, 0);
    QVERIFY(m_dialog->isVisible());
    QTest::mouseClick(m_dialog->findChild<QPushButton*>(QStringLiteral("btnHardware")), Qt::LeftButton);
    QVERIFY(m_page->isVisible());
}

void TestHubHardwarePage::brightnessKeyReachesPanelAndFile()
{
    auto* slider = part<QSlider>("sliderBright");
    const int before = slider->value();
    ZdSim::Bus::instance().clearLog();
    slider->setFocus();
    QTest::keyClick(slider, before > 30 ? Qt::Key_PageDown : Qt::Key_PageUp);
    const int now = slider->value();
    QVERIFY(now != before);
    QCOMPARE(m_settings->getScreenBrightness(), now);
    QTRY_VERIFY_WITH_TIMEOUT(backLightWrites().contains(now), 5000);
    const QJsonObject file = PlistPy::read(CommonSettingController::commonSettingsFilePath());
    const QJsonArray stored = file.value(QStringLiteral("SCREEN.brightness")).toArray();
    QCOMPARE(stored, (QJsonArray{QStringLiteral("integer"), now}));
}

void TestHubHardwarePage::keyColourStoredAndLit()
{
    // An action on the right-bottom key (key 3): a key without one stays dark.
    m_app.eventReceived(&m_app, PLUGIN_TASK_CREATE_PLUGIN,
                        onFunctionKey(OrvPluginCategories::kOrvanePageSwitch, QStringLiteral("Mixer - Page"), 3));
    auto* editor = qobject_cast<WidgetMixer*>(m_app.getWidgetById(MainWindow::PAGE_ZD77_PANEL));
    QVERIFY(editor);
    QCOMPARE(editor->getFunctionKeyIdWithPos(3), m_app.rememberedPluginId());

    part<QComboBox>("cbFnKeyMode")->setCurrentIndex(1); // constant colour
    click("btnFnkeyColorModeRB");
    auto* slider = part<QSlider>("sliderFnKeyBright");
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_End); // 255
    for (int i = 0; i < 11; ++i)
        QTest::keyClick(slider, Qt::Key_Left); // 200
    QCOMPARE(slider->value(), 200);
    ZdSim::Bus::instance().clearLog();
    click("btnFnKeyColor_02"); // "#FF7D00" at 200: red 200
    const QColor chosen = QColor::fromHsv(QColor(0xFF, 0x7D, 0x00).hsvHue(), 255, 200);
    QCOMPARE(m_settings->getFnKeyRBColor(QStringLiteral("#0000ff")).toLower(), chosen.name());
    // The dealer has the four key lights rendered again on the controller
    // (the keys without an action dark), and key 3's light takes the chosen
    // colour once its face is rendered.
    QTRY_COMPARE_WITH_TIMEOUT(keyLightRegisters(), (QSet<int>{0x3C, 0x3D, 0x3E, 0x3F}), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(lastKeyLight(0x3E), chosen.rgb(), 10000);
    QCOMPARE(lastKeyLight(0x3C), QColor(Qt::black).rgb());
}

void TestHubHardwarePage::auraChangeDrivesAuraLeds()
{
    m_settings->setEnableInteractive(false);
    click("btnAura");
    part<QComboBox>("cbAuraMode")->setCurrentIndex(1); // constant
    auto* slider = part<QSlider>("sliderAuraBright");
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_End);
    ZdSim::Bus::instance().clearLog();
    click("btnAuraColor_01"); // red at 255
    QTRY_COMPARE_WITH_TIMEOUT(lastAuraRed(), 255, 5000);
    LedSetting stored;
    QVERIFY(stored.fromString(m_settings->getLedSetting(CommonSettingController::LED_AURA)));
    QCOMPARE(stored.getMode(), LedSetting::MODE_CONSTANT);
    QCOMPARE(stored.getColor().name(), QStringLiteral("#ff0000"));

    ZdSim::Bus::instance().clearLog();
    click("btnAuraColor_03"); // green: no red
    QTRY_COMPARE_WITH_TIMEOUT(lastAuraRed(), 0, 5000);
}

void TestHubHardwarePage::backgroundThemesStoredByDialog()
{
    click("btnPanel");
    m_settings->addScreenBgThemes({QStringLiteral("a"), QString(), QString(), QString(), QString()});
    click("btnPanelRestore");
    const QString folder = OrvPaths::path(OrvPaths::Config);
    QCOMPARE(m_settings->getScreenBgThemes(),
             (QList<QString>{folder + QStringLiteral("/back_ground_1.png"), folder + QStringLiteral("/back_ground_2.png"),
                             folder + QStringLiteral("/back_ground_3.png"), QString(), QString()}));
    QCOMPARE(m_settings->getPowerSaving(), 1200);
    QCOMPARE(m_settings->getScreenBrightness(), 75);
}

ORV_HUB_TEST_MAIN(TestHubHardwarePage, 0.2)
#include "tst_hub_hardwarepage.moc"
