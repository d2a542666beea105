// The program's registrations of the drawers' message row and the audio
// routing table, and the routing record end to end: a knob turned on a ZD77
// on the virtual bus reaches the panel editor as a routing record, and the
// program's routing table fed with it shows the new volume on the strip of
// that channel and mix.

#include "HubTestSupport.h"

#include "hub/AppWindows.h"
#include "plugins/EmptyInfoCell.h"
#include "profiles/profileservices/KxProfileController.h"
#include "records/AudioMixerData.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/UiPopupFactory.h"
#include "ui/mic/DialogAudioRoutingTable.h"
#include "ui/shell/WidgetEmptyInfoCell.h"
#include "ui/testsupport/UiRecordingPages.h"

#include "ZdSim.h"
#include "ZdSimInput.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QSlider>
#include <QtTest/QTest>

#include <memory>

using namespace HubTest;

namespace {

const QString kSerial = QStringLiteral("HUBROUTE0077");

} // namespace

class TestHubRouting : public QObject
{
    Q_OBJECT

public:
    explicit TestHubRouting(MainController& app) : m_app(app) {}

private slots:
    void emptyInfoCellIsTheWindowsRow();
    void knobTurnReachesTheRoutingTable();

private:
    MainController& m_app;
};

void TestHubRouting::emptyInfoCellIsTheWindowsRow()
{
    MainWindow window;
    AppWindows::registerPages(window);
    std::unique_ptr<IEmptyInfoCell> cell(EmptyInfoCell::make());
    QVERIFY(dynamic_cast<WidgetEmptyInfoCell*>(cell.get()));
    EmptyInfoCell::setMaker({});
    std::unique_ptr<IEmptyInfoCell> plain(EmptyInfoCell::make());
    QVERIFY(!dynamic_cast<WidgetEmptyInfoCell*>(plain.get()));
}

void TestHubRouting::knobTurnReachesTheRoutingTable()
{
    m_app.setMainWindowSetup([](MainWindow& w) { UiRecording::registerAll(w); });
    m_app.init();
    m_app.eventReceived(&m_app, EVENT_INIT_COMMON_SETTING, 0);
    m_app.eventReceived(&m_app, EVENT_INIT_MAIN_UI, 0);
    QVERIFY(HubTest::connectZd77(m_app, kSerial));

    UiController* ui = m_app.uiController();
    ui->setDeviceType(DEVICE_ZD77);
    QWidget* page = m_app.getWidgetById(MainWindow::PAGE_ZD77_PANEL);
    ui->setupWidgetZd77Panel(page);
    auto* panel = dynamic_cast<RecordingZd77Panel*>(page);
    QVERIFY(panel);
    // The ZD77's profile set-up of the connection: the dealer gets the
    // profile service, and the mixer profile is loaded.
    m_app.initZd77Profile();
    QVERIFY(m_app.profileController());
    const AudioMixerData& mixer = m_app.audioMixerData();
    QVERIFY(!mixer.mixerNodes.isEmpty());

    // Knob 2 (the console input) to position 7 of 20, or 9 when it is already at 35.
    const int deck = mixer.deckSelected;
    const int before = mixer.mixerNodes.value(deck).knobs.value(2).volume;
    const int position = before == 35 ? 9 : 7;
    const int volume = position * 5;
    panel->calls.clear();
    ZdSim::ControllerPtr device = ZdSim::Bus::instance().find(kSerial);
    QVERIFY(device);
    device->injectInput(ZdSim::InputReport().knobValue(2, quint8(position)).bytes());
    const auto strip = [&](const AudioMixer::AudioRoutingTable& t) {
        return deck == 0 ? t.channelStates[2].mix0Volume : t.channelStates[2].mix1Volume;
    };
    QTRY_VERIFY_WITH_TIMEOUT(panel->calls.contains(QStringLiteral("updateAudioRoutingData()"))
                                 && strip(panel->routingTable) == volume,
                             10000);

    // The program's table, made as the panel editor makes it.
    UiPopupFactory factory;
    AppWindows::registerDialogs(factory);
    std::unique_ptr<QDialog> dialog(factory.make(UiPopupFactory::AudioRoutingTable));
    auto* table = dynamic_cast<IAudioRoutingTable*>(dialog.get());
    QVERIFY(table);
    table->updateRoutingData(panel->routingTable);
    const QString name =
        deck == 0 ? QStringLiteral("sliderDualCreatorConsole") : QStringLiteral("sliderDualAudienceConsole");
    QCOMPARE(dialog->findChild<QSlider*>(name)->value(), volume);
    if (deck == 0)
        QCOMPARE(dialog->findChild<QSlider*>(QStringLiteral("sliderSingleConsole"))->value(), volume);
}

ORV_HUB_TEST_MAIN(TestHubRouting, 0.05)
#include "tst_hub_routing.moc"
