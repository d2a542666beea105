// The application object's profile set-up with a ZD77 on the virtual bus and
// the real profile service in a temporary home: hot-key profiles, mixer
// profiles with the one-time move of the older microphone settings, the
// package support list, the unsupported-widget refresh and small reads.

#include "HubTestSupport.h"

#include "device/DeviceController.h"
#include "profiles/profileservices/KxProfileController.h"
#include "records/AppEventIds.h"
#include "records/AudioMixerData.h"
#include "remote/RemoteCommandController.h"
#include "remote/RemoteRunSecret.h"
#include "settings/CommonSettingController.h"
#include "tasks/PluginTaskCommand.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/testsupport/UiRecordingPages.h"

#include "KxCommandServerAccess.h"
#include "KxDeviceManager.h"
#include "OrvClock.h"
#include "ZdSim.h"
#include "ZdSimTestSupport.h"
#include "constants/KxRemoteCommands.h"

#include <QtCore/QJsonArray>
#include <QtCore/QLoggingCategory>
#include <QtTest/QTest>
#include <QtWebSockets/QWebSocket>

using namespace HubTest;

namespace {

const QString kSerial = QStringLiteral("HUBPROF00077");
const QString kEffect = QStringLiteral("EFFECT");

// Log lines of the hub and the profile service (debug included).
QStringList g_log;
QtMessageHandler g_previous = nullptr;

void capture(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const QByteArray category = context.category ? QByteArray(context.category) : QByteArray();
    if (category == "orv.hub" || category == "orv.profiles")
        g_log << text;
    if (g_previous && type != QtDebugMsg && type != QtWarningMsg)
        g_previous(type, context, text);
}

QStringList linesWith(const QString& part)
{
    QStringList out;
    for (const QString& line : std::as_const(g_log))
        if (line.contains(part))
            out << line;
    return out;
}

QStringList idsOf(const QJsonObject& reply)
{
    QStringList ids;
    for (const QJsonValue& v : reply.value(QStringLiteral("success")).toArray())
        ids << v.toObject().value(QStringLiteral("id")).toString();
    return ids;
}

} // namespace

class TestHubProfiles : public QObject
{
    Q_OBJECT

public:
    explicit TestHubProfiles(MainController& app) : m_app(app) {}

private slots:
    void initTestCase();
    void init();
    void hotkeyProfilesSelectTheRecentOne();
    void mixerSettingsMovedIntoProfilesOnce();
    void pendingResyncRaisedOnce();
    void dualMixRecentProfile();
    void emptyContentReplyKeepsDefaults();
    void supportListMessage_data();
    void supportListMessage();
    void unsupportedRefreshReloadsTheProfile();
    void plainActionOpensNoEditor();
    void smallReads();

private:
    QJsonObject run(const QJsonObject& task)
    {
        QJsonObject result;
        m_app.profileController()->executeTask(task, result);
        return result;
    }
    RecordingPage* panel() const { return m_panel; }

    MainController& m_app;
    RecordingAnalytics m_analytics;
    RecordingPage* m_panel = nullptr;
};

void TestHubProfiles::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("orv.hub.debug=true\norv.profiles.debug=true"));
    g_previous = qInstallMessageHandler(capture);

    HubNeighbours n;
    n.analytics = &m_analytics;
    m_app.setNeighbours(n);
    m_app.setMainWindowSetup([](MainWindow& w) { UiRecording::registerAll(w); });
    m_app.init();
    m_app.eventReceived(&m_app, EVENT_INIT_COMMON_SETTING, 0);
    m_app.eventReceived(&m_app, EVENT_INIT_MAIN_UI, 0);

    QVERIFY(HubTest::connectZd77(m_app, kSerial));

    // The ZD77 editor, as the connected-device flow sets it up.
    UiController* ui = m_app.uiController();
    ui->setDeviceType(DEVICE_ZD77);
    QWidget* page = m_app.getWidgetById(MainWindow::PAGE_ZD77_PANEL);
    ui->setupWidgetZd77Panel(page);
    m_panel = dynamic_cast<RecordingPage*>(page);
    QVERIFY(m_panel);

    m_app.initRemoteCommandController();
    m_app.initKxProfile();
    QVERIFY(m_app.profileController());
}

void TestHubProfiles::init()
{
    g_log.clear();
    m_analytics.events.clear();
    m_panel->calls.clear();
}

void TestHubProfiles::hotkeyProfilesSelectTheRecentOne()
{
    PluginTaskCommand tasks;
    // Exactly two profiles, the recent one second.
    QStringList ids = idsOf(run(tasks.queryWidgetsProfiles()));
    while (ids.size() < 2) {
        run(tasks.createWidgetsProfile(QStringLiteral("Profile %1").arg(ids.size())));
        ids = idsOf(run(tasks.queryWidgetsProfiles()));
    }
    while (ids.size() > 2) {
        run(tasks.deleteWidgetsProfile(ids.last()));
        ids = idsOf(run(tasks.queryWidgetsProfiles()));
    }
    run(tasks.switchWidgetsProfile(ids.at(1)));

    m_app.initKxDeviceWidgetsProfiles();
    QVERIFY2(m_panel->calls.contains(QStringLiteral("setupWidgetsProfiles(2,1)")),
             qPrintable(m_panel->calls.join('|')));
    QVERIFY(m_panel->calls.last().startsWith(QStringLiteral("setupWidgetProfileContent(")));
    QVERIFY(m_panel->calls.last().endsWith(QStringLiteral(",") + ids.at(1) + QStringLiteral(")")));
    QCOMPARE(m_app.getHotkeyProfileId(), ids.at(1));
    QCOMPARE(m_analytics.names(), QStringList{QStringLiteral("HotkeyProfileCount")});
    QCOMPARE(m_analytics.events[0].second.value(QStringLiteral("Count")), QStringLiteral("2"));

    m_app.setHotkeyProfileId(QStringLiteral("other"));
    QCOMPARE(m_app.getHotkeyProfileId(), QStringLiteral("other"));
    m_app.initWidgetsProfileContent(ids.at(0));
    QCOMPARE(m_app.getHotkeyProfileId(), ids.at(0));
}

void TestHubProfiles::mixerSettingsMovedIntoProfilesOnce()
{
    PluginTaskCommand tasks;
    QStringList ids = idsOf(run(tasks.queryMixerProfiles()));
    while (ids.size() < 3) {
        run(tasks.createMixerProfile(QStringLiteral("Mixer %1").arg(ids.size())));
        ids = idsOf(run(tasks.queryMixerProfiles()));
    }
    QCOMPARE(ids.size(), 3);
    CommonSettingController* store = CommonSettingController::getInstance();
    store->setMicType(0);
    store->createMicEffect(kEffect);
    store->setDRCEnable(kEffect, true);
    g_log.clear();

    m_app.initMixerProfiles();
    const QStringList updates = linesWith(QStringLiteral("[MixerProfileController][update mic type gain]"));
    QCOMPARE(updates.size(), 3);
    for (int i = 0; i < 3; ++i)
        QVERIFY2(updates[i].contains(ids[i]) && updates[i].endsWith(QStringLiteral("0 40 20 0")),
                 qPrintable(updates[i]));
    for (const QString& id : ids) {
        QVERIFY(store->isMicEffectExist(id));
        QVERIFY(store->getDRCEnable(id));
    }
    QVERIFY(!store->isMicEffectExist(kEffect));
    QCOMPARE(store->getMicType(), -1);

    g_log.clear();
    m_app.initMixerProfiles();
    QVERIFY(linesWith(QStringLiteral("[MixerProfileController][update mic type gain]")).isEmpty());
    QCOMPARE(store->getMicType(), -1);
}

void TestHubProfiles::pendingResyncRaisedOnce()
{
    RaisedEvents raised(m_app);
    m_app.audioMixerData().modeDeckPreset = true;
    m_app.initMixerProfiles();
    QCOMPARE(raised.count(EVENT_CHANCE_AUDIO_MIXER_MODE), 1);
    // The dealer clears the flag when it handles the event.
    QTRY_VERIFY_WITH_TIMEOUT(!m_app.audioMixerData().modeDeckPreset, 5000);
    m_app.initMixerProfiles();
    QCOMPARE(raised.count(EVENT_CHANCE_AUDIO_MIXER_MODE), 1);
}

void TestHubProfiles::dualMixRecentProfile()
{
    PluginTaskCommand tasks;
    const QStringList ids = idsOf(run(tasks.queryMixerProfiles()));
    QVERIFY(ids.size() >= 2);
    run(tasks.updateMixerProfileMode(ids.at(1), 1));
    run(tasks.updateMixerProfileOutput(ids.at(1), 1));
    run(tasks.updateRcentUsedMixerProfile(ids.at(1)));
    m_app.audioMixerData().modeDeckPreset = false;

    m_app.initMixerProfiles();
    QCOMPARE(m_app.audioMixerData().mixerMode, 1);
    QCOMPARE(m_app.audioMixerData().deckSelected, 1);
    QCOMPARE(m_app.audioMixerData().profileId, ids.at(1));
    QVERIFY(!m_app.audioMixerData().mixerNodes.isEmpty());
    QCOMPARE(m_analytics.names(),
             (QStringList{QStringLiteral("AudioMixerProfileCount"), QStringLiteral("AudioMixMode")}));
    QCOMPARE(m_analytics.events[0].second.value(QStringLiteral("Count")), QString::number(ids.size()));
    QCOMPARE(m_analytics.events[1].second.value(QStringLiteral("Name")), QStringLiteral("Dual Mix"));
    const QJsonObject params = m_app.commandServer()->mixerParams();
    QCOMPARE(params.value(QStringLiteral("mode")).toInt(-1), 1);
    QCOMPARE(params.value(QStringLiteral("deck_selected")).toInt(-1), 1);
    QVERIFY(m_panel->calls.contains(QStringLiteral("setupMixerProfiles(%1,1)").arg(ids.size())));
}

void TestHubProfiles::emptyContentReplyKeepsDefaults()
{
    AudioMixerData& mixer = m_app.audioMixerData();
    const QJsonObject before = m_app.commandServer()->mixerParams();
    const auto routing = mixer.routingTable.channelStates;
    // An id the store does not know: the reply has no "success".
    m_app.initMixerProfileContent(QStringLiteral("no such profile"));
    QVERIFY(mixer.mixerNodes.isEmpty());
    QCOMPARE(mixer.profileId, QStringLiteral("no such profile"));
    for (std::size_t c = 0; c < routing.size(); ++c) {
        const AudioMixer::ChannelState& now = mixer.routingTable.channelStates[c];
        QCOMPARE(now.mix0Volume, routing[c].mix0Volume);
        QCOMPARE(now.mix0Muted, routing[c].mix0Muted);
        QCOMPARE(now.mix1Volume, routing[c].mix1Volume);
        QCOMPARE(now.mix1Muted, routing[c].mix1Muted);
    }
    QCOMPARE(m_app.commandServer()->mixerParams(), before);
    // The mixer events read the empty list without harm.
    m_app.eventReceived(&m_app, EVENT_CHANCE_AUDIO_MIXER_MODE, 0);
    QTest::qWait(50);
}

void TestHubProfiles::supportListMessage_data()
{
    QTest::addColumn<QString>("pluginId");
    QTest::newRow("no plug-in") << QString();
    QTest::newRow("one plug-in") << QStringLiteral("com.example.package");
}

void TestHubProfiles::supportListMessage()
{
    QFETCH(QString, pluginId);
    QWebSocket client;
    QStringList frames;
    connect(&client, &QWebSocket::textMessageReceived, this, [&frames](const QString& f) { frames << f; });
    client.open(KxCommandServerAccess::makeRequest(m_app.commandServer()->listeningPort(), RemoteRunSecret::value()));
    QTRY_VERIFY_WITH_TIMEOUT(!frames.isEmpty(), 5000);
    frames.clear();
    client.sendTextMessage(QString::fromUtf8(
        compact(QJsonObject{{QStringLiteral("task"), KxRemoteCommands::kSubscribeSubjects},
                            {QStringLiteral("subjects"), QJsonArray{KxRemoteSubjects::kSubjectPackageCategories}}})));
    QTRY_VERIFY_WITH_TIMEOUT(!frames.isEmpty(), 5000);
    frames.clear();

    m_app.notifyPackageSupportListChange(pluginId);
    QTRY_VERIFY_WITH_TIMEOUT(!frames.isEmpty(), 5000);
    const QJsonObject message = QJsonDocument::fromJson(frames.first().toUtf8()).object();
    QCOMPARE(message.value(QStringLiteral("task")).toString(),
             QStringLiteral("remote.command.update.package.unsupport.list"));
    const QJsonObject params = message.value(QStringLiteral("params")).toObject();
    QVERIFY(params.value(QStringLiteral("supportList")).isArray());
    QCOMPARE(params.contains(QStringLiteral("pluginId")), !pluginId.isEmpty());
    if (!pluginId.isEmpty())
        QCOMPARE(params.value(QStringLiteral("pluginId")).toString(), pluginId);
}

void TestHubProfiles::unsupportedRefreshReloadsTheProfile()
{
    const QString current = m_app.profileController()->queryCurrentHotkeyProfileId();
    m_app.refreshUnsupportedWidgets(QStringLiteral("com.example.gone"));
    const QStringList lines = linesWith(QStringLiteral("MainController::refreshUnsupportedWidgets()"));
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[0].contains(current) && lines[0].contains(QStringLiteral("com.example.gone")));
    QVERIFY2(lines[1].contains(QStringLiteral("profile.controller.task.refresh.unsupport"))
                 || lines[1].contains(QStringLiteral("success")),
             qPrintable(lines[1]));
    QVERIFY(!m_panel->calls.isEmpty());
    QVERIFY(m_panel->calls.last().startsWith(QStringLiteral("setupWidgetProfileContent(")));
    QCOMPARE(m_app.getHotkeyProfileId(), current);
}

void TestHubProfiles::plainActionOpensNoEditor()
{
    QWidget* editor = m_app.getWidgetById(MainWindow::PAGE_MULTI_ACTION_EDITOR);
    auto* recording = dynamic_cast<RecordingPage*>(editor);
    QVERIFY(recording);
    recording->calls.clear();
    m_app.showMultiActionEditor(QStringLiteral("not-a-multi-action"));
    QCOMPARE(linesWith(QStringLiteral("No Available Delegate.")).size(), 1);
    QVERIFY(recording->calls.isEmpty());
    QVERIFY(editor->isHidden());
}

void TestHubProfiles::smallReads()
{
    // Nothing stored for Streamlabs: both members, empty token, port -1.
    const QJsonObject slobs = m_app.getSlobsWebsocketInfoJson();
    QCOMPARE(slobs.value(QStringLiteral("token")).toString(QStringLiteral("absent")), QString());
    QCOMPARE(slobs.value(QStringLiteral("port")).toInt(0), -1);
    QCOMPARE(m_app.getWidgetPage(QStringLiteral("never shown")), 2);
    QCOMPARE(m_app.getObsWebsocketInfoJson(), CommonSettingController::getInstance()->getObsWebSocketInfoJson());
    QVERIFY(m_app.getVantorSettingData().isValid());
}

ORV_HUB_TEST_MAIN(TestHubProfiles, 0.001)

#include "tst_hub_profiles.moc"
