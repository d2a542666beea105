// The ZD77 panel editor in the application object, over the real device
// layer and a ZD77 on the virtual bus: the connection installs the frame
// handler and the editor's frames reach the controller's panel; through the
// hub's sleep and wake no frame reaches the wire until the wake's
// re-connection installs the handler again, and then they flow again.

#include "../../../hub/tests/HubPanelWire.h"
#include "../../../hub/tests/HubTestSupport.h"

#include "device/DeviceController.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/testsupport/UiRecordingPages.h"
#include "ui/testsupport/UiRecordingPopups.h"
#include "ui/zd77panel/WidgetMixer.h"
#include "ui/zd77panel/Zd77PanelPages.h"

#include "ZdSimPanel.h"

#include <QtCore/QLoggingCategory>
#include <QtTest/QTest>

using namespace HubTest;
using namespace HubTest::PanelWire;

namespace {

const QString kSerial = QStringLiteral("PANELWIRE077");

// The firmware this application was built for, so that the connection goes
// on past the upgrade decision.
void setTargets(const ZdSim::ControllerPtr& c)
{
    QByteArray v = c->versionAnswer();
    const int parts[4][4] = {{24, 1, 11, 13}, {24, 3, 8, 10}, {22, 5, 12, 16}, {1, 5, 10, 54}};
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < 4; ++i)
            v[2 + 4 * p + i] = char(parts[p][i]);
    v[19] = char(165);
    v[20] = char(0x57);
    c->setVersionAnswer(v);
}

} // namespace

class TestZd77PanelWire : public QObject
{
    Q_OBJECT

public:
    explicit TestZd77PanelWire(MainController& app) : m_app(app) {}

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("orv.hub.debug=true"));
        PanelWire::install();
        HubNeighbours n;
        n.analytics = &m_analytics;
        m_app.setNeighbours(n);
        m_app.setMainWindowSetup([](MainWindow& w) {
            UiRecording::registerAll(w);
            Zd77PanelPages::registerPages(w);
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
        ZdSim::ControllerPtr controller =
            ZdSim::Bus::instance().plug(ZdSim::Model::ZD77, kSerial, QStringLiteral("ZD77"));
        setTargets(controller);
        m_receiver = std::make_unique<ZdSim::PanelReceiver>(controller);
        frameCount = [this] { return int(m_receiver->frames().size()); };
        const QString id = TestSupport::deviceIdOf(ZdSim::Model::ZD77, kSerial);
        QMap<QString, QString> list;
        QTRY_VERIFY_WITH_TIMEOUT(KxSdk::KxDeviceManager::getInstance()->getDeviceList(list) == 0 && list.contains(id),
                                 5000);
        m_app.openDeviceByThread(id);
        QTRY_VERIFY_WITH_TIMEOUT(m_receiver->frames().size() >= 2, 30000);
        QVERIFY(qobject_cast<WidgetMixer*>(m_app.getWidgetById(MainWindow::PAGE_ZD77_PANEL)));
        QVERIFY2(m_receiver->errors().isEmpty(), qPrintable(m_receiver->errors().join('\n')));
        for (const ZdSim::ReceivedFrame& frame : m_receiver->frames())
            QVERIFY(decodesToScreen(frame.data));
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
        QTest::qWait(600); // 60 render ticks and more: at least one resend due
        QCOMPARE(m_receiver->frames().size(), 0);

        m_app.notifySystemWakeUp();
        QTRY_VERIFY_WITH_TIMEOUT(!framesAtConnection.isEmpty(), 20000);
        QCOMPARE(framesAtConnection.first(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(m_receiver->frames().size() >= 1, 20000);
        QVERIFY(decodesToScreen(m_receiver->frames().first().data));
        QVERIFY2(m_receiver->errors().isEmpty(), qPrintable(m_receiver->errors().join('\n')));
    }

private:
    MainController& m_app;
    RecordingAnalytics m_analytics;
    UiRecordingPopups m_popups;
    std::unique_ptr<ZdSim::PanelReceiver> m_receiver;
};

ORV_HUB_TEST_MAIN(TestZd77PanelWire, 0.2)
#include "tst_zd77panel_wire.moc"
