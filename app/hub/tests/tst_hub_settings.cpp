// The hub's settings events with the real settings store (secrets in the
// private Secret Service), a ZD77 on the virtual bus, recording pages and
// popups: what is stored, what reaches the wire, the feedback limit and
// record, the hot-key profile import, and the handlers before any store or
// device.

#include "HubAccountFakes.h"
#include "HubTestSupport.h"

#include "device/DeviceController.h"
#include "device/OpenDeviceThread.h"
#include "records/AppEventIds.h"
#include "records/IProfileTaskRunner.h"
#include "tasks/PluginTaskCommand.h"
#include "settings/CommonSettingController.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/testsupport/UiRecordingPages.h"
#include "ui/testsupport/UiRecordingPopups.h"

#include "CloudAccountRecords.h"
#include "KxDeviceManager.h"
#include "KxTypes.h"
#include "OrvSettingsPanes.h"
#include "ZdSim.h"
#include "ZdSimTestSupport.h"

#include <QtCore/QDate>
#include <QtCore/QJsonArray>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

using namespace HubTest;

namespace {

// Sends settings, feedback and profile events to one application object and looks for their
// effects in the settings store, the log of the virtual bus, the recording neighbours and the
// recording pages and popups. The slots depend on their order: handlersWithoutStoreOrDevice runs
// first, while nothing exists yet, and then creates the store and the views for the rest. The
// device is connected by the first brightness row and stays for the later slots. init() empties
// the neighbours' records before each slot and data row, while the stored settings carry over.
const QString kSerial = QStringLiteral("HUB000000317");
// A text that occurs nowhere else in the test data, so finding it in a feedback record means that
// the stored token got there.
const QString kMemberToken = QStringLiteral("member-access-feedback-1a2b");
const QString kObsPassword = QStringLiteral("obs-password-3c4d");

// The back-light levels written on the wire, oldest first.
QList<int> backLightWrites()
{
    QList<int> out;
    // The size test comes before the bytes are read, since byte 2 holds the level: a report that
    // starts 01 0A 37 gives 55. Writes to other devices and other kinds of transfer are passed
    // over.
    for (const ZdSim::TransferRecord& r : ZdSim::Bus::instance().log())
        if (r.serial == kSerial && r.kind == ZdSim::TransferRecord::SetFeature && r.data.size() > 2
            && quint8(r.data[0]) == 0x01 && quint8(r.data[1]) == 0x0A)
            out << quint8(r.data[2]);
    return out;
}

QString today()
{
    // The same text form as the stored day of the feedback count, which feedbackResult compares
    // with it letter for letter.
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

class TestHubSettings : public QObject
{
    Q_OBJECT

public:
    explicit TestHubSettings(MainController& app) : m_app(app), m_raised(app) {}

private slots:
    void initTestCase();
    void init();

    void handlersWithoutStoreOrDevice();
    void audioFormatWithoutMicrophoneChangesNothing();
    void brightnessClamped_data();
    void brightnessClamped();
    void closeWindowType_data();
    void closeWindowType();
    void sidebarAndLayout();
    void consentAndNotificationReset();
    void startupApplicationsPane();
    void feedbackLimit_data();
    void feedbackLimit();
    void feedbackRecordHoldsNoSecret();
    void feedbackResult_data();
    void feedbackResult();
    void hotkeyProfileImport();
    void profileArchiveTitles_data();
    void profileArchiveTitles();
    void profileTitleAndListRefresh();

private:
    // Hands the event straight to the handler and returns when it is done, so most checks can
    // follow directly. Slots that poll afterwards wait for work which the handler put off or which
    // goes through the device.
    void send(int id, const QVariant& data) { m_app.eventReceived(&m_app, id, data); }
    void connectZd77();

    MainController& m_app;
    RaisedEvents m_raised;
    // The application keeps using the addresses of these recorders after initTestCase, so they are
    // members and not locals.
    RecordingAnalytics m_analytics;
    RecordingSystemInfo m_systemInfo;
    RecordingStore m_store;
    RecordingFeedback m_feedback;
    UiRecordingPopups m_popups;
    // Null until the first slot has made the application create its store. The store is not
    // deleted here.
    CommonSettingController* m_settings = nullptr;
    // Closes every modal message the facade opens and counts them.
    QTimer m_modalCloser;
    // Reset by init(), so a slot can compare it with the number of messages it expects itself.
    int m_modals = 0;
};

// Recorders and the set-up functions for window and views are registered before init(). The views
// are built later, by the first slot, and take their recording pages and popups from what was
// registered here.
void TestHubSettings::initTestCase()
{
    HubNeighbours n;
    n.analytics = &m_analytics;
    n.systemInfo = &m_systemInfo;
    n.widgetStore = &m_store;
    n.feedback = &m_feedback;
    m_app.setNeighbours(n);
    // Puts recording pages in place of the real ones; the casts to RecordingPage in
    // profileTitleAndListRefresh depend on it.
    m_app.setMainWindowSetup([](MainWindow& w) { UiRecording::registerAll(w); });
    m_app.setUiSetup([this](UiController& ui) { m_popups.install(ui.popupFactory()); });
    m_app.init();
    // A modal message runs its own event loop inside the handler that opened it. This timer fires
    // in that inner loop and closes the message, which lets the blocked send() return.
    m_modalCloser.setInterval(10);
    connect(&m_modalCloser, &QTimer::timeout, this, [this] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            ++m_modals;
            w->close();
        }
    });
    m_modalCloser.start();
}

// Qt Test calls this before each slot and also before each data row. The settings are left alone,
// so a slot must first set the values it depends on.
void TestHubSettings::init()
{
    m_analytics.events.clear();
    m_store.log.clear();
    m_feedback.sent = 0;
    m_feedback.record.clear();
    m_modals = 0;
}

// Plugs the simulated device, waits until the manager lists it, lets the opening thread finish its
// work and then creates the interfaces. A failed check returns from this helper only: the calling
// slot goes on, although the test already counts as failed.
void TestHubSettings::connectZd77()
{
    // Clears the virtual bus, so that the device plugged next is the only one on it.
    ZdSim::Bus::instance().reset();
    ZdSim::Bus::instance().plug(ZdSim::Model::ZD77, kSerial, QStringLiteral("ZD77"));
    const QString id = TestSupport::deviceIdOf(ZdSim::Model::ZD77, kSerial);
    auto* manager = KxSdk::KxDeviceManager::getInstance();
    QMap<QString, QString> list;
    QTRY_VERIFY_WITH_TIMEOUT(manager->getDeviceList(list) == 0 && list.contains(id), 5000);
    DeviceController* device = m_app.deviceController();
    device->setDeviceManager(manager);
    OpenDeviceThread* thread = device->getOpenDeviceThread(id);
    QVERIFY(thread);
    // Once set it stays set, whatever the thread announces afterwards.
    bool connected = false;
    connect(thread, &OpenDeviceThread::eventDidDispatch, this, [&connected](QObject*, int eventId, const QVariant&) {
        connected |= eventId == DEVICE_EVENT_DEVICE_CONNECTED;
    });
    // The thread object frees itself when it has finished; it is not used after the wait below.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    QTRY_VERIFY_WITH_TIMEOUT(connected, 20000);
    // Gives the controller its screen interface, which is also what brightnessClamped tests to see
    // whether a connection is still needed.
    device->createDeviceInterface(id, QStringLiteral("ZD77"), &m_app);
    QVERIFY(device->hasScreenInterface());
    QTest::qWait(300); // the set-up writes of the sub-interfaces settle
}

// Has to be the first slot. It sends the events with empty data while there is neither store nor
// view, and only the feedback handler is expected to log an error. Then it creates both, and the
// later slots build on them.
void TestHubSettings::handlersWithoutStoreOrDevice()
{
    QCOMPARE(m_app.settings(), nullptr);
    QCOMPARE(m_app.uiController(), nullptr);
    // Qt Test fails the slot if an announced message does not appear, so this also proves that the
    // handler got as far as its check for the store.
    QTest::ignoreMessage(QtCriticalMsg, "[SETTING_EVENT_SEND_FEEDBACK][No CommonSettingController]");
    for (int id : {SETTING_EVENT_POWER_SAVING, SETTING_EVENT_SCREEN_BRIGHTNESS, SETTING_EVENT_SCREEN_GRID_AUTO_HIDE,
                   SETTING_EVENT_TOUCH_EFFECT, SETTING_EVENT_AUDIO_FORMAT, SETTING_EVENT_QUERY_AUDIO_FORMAT,
                   SETTING_EVENT_LANGUAGE, SETTING_EVENT_SEND_FEEDBACK, SETTING_EVENT_SEND_FEEDBACK_RESULT,
                   EVENT_SIDEBAR_EXPAND, RESULT_IMPORT_HOTKEY_PROFILE, SETTING_EVENT_MEMBER_LOGOUT,
                   EVENT_MEMBER_LOGIN_SUCCESS, EVENT_MEMBER_ACCOUNT_LIST, EVENT_TWITCH_BROADCASTER})
        send(id, QVariant());
    QCOMPARE(m_feedback.sent, 0);

    // The store and the views from here on.
    send(EVENT_INIT_COMMON_SETTING, 0);
    // Taken from the application right after the event that creates the store, and used by all
    // later slots.
    m_settings = m_app.settings();
    QVERIFY(m_settings);
    m_app.initMainUi();
    QVERIFY(m_app.uiController());

    // 338 before the first device: stored, no profile service asked, no crash.
    send(SETTING_EVENT_LANGUAGE, 3);
    QCOMPARE(m_settings->getLanguage(), 3);
}

// Runs before the first brightness row, so no device is connected yet. The format sent differs
// from the stored one in rate, depth and channels, so storing any part of it would change the text
// compared at the end.
void TestHubSettings::audioFormatWithoutMicrophoneChangesNothing()
{
    m_settings->setAudioSampleRate(QStringLiteral("{\"channel\":2,\"depth\":24,\"sampleRate\":48000}"));
    KxSdk::AudioFormat f;
    f.sampleRate = 96000;
    f.bitsPerChannel = 16;
    f.channelsPerFrame = 1;
    send(SETTING_EVENT_AUDIO_FORMAT, QVariant::fromValue(f));
    QCOMPARE(m_settings->getAudioSampleRate(), QStringLiteral("{\"channel\":2,\"depth\":24,\"sampleRate\":48000}"));
}

// The applied level stays between 1 and 100: 300 becomes 100, 55 passes unchanged, and both 0 and
// -20 become 1.
void TestHubSettings::brightnessClamped_data()
{
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("applied");
    QTest::newRow("300 is the top") << 300 << 100;
    QTest::newRow("in range") << 55 << 55;
    QTest::newRow("0 is the lowest level, not off") << 0 << 1;
    QTest::newRow("negative") << -20 << 1;
}

void TestHubSettings::brightnessClamped()
{
    QFETCH(int, asked);
    QFETCH(int, applied);
    // The first row connects the device and the following rows find it there.
    if (!m_app.deviceController()->hasScreenInterface())
        connectZd77();
    // Drops the writes of the set-up and of the row before, so that the comparison below sees this
    // row's write alone.
    ZdSim::Bus::instance().clearLog();
    send(SETTING_EVENT_SCREEN_BRIGHTNESS, asked);
    QCOMPARE(m_settings->getScreenBrightness(), applied);
    // The stored value is there at once, but the write reaches the bus later and is polled for.
    // Comparing the whole list also rules out an extra write, such as the unclamped level.
    QTRY_COMPARE_WITH_TIMEOUT(backLightWrites(), QList<int>{applied}, 5000);
}

void TestHubSettings::closeWindowType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("result");
    QTest::newRow("minimise") << 0 << "Minizime";
    QTest::newRow("close") << 1 << "Close";
}

// The setting is stored as a number but reported as a word. The event name and its result are
// compared exactly as the program spells them.
void TestHubSettings::closeWindowType()
{
    QFETCH(int, type);
    QFETCH(QString, result);
    send(SETTING_EVENT_CLOSE_WINDOW_TYPE, type);
    QCOMPARE(m_settings->getCloseWindowType(), type);
    QCOMPARE(m_analytics.events.size(), 1);
    QCOMPARE(m_analytics.events.first().first, QStringLiteral("WindwosCloseType"));
    QCOMPARE(m_analytics.events.first().second.value(QStringLiteral("Result")), result);
}

// One list serves both events: the key is in slot 1, the sidebar state in slot 41 and the layout
// in slot 0. The sidebar event therefore stores true for cat.audio, and the layout event stores 2
// for it.
void TestHubSettings::sidebarAndLayout()
{
    // Starts as 100 invalid values, so slots that are not filled below arrive empty.
    QVariantList slots100(100);
    slots100[0] = 2;
    slots100[1] = QStringLiteral("cat.audio");
    slots100[41] = true;
    send(EVENT_SIDEBAR_EXPAND, slots100);
    QCOMPARE(m_settings->getSidebarExpand(QStringLiteral("cat.audio")), true);
    // A two-entry list has no slot 41: false.
    send(EVENT_SIDEBAR_EXPAND, QVariantList{0, QStringLiteral("cat.audio")});
    QCOMPARE(m_settings->getSidebarExpand(QStringLiteral("cat.audio")), false);
    send(EVENT_MULTI_LAYOUT, slots100);
    QCOMPARE(m_settings->getMultiLayout(QStringLiteral("cat.audio")), 2);
}

// The consent has to reach three places: the settings, the usage recorder and the widget store.
// The reset then clears three stored choices, tells the store about two hints and reports one
// usage event.
void TestHubSettings::consentAndNotificationReset()
{
    send(SETTING_EVENT_USER_GA, true);
    QCOMPARE(m_settings->getUserGa(), true);
    QCOMPARE(m_analytics.userGa, true);
    QCOMPARE(m_store.log, QStringList{QStringLiteral("setGaSetting(1)")});

    m_store.log.clear();
    // These three are moved away from their reset values first; otherwise the checks after the
    // event would pass even if it did nothing.
    m_settings->setPluginDeleteTip(true);
    m_settings->setSkipNotifyVersion(QStringLiteral("2.0.0"));
    m_settings->setAutoInstallPackageNoAsk(true);
    send(SETTING_EVENT_RESET_NOTIFICATIONS, QVariant());
    QCOMPARE(m_settings->getPluginDeleteTip(), false);
    QCOMPARE(m_settings->getSkipNotifyVersion(), QStringLiteral("0"));
    QCOMPARE(m_settings->getAutoInstallPackageNoAsk(), false);
    // Lists are compared in order, so the install hint has to be reset before the remove hint.
    QCOMPARE(m_store.log,
             (QStringList{QStringLiteral("installHintSetting(0)"), QStringLiteral("removeHintSetting(0)")}));
    QCOMPARE(m_analytics.names(), QStringList{QStringLiteral("MessageNotifyReset")});
}

void TestHubSettings::startupApplicationsPane()
{
    // Forgets earlier requests, so that the list below holds the one made by this event.
    OrvSettingsPanes::clearRequests();
    send(SETTING_EVENT_OPEN_STARTUP_APPS, QVariant());
    QCOMPARE(OrvSettingsPanes::requests(), QList<OrvSettingsPanes::Pane>{OrvSettingsPanes::StartupApplications});
}

// The counter belongs to the stored day. A count of 9 for today still lets a report through and 10
// does not; a count of 10 from yesterday no longer matters. A day or counter that cannot be read
// does not block the report either.
void TestHubSettings::feedbackLimit_data()
{
    QTest::addColumn<QString>("counter");
    QTest::addColumn<QString>("firstDay");
    QTest::addColumn<bool>("sent");
    QTest::newRow("tenth today: the limit") << "10" << today() << false;
    QTest::newRow("ninth today") << "9" << today() << true;
    QTest::newRow("ten yesterday: a new day")
        << "10" << QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd")) << true;
    QTest::newRow("unreadable day counts as past") << "10"
                                                   << "not a day" << true;
    QTest::newRow("unreadable counter") << "many" << today() << true;
}

// Checks the limit from three sides: the upload, the message to the user and the usage event. A
// blocked report gives 0 uploads, 1 message and no ProblemType event; a report that is sent gives
// 1, 0 and the event.
void TestHubSettings::feedbackLimit()
{
    QFETCH(QString, counter);
    QFETCH(QString, firstDay);
    QFETCH(bool, sent);
    m_settings->setReportCounter4FeedbackCounter(counter);
    m_settings->setReportLastTime4Feedback(firstDay);
    // Announced for this row alone, because Qt Test fails a row whose announced message does not
    // appear.
    if (firstDay == QLatin1String("not a day"))
        QTest::ignoreMessage(QtCriticalMsg, "[SETTING_EVENT_SEND_FEEDBACK][Load REPORT_LAST_TIME fail]");
    if (counter == QLatin1String("many"))
        QTest::ignoreMessage(QtWarningMsg,
                             "[SETTING_EVENT_SEND_FEEDBACK][getReportCounter4FeedbackCounter covert fail]");
    const QJsonObject form{{QStringLiteral("email"), QStringLiteral("a@example.com")},
                           {QStringLiteral("problemType"), QStringLiteral("Audio")}};
    send(SETTING_EVENT_SEND_FEEDBACK, form);
    QCOMPARE(m_feedback.sent, sent ? 1 : 0);
    // The limit is one modal message; a sent report shows none.
    QCOMPARE(m_modals, sent ? 0 : 1);
    // The problem type is reported only for feedback that really goes out.
    QCOMPARE(m_analytics.names().contains(QStringLiteral("ProblemType")), sent);
}

// Stores a token and a password as a signed-in user would have them, sends a report with system
// information and then searches the finished record for both.
void TestHubSettings::feedbackRecordHoldsNoSecret()
{
    AccessTokenInfo login;
    login.userId = QStringLiteral("7");
    login.accessToken = kMemberToken;
    login.loginType = QStringLiteral("Orvane");
    m_settings->setAccessTokenInfo(login);
    m_settings->setObsWebSocketsInfo(4455, kObsPassword, QStringLiteral("127.0.0.1"));
    // Reading the token back proves that it really is in the store; otherwise the search below
    // would succeed for lack of anything to find.
    QCOMPARE(m_settings->getAccessTokenInfo().accessToken, kMemberToken);
    // Zero reports today, so the daily limit cannot stop the upload.
    m_settings->setReportCounter4FeedbackCounter(QStringLiteral("0"));
    m_settings->setReportLastTime4Feedback(today());

    const QJsonObject form{{QStringLiteral("email"), QStringLiteral("a@example.com")},
                           {QStringLiteral("reporterName"), QStringLiteral("Ann")},
                           {QStringLiteral("suggestion"), QStringLiteral("More knobs")},
                           {QStringLiteral("systemInfo"), true}};
    send(SETTING_EVENT_SEND_FEEDBACK, form);
    QCOMPARE(m_feedback.sent, 1);
    QVERIFY(m_feedback.systemInfo);
    QCOMPARE(m_feedback.record.value(QStringLiteral("reporterName")), QStringLiteral("Ann"));
    QCOMPARE(m_feedback.record.value(QStringLiteral("os")), QStringLiteral("os"));
    QVERIFY(!m_feedback.record.value(QStringLiteral("appName")).isEmpty());
    // Looks inside each value, so a secret embedded in a longer text is found too. On failure only
    // the field's key is printed, not its content.
    for (auto it = m_feedback.record.cbegin(); it != m_feedback.record.cend(); ++it) {
        QVERIFY2(!it.value().contains(kMemberToken), qPrintable(it.key()));
        QVERIFY2(!it.value().contains(kObsPassword), qPrintable(it.key()));
    }
    // An empty form stops before the upload.
    m_feedback.sent = 0;
    // The handler has to end with this message; sent was set back to 0 above, so an upload would
    // show.
    QTest::ignoreMessage(QtCriticalMsg, "[SETTING_EVENT_SEND_FEEDBACK][No feedback data]");
    send(SETTING_EVENT_SEND_FEEDBACK, QJsonObject());
    QCOMPARE(m_feedback.sent, 0);
}

// Only a successful upload counts. 0 becomes 1 and starts a new day, 4 becomes 5 and keeps the day
// already stored, and a failed upload leaves both as they were.
void TestHubSettings::feedbackResult_data()
{
    QTest::addColumn<bool>("success");
    QTest::addColumn<QString>("counterBefore");
    QTest::addColumn<QString>("counterAfter");
    QTest::addColumn<QString>("dayAfter");
    QTest::newRow("first of the day") << true << "0"
                                      << "1" << today();
    QTest::newRow("fifth") << true << "4"
                           << "5"
                           << "2000-01-01";
    QTest::newRow("failed upload") << false << "4"
                                   << "4"
                                   << "2000-01-01";
}

// The stored day marks when the current count began, which is why it is written with the first
// report and not with the fifth. feedbackLimit tests the reading side of the same two values.
void TestHubSettings::feedbackResult()
{
    QFETCH(bool, success);
    QFETCH(QString, counterBefore);
    QFETCH(QString, counterAfter);
    QFETCH(QString, dayAfter);
    m_settings->setReportCounter4FeedbackCounter(counterBefore);
    // A day long past, so that an update to today cannot be mistaken for the old value.
    m_settings->setReportLastTime4Feedback(QStringLiteral("2000-01-01"));
    send(SETTING_EVENT_SEND_FEEDBACK_RESULT, success);
    QCOMPARE(m_settings->getReportCounter4Feedback(), counterAfter);
    QCOMPARE(m_settings->getReportLastTime4Feedback(), dayAfter);
    // The user is told the result in one message, after a failure as well as after a success.
    QCOMPARE(m_modals, 1);
}

// Covers the usage events of export and import with and without a title. A missing title still
// gives a Name entry, with an empty text.
void TestHubSettings::profileArchiveTitles_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QJsonObject>("param");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("name");
    const QJsonObject titled{{"path", "/tmp/none/y.hotkey"}, {"profileTitle", "Evening"}};
    // The store's download notice carries no title.
    const QJsonObject untitled{{"path", "/tmp/none/y.hotkey"}};
    // The column is declared as int, so the event id is converted; a value of the enum's own type
    // would not match it.
    QTest::newRow("export") << int(SETTING_EVENT_EXPORT_HOTKEY_PROFILE) << titled << "HotkeyProfileExport"
                            << "Evening";
    QTest::newRow("export untitled") << int(SETTING_EVENT_EXPORT_HOTKEY_PROFILE) << untitled
                                     << "HotkeyProfileExport" << "";
    QTest::newRow("import untitled") << int(EVENT_HOTKEY_PROFILE_DOWNLOADED) << untitled << "HotkeyProfileImport"
                                     << "";
}

void TestHubSettings::profileArchiveTitles()
{
    QFETCH(int, id);
    QFETCH(QJsonObject, param);
    QFETCH(QString, event);
    QFETCH(QString, name);
    send(id, param);
    // Polled because the import reports a little after its handler has returned. Comparing the
    // whole list also shows that no second event came with it.
    QTRY_COMPARE(m_analytics.names(), QStringList{event});
    QCOMPARE(m_analytics.events.first().second, (QMap<QString, QString>{{"Name", name}}));
}

// Follows an import in two halves: the downloaded archive, which is reported under its title, and
// the result, which closes the import window's wait and has the archive removed.
void TestHubSettings::hotkeyProfileImport()
{
    const QJsonObject downloaded{{QStringLiteral("path"), QStringLiteral("/tmp/x.hotkey")},
                                 {QStringLiteral("profileTitle"), QStringLiteral("Streaming")}};
    send(EVENT_HOTKEY_PROFILE_DOWNLOADED, downloaded);
    // Still nothing right after send(), which shows that the handler does not report at once.
    QCOMPARE(m_analytics.events.size(), 0); // 10 ms later
    QTRY_COMPARE(m_analytics.names(), QStringList{QStringLiteral("HotkeyProfileImport")});
    QCOMPARE(m_analytics.events.first().second.value(QStringLiteral("Name")), QStringLiteral("Streaming"));

    UiController* ui = m_app.uiController();
    ui->showProfileImportingWindow();
    // The window just opened; both results below are delivered to this same popup.
    RecordingPopup* window = m_popups.last(UiPopupFactory::ProfileImportWindow);
    QVERIFY(window);
    const QJsonObject result{
        {QStringLiteral("success"),
         QJsonObject{{QStringLiteral("path"), QStringLiteral("/tmp/x.hotkey")}, {QStringLiteral("profileId"), "p-9"}}}};
    send(RESULT_IMPORT_HOTKEY_PROFILE, result);
    // The path in the result tells the store which file to remove, so the result must carry it
    // along with the profile's id.
    QCOMPARE(m_store.log, QStringList{QStringLiteral("doHotkeyProfileFileRemove(/tmp/x.hotkey)")});
    QVERIFY2(window->calls.contains(QStringLiteral("setupImportEnd(1)")), qPrintable(window->calls.join(' ')));
    QCOMPARE(window->answer.profileId, QStringLiteral("p-9"));

    // Without success: the failure, and no file removed.
    m_store.log.clear();
    // Clears the calls of the successful import, so that the check below sees the failure's own
    // call.
    window->calls.clear();
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^RESULT_IMPORT_HOTKEY_PROFILE")));
    send(RESULT_IMPORT_HOTKEY_PROFILE, QJsonObject{{QStringLiteral("error"), QStringLiteral("broken archive")}});
    QCOMPARE(m_store.log, QStringList());
    QVERIFY2(window->calls.contains(QStringLiteral("setupImportEnd(0)")), qPrintable(window->calls.join(' ')));
}

// Looks up titles before and after the profile service exists, then checks that a successful
// import refreshes the profile list of whichever editor is active.
void TestHubSettings::profileTitleAndListRefresh()
{
    // Before the profile service: an empty title, no warning, no crash.
    QCOMPARE(m_app.getProfileTitleFromProfileId(QStringLiteral("any")), QString());

    // The ZD77 editor and the profile service, as the connection flow sets them up.
    UiController* ui = m_app.uiController();
    ui->setDeviceType(DEVICE_ZD77);
    QWidget* page = m_app.getWidgetById(MainWindow::PAGE_ZD77_PANEL);
    ui->setupWidgetZd77Panel(page);
    // The cast succeeds only if the page is one of the recording pages registered in initTestCase.
    auto* panel = dynamic_cast<RecordingPage*>(page);
    QVERIFY(panel);
    m_app.initRemoteCommandController();
    m_app.initKxProfile();
    QVERIFY(m_app.profileTasks());

    // Only builds the task objects; executeTask() runs them and puts the reply into its second
    // argument.
    PluginTaskCommand tasks;
    QJsonObject created;
    m_app.profileTasks()->executeTask(tasks.createWidgetsProfile(QStringLiteral("Streaming night")), created);
    QJsonObject listed;
    m_app.profileTasks()->executeTask(tasks.queryWidgetsProfiles(), listed);
    QString id;
    // The id is taken from the listing by title, which also proves that the new profile was really
    // stored. If it is missing, the id stays empty and the check below prints the whole reply.
    for (const QJsonValue& v : listed.value(QStringLiteral("success")).toArray())
        if (v.toObject().value(QStringLiteral("title")).toString() == QLatin1String("Streaming night"))
            id = v.toObject().value(QStringLiteral("id")).toString();
    QVERIFY2(!id.isEmpty(), compact(listed).constData());
    QCOMPARE(m_app.getProfileTitleFromProfileId(id), QStringLiteral("Streaming night"));
    // An unknown id also gives an empty title, but with a warning, unlike the call made before the
    // service existed.
    QTest::ignoreMessage(QtWarningMsg, "[MainController][getProfileTitleFromProfileId][Empty title] no-such-profile");
    QCOMPARE(m_app.getProfileTitleFromProfileId(QStringLiteral("no-such-profile")), QString());

    // 350 with success reloads the list into the editor.
    panel->calls.clear();
    // The event only announces an import and adds no profile, so the editor must get as many
    // profiles as the earlier query listed.
    send(RESULT_IMPORT_HOTKEY_PROFILE,
         QJsonObject{{QStringLiteral("success"), QJsonObject{{QStringLiteral("path"), QStringLiteral("/tmp/y.hotkey")},
                                                             {QStringLiteral("profileId"), id}}}});
    QVERIFY2(
        panel->calls.contains(
            QStringLiteral("updateWidgetsProfiles(%1)").arg(listed.value(QStringLiteral("success")).toArray().size())),
        qPrintable(panel->calls.join('|')));

    // The ZD44 editor gets the list with the current profile's place in it,
    // so that the imported profile is in its row and can be switched to.
    QJsonObject switched;
    // Makes the new profile the current one, so that its row is the place the other editor has to
    // be given.
    m_app.profileTasks()->executeTask(tasks.switchWidgetsProfile(id), switched);
    QVERIFY2(switched.contains(QStringLiteral("success")), compact(switched).constData());
    // Stays -1 if the id is not listed; otherwise it is the row counted from 0.
    int place = -1;
    const QJsonArray profiles = listed.value(QStringLiteral("success")).toArray();
    for (int i = 0; i < profiles.size(); ++i)
        if (profiles.at(i).toObject().value(QStringLiteral("id")).toString() == id)
            place = i;
    // Only the interface changes its device type here; the simulated device stays connected as it
    // was.
    ui->setDeviceType(DEVICE_ZD44);
    QWidget* page44 = m_app.getWidgetById(MainWindow::PAGE_ZD44_PANEL);
    ui->setupWidgetZd44Panel(page44);
    auto* panel44 = dynamic_cast<RecordingPage*>(page44);
    QVERIFY(panel44);
    panel44->calls.clear();
    send(RESULT_IMPORT_HOTKEY_PROFILE,
         QJsonObject{{QStringLiteral("success"), QJsonObject{{QStringLiteral("path"), QStringLiteral("/tmp/y.hotkey")},
                                                             {QStringLiteral("profileId"), id}}}});
    // With three profiles and the new one last, the expected call is
    // setupZd44WidgetsProfiles(3,2).
    QVERIFY2(panel44->calls.contains(QStringLiteral("setupZd44WidgetsProfiles(%1,%2)").arg(profiles.size()).arg(place)),
             qPrintable(panel44->calls.join('|')));
}

// With the factor 1.0 the application's delays keep their real length, so the import's 10 ms wait
// is a true 10 ms.
ORV_HUB_TEST_MAIN(TestHubSettings, 1.0)

#include "tst_hub_settings.moc"
