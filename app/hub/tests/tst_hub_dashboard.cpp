// The mixer dashboard end to end: the application object with the real
// profile service, plug-in system, command server, device controller and
// ZD77 dealer, and a ZD77 on the virtual bus. The dashboard is placed on the
// panel through the plug-in system and follows what the dealer publishes:
// a knob turned on the controller and a mix change of the mixer.

#include "../../ui/zd77panel/tests/Zd77PanelHubSupport.h"

#include "actions/dashboard/PelkoMixerOutputKnob.h"
#include "device/MixerEventSlot.h"
#include "hub/BuiltInActions.h"
#include "plugins/KxVantorPluginSystem.h"
#include "profiles/profileservices/KxProfileController.h"
#include "profiles/profileservices/PluginInfo.h"
#include "records/AppEventIds.h"
#include "records/AudioMixerData.h"
#include "records/OrvSlotList.h"
#include "remote/RemoteCommandController.h"

#include "OrvClock.h"
#include "ZdSimInput.h"
#include "constants/OrvPluginCategories.h"
#include "widgets/PelkoMixerVolumeKnob.h"

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>

using namespace HubTest;

namespace {

const QString kSerial = QStringLiteral("HUBDASH00077");
const QString kParams = QStringLiteral("remote.subject.audio.mixer.params");

// The description list of a dashboard on the touch panel's cells, as the
// editor sends it: 5 x 3 cells from (0, 0) of `page`, layout 0.
QVariantList onCells(int page)
{
    QVariantList l(100);
    l[1] = OrvPluginCategories::kMixerMixerVolumes;
    l[2] = QStringLiteral("Mixer - Dashboard");
    l[3] = QStringLiteral("widget");
    l[4] = QStringLiteral("widgets");
    l[5] = page;
    l[6] = 0;
    l[7] = 0;
    l[8] = 5;
    l[9] = 3;
    l[10] = 0;
    l[11] = QString();
    return l;
}

} // namespace

class TestHubDashboard : public QObject
{
    Q_OBJECT

public:
    explicit TestHubDashboard(MainController& app) : m_app(app) {}

private slots:
    void initTestCase();
    void knobTurnReachesTheFace();
    void mixChangeMovesTheLockMark();

private:
    QString number(const char* container) const
    {
        auto* knob = m_face->findChild<QWidget*>(QLatin1String(container))->findChild<PelkoMixerVolumeKnob*>();
        return knob->findChild<QLabel*>(QStringLiteral("lblVolume"))->text();
    }
    bool locked(const char* container) const
    {
        return m_face->findChild<QWidget*>(QLatin1String(container))->findChild<PelkoMixerOutputKnob*>()->isKnobLocked();
    }

    MainController& m_app;
    RecordingAnalytics m_analytics;
    UiRecordingPopups m_popups;
    ZdSim::ControllerPtr m_device;
    QWidget* m_face = nullptr;
    QWidget* m_panel = nullptr;
};

void TestHubDashboard::initTestCase()
{
    registerBuiltInActions();
    Zd77PanelHub::startWithEditor(m_app, m_analytics, m_popups);
    m_device = Zd77PanelHub::plugZd77(kSerial);
    QVERIFY(Zd77PanelHub::openWhenListed(m_app, kSerial));
    QTRY_VERIFY_WITH_TIMEOUT(m_app.profileController(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(m_app.deviceController()->hasKnobInterface(), 30000);
    QVERIFY(ensureHotkeyProfile(m_app));

    m_app.eventReceived(&m_app, PLUGIN_TASK_CREATE_PLUGIN, onCells(3));
    const QString id = m_app.rememberedPluginId();
    QVERIFY(!id.isEmpty());
    m_face = m_app.pluginSystem()->queryPluginWidget(id);
    m_panel = m_app.pluginSystem()->queryPluginPropertyWidget(id);
    QVERIFY(m_face);
    QVERIFY(m_panel);
    QCOMPARE(m_face->size(), QSize(782, 340));
    // Greeted, subscribed, and the first full update taken.
    QTRY_VERIFY_WITH_TIMEOUT(
        [this] {
            for (const RemoteClient& c : m_app.commandServer()->clients())
                if (c.subjects.contains(kParams))
                    return true;
            return false;
        }(),
        10000);
    QVERIFY(m_panel->findChild<QCheckBox*>(QStringLiteral("cbSyncWithMixer"))->isChecked());
}

void TestHubDashboard::knobTurnReachesTheFace()
{
    // Knob 2 (CONSOLE) to position 7 of the creator mix: one turn.
    m_device->injectInput(ZdSim::InputReport().knobValue(2, 7).bytes());
    QVERIFY2(QTest::qWaitFor([this] { return number("widgetConsole") == QLatin1String("35"); }, 10000),
             qPrintable(number("widgetConsole")));
}

void TestHubDashboard::mixChangeMovesTheLockMark()
{
    QVERIFY(locked("widgetCreator"));
    QVERIFY(!locked("widgetAudience"));
    using namespace MixerEventSlot;
    AudioMixerData& data = m_app.audioMixerData();
    const QVariantList event = OrvSlotList::build(
        {{ProfileId, data.profileId}, {MixerMode, 1}, {Deck, 1}, {ResendVolumes, false}});
    QVERIFY(m_app.deviceController()->eventProcessed(509, event, data));
    QTRY_VERIFY_WITH_TIMEOUT(locked("widgetAudience"), 10000);
    QVERIFY(!locked("widgetCreator"));
    QVERIFY(!m_face->findChild<QWidget*>(QStringLiteral("widgetAudience"))->isHidden());
}

ORV_HUB_TEST_MAIN(TestHubDashboard, 0.2)
#include "tst_hub_dashboard.moc"
