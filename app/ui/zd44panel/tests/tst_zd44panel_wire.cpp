// The ZD44 panel editor in the application object, over the real device layer
// and a ZD44 on the virtual bus: the connection sets the editor up once and
// installs the frame handler, and the editor's frames reach the controller's
// panel, showing the screen part of the picture the editor rendered; a touch on the controller reaches the editor's touch trigger with
// its cell through the real dealer; through the hub's sleep and wake no frame
// reaches the wire until the wake's re-connection installs the handler again.

#include "../../../hub/tests/HubPanelWire.h"
#include "../../../hub/tests/HubTestSupport.h"

#include "device/DeviceController.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/testsupport/UiRecordingPages.h"
#include "ui/testsupport/UiRecordingPopups.h"
#include "ui/zd44panel/WidgetZd44Panel.h"
#include "ui/zd44panel/WidgetZd44VirtualPanel.h"

#include "ZdSimInput.h"
#include "ZdSimPanel.h"

#include <QtCore/QLoggingCategory>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

using namespace HubTest;
using namespace HubTest::PanelWire;

namespace {

const QString kSerial = QStringLiteral("PANELWIRE044");
// The firmware this application was built for, so that the connection goes
// on past the upgrade decision.
const QString kFirmware = QStringLiteral("main=22.1.21.17 mcu=22.2.15.17 project=0.0.1.7 touch=165 vendor=0x57");

// The real editor, with its touch triggers recorded on their way in.
class ProbeZd44Panel : public WidgetZd44Panel
{
public:
    using WidgetZd44Panel::WidgetZd44Panel;
    QList<QPoint> triggers;
    void triggerScreenPlugin(int column, int row) override
    {
        triggers << QPoint(column, row);
        WidgetZd44Panel::triggerScreenPlugin(column, row);
    }
};

} // namespace

class TestZd44PanelWire : public QObject
{
    Q_OBJECT

public:
    explicit TestZd44PanelWire(MainController& app) : m_app(app) {}

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("orv.hub.debug=true"));
        PanelWire::install();
        HubNeighbours n;
        n.analytics = &m_analytics;
        m_app.setNeighbours(n);
        m_app.setMainWindowSetup([this](MainWindow& w) {
            UiRecording::registerAll(w);
            w.registerPage(MainWindow::PAGE_ZD44_PANEL, [this](QWidget* container) {
                ++m_made;
                return new ProbeZd44Panel(container);
            });
        });
        m_app.setUiSetup([this](UiController& ui) { m_popups.install(ui.popupFactory()); });
        m_app.init();
        m_app.eventReceived(&m_app, EVENT_INIT_COMMON_SETTING, 0);
        m_app.eventReceived(&m_app, EVENT_INIT_MAIN_UI, 0);
        QVERIFY(m_app.uiController());
        ZdSim::Bus::instance().reset();
        m_app.deviceController()->setDeviceManager(KxSdk::KxDeviceManager::getInstance());
    }

    void cleanupTestCase() { PanelWire::uninstall(); }

    void framesReachThePanel()
    {
        QCOMPARE(ZdSim::controlCommand(QStringLiteral("plug zd44 ") + kSerial + QLatin1Char(' ') + kFirmware),
                 QStringLiteral("ok"));
        ZdSim::ControllerPtr controller = ZdSim::Bus::instance().find(kSerial);
        QVERIFY(controller);
        m_receiver = std::make_unique<ZdSim::PanelReceiver>(controller);
        frameCount = [this] { return int(m_receiver->frames().size()); };
        const QString id = TestSupport::deviceIdOf(ZdSim::Model::ZD77L, kSerial);
        QMap<QString, QString> list;
        QTRY_VERIFY_WITH_TIMEOUT(KxSdk::KxDeviceManager::getInstance()->getDeviceList(list) == 0 && list.contains(id),
                                 5000);
        m_app.openDeviceByThread(id);
        QTRY_VERIFY_WITH_TIMEOUT(m_receiver->frames().size() >= 1, 30000);
        m_panel = dynamic_cast<ProbeZd44Panel*>(m_app.getWidgetById(MainWindow::PAGE_ZD44_PANEL));
        QVERIFY(m_panel);
        QCOMPARE(m_made, 1);
        QCOMPARE(m_app.uiController()->deviceType(), 2);
        QVERIFY2(m_receiver->errors().isEmpty(), qPrintable(m_receiver->errors().join('\n')));
        for (const ZdSim::ReceivedFrame& frame : m_receiver->frames())
            QVERIFY(decodesToScreen(frame.data));
    }

    // The controller's screen shows what the editor rendered: the last frame
    // on the wire, decoded, is the screen part of the editor's picture.
    void theFrameIsTheRenderedScreen()
    {
        QVERIFY(m_panel);
        const QRect screen(WidgetZd44VirtualPanel::kScreenX, WidgetZd44VirtualPanel::kScreenY,
                           WidgetZd44VirtualPanel::kScreenWidth, WidgetZd44VirtualPanel::kScreenHeight);
        QString difference;
        QTRY_VERIFY2_WITH_TIMEOUT(
            (difference = frameShowsScreen(m_receiver->frames().last().data, m_panel->panelPicture(), screen))
                .isEmpty(),
            qPrintable(difference), 10000);
    }

    // A finger on the panel at (500, 300) of 800 x 480 is cell (3, 2); the
    // page is empty, so the editor raises nothing.
    void touchReachesTheEditor()
    {
        QVERIFY(m_panel);
        QSignalSpy spy(m_panel.data(), &WidgetZd44Panel::eventDidDispatch);
        const ZdSim::ControllerPtr device = ZdSim::Bus::instance().find(kSerial);
        QVERIFY(device);
        device->injectInput(ZdSim::InputReport().touch(500, 300).bytes());
        device->injectInput(ZdSim::InputReport().bytes());
        QTRY_COMPARE_WITH_TIMEOUT(m_panel->triggers, QList<QPoint>{QPoint(3, 2)}, 5000);
        QTest::qWait(100);
        for (const QList<QVariant>& args : std::as_const(spy))
            QVERIFY(args.at(1).toInt() != 410);
    }

    void sleepStopsFramesUntilTheWakeReconnects()
    {
        QVERIFY(m_receiver);
        m_app.notifySystemSleep();
        QVERIFY(m_app.isAsleep());
        // A frame already on its way may still land.
        QTest::qWait(300);
        m_receiver->clear();
        framesAtConnection.clear();
        QTest::qWait(600); // 60 render ticks and more
        QCOMPARE(m_receiver->frames().size(), 0);

        m_app.notifySystemWakeUp();
        QTRY_VERIFY_WITH_TIMEOUT(!framesAtConnection.isEmpty(), 20000);
        QCOMPARE(framesAtConnection.first(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(m_receiver->frames().size() >= 1, 20000);
        QVERIFY(decodesToScreen(m_receiver->frames().first().data));
        QVERIFY2(m_receiver->errors().isEmpty(), qPrintable(m_receiver->errors().join('\n')));
        // The once-per-model set-up did not run again.
        QCOMPARE(m_made, 1);
        QCOMPARE(m_app.getWidgetById(MainWindow::PAGE_ZD44_PANEL), m_panel.data());
    }

private:
    MainController& m_app;
    RecordingAnalytics m_analytics;
    UiRecordingPopups m_popups;
    std::unique_ptr<ZdSim::PanelReceiver> m_receiver;
    QPointer<ProbeZd44Panel> m_panel;
    int m_made = 0;
};

ORV_HUB_TEST_MAIN(TestZd44PanelWire, 0.2)
#include "tst_zd44panel_wire.moc"
