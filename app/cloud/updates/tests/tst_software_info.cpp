// The software-update client and the reader of its replies: the forms and the
// address each request goes to, with and without the software-version marker;
// replies raised to the owner only, nothing on failures; the newest release,
// the version rules, forced updates, the notes' line breaks and the test
// environment's installer address.

#include "cloud/updates/SoftwareInfoApi.h"
#include "cloud/updates/SoftwareInfoParser.h"
#include "records/AppEventIds.h"

#include "CloudServiceUrlManager.h"
#include "LoopbackHttpServer.h"
#include "OrvPaths.h"
#include "TestHome.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace {

// Written out here rather than taken from SoftwareInfoApi::kPath, so a changed path in the client
// makes requestForms() fail.
const QString kPath = QStringLiteral("/software/software_api.php");
// Bodies are compared byte for byte, so these texts fix the order of the items as well as their
// values.
const QByteArray kAppForm = "os=7&p_id=26&p_category_s=120&p_category=1&orvane_api=strimora_express";
const QByteArray kTestAppForm = "type_os=1&p_model=ZD77&p_category_s=120&orvane_api=strimora_express";

// Creates or replaces a marker file in the data directory. For the software-version marker an
// empty file is enough, because its existence alone counts. A failed QVERIFY here leaves only this
// helper; the calling test is marked as failed but runs on.
void writeMarker(const char* name, const QByteArray& content = QByteArray())
{
    QFile file(OrvPaths::ensure(OrvPaths::Data) + QLatin1Char('/') + QLatin1String(name));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Removing a file that does not exist just returns false, which is ignored, so cleanup() can call
// this whether or not the test wrote a marker.
void removeMarker(const char* name)
{
    QFile::remove(OrvPaths::filePath(OrvPaths::Data, QLatin1String(name)));
}

// One entry of a reply array.
QByteArray release(const QByteArray& version, const QByteArray& more = QByteArray())
{
    // `more` is pasted in as raw JSON members: release("1.2", "\"country\":\"a\"") gives
    // {"version":"1.2","country":"a"}. Nothing is escaped, so callers must pass valid JSON pieces.
    return "{\"version\":\"" + version + "\"" + (more.isEmpty() ? QByteArray() : "," + more) + "}";
}

// The default type 1 makes the update checks look at the entry; other types produce entries that
// they pass over.
SoftwareInfo entry(const QString& version, int type = 1)
{
    SoftwareInfo info;
    info.type = type;
    info.version = version;
    return info;
}

} // namespace

// Runs the client against two local HTTP servers, one in the place of the production address and
// one in the place of the test address, so the server that recorded a request shows which address
// was chosen. The parser tests need no server. Home directory, servers and host settings are set
// up once and shared by the tests.
class TestSoftwareInfo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    // Qt Test fills the table from the slot with the _data suffix and runs the slot of the same
    // name once for each row.
    void requestForms_data();
    void requestForms();
    void markerSwitchesBetweenCalls();
    void recorderRequestSendsNothing();
    void failedRepliesRaiseNothing_data();
    void failedRepliesRaiseNothing();
    void bodiesRaisedAsSent_data();
    void bodiesRaisedAsSent();

    void versionToNumber_data();
    void versionToNumber();
    void newestRelease_data();
    void newestRelease();
    void recordFields();
    void testEnvironmentInstaller();
    void haveNewUpdateInfo_data();
    void haveNewUpdateInfo();
    void needForceUpdate_data();
    void needForceUpdate();

private:
    // Sends one request through `call` and waits for its reply to finish.
    bool run(SoftwareInfoApi& api, const std::function<void()>& call);

    // Deletes its directory, marker files included, when the test object is destroyed.
    QTemporaryDir m_home;
    LoopbackHttpServer m_production;
    LoopbackHttpServer m_test;
};

// Runs once before the first test; if a check fails here, Qt Test runs none of the test functions.
// The temporary home comes first, ahead of the marker files that later tests write through
// OrvPaths.
void TestSoftwareInfo::initTestCase()
{
    QVERIFY(useTemporaryHome(m_home));
    QVERIFY(m_production.listen());
    QVERIFY(m_test.listen());
    CloudServiceSettings hosts;
    hosts.softwareUpdateUrl = m_production.url(QString()).toString();
    hosts.softwareUpdateTestUrl = m_test.url(QStringLiteral("/")).toString();  // a trailing slash is dropped
    // The tests only compare this address as text; nothing is fetched from it.
    hosts.softwareTestInstallerUrl = QStringLiteral("http://127.0.0.1:9/installer.dmg");
    CloudServiceUrlManager::setSettings(hosts);
    // The default reply is a valid empty array, and requestForms() expects exactly this text back
    // in the event.
    m_production.setRoute(kPath, 200, "[]", "application/json");
    m_test.setRoute(kPath, 200, "[]", "application/json");
}

// Runs after each test and each data row, also after a failed one. Without it a leftover marker
// would send the next row to the test server, and the request counts, which expect exactly 1 or 0,
// would add up from row to row.
void TestSoftwareInfo::cleanup()
{
    removeMarker("software_version.config");
    removeMarker("use_vantor_cloud.config");
    m_production.clearRequests();
    m_test.clearRequests();
    m_production.setRoute(kPath, 200, "[]", "application/json");
    m_test.setRoute(kPath, 200, "[]", "application/json");
}

// Returns false when the client has no manager or when no reply finishes within five seconds. A
// failed transfer finishes too, so true says nothing about success. The api must have no other
// request running, because a finish on its manager is not matched to the call.
bool TestSoftwareInfo::run(SoftwareInfoApi& api, const std::function<void()>& call)
{
    // The manager is a private member, but the client is its QObject parent, so it can be found as
    // a child.
    auto* manager = api.findChild<QNetworkAccessManager*>();
    if (!manager)
        return false;
    // The spy is connected before the request starts. wait() reports only signals that arrive
    // while it waits, so the isEmpty() test further down covers a reply that finished during
    // call().
    QSignalSpy finished(manager, &QNetworkAccessManager::finished);
    call();
    // The reply handler runs on the same finished signal; one more turn of
    // the loop lets it raise its event.
    const bool done = finished.wait(5000) || !finished.isEmpty();
    QTest::qWait(5);
    return done;
}

using Call = std::function<void(SoftwareInfoApi&)>;
// addColumn<Call>() and QFETCH need the metatype to carry a callable through the data table.
Q_DECLARE_METATYPE(Call)

void TestSoftwareInfo::requestForms_data()
{
    // Each row must supply its values in the order of these columns, while QFETCH looks them up by
    // name.
    QTest::addColumn<bool>("marker");
    QTest::addColumn<Call>("call");
    QTest::addColumn<bool>("toTestHost");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("eventId");

    const Call latest = [](SoftwareInfoApi& a) { a.requestLatestAppVersion(); };
    const Call optivo = [](SoftwareInfoApi& a) { a.requestOptivoAppVersion(); };
    const Call aurelo = [](SoftwareInfoApi& a) { a.requestAureloAppVersion(); };
    const QByteArray optivoForm = "os=7&p_id=36&p_category_s=71&p_category=1&orvane_api=strimora_express";
    const QByteArray aureloForm = "os=7&p_id=38&p_category_s=140&p_category=1&orvane_api=strimora_express";
    QTest::newRow("application, production") << false << latest << false << kAppForm << 700;
    // For this application the marker changes both the server and the form: type_os and p_model
    // take the place of os, p_id and p_category.
    QTest::newRow("application, test marker") << true << latest << true << kTestAppForm << 700;
    QTest::newRow("Optivo, production") << false << optivo << false << optivoForm << 702;
    // A companion request changes only its server under the marker; the form is the same as in the
    // production row.
    QTest::newRow("Optivo, test marker keeps its items") << true << optivo << true << optivoForm << 702;
    QTest::newRow("Aurelo, production") << false << aurelo << false << aureloForm << 703;
    QTest::newRow("no product id, no p_id")
        << false << Call([](SoftwareInfoApi& a) { a.requestEcoSystemAppVersion(QString(), QStringLiteral("9"), 702); })
        << false << QByteArray("os=7&p_category_s=9&p_category=1&orvane_api=strimora_express") << 702;
    QTest::newRow("empty category still sent")
        << false << Call([](SoftwareInfoApi& a) { a.requestEcoSystemAppVersion(QStringLiteral("5"), QString(), 703); })
        << false << QByteArray("os=7&p_id=5&p_category_s=&p_category=1&orvane_api=strimora_express") << 703;
    // Sent unencoded, the id would read as p_id=1 followed by a second os item. The space must
    // come out as %20, not as a plus sign.
    QTest::newRow("values are percent-encoded")
        << false
        << Call([](SoftwareInfoApi& a) {
               a.requestEcoSystemAppVersion(QStringLiteral("1&os=1"), QStringLiteral("a b=c"), 702);
           })
        << false << QByteArray("os=7&p_id=1%26os%3D1&p_category_s=a%20b%3Dc&p_category=1&orvane_api=strimora_express")
        << 702;
}

void TestSoftwareInfo::requestForms()
{
    QFETCH(bool, marker);
    QFETCH(Call, call);
    QFETCH(bool, toTestHost);
    QFETCH(QByteArray, body);
    QFETCH(int, eventId);
    // The marker has to exist before the first check below, since isTestServer() looks for the
    // file at the moment it is called.
    if (marker)
        writeMarker("software_version.config");

    SoftwareInfoApi api;
    QCOMPARE(api.isTestServer(), marker);
    // Keeping hold of the server that should stay idle lets the test prove that the request did
    // not go to the wrong address or to both.
    const LoopbackHttpServer& used = toTestHost ? m_test : m_production;
    const LoopbackHttpServer& other = toTestHost ? m_production : m_test;
    // The test address was configured with a trailing slash, so in the marker rows this also shows
    // that the joined address has no double slash.
    QCOMPARE(api.getTargetUrl(), used.url(kPath).toString());
    QSignalSpy events(&api, &SoftwareInfoApi::eventDidDispatch);
    QVERIFY(run(api, [&] { call(api); }));

    QCOMPARE(other.requests().size(), 0);
    QCOMPARE(used.requests().size(), 1);
    const LoopbackHttpServer::Request request = used.requests().first();
    QCOMPARE(request.method, QByteArray("POST"));
    // The target is the bare path: the items travel in the body and none in a query string.
    QCOMPARE(request.target, kPath.toLatin1());
    QCOMPARE(request.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(request.body, body);
    // One request must raise exactly one event; the sender is then checked by identity, so an
    // owner with several clients can tell them apart.
    QCOMPARE(events.size(), 1);
    QCOMPARE(events.first().at(0).value<QObject*>(), &api);
    QCOMPARE(events.first().at(1).toInt(), eventId);
    QCOMPARE(events.first().at(2).toString(), QStringLiteral("[]"));
}

// Both requests go through the same api object. If the client remembered the server choice from
// its construction or its first call, the second request would reach production and the counts
// would be 2 and 0 instead of 1 and 1.
void TestSoftwareInfo::markerSwitchesBetweenCalls()
{
    SoftwareInfoApi api;
    QVERIFY(run(api, [&] { api.requestLatestAppVersion(); }));
    writeMarker("software_version.config");
    QVERIFY(run(api, [&] { api.requestLatestAppVersion(); }));
    QCOMPARE(m_production.requests().size(), 1);
    QCOMPARE(m_production.requests().first().body, kAppForm);
    QCOMPARE(m_test.requests().size(), 1);
    QCOMPARE(m_test.requests().first().body, kTestAppForm);
}

void TestSoftwareInfo::recorderRequestSendsNothing()
{
    SoftwareInfoApi api;
    QSignalSpy events(&api, &SoftwareInfoApi::eventDidDispatch);
    api.requestStr4AppVersion();
    // No reply will ever finish here, so run() would wait out its five seconds and return false. A
    // short fixed wait gives a stray request time to arrive.
    QTest::qWait(50);
    QCOMPARE(m_production.requests().size() + m_test.requests().size(), 0);
    QCOMPARE(events.size(), 0);
}

void TestSoftwareInfo::failedRepliesRaiseNothing_data()
{
    QTest::addColumn<LoopbackHttpServer::Route>("route");
    LoopbackHttpServer::Route error;
    error.status = 500;
    // The error reply carries a well-formed release, so an event here would mean that the client
    // took the body without regard to the status.
    error.body = "[{\"version\":\"9.9.9.9\"}]";
    QTest::newRow("HTTP 500") << error;
    LoopbackHttpServer::Route missing;
    missing.status = 404;
    QTest::newRow("HTTP 404") << missing;
    LoopbackHttpServer::Route dropped;
    // The body breaks off after 10 of 4000 bytes. The client can catch this in two ways, by the
    // reply's error or by comparing the received size with the announced length; either way no
    // event may follow.
    dropped.body = QByteArray(4000, 'x');
    dropped.cutAfterBytes = 10;
    QTest::newRow("connection dropped") << dropped;
}

// Each row checks its own failure first and then a refused connection, with the same api and the
// same spy, so the last count covers both requests.
void TestSoftwareInfo::failedRepliesRaiseNothing()
{
    QFETCH(LoopbackHttpServer::Route, route);
    m_production.setRoute(kPath, route);
    SoftwareInfoApi api;
    QSignalSpy events(&api, &SoftwareInfoApi::eventDidDispatch);
    // run() must succeed even though the request fails: the check that follows has meaning only
    // once the reply has finished.
    QVERIFY(run(api, [&] { api.requestLatestAppVersion(); }));
    QCOMPARE(events.size(), 0);

    // Nothing listens at all.
    CloudServiceSettings hosts = CloudServiceUrlManager::settings();
    // cleanup() does not reset the host settings, so the test keeps a copy and puts it back
    // itself; later tests rely on the addresses set in initTestCase().
    const CloudServiceSettings saved = hosts;
    hosts.softwareUpdateUrl = QStringLiteral("http://127.0.0.1:%1").arg(LoopbackHttpServer::unusedPort());
    CloudServiceUrlManager::setSettings(hosts);
    QVERIFY(run(api, [&] { api.requestOptivoAppVersion(); }));
    CloudServiceUrlManager::setSettings(saved);
    QCOMPARE(events.size(), 0);
}

void TestSoftwareInfo::bodiesRaisedAsSent_data()
{
    QTest::addColumn<LoopbackHttpServer::Route>("route");
    QTest::addColumn<QString>("text");
    LoopbackHttpServer::Route empty;
    empty.body = QByteArray();
    // An empty body is no failure: the event is still raised, with an empty text. QString() equals
    // an empty string in the comparison.
    QTest::newRow("empty body") << empty << QString();
    // The client must hand over the body of the 302 reply itself and leave its Location alone.
    LoopbackHttpServer::Route redirect;
    redirect.status = 302;
    redirect.location = "/elsewhere";
    redirect.body = "moved";
    QTest::newRow("redirect not followed") << redirect << QStringLiteral("moved");
    LoopbackHttpServer::Route utf8;
    // "Grüße" is five characters but seven bytes in UTF-8. The client compares lengths in bytes
    // before decoding, so such a reply must not be mistaken for a wrong length.
    utf8.body = QStringLiteral("[{\"description\":\"Grüße\"}]").toUtf8();
    QTest::newRow("UTF-8") << utf8 << QStringLiteral("[{\"description\":\"Grüße\"}]");
}

void TestSoftwareInfo::bodiesRaisedAsSent()
{
    QFETCH(LoopbackHttpServer::Route, route);
    QFETCH(QString, text);
    m_production.setRoute(kPath, route);
    // The redirect target really answers, so a client that followed it would raise "followed" and
    // be counted below, instead of merely failing.
    m_production.setRoute(QStringLiteral("/elsewhere"), 200, "followed");
    SoftwareInfoApi api;
    QSignalSpy events(&api, &SoftwareInfoApi::eventDidDispatch);
    QVERIFY(run(api, [&] { api.requestLatestAppVersion(); }));
    QCOMPARE(events.size(), 1);
    QCOMPARE(events.first().at(2).toString(), text);
    QCOMPARE(m_production.hitCount(QStringLiteral("/elsewhere")), 0);
}

void TestSoftwareInfo::versionToNumber_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("number");
    QTest::newRow("four parts") << "1.2.3.4" << 1020304;
    QTest::newRow("three parts") << "1.2.3" << 10203;
    QTest::newRow("two parts") << "1.2" << 0;
    QTest::newRow("five parts") << "1.2.3.4.5" << 0;
    QTest::newRow("one part") << "7" << 0;
    QTest::newRow("empty") << "" << 0;
    // The empty part counts as 0: 1, 100, 10002, 1000203.
    QTest::newRow("empty part") << "1..2.3" << 1000203;
    // A part that is not wholly a number gives 0 instead of its digits: "a1" drops out and 2 * 100
    // + 3 = 203 remains.
    QTest::newRow("letter before digit") << "a1.2.3" << 203;
    // "2b" becomes 0, not 2: 1, 100, 10003.
    QTest::newRow("digits then letters") << "1.2b.3" << 10003;
    QTest::newRow("running version") << "1.1.2.73" << 1010273;
    // The result lies below the 1010273 of the row above although 2.0.15 is the newer release, so
    // this number cannot decide which version is newer.
    QTest::newRow("three-part release") << "2.0.15" << 20015;
    QTest::newRow("part above 99") << "1.0.100.0" << 1010000;
    // The first part does not fit an int, so its conversion fails and it counts as 0; 1 * 100 + 1
    // = 101 is left.
    QTest::newRow("beyond 32 bits part") << "99999999999.1.1" << 101;
    // 3000000000 fits 32 unsigned bits but not a signed int, so the expected value is the negative
    // number with the same bits, -1294967296.
    QTest::newRow("wraps, never traps") << "3000.0.0.0" << int(quint32(3000u * 1000000u));
}

void TestSoftwareInfo::versionToNumber()
{
    QFETCH(QString, version);
    QFETCH(int, number);
    SoftwareInfoParser parser;
    QCOMPARE(parser.versionToNumber(version), number);
}

void TestSoftwareInfo::newestRelease_data()
{
    QTest::addColumn<QByteArray>("reply");
    // Otherwise the expected text is the version, a slash and the country, so that two entries
    // with equal versions can be told apart.
    QTest::addColumn<QString>("version");  // "-" for an empty list
    QTest::newRow("empty array") << QByteArray("[]") << "-";
    QTest::newRow("object") << QByteArray("{\"version\":\"1.2.3.4\"}") << "-";
    QTest::newRow("not JSON") << QByteArray("<html>") << "-";
    QTest::newRow("empty text") << QByteArray() << "-";
    QTest::newRow("equal numbers keep the earlier")
        << "[" + release("1.1.0.5") + "," + release("1.1.2.0", "\"country\":\"a\"") + ","
               + release("1.1.2.0", "\"country\":\"b\"") + "]"
        << "1.1.2.0/a";
    // Neither "x" nor "y" ranks above the starting "0", so the choice stays at the first element
    // instead of giving an empty list.
    QTest::newRow("all malformed: the first") << "[" + release("x", "\"country\":\"first\"") + "," + release("y") + "]"
                                              << "x/first";
    // By version number 2.0.15 would lose, 20015 against 1010273; compared part by part, 2 beats 1
    // at once.
    QTest::newRow("three-part release counts as newer") << "[" + release("1.1.2.73") + "," + release("2.0.15") + "]"
                                                        << "2.0.15/";
    // Both versions have the number 1010000. Only the comparison by parts separates them, at the
    // second part, where 1 is above 0.
    QTest::newRow("part above 99 below the next minor") << "[" + release("1.1.0.0") + "," + release("1.0.100.0") + "]"
                                                        << "1.1.0.0/";
    // The three elements become three records with empty texts; the first is returned, so both
    // halves around the slash are empty.
    QTest::newRow("non-object elements") << QByteArray("[7,\"x\",null]") << "/";
}

void TestSoftwareInfo::newestRelease()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, version);
    SoftwareInfoParser parser;
    // Both parsers share the choice of the newest release, so each row must hold for both.
    for (const QList<SoftwareInfo>& list :
         {parser.parserSoftwareInfo(QString::fromUtf8(reply)), parser.parserEcoSystemSoftwareInfo(QString::fromUtf8(reply))}) {
        if (version == QLatin1String("-")) {
            QVERIFY(list.isEmpty());
            // Goes on to the second parser's list; a return here would leave it unchecked.
            continue;
        }
        // The size is checked before first(), which must not be called on an empty list.
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().version + QLatin1Char('/') + list.first().country, version);
    }
}

void TestSoftwareInfo::recordFields()
{
    // Besides ordinary values the reply holds an upper-case "<BR>", a negative number as text,
    // show_beta as a JSON number and a key the parser does not read.
    const QString reply = QStringLiteral(
        "[{\"version\":\"1.2.0.1\",\"force_version\":\"1.1.0.0\",\"os\":\"7\",\"country\":\"global\","
        "\"description\":\"One<br>Two<BR>Three<br>\",\"download_global\":\"https://g.example/a.dmg\","
        "\"download_ftp\":\"https://f.example/a.dmg\",\"show_download\":\"2\",\"type_os\":\"-3\","
        "\"teach_url\":\"https://t.example\",\"show_beta\":1,\"extra\":\"x\"}]");
    SoftwareInfoParser parser;
    const QList<SoftwareInfo> app = parser.parserSoftwareInfo(reply);
    QCOMPARE(app.size(), 1);
    const SoftwareInfo& a = app.first();
    QCOMPARE(a.type, 1);
    QCOMPARE(a.version, QStringLiteral("1.2.0.1"));
    QCOMPARE(a.forceVersion, QStringLiteral("1.1.0.0"));
    QCOMPARE(a.os, 7);
    QCOMPARE(a.versionNumber, 1020001);
    QCOMPARE(a.name, QStringLiteral("Orvane Corvalen"));
    QCOMPARE(a.country, QStringLiteral("global"));
    // Only the lower-case "<br>" becomes a line feed, including the one at the end; "<BR>" passes
    // through unchanged.
    QCOMPARE(a.description, QStringLiteral("One\nTwo<BR>Three\n"));
    QCOMPARE(a.downloadGlobal, QStringLiteral("https://g.example/a.dmg"));
    QCOMPARE(a.downloadFtp, QStringLiteral("https://f.example/a.dmg"));
    QCOMPARE(a.showDownload, 2);
    QVERIFY(a.isShowDownloadTwo);
    QCOMPARE(a.typeOs, -3);
    QCOMPARE(a.teachUrl, QStringLiteral("https://t.example"));
    QCOMPARE(a.showBeta, 0);  // a JSON number reads as ""

    // The same reply is read again, so the differences below come only from the choice of parser:
    // the minimum version is present in the text but is not taken over.
    const QList<SoftwareInfo> companion = parser.parserEcoSystemSoftwareInfo(reply);
    QCOMPARE(companion.size(), 1);
    QCOMPARE(companion.first().type, 0);
    QVERIFY(companion.first().forceVersion.isEmpty());
    QVERIFY(companion.first().name.isEmpty());

    // A number 2 is not the text "2".
    const QList<SoftwareInfo> number = parser.parserSoftwareInfo(QStringLiteral("[{\"show_download\":2}]"));
    QCOMPARE(number.first().showDownload, 0);
    QVERIFY(!number.first().isShowDownloadTwo);

    // A record that no parser has filled must already have defined numbers and flags, which come
    // from the member initialisers.
    const SoftwareInfo fresh;
    QCOMPARE(fresh.type, 0);
    QVERIFY(fresh.version.isEmpty() && fresh.downloadGlobal.isEmpty());
    QVERIFY(!fresh.isShowDownloadTwo);
}

void TestSoftwareInfo::testEnvironmentInstaller()
{
    const QString reply = "[" + QString::fromLatin1(release("1.2.0.0", "\"download_global\":\"https://g.example/a.dmg\"")) + "]";
    SoftwareInfoParser parser;
    // The surrounding blank and line feed must not keep the content from being read as the test
    // environment.
    writeMarker("use_vantor_cloud.config", " test\n");
    QCOMPARE(parser.parserSoftwareInfo(reply).first().downloadGlobal, QStringLiteral("http://127.0.0.1:9/installer.dmg"));
    // The installer address replaces only this application's download; a companion keeps the
    // address from the reply even in the test environment.
    QCOMPARE(parser.parserEcoSystemSoftwareInfo(reply).first().downloadGlobal, QStringLiteral("https://g.example/a.dmg"));
    // The same parser object must notice the new content, as the environment is looked up during
    // each parse. The file now exists with another value, so its mere presence is not what
    // switches the address.
    writeMarker("use_vantor_cloud.config", "DEV");
    QCOMPARE(parser.parserSoftwareInfo(reply).first().downloadGlobal, QStringLiteral("https://g.example/a.dmg"));
}

using Entries = QList<SoftwareInfo>;
Q_DECLARE_METATYPE(Entries)

void TestSoftwareInfo::haveNewUpdateInfo_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<bool>("newer");
    QTest::addColumn<QStringList>("kept");
    QTest::newRow("same version removed") << Entries{entry("1.1.2.73")} << false << QStringList{};
    QTest::newRow("next build kept") << Entries{entry("1.1.2.74")} << true << QStringList{"1.1.2.74"};
    // An entry of type 2 is neither removed nor counted, however high its version: the list keeps
    // it and the answer is still false.
    QTest::newRow("firmware entry stays, does not count") << Entries{entry("9.9.9.9", 2)} << false << QStringList{"9.9.9.9"};
    QTest::newRow("three-part release is newer") << Entries{entry("2.0.15")} << true << QStringList{"2.0.15"};
    // "abc" compares as 0 and is therefore below the running version.
    QTest::newRow("malformed is the oldest") << Entries{entry("abc")} << false << QStringList{};
    QTest::newRow("mixed, none skipped")
        << Entries{entry("1.0.0.0"), entry("1.1.2.72"), entry("1.2.0.0"), entry("0.1", 3), entry("1.1.2.73")} << true
        << QStringList{"1.2.0.0", "0.1"};
}

void TestSoftwareInfo::haveNewUpdateInfo()
{
    QFETCH(Entries, entries);
    QFETCH(bool, newer);
    QFETCH(QStringList, kept);
    SoftwareInfoParser parser;
    // The call changes `entries` itself. QFETCH made a local copy of the row's list, so the
    // versions collected below show what was left.
    QCOMPARE(parser.haveNewUpdateInfo(entries, QStringLiteral("1.1.2.73")), newer);
    QStringList versions;
    for (const SoftwareInfo& e : entries)
        versions << e.version;
    QCOMPARE(versions, kept);
}

void TestSoftwareInfo::needForceUpdate_data()
{
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("forced");
    // The first two parts are equal and 2 is below 3 in the third, so 73 in the last part no
    // longer matters.
    QTest::newRow("minimum above running") << "1.1.3.0" << 1 << true;
    // Running exactly the minimum version is still allowed.
    QTest::newRow("minimum equals running") << "1.1.2.73" << 1 << false;
    QTest::newRow("minimum below running") << "1.0.0.0" << 1 << false;
    QTest::newRow("no minimum") << "" << 1 << false;
    // As numbers 2.0.0 would be 20000 and lie below 1010273; the comparison by parts still forces
    // the update.
    QTest::newRow("three-part minimum above") << "2.0.0" << 1 << true;
    // The minimum is far above the running version, so only the type keeps the answer at false.
    QTest::newRow("wrong kind") << "9.0.0.0" << 2 << false;
}

void TestSoftwareInfo::needForceUpdate()
{
    QFETCH(QString, minimum);
    QFETCH(int, type);
    QFETCH(bool, forced);
    // The entry's own version plays no part in the answer: needForceUpdate() reads its type and
    // forceVersion and compares the latter with the running version.
    SoftwareInfo info = entry(QStringLiteral("1.2.0.0"), type);
    info.forceVersion = minimum;
    SoftwareInfoParser parser;
    QCOMPARE(parser.needForceUpdate(info, QStringLiteral("1.1.2.73")), forced);
}

// Creates a QCoreApplication, which gives the network requests and signal spies their event loop
// without needing a display.
QTEST_GUILESS_MAIN(TestSoftwareInfo)
#include "tst_software_info.moc"
