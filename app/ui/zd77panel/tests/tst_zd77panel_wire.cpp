// The ZD77 panel editor in the application object, over the real device
// layer and a ZD77 on the virtual bus: the connection installs the frame
// handler and the editor's frames reach the controller's panel, showing the
// screen part of the picture the editor rendered; through the
// hub's sleep and wake no frame reaches the wire until the wake's
// re-connection installs the handler again, and then they flow again.

#include "Zd77PanelHubSupport.h"
#include "../../../hub/tests/HubPanelWire.h"

#include "device/DeviceController.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/testsupport/UiRecordingPages.h"
#include "ui/testsupport/UiRecordingPopups.h"
#include "ui/zd77panel/WidgetMixer.h"
#include "ui/zd77panel/WidgetVirtualPanel.h"
#include "ui/zd77panel/Zd77PanelPages.h"

#include "ZdSimPanel.h"

#include <QtCore/QLoggingCategory>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

using namespace HubTest;
using namespace HubTest::PanelWire;

namespace {

const QString kSerial = QStringLiteral("PANELWIRE077");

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
        Zd77PanelHub::startWithEditor(m_app, m_analytics, m_popups);
        QVERIFY(m_app.uiController());
    }

    void cleanupTestCase() { PanelWire::uninstall(); }

    void framesReachThePanel()
    {
        ZdSim::ControllerPtr controller = Zd77PanelHub::plugZd77(kSerial);
        m_receiver = std::make_unique<ZdSim::PanelReceiver>(controller);
        frameCount = [this] { return int(m_receiver->frames().size()); };
        QVERIFY(Zd77PanelHub::openWhenListed(m_app, kSerial));
        QTRY_VERIFY_WITH_TIMEOUT(m_receiver->frames().size() >= 1, 30000);
        QVERIFY(qobject_cast<WidgetMixer*>(m_app.getWidgetById(MainWindow::PAGE_ZD77_PANEL)));
        QVERIFY2(m_receiver->errors().isEmpty(), qPrintable(m_receiver->errors().join('\n')));
        for (const ZdSim::ReceivedFrame& frame : m_receiver->frames())
            QVERIFY(decodesToScreen(frame.data));
    }

    // The controller's screen shows what the editor rendered: the last frame
    // on the wire, decoded, is the screen part of the editor's picture.
    void theFrameIsTheRenderedScreen()
    {
        auto* view = qobject_cast<WidgetMixer*>(m_app.getWidgetById(MainWindow::PAGE_ZD77_PANEL));
        QVERIFY(view);
        const QRect screen(WidgetVirtualPanel::kScreenX, WidgetVirtualPanel::kScreenY, WidgetVirtualPanel::kScreenWidth,
                           WidgetVirtualPanel::kScreenHeight);
        QString difference;
        QTRY_VERIFY2_WITH_TIMEOUT(
            (difference = frameShowsScreen(m_receiver->frames().last().data, view->panelPicture(), screen)).isEmpty(),
            qPrintable(difference), 10000);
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
    }

private:
    MainController& m_app;
    RecordingAnalytics m_analytics;
    UiRecordingPopups m_popups;
    std::unique_ptr<ZdSim::PanelReceiver> m_receiver;
};

ORV_HUB_TEST_MAIN(TestZd77PanelWire, 0.2)
#include "tst_zd77panel_wire.moc"
