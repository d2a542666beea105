// The built-in actions end to end: the application object with the real
// profile service, plug-in system and command server, the real ZD77 panel
// editor as page 202 and a ZD77 on the virtual bus. Actions are placed on a
// function key through the hub, edited through their property panels, and run
// by pressing the key on the virtual controller; what they ask for reaches
// the controller's wire.

#include "../../ui/zd77panel/tests/Zd77PanelHubSupport.h"

#include "hub/BuiltInActions.h"
#include "plugins/KxVantorPluginSystem.h"
#include "profiles/profileservices/KxProfileController.h"
#include "profiles/results/ParserTaskCommand.h"
#include "records/AppEventIds.h"
#include "records/AudioMixerData.h"
#include "tasks/PluginTaskCommand.h"
#include "ui/zd77panel/WidgetMixer.h"

#include "ZdProtocol.h"
#include "ZdSimInput.h"
#include "ZdSimPanel.h"
#include "ZdSimSettings.h"
#include "constants/OrvPluginCategories.h"

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QSlider>

using namespace HubTest;

namespace {

const QString kSerial = QStringLiteral("HUBACT000077");

QVariantList onFunctionKey(const QString& category, const QString& title)
{
    QVariantList l(100);
    l[1] = category;
    l[2] = title;
    l[3] = QStringLiteral("function_key");
    l[4] = QStringLiteral("hotkey");
    l[5] = 0;
    l[6] = 100; // function key 0
    l[7] = 100;
    l[8] = 1;
    l[9] = 1;
    l[10] = 0;
    l[11] = QString();
    return l;
}

// Register writes of bank 0x10 that cover `address`, since `since`.
int registerWrites(quint8 address, qint64 since)
{
    int n = 0;
    for (const ZdSim::TransferRecord& r : ZdSim::Bus::instance().log(ZdSim::TransferRecord::SetFeature)) {
        if (r.serial != kSerial || r.timeNs < since || r.data.size() < 4)
            continue;
        const auto b = [&r](int i) { return quint8(r.data.at(i)); };
        if (b(0) == ZdProtocol::Target::McuWrite && b(1) == ZdProtocol::Group::Registers && b(2) <= address
            && address < b(2) + b(3))
            ++n;
    }
    return n;
}

int panelOffCommands(qint64 since)
{
    int n = 0;
    for (const ZdSim::TransferRecord& r : ZdSim::Bus::instance().log(ZdSim::TransferRecord::SetFeature))
        if (r.serial == kSerial && r.timeNs >= since && r.data.size() >= 3
            && quint8(r.data.at(1)) == ZdProtocol::Group::Panel && quint8(r.data.at(2)) == ZdProtocol::kPanelOff)
            ++n;
    return n;
}

} // namespace

class TestHubActions : public QObject
{
    Q_OBJECT

public:
    explicit TestHubActions(MainController& app) : m_app(app) {}

private slots:
    void initTestCase();
    void volumeKeySetsTheChannel();
    void panelOffKeyDarkensThePanel();

private:
    QString place(const QString& category, const QString& title)
    {
        m_app.eventReceived(&m_app, PLUGIN_TASK_CREATE_PLUGIN, onFunctionKey(category, title));
        return m_app.rememberedPluginId();
    }
    void pressKey0()
    {
        m_device->injectInput(ZdSim::InputReport().keys(0x08).bytes());
        m_device->injectInput(ZdSim::InputReport().bytes());
    }
    QJsonObject stored(const QString& id)
    {
        QJsonObject reply;
        m_app.profileController()->executeTask(PluginTaskCommand().readPlugin(id), reply);
        return reply.value("success").toObject();
    }

    MainController& m_app;
    RecordingAnalytics m_analytics;
    UiRecordingPopups m_popups;
    ZdSim::ControllerPtr m_device;
    std::unique_ptr<ZdSim::PanelReceiver> m_receiver;
    WidgetMixer* m_view = nullptr;
};

void TestHubActions::initTestCase()
{
    registerBuiltInActions();
    Zd77PanelHub::startWithEditor(m_app, m_analytics, m_popups);
    m_device = Zd77PanelHub::plugZd77(kSerial);
    m_receiver = std::make_unique<ZdSim::PanelReceiver>(m_device);
    QVERIFY(Zd77PanelHub::openWhenListed(m_app, kSerial));
    QTRY_VERIFY_WITH_TIMEOUT(m_receiver->frames().size() >= 1, 30000);
    m_view = qobject_cast<WidgetMixer*>(m_app.getWidgetById(MainWindow::PAGE_ZD77_PANEL));
    QVERIFY(m_view);
    QTRY_VERIFY_WITH_TIMEOUT(m_app.profileController(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!m_app.profileController()->queryCurrentHotkeyProfileId().isEmpty(), 10000);
}

void TestHubActions::volumeKeySetsTheChannel()
{
    const QString id = place(OrvPluginCategories::kOrvaneMixerVolume, QStringLiteral("Mixer - Volume"));
    QVERIFY(!id.isEmpty());
    QCOMPARE(m_view->getFunctionKeyIdWithPos(0), id);
    // The user picks channel 2 ("CONSOLE") and volume 35 in the panel.
    QWidget* panel = m_app.pluginSystem()->queryPluginPropertyWidget(id);
    QVERIFY(panel);
    auto* channel = panel->findChild<QComboBox*>(QStringLiteral("cbChannel"));
    QVERIFY(channel);
    QTest::keyClick(channel, Qt::Key_Down);
    QTest::keyClick(channel, Qt::Key_Down);
    QCOMPARE(channel->currentText(), QStringLiteral("CONSOLE"));
    panel->findChild<QSlider*>(QStringLiteral("sbVolume"))->setValue(35);
    QTRY_COMPARE_WITH_TIMEOUT(stored(id).value("payload").toObject().value("volume").toInt(), 35, 5000);
    QCOMPARE(stored(id).value("payload").toObject().value("channel").toInt(), 2);

    const quint8 address = ZdProtocol::Reg::MixerVolume + 2; // mix 0, channel 2
    const qint64 since = ZdSim::Bus::instance().nowNs();
    pressKey0();
    QTRY_VERIFY_WITH_TIMEOUT(registerWrites(address, since) >= 1, 10000);

    // The current mixer profile keeps the volume.
    QJsonObject content;
    m_app.profileController()->executeTask(
        PluginTaskCommand().queryMixerProfileContent(m_app.audioMixerData().profileId), content);
    const QList<AudioMixer::PluginAudioMixerNode> nodes = ParserTaskCommand().parserMixerProfileContent(content);
    bool found = false;
    for (const AudioMixer::PluginAudioMixerNode& node : nodes)
        if (node.deck == 0 && node.knobs.size() > 2) {
            QCOMPARE(node.knobs.at(2).volume, 35);
            found = true;
        }
    QVERIFY(found);
}

void TestHubActions::panelOffKeyDarkensThePanel()
{
    // The volume action leaves key 0 to the panel off.
    const QString volume = m_view->getFunctionKeyIdWithPos(0);
    if (!volume.isEmpty())
        m_app.eventReceived(&m_app, PLUGIN_TASK_DELETE_PLUGIN, volume);
    const QString id = place(OrvPluginCategories::kSystemPanelOff, QStringLiteral("System - Panel Off"));
    QVERIFY(!id.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(m_view->getFunctionKeyIdWithPos(0), id, 5000);
    const qint64 since = ZdSim::Bus::instance().nowNs();
    pressKey0();
    QTRY_COMPARE_WITH_TIMEOUT(panelOffCommands(since), 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!ZdSim::deviceSettings(*m_device).panelOn, 5000);
}

ORV_HUB_TEST_MAIN(TestHubActions, 0.2)
#include "tst_hub_actions.moc"
