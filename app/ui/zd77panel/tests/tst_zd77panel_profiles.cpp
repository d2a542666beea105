// Profiles through the application object with the real profile service, the
// real editor as page 202 and a ZD77 on the virtual bus, connected again
// after it left: a choice in the profile combo switches the profile and
// brings its content, and a mixer profile switch brings that profile's mixer
// mode and deck back through the hub.

#include "Zd77PanelHubSupport.h"

#include "plugins/KxVantorPluginSystem.h"
#include "plugins/builtin/BuiltInActionRegistry.h"
#include "profiles/profileservices/KxProfileController.h"
#include "records/AppEventIds.h"
#include "records/OrvSlotList.h"
#include "settings/CommonSettingController.h"
#include "tasks/PluginTaskCommand.h"
#include "ui/zd77panel/WidgetMixer.h"

#include "KXPlugin.h"
#include "ZdSimPanel.h"
#include "constants/OrvPluginCategories.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>

using namespace HubTest;

namespace {

const QString kSerial = QStringLiteral("PANELPRO0077");
const QString kAction = OrvPluginCategories::kSystemDelay;

// An action whose panel widget is a plain red face.
class RedFace : public KXPlugin
{
public:
    RedFace()
    {
        m_face->resize(150, 108);
        m_face->setStyleSheet(QStringLiteral("background-color:#ff0000;"));
    }
    ~RedFace() override
    {
        delete m_face;
        delete m_view;
    }
    bool init(const QString&, const QJsonObject&) override { return true; }
    void eventReceived(const QJsonObject& event, QJsonObject&) override { dispatchEventType(event); }
    QWidget* pluginWidget() override { return m_face; }
    QWidget* propertyWidget() override { return m_view; }
    QString actionTitle() const override { return QStringLiteral("face"); }
    QString actionIconFilePath() const override { return QString(); }
    int onAppTriggeredEvent(const QJsonObject&) override { return 0; }

private:
    QLabel* m_face = new QLabel;
    QWidget* m_view = new QWidget;
};

bool isRed(const QColor& c)
{
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}

QString newId(const QJsonObject& reply)
{
    return reply.value(QStringLiteral("success")).toObject().value(QStringLiteral("id")).toString();
}

} // namespace

class TestZd77PanelProfiles : public QObject
{
    Q_OBJECT

public:
    explicit TestZd77PanelProfiles(MainController& app) : m_app(app) {}

private slots:
    void initTestCase();
    void comboChoiceSwitchesTheProfile();
    void mixerSwitchBringsModeAndDeckBack();

private:
    bool connectController()
    {
        m_device = Zd77PanelHub::plugZd77(kSerial);
        m_receiver = std::make_unique<ZdSim::PanelReceiver>(m_device);
        return Zd77PanelHub::openWhenListed(m_app, kSerial);
    }
    QImage lastFrame() const
    {
        const QList<ZdSim::ReceivedFrame> frames = m_receiver->frames();
        return frames.isEmpty() ? QImage() : QImage::fromData(frames.last().data, "JPG");
    }
    QJsonObject run(const QJsonObject& task)
    {
        QJsonObject reply;
        m_app.profileController()->executeTask(task, reply);
        return reply;
    }
    int comboIndex(const QString& title) const
    {
        return m_view->findChild<QComboBox*>(QStringLiteral("cbProfileList"))->findText(title);
    }

    MainController& m_app;
    RecordingAnalytics m_analytics;
    UiRecordingPopups m_popups;
    ZdSim::ControllerPtr m_device;
    std::unique_ptr<ZdSim::PanelReceiver> m_receiver;
    WidgetMixer* m_view = nullptr;
    QString m_actionId;
    QString m_baseId;
    QString m_otherId;
};

void TestZd77PanelProfiles::initTestCase()
{
    Zd77PanelHub::startWithEditor(m_app, m_analytics, m_popups);
    BuiltInActionRegistry::getInstance()->registerAction(kAction, [] { return new RedFace(); });
    QVERIFY(connectController());
    QTRY_VERIFY_WITH_TIMEOUT(m_receiver->frames().size() >= 1, 30000);
    m_view = qobject_cast<WidgetMixer*>(m_app.getWidgetById(MainWindow::PAGE_ZD77_PANEL));
    QVERIFY(m_view);
    QTRY_VERIFY_WITH_TIMEOUT(m_app.profileController(), 10000);
    m_app.pluginSystem()->deviceDidConnect(DEVICE_ZD77);

    // Two hot-key profiles; "Base" is current and holds one action on cell
    // (1, 1) of page 2.
    m_baseId = newId(run(PluginTaskCommand().createWidgetsProfile(QStringLiteral("Base"))));
    m_otherId = newId(run(PluginTaskCommand().createWidgetsProfile(QStringLiteral("Other"))));
    QVERIFY(!m_baseId.isEmpty() && !m_otherId.isEmpty());
    QVERIFY(run(PluginTaskCommand().switchWidgetsProfile(m_baseId)).contains(QStringLiteral("success")));
    m_app.initKxDeviceWidgetsProfiles();
    m_view->updateWidgetsPage(2);
    QVariantList create(100);
    create[1] = kAction;
    create[2] = QStringLiteral("Sys - Face");
    create[3] = QStringLiteral("widget");
    create[4] = QStringLiteral("hotkey");
    create[5] = 2;
    create[6] = 1;
    create[7] = 1;
    create[8] = 1;
    create[9] = 1;
    m_app.eventReceived(&m_app, PLUGIN_TASK_CREATE_PLUGIN, create);
    m_actionId = m_app.rememberedPluginId();
    QVERIFY(!m_actionId.isEmpty());

    // Both profiles were left on page 2.
    CommonSettingController::getInstance()->setWidgetsPage(m_baseId, 2);
    CommonSettingController::getInstance()->setWidgetsPage(m_otherId, 2);

    // The controller leaves and comes back.
    ZdSim::Bus::instance().unplug(kSerial);
    m_app.onDeviceLeft(TestSupport::deviceIdOf(ZdSim::Model::ZD77, kSerial));
    QTRY_VERIFY_WITH_TIMEOUT(!m_app.deviceController()->isDeviceConnected(), 5000);
    m_view->clearPluginsWidget();
    QVERIFY(m_view->getPluginIdWithPos(1, 1).isEmpty());
    QVERIFY(connectController());
}

void TestZd77PanelProfiles::comboChoiceSwitchesTheProfile()
{
    QSignalSpy events(m_view, &WidgetMixer::eventDidDispatch);
    const int other = comboIndex(QStringLiteral("Other"));
    QVERIFY(other >= 0);
    m_view->findChild<QComboBox*>(QStringLiteral("cbProfileList"))->setCurrentIndex(other);
    QTRY_VERIFY_WITH_TIMEOUT(m_app.profileController()->queryCurrentHotkeyProfileId() == m_otherId, 10000);
    QVariantList switches;
    for (const QList<QVariant>& e : std::as_const(events))
        if (e.at(1).toInt() == EVENT_PROFILE_WIDGET_SWITCH)
            switches << e.at(2);
    QCOMPARE(switches.size(), 1);
    QCOMPARE(OrvSlotList::value(switches.first(), 21).toString(), m_otherId);
    // The new (empty) content arrived: 409 for it, and the action is gone.
    QTRY_VERIFY_WITH_TIMEOUT(!m_view->getPluginById(m_actionId), 5000);
    QVERIFY(m_view->getPluginIdWithPos(1, 1).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!isRed(lastFrame().pixelColor(250, 180)), 15000);

}

void TestZd77PanelProfiles::mixerSwitchBringsModeAndDeckBack()
{
    const QString dual = newId(run(PluginTaskCommand().createMixerProfile(QStringLiteral("Dual"))));
    QVERIFY(!dual.isEmpty());
    QVERIFY(run(PluginTaskCommand().updateMixerProfileMode(dual, 1)).contains(QStringLiteral("success")));
    QVERIFY(run(PluginTaskCommand().updateMixerProfileOutput(dual, 1)).contains(QStringLiteral("success")));
    m_app.initMixerProfiles();
    QVERIFY(m_view->getCurrentMixerData().profileId != dual);

    QSignalSpy events(m_view, &WidgetMixer::eventDidDispatch);
    m_view->updateMixerProfile(dual);
    QTRY_COMPARE_WITH_TIMEOUT(m_view->getCurrentMixerData().profileId, dual, 10000);
    QCOMPARE(m_view->getCurrentMixerDeck(), 1);
    QVariantList modes;
    QTRY_VERIFY_WITH_TIMEOUT(
        (modes.clear(),
         [&] {
             for (const QList<QVariant>& e : std::as_const(events))
                 if (e.at(1).toInt() == EVENT_CHANCE_AUDIO_MIXER_MODE)
                     modes << e.at(2);
         }(),
         !modes.isEmpty()),
        5000);
    QCOMPARE(OrvSlotList::value(modes.last(), 26).toInt(), 1);
    QCOMPARE(OrvSlotList::value(modes.last(), 23).toInt(), 1);
    QCOMPARE(OrvSlotList::value(modes.last(), 21).toString(), dual);
    QCOMPARE(OrvSlotList::value(modes.last(), 27).toBool(), true);
    int switches = 0;
    for (const QList<QVariant>& e : std::as_const(events))
        switches += e.at(1).toInt() == EVENT_PROFILE_MIXER_SWITCH;
    QCOMPARE(switches, 1);
}

ORV_HUB_TEST_MAIN(TestZd77PanelProfiles, 0.2)
#include "tst_zd77panel_profiles.moc"
