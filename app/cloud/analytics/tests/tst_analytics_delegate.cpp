// The analytics sender end to end: consent, the once-a-day list kept in the
// real settings store, the "SocialAccount" window, the request on the wire
// (URL, body, client id, order, pacing, target choice), withdrawal, and the
// value formatters.

#include "cloud/analytics/DelegateGoogleAnalyticsV4.h"

#include "records/AnalyticsNames.h"
#include "settings/CommonSettingController.h"

#include "LoopbackHttpServer.h"
#include "OrvClock.h"
#include "OrvPaths.h"
#include "TestHome.h"
#include "StoreWrites.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>
#include <QtTest/QTest>

namespace {

// The one route the loopback server is given; the cases count hits on it, and wireBody() checks
// that the request URL has this path.
const QString kPath = QStringLiteral("/mp/collect");
constexpr double kScale = 0.01;  // 2000 ms -> 20 ms, 1500 ms -> 15 ms

// The cases read the day list back through the same singleton the delegate is given, so they see
// its marks without opening a settings file.
CommonSettingController* store()
{
    return CommonSettingController::getInstance();
}

// Local date as eight digits, for example 20240305 for 5 March 2024. The stored day list starts
// with this stamp and the event names follow it.
QString todayStamp()
{
    return QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
}

// Takes the first entry of the "events" array. A body that is not JSON, or lacks a level, gives an
// empty object here, so a bad request shows up as a failed comparison and not as a crash.
QJsonObject eventOf(const LoopbackHttpServer::Request& r)
{
    return QJsonDocument::fromJson(r.body).object().value(QStringLiteral("events")).toArray().first().toObject();
}

// A missing "client_id" and an empty one both come back as an empty string, so a check against
// QString() accepts either.
QString clientIdOf(const LoopbackHttpServer::Request& r)
{
    return QJsonDocument::fromJson(r.body).object().value(QStringLiteral("client_id")).toString();
}

// Lower-case hex of the digest over the UTF-8 bytes, 32 characters long. It is the expected form
// of the client id once a serial number is known.
QString md5(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

} // namespace

// QtTest finds the private slots by name: initTestCase() runs once, while init() and cleanup() run
// around every case and, for table-driven cases, around every row. Each case therefore starts with
// a new delegate, emptied folders and no recorded requests, and must not count on what another
// case left behind.
class TestAnalyticsDelegate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void consentOffTouchesNothing();
    void installTimeConsentTurnsOn();
    void oncePerDayAcrossRestarts();
    void storedEarlierDayStartsAfresh();
    void socialAccountWindow();
    void wireBody();
    void clientIdFixedByFirstSerial();
    void burstGoesOutInOrderOnePerTick();
    void testMarkerChoosesTestPair();
    void withdrawalStopsWhatIsQueued();
    void failedPostIsDropped();
    // A slot ending in _data fills the table for the slot of the same name, which then runs once
    // per row.
    void onceADayMarks_data();
    void onceADayMarks();

    void ledMode_data();
    void ledMode();
    void ledColor_data();
    void ledColor();
    void sizeEvent_data();
    void sizeEvent();

private:
    DelegateGoogleAnalyticsV4* startDelegate(bool consent);
    void expectNothingArrives();

    // One server serves the whole run, so its port stays fixed and init() can build the address
    // from it again for every case.
    LoopbackHttpServer m_server;
};

// The temporary home comes first, before any case asks for a folder or the store. The clock scale
// is also set before the first delegate exists, so the timers it starts already run at the short
// periods.
void TestAnalyticsDelegate::initTestCase()
{
    useTemporaryHome();
    OrvClock::setScale(kScale);
    QVERIFY(m_server.listen());
    // Answers 204 with an empty body, which Qt reports as a successful request.
    m_server.setRoute(kPath, 204, QByteArray());
}

// Runs before every row as well. The address has to be set again each time because
// failedPostIsDropped() moves it to a port where nothing listens.
void TestAnalyticsDelegate::init()
{
    // No write of the case before lands in this one's folders.
    QVERIFY(StoreWrites::removeFolder(OrvPaths::path(OrvPaths::Config)));
    // The data folder holds the files that installTimeConsentTurnsOn() and
    // testMarkerChoosesTestPair() create; left in place they would change consent or the chosen
    // target in later cases.
    QVERIFY(StoreWrites::removeFolder(OrvPaths::path(OrvPaths::Data)));
    store()->setAnalyticsUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.port()));
    m_server.clearRequests();
}

// Also runs after a failed case. Without it the singleton would carry its consent, queue, client
// id and running timers into the next case.
void TestAnalyticsDelegate::cleanup()
{
    DelegateGoogleAnalyticsV4::deleteInstance();
}

// As the hub does at start-up: consent first, then the store.
DelegateGoogleAnalyticsV4* TestAnalyticsDelegate::startDelegate(bool consent)
{
    DelegateGoogleAnalyticsV4* ga = DelegateGoogleAnalyticsV4::getInstance();
    ga->setUserGa(consent);
    // When this call returns, the stored list already starts with today's stamp;
    // consentOffTouchesNothing() and storedEarlierDayStartsAfresh() read it straight afterwards
    // without waiting.
    ga->setCommonSettingController(store());
    return ga;
}

// Five scaled send periods with no request.
void TestAnalyticsDelegate::expectNothingArrives()
{
    // With the scale of 0.01 this is 20 ms * 5 = 100 ms. The wait runs the event loop, so a timer
    // that was wrongly started would get to send. The zero below means this helper only suits
    // cases that have had no request since init(); the others wait and compare with their own
    // count.
    QTest::qWait(int(OrvClock::scaled(2000)) * 5);
    QCOMPARE(m_server.hitCount(kPath), 0);
}

void TestAnalyticsDelegate::consentOffTouchesNothing()
{
    DelegateGoogleAnalyticsV4* ga = DelegateGoogleAnalyticsV4::getInstance();
    // Offered before the hub hands over consent: consent starts cleared.
    ga->updateGoogleAnalytics(GaEvent::FAQ, {});
    ga->setUserGa(false);
    ga->setCommonSettingController(store());
    // The date stamp is written even without consent; only event names are held back.
    const QStringList stored = store()->getGaV4OneDayEvents();
    QCOMPARE(stored, QStringList{todayStamp()});

    // One event of each kind: once a day, the one with the burst window, and one without a daily
    // limit.
    ga->updateGoogleAnalytics(GaEvent::AudioSampleRate, {{GaParam::Result, QStringLiteral("24bit 48000Hz")}});
    ga->updateGoogleAnalytics(GaEvent::SocialAccount, {{GaParam::Result, QStringLiteral("Twitch")}});
    ga->updateGoogleAnalytics(GaEvent::GuideSkip, {});
    QVERIFY(ga->queuedEventNames().isEmpty());
    expectNothingArrives();
    // An event refused for lack of consent must not be marked as done for the day, so the list has
    // to be exactly what it was.
    QCOMPARE(store()->getGaV4OneDayEvents(), stored);
}

// The store says no and ga.ini says yes, so the request can only arrive if getUserGa() lets the
// file win over the stored value.
void TestAnalyticsDelegate::installTimeConsentTurnsOn()
{
    store()->setUserGa(false);
    // init() removed this folder, and opening a file for writing does not create missing folders.
    QDir().mkpath(OrvPaths::path(OrvPaths::Data));
    QFile f(OrvPaths::filePath(OrvPaths::Data, QStringLiteral("ga.ini")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("true\n");
    // Closing flushes the buffered text to disk, which has to happen before getUserGa() is asked
    // below.
    f.close();

    DelegateGoogleAnalyticsV4* ga = startDelegate(store()->getUserGa());
    ga->updateGoogleAnalytics(GaEvent::FAQ, {});
    QTRY_COMPARE_WITH_TIMEOUT(m_server.hitCount(kPath), 1, 5000);
}

// The limit must hold twice: within one run, and in a second run that knows about the first only
// through the store.
void TestAnalyticsDelegate::oncePerDayAcrossRestarts()
{
    const QMap<QString, QString> rate{{GaParam::Result, QStringLiteral("24bit 48000Hz")}};
    DelegateGoogleAnalyticsV4* ga = startDelegate(true);
    ga->updateGoogleAnalytics(GaEvent::AudioSampleRate, rate);
    ga->updateGoogleAnalytics(GaEvent::AudioSampleRate, rate);
    // No event loop has run since the two offers, so nothing can have left the queue yet; a single
    // name means the second offer was refused and not already sent.
    QCOMPARE(ga->queuedEventNames(), QStringList{GaEvent::AudioSampleRate});
    // The mark is written when the event is queued, before any request has gone out.
    QCOMPARE(store()->getGaV4OneDayEvents(), (QStringList{todayStamp(), GaEvent::AudioSampleRate}));
    QTRY_COMPARE_WITH_TIMEOUT(m_server.hitCount(kPath), 1, 5000);

    // A new run on the same day over the same store.
    DelegateGoogleAnalyticsV4::deleteInstance();
    ga = startDelegate(true);
    ga->updateGoogleAnalytics(GaEvent::AudioSampleRate, rate);
    QVERIFY(ga->queuedEventNames().isEmpty());
    // expectNothingArrives() does not fit here because the first run's request is already counted;
    // the total has to stay at 1.
    QTest::qWait(int(OrvClock::scaled(2000)) * 5);
    QCOMPARE(m_server.hitCount(kPath), 1);
}

void TestAnalyticsDelegate::storedEarlierDayStartsAfresh()
{
    // A past stamp followed by two names, as an earlier day would have left it. The date alone
    // decides: the names behind an old stamp no longer count.
    store()->updateGaV4OneDayEvents({QStringLiteral("20200101"), GaEvent::AudioSampleRate, GaEvent::ProductInfo});
    DelegateGoogleAnalyticsV4* ga = startDelegate(true);
    // The reset happens when the store is handed over, not at the first event.
    QCOMPARE(store()->getGaV4OneDayEvents(), QStringList{todayStamp()});
    ga->updateGoogleAnalytics(GaEvent::AudioSampleRate, {{GaParam::Result, QStringLiteral("24bit 48000Hz")}});
    // This name was in the old list, so its arrival shows that the earlier mark no longer blocks
    // it.
    QTRY_COMPARE_WITH_TIMEOUT(m_server.hitCount(kPath), 1, 5000);
    QCOMPARE(eventOf(m_server.requests().first()).value(QStringLiteral("name")).toString(), GaEvent::AudioSampleRate);
}

// Accounts are reported in a burst under one event name, so marking the day at the first would
// lose the rest. The mark is set only when the window closes, and from then on the event is
// refused until the next day.
void TestAnalyticsDelegate::socialAccountWindow()
{
    DelegateGoogleAnalyticsV4* ga = startDelegate(true);
    // The three offers follow one another without a turn of the event loop, so they all fall
    // inside the window.
    for (const char* service : {"Twitch", "Youtube", "Spotify"})
        ga->updateGoogleAnalytics(GaEvent::SocialAccount, {{GaParam::Result, QString::fromLatin1(service)}});
    // Not yet marked: the window is still open.
    QCOMPARE(store()->getGaV4OneDayEvents(), QStringList{todayStamp()});
    QTRY_COMPARE_WITH_TIMEOUT(m_server.hitCount(kPath), 3, 5000);
    // The mark comes from a timer and not from a further offer, which is why the list is polled
    // here.
    QTRY_COMPARE_WITH_TIMEOUT(store()->getGaV4OneDayEvents(), (QStringList{todayStamp(), GaEvent::SocialAccount}), 5000);

    QStringList results;
    // Sent in the order offered, with each request carrying its own account name.
    for (const LoopbackHttpServer::Request& r : m_server.requests())
        results << eventOf(r).value(QStringLiteral("params")).toObject().value(GaParam::Result).toString();
    QCOMPARE(results, (QStringList{"Twitch", "Youtube", "Spotify"}));

    // Offered after the mark, so it is refused at once and never reaches the queue.
    ga->updateGoogleAnalytics(GaEvent::SocialAccount, {{GaParam::Result, QStringLiteral("OBS")}});
    QVERIFY(ga->queuedEventNames().isEmpty());
    QTest::qWait(int(OrvClock::scaled(2000)) * 5);
    QCOMPARE(m_server.hitCount(kPath), 3);
}

// Three events cover the three shapes of parameters: none, one ordinary value, and one that
// clashes with the member the sender adds.
void TestAnalyticsDelegate::wireBody()
{
    DelegateGoogleAnalyticsV4* ga = startDelegate(true);
    ga->updateGoogleAnalytics(GaEvent::FAQ, {});
    ga->updateGoogleAnalytics(GaEvent::WindwosCloseType, {{GaParam::Result, QStringLiteral("Yes")}});
    ga->updateGoogleAnalytics(GaEvent::GuidePage, {{QStringLiteral("engagement_time_msec"), QStringLiteral("7")}});
    QTRY_COMPARE_WITH_TIMEOUT(m_server.hitCount(kPath), 3, 5000);
    // A copy of the list, kept in a local so that the reference taken below stays valid to the end
    // of the case.
    const QList<LoopbackHttpServer::Request> requests = m_server.requests();

    const LoopbackHttpServer::Request& faq = requests.at(0);
    QCOMPARE(faq.method, QByteArray("POST"));
    QCOMPARE(faq.headers.value("content-type"), QByteArray("application/json"));
    // The recorded target holds only path and query. A made-up scheme and host in front turn it
    // into a URL that QUrl can split; nothing connects to it.
    const QUrlQuery query(QUrl::fromEncoded("http://h" + faq.target));
    QCOMPARE(QUrl::fromEncoded("http://h" + faq.target).path(), kPath);
    // The official pair applies because init() emptied the data folder, so there is no marker
    // file.
    QCOMPARE(query.queryItemValue(QStringLiteral("measurement_id")), QStringLiteral("G-OFFICIAL01"));
    QCOMPARE(query.queryItemValue(QStringLiteral("api_secret")), QStringLiteral("official_secret_000001"));
    QVERIFY(faq.body.contains('\n'));  // the indented form
    // The whole object is compared: an event without parameters has no "params" member at all, and
    // engagement_time_msec is not added to it either.
    QCOMPARE(eventOf(faq), (QJsonObject{{QStringLiteral("name"), QStringLiteral("FAQ")}}));
    QCOMPARE(clientIdOf(faq), QString());  // no device yet

    const QJsonObject close = eventOf(requests.at(1));
    QCOMPARE(close.value(QStringLiteral("name")).toString(), QStringLiteral("WindwosCloseType"));
    // Both values are JSON strings, so a number 100 would fail this comparison. The engagement
    // time is added next to the caller's own parameter.
    QCOMPARE(close.value(QStringLiteral("params")).toObject(),
             (QJsonObject{{QStringLiteral("Result"), QStringLiteral("Yes")},
                          {QStringLiteral("engagement_time_msec"), QStringLiteral("100")}}));

    // The added member wins over one of the same name.
    QCOMPARE(eventOf(requests.at(2)).value(QStringLiteral("params")).toObject().value(QStringLiteral("engagement_time_msec")),
             QJsonValue(QStringLiteral("100")));
}

// The first serial number wins for the life of the delegate; the second call must not change the
// id.
void TestAnalyticsDelegate::clientIdFixedByFirstSerial()
{
    DelegateGoogleAnalyticsV4* ga = startDelegate(true);
    ga->setClientId(QStringLiteral("ZD77SERIAL0001"));
    ga->setClientId(QStringLiteral("ZD77SERIAL0002"));
    ga->updateGoogleAnalytics(GaEvent::GuideSkip, {});
    QTRY_COMPARE_WITH_TIMEOUT(m_server.hitCount(kPath), 1, 5000);
    const LoopbackHttpServer::Request r = m_server.requests().first();
    // The id is the digest of the first serial as hex text, and the line after it pins the
    // lower-case form.
    QCOMPARE(clientIdOf(r), md5(QStringLiteral("ZD77SERIAL0001")));
    QCOMPARE(clientIdOf(r), clientIdOf(r).toLower());
    // The serial itself must not appear anywhere in the body, not even under another member.
    QVERIFY(!r.body.contains("ZD77SERIAL"));
}

void TestAnalyticsDelegate::burstGoesOutInOrderOnePerTick()
{
    DelegateGoogleAnalyticsV4* ga = startDelegate(true);
    // None of these five names has a daily limit, so the day list cannot hold any of them back.
    const QStringList names{GaEvent::GuideSkip, GaEvent::FAQ, GaEvent::OpenRoutingTable, GaEvent::MessageNotifyReset,
                            GaEvent::ChangeMicIcon};
    // Started before the first offer, so it covers all the send periods. With 20 ms per period the
    // lower bound below is 5 * 20 - 5 = 95 ms, the 5 ms allowing for timers that fire slightly
    // early.
    QElapsedTimer clock;
    clock.start();
    for (const QString& n : names)
        ga->updateGoogleAnalytics(n, {});
    // Sending counts as running from the moment something is queued, before the event loop has
    // turned.
    QVERIFY(ga->isSending());
    QTRY_COMPARE_WITH_TIMEOUT(m_server.hitCount(kPath), 5, 5000);
    // Five ticks at least: one event per tick.
    QVERIFY(clock.elapsed() >= 5 * OrvClock::scaled(2000) - 5);
    QStringList got;
    for (const LoopbackHttpServer::Request& r : m_server.requests())
        got << eventOf(r).value(QStringLiteral("name")).toString();
    QCOMPARE(got, names);
    // Polled, because the server can count the fifth request before the delegate has stopped its
    // sending.
    QTRY_VERIFY_WITH_TIMEOUT(!ga->isSending(), 5000);
}

void TestAnalyticsDelegate::testMarkerChoosesTestPair()
{
    DelegateGoogleAnalyticsV4* ga = startDelegate(true);
    // The same delegate is asked again after the file appears, so the answer must come from a
    // fresh look at the folder and not from a value kept since start-up.
    QVERIFY(!ga->isTestServer());
    QDir().mkpath(OrvPaths::path(OrvPaths::Data));
    QFile marker(OrvPaths::filePath(OrvPaths::Data, QStringLiteral("use_vantor_test_ga.config")));
    // The file stays empty: its presence is enough to switch the answer.
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();
    QVERIFY(ga->isTestServer());
    // The hub chose the official target at connection time; the send looks again.
    ga->setGATarget(DelegateGoogleAnalyticsV4::Official);
    ga->updateGoogleAnalytics(GaEvent::GuideSkip, {});
    QTRY_COMPARE_WITH_TIMEOUT(m_server.hitCount(kPath), 1, 5000);
    // The official target was set explicitly just before, yet the test pair is on the wire, so the
    // marker overrides setGATarget() at the time of sending.
    const QUrlQuery query(QUrl::fromEncoded("http://h" + m_server.requests().first().target));
    QCOMPARE(query.queryItemValue(QStringLiteral("measurement_id")), QStringLiteral("G-TESTTEST02"));
    QCOMPARE(query.queryItemValue(QStringLiteral("api_secret")), QStringLiteral("test_secret_0000000002"));
}

void TestAnalyticsDelegate::withdrawalStopsWhatIsQueued()
{
    DelegateGoogleAnalyticsV4* ga = startDelegate(true);
    ga->updateGoogleAnalytics(GaEvent::GuideSkip, {});
    ga->updateGoogleAnalytics(GaEvent::FAQ, {});
    // No event loop runs between the offers and this call, so both events are still waiting.
    // Withdrawal must empty the queue and stop the sending at once, as the next two checks do not
    // wait.
    ga->setUserGa(false);
    QVERIFY(ga->queuedEventNames().isEmpty());
    QVERIFY(!ga->isSending());
    expectNothingArrives();
}

void TestAnalyticsDelegate::failedPostIsDropped()
{
    // Nothing listens on this port, so the connection is refused and the request ends in an error.
    store()->setAnalyticsUrl(QStringLiteral("http://127.0.0.1:%1").arg(LoopbackHttpServer::unusedPort()));
    DelegateGoogleAnalyticsV4* ga = startDelegate(true);
    ga->updateGoogleAnalytics(GaEvent::GuideSkip, {});
    // The queue empties even though the server was never reached: a failed event is not put back.
    QTRY_VERIFY_WITH_TIMEOUT(ga->queuedEventNames().isEmpty(), 5000);
    // Back to a working service: only the new event goes out, no retry.
    store()->setAnalyticsUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.port()));
    ga->updateGoogleAnalytics(GaEvent::FAQ, {});
    QTRY_COMPARE_WITH_TIMEOUT(m_server.hitCount(kPath), 1, 5000);
    // Three more periods, 60 ms here, give a late retry of the first event time to show up as a
    // second hit.
    QTest::qWait(int(OrvClock::scaled(2000)) * 3);
    QCOMPARE(m_server.hitCount(kPath), 1);
    // The single hit has to be the later event; a count of 1 alone could also be the first one
    // retried.
    QCOMPARE(eventOf(m_server.requests().first()).value(QStringLiteral("name")).toString(), GaEvent::FAQ);
}

void TestAnalyticsDelegate::onceADayMarks_data()
{
    // "queued" is the length of the queue after the same name is offered twice.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("queued");
    // Offered twice in a row: a once-a-day event is queued once, any other
    // twice. "SocialAccount" is once a day too, but its burst window lets the
    // second one through.
    const char* const daily[] = {
        "ProductInfo", "SystemInfo", "HotkeyProfileCount", "AudioMixerProfileCount", "AudioMixMode", "MicType",
        "MicGain", "MicProfileCount", "NoiseGate", "Compressor", "Equalizer", "Echo", "Reverb", "NoiseGateGain",
        "CompressorGain", "EqualizerGain", "EchoGain", "ReverbGain", "PanelPageUsage", "YtWatchingLayoutSize",
        "YtSubscribeLayoutSize", "YtChatboxLayoutSize", "TwitchViewerLayoutSize", "TwitchFollowerLayoutSize",
        "TwitchChatboxLayoutSize", "WebviewLayoutSize", "WindwosCloseType", "AudioSampleRate", "AudioLineOutSource",
        "AudioChatMicSource", "AudioHeadphones", "AudioLineOut", "SleepAfter", "TouchEffects", "BackgroundStyle",
        "AuraLightsMode", "AuraLightsColor", "InteractiveEffects", "InteractivePrioirty",
        "InteractiveStreamLightMode", "InteractiveStreamLightColor", "InteractiveRecordLightMode",
        "InteractiveRecordLightColor", "ArgeeBeta", "KnobPeakMode"};
    // Names are spelled out instead of using the GaEvent constants, which pins their exact text,
    // unusual spellings such as "WindwosCloseType" included.
    const char* const everyTime[] = {
        "DeviceSnActive", "LoginAccountType", "LogoutEvent", "FwUpdateFail", "SystemSleep", "SystemWakeup",
        "StorePackageInstall", "StorePackageUninstall", "StoreHotkeyProfileImport", "StoreMicProfileImport",
        "ChangeHotkeyIcon", "OpenHotkeyIconBuilder", "CreateHotkeyWidgetPos", "HotkeyWebviewUrl", "HotkeyOnFnkey",
        "HotkeyTrigger", "CreateHotkeyWidget", "HotkeyProfileCreate", "HotkeyProfileCopy", "HotkeyProfileEdit",
        "HotkeyProfileRestore", "HotkeyProfileDelete", "HotkeyProfileExport", "HotkeyProfileImport",
        "OpenRoutingTable", "ChangeMicIcon", "MicProfileUninstall", "PanelHomePage", "CreateHotkeyFail", "Tooltip",
        "EcoSystemInstall", "ElapsedTimeAutoLogin", "ElapsedTimeLogin", "ChangePagePos", "AppSidebarMenu",
        "SettingsSidebarMenu", "MessageNotifyReset", "BackupRecovery", "GuideSkip", "GuidePage", "FAQ",
        "ProblemType"};
    for (const char* n : daily)
        QTest::newRow(n) << QString::fromLatin1(n) << 1;
    for (const char* n : everyTime)
        QTest::newRow(n) << QString::fromLatin1(n) << 2;
    QTest::newRow("SocialAccount") << QStringLiteral("SocialAccount") << 2;
    // Keeps the table complete: 45 daily names and "SocialAccount" make 46, and the 42 others
    // bring the total to 88. A name added to either list needs these figures raised too.
    QCOMPARE(std::size(daily) + 1, size_t(46));
    QCOMPARE(std::size(daily) + std::size(everyTime) + 1, size_t(88));
}

// The two offers differ in their parameter, "a" and "b", so a refused second offer shows that the
// limit goes by name alone.
void TestAnalyticsDelegate::onceADayMarks()
{
    QFETCH(QString, name);
    QFETCH(int, queued);
    DelegateGoogleAnalyticsV4* ga = startDelegate(true);
    ga->updateGoogleAnalytics(name, {{GaParam::Result, QStringLiteral("a")}});
    ga->updateGoogleAnalytics(name, {{GaParam::Result, QStringLiteral("b")}});
    // QStringList(queued, name) is a list that repeats the name that many times, so 2 expects the
    // name twice.
    QCOMPARE(ga->queuedEventNames(), QStringList(queued, name));
    // Only a once-a-day event is noted in the stored day list.
    QCOMPARE(store()->getGaV4OneDayEvents().contains(name), queued == 1);
}

namespace {
// Builds a light setting as JSON text, for example led(3) gives color "#102030" and mode 3. The
// colour is filled in first and the number second, matching %1 and %2.
QString led(int mode, const QString& color = QStringLiteral("#102030"))
{
    return QStringLiteral(R"({"color":"%1","mode":%2,"peakEnable":false,"section":3,"speed":0})").arg(color).arg(mode);
}
} // namespace

void TestAnalyticsDelegate::ledMode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Modes 1 and 3 to 7 have a name of their own. Mode 0, the gap at 2, the 8 past the end, and
    // text that is not a setting all read as "Off".
    QTest::newRow("0") << led(0) << "Off";
    QTest::newRow("1") << led(1) << "Solid";
    QTest::newRow("2") << led(2) << "Off";
    QTest::newRow("3") << led(3) << "Pulsing";
    QTest::newRow("4") << led(4) << "Pulsing RGB";
    QTest::newRow("5") << led(5) << "Blink";
    QTest::newRow("6") << led(6) << "Blink RGB";
    QTest::newRow("7") << led(7) << "Scrolling RGB";
    QTest::newRow("8") << led(8) << "Off";
    QTest::newRow("not a setting") << "{nonsense" << "Off";
    QTest::newRow("empty") << "" << "Off";
}

void TestAnalyticsDelegate::ledMode()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The formatter needs neither consent nor the store, so the bare instance is enough; cleanup()
    // removes it after each row.
    QCOMPARE(DelegateGoogleAnalyticsV4::getInstance()->parserLedMode(text), expected);
}

void TestAnalyticsDelegate::ledColor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The hex pairs become decimal: 10, 20 and 30 give 16, 32 and 48.
    QTest::newRow("colour") << led(1, QStringLiteral("#102030")) << "(16, 32, 48)";
    QTest::newRow("white") << led(4, QStringLiteral("#ffffff")) << "(255, 255, 255)";
    // Valid JSON but an array, not an object, so the fallback colour, pure blue, is returned.
    QTest::newRow("not a setting") << "[1,2]" << "(0, 0, 255)";
}

void TestAnalyticsDelegate::ledColor()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(DelegateGoogleAnalyticsV4::getInstance()->parserLedColor(text), expected);
}

void TestAnalyticsDelegate::sizeEvent_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("expected");
    // The category's last word is not always the one in the event name: "follower" under youtube
    // gives the "Watching" event.
    QTest::newRow("yt follower") << "com.orvane.youtube.follower" << "YtWatchingLayoutSize";
    QTest::newRow("yt subscribe") << "com.orvane.youtube.subscribe" << "YtSubscribeLayoutSize";
    QTest::newRow("yt chatbox") << "com.orvane.youtube.chatbox" << "YtChatboxLayoutSize";
    QTest::newRow("twitch viewer") << "com.orvane.twitch.viewer" << "TwitchViewerLayoutSize";
    QTest::newRow("twitch follower") << "com.orvane.twitch.follower" << "TwitchFollowerLayoutSize";
    QTest::newRow("twitch chatbox") << "com.orvane.twitch.chatbox" << "TwitchChatboxLayoutSize";
    QTest::newRow("webview") << "com.orvane.system.webview" << "WebviewLayoutSize";
    // The match is exact and case-sensitive, and a category without its own size event gives an
    // empty string.
    QTest::newRow("case differs") << "com.orvane.Twitch.viewer" << "";
    QTest::newRow("prefix only") << "com.orvane.twitch" << "";
    QTest::newRow("other") << "com.orvane.system.openurl" << "";
}

void TestAnalyticsDelegate::sizeEvent()
{
    QFETCH(QString, category);
    QFETCH(QString, expected);
    QCOMPARE(DelegateGoogleAnalyticsV4::parseSizeEventFromCategory(category), expected);
    // Does not depend on the row: width and height are joined as "1 x 2", in the order passed.
    QCOMPARE(DelegateGoogleAnalyticsV4::parserMultiLayoutSize(1, 2), QStringLiteral("1 x 2"));
}

QTEST_GUILESS_MAIN(TestAnalyticsDelegate)
#include "tst_analytics_delegate.moc"
