// The feedback upload against the support service on 127.0.0.1: the form's
// fields in order, the country words and codes, the attachment (zipped with
// the real /usr/bin/zip) at and over the size limit, its encoding, the
// results as event 343, the transfer time-out, the reachability check, and
// no secret of the credential store in the folder, the archive or the body.

#include "cloud/diagnostics/CloudSuggestFeedbackAgent.h"
#include "cloud/diagnostics/SystemInfoAndLogCollecter.h"

#include "base/ZipThread.h"
#include "records/AppEventIds.h"
#include "settings/CommonSettingController.h"

#include "CloudAccountRecords.h"
#include "CloudServiceUrlManager.h"
#include "FakeCloudService.h"
#include "constants/KxConstants.h"
#include "OrvClock.h"
#include "base/OrvCredentialStore.h"
#include "OrvPaths.h"
#include "StoreWrites.h"
#include "TestHome.h"
#include "ZipPy.h"

#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QRandomGenerator>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace {

// Taken from the agent, so the route set on the server and the requests looked up follow the path
// it really posts to.
const QString kPath = QString::fromLatin1(CloudSuggestFeedbackAgent::kServicePath);

// The 16 fields that open each form, in the order they are sent. The lists are compared element by
// element, so a moved field fails a case just as a missing one does.
const QStringList kAlways{"email",    "country",     "phone",       "product",      "description", "ap_ver",
                          "driver_ver", "name",      "country_code", "sw_name",     "source_from", "device",
                          "issue_type", "device_param", "fw_ver",    "p_serial"};

// The order matters here too: ten fields about the computer come between the common ones and the
// two purchase fields, 28 names in all. An attachment follows after them.
QStringList withSystemInfoNames()
{
    return kAlways
           + QStringList{"pc_model", "pc_chipset", "pc_memory", "p_other", "platform", "pc_cpu", "pc_os",
                         "pc_vga",   "pc_sound",   "other_platform"}
           + QStringList{"buy_status", "where_buy"};
}

// Fills the array four bytes at a time from the global generator. The content differs from run to
// run, so a case may rely on sizes but not on particular bytes.
QByteArray randomBytes(qint64 size)
{
    QByteArray out(size, Qt::Uninitialized);
    QRandomGenerator* random = QRandomGenerator::global();
    for (qint64 i = 0; i + 4 <= size; i += 4) {
        const quint32 v = random->generate();
        memcpy(out.data() + i, &v, 4);
    }
    return out;
}

// Reports failure, including a short write, as false instead of using QVERIFY, so that helpers
// returning bool can pass it on to the case.
bool writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
}

// Keeps the order of the body and any repeated name, so one comparison finds missing, extra,
// doubled and misplaced fields.
QStringList names(const LoopbackHttpServer::Request& r)
{
    QStringList out;
    for (const auto& item : FakeCloudService::formItems(r.body))
        out << item.first;
    return out;
}

// Returns the decoded text of the first field with this name. A missing field gives a null string,
// which compares equal to an empty one, so empty fields have to be checked in the raw body.
QString value(const LoopbackHttpServer::Request& r, const QString& name)
{
    for (const auto& item : FakeCloudService::formItems(r.body))
        if (item.first == name)
            return item.second;
    return QString();
}

// The raw text of one field as it went over the wire.
QByteArray rawValue(const LoopbackHttpServer::Request& r, const QByteArray& name)
{
    // The equals sign belongs to the prefix: looking for "country=" passes over "country_code=BR",
    // which "country" alone would match.
    for (const QByteArray& pair : r.body.split('&'))
        if (pair.startsWith(name + '='))
            return pair.mid(name.size() + 1);
    return QByteArray();
}

bool secretServiceRunning()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // interface() may be null without a connection, hence the order of the checks. Asking whether
    // the name is registered does not start the service, and a failed call counts as false.
    return bus.isConnected() && bus.interface()
           && bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value();
}

} // namespace

// Each upload case fills an agent, calls sendData() and lets waitForResult() run the event loop
// until the result event, then examines the request the local server recorded. Server and cloud
// addresses are shared by the whole run, while init() renews the route and the list of requests.
// Cases with a _data slot run once for each row, with init() before each.
class TestDiagnosticsFeedback : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void bodyWithoutSystemInfo();
    void countryWords_data();
    void countryWords();
    void userTextReachesTheServerUnchanged();
    void systemInfoWithoutFolder();
    void archiveAtTheLimit_data();
    void archiveAtTheLimit();
    void serverErrorsGiveFalse_data();
    void serverErrorsGiveFalse();
    void reachability();
    void noSecretLeavesTheMachine();

private:
    // Returns the address of the agent passed in; the caller keeps owning it.
    CloudSuggestFeedbackAgent* fillAgent(CloudSuggestFeedbackAgent& agent);
    bool waitForResult(CloudSuggestFeedbackAgent& agent, bool& result);
    // An archive of exactly `size` bytes, packed by the agent's zip helper.
    bool folderForArchiveOf(qint64 size, const QString& folder);

    FakeCloudService m_cloud;
};

void TestDiagnosticsFeedback::initTestCase()
{
    useTemporaryHome();
    // The server has to listen before the cloud addresses can be pointed at it, since its port is
    // part of them.
    QVERIFY(m_cloud.start());
    m_cloud.pointCloudHostsAt();
}

void TestDiagnosticsFeedback::init()
{
    // Two cases set another scale; this brings the usual one back.
    OrvClock::setScale(0.01);
    // The cases take the first recorded request as their own, which holds only if earlier ones are
    // gone.
    m_cloud.clearRequests();
    // Also replaces the failing or silent route that a row of serverErrorsGiveFalse() leaves
    // behind.
    m_cloud.server().setRoute(kPath, 200, "{\"status\":\"ok\"}", "application/json");
}

CloudSuggestFeedbackAgent* TestDiagnosticsFeedback::fillAgent(CloudSuggestFeedbackAgent& agent)
{
    // Some values are odd on purpose: leading and double spaces must arrive unchanged, the driver
    // version is empty, and no phone number is given, which must still produce an empty phone
    // field.
    agent.setFeedbackRecord({{"email", "ann@example.com"},
                             {"reporterName", "Ann"},
                             {"productName", "ZD77"},
                             {"suggestion", "More knobs"},
                             {"issueType", "Suggestion"},
                             {"deviceName", "ZD77"},
                             {"serialNumber", "ZD77S0001"},
                             {"appVersion", "1.1.2.73"},
                             {"driverVersion", ""},
                             {"firmwareVersion", "1.0.5"},
                             {"os", "Debian 12"},
                             {"modelId", " MacBookPro16_1"},
                             {"cpu", " i9  2 GHz"},
                             {"memory", " 16 GB"}});
    return &agent;
}

bool TestDiagnosticsFeedback::waitForResult(CloudSuggestFeedbackAgent& agent, bool& result)
{
    // The spy sees only what is dispatched after it is made, so a case has to call this straight
    // after sendData(), without running the event loop in between.
    QSignalSpy events(&agent, &CloudSuggestFeedbackAgent::eventDidDispatch);
    // A second event that came along with the first counts as a failure: one upload gives one
    // result.
    if (!events.wait(10000) || events.size() != 1)
        return false;
    // The event carries the sending agent, the event number and the result, in this order.
    if (events.at(0).at(0).value<QObject*>() != &agent || events.at(0).at(1).toInt() != SETTING_EVENT_SEND_FEEDBACK_RESULT)
        return false;
    // Written only on success; on the false paths the caller's variable keeps the value it was
    // given.
    result = events.at(0).at(2).toBool();
    return true;
}

void TestDiagnosticsFeedback::bodyWithoutSystemInfo()
{
    CloudSuggestFeedbackAgent agent;
    fillAgent(agent);
    bool result = false;
    // A folder is given but system information is declined, so neither the computer's fields nor
    // an attachment may appear in the list below.
    agent.sendData(false, OrvPaths::path(OrvPaths::Diagnostics));
    QVERIFY(waitForResult(agent, result));
    QVERIFY(result);
    const auto requests = m_cloud.requests(kPath);
    QCOMPARE(requests.size(), 1);
    const LoopbackHttpServer::Request& r = requests.first();
    QCOMPARE(r.method, QByteArray("POST"));
    QCOMPARE(r.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
    const QStringList expected = kAlways + QStringList{"buy_status", "where_buy"};
    QCOMPARE(names(r), expected);
    // Empty values are sent as the key and an equals sign.
    QVERIFY(r.body.contains("&phone=&"));
    // The ampersands on both sides show that the key is there with nothing after the equals sign.
    QVERIFY(r.body.contains("&driver_ver=&"));
    QVERIFY(r.body.contains("&buy_status=&"));
    // main() runs the test under pt_BR.
    QCOMPARE(value(r, "country"), QStringLiteral("Portuguese"));
    // The code follows the territory of the locale, while the word above is the name of a
    // language.
    QCOMPARE(value(r, "country_code"), QStringLiteral("BR"));
    QCOMPARE(value(r, "sw_name"), QStringLiteral("Corvalen"));
    QCOMPARE(value(r, "source_from"), QStringLiteral("corvalen_app"));
    // Four parts separated by "^": the device, an empty part, the firmware and the serial number.
    // The empty part keeps its place, so the firmware stays third.
    QCOMPARE(value(r, "device_param"), QStringLiteral("ZD77^^1.0.5^ZD77S0001"));
    QCOMPARE(value(r, "p_serial"), QStringLiteral("ZD77S0001"));
    QCOMPARE(value(r, "where_buy"),
             QStringLiteral("Corvalen,<%1>").arg(CloudServiceUrlManager::settings().supportMailbox));
    QCOMPARE(value(r, "description"), QStringLiteral("More knobs"));
    QCOMPARE(agent.getServiceUrl(), m_cloud.baseUrl() + kPath);
}

// The word and the code are found separately. The word depends on language and territory together
// and falls back to "US", while the code is that of the territory: de_DE gives German and DE,
// de_AT gives US and AT.
void TestDiagnosticsFeedback::countryWords_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("code");
    QTest::newRow("pt_BR") << "pt_BR" << "Portuguese" << "BR";
    QTest::newRow("Portuguese (Portugal)") << "pt_PT" << "US" << "PT";
    QTest::newRow("de_DE") << "de_DE" << "German" << "DE";
    QTest::newRow("zh_TW") << "zh_TW" << "Taiwan" << "TW";
    QTest::newRow("German (Austria)") << "de_AT" << "US" << "AT";
    QTest::newRow("en_US") << "en_US" << "US" << "US";
}

void TestDiagnosticsFeedback::countryWords()
{
    QFETCH(QString, locale);
    QFETCH(QString, word);
    QFETCH(QString, code);
    // Both are static and take the locale as an argument, so this case needs neither an agent nor
    // the server.
    QCOMPARE(CloudSuggestFeedbackAgent::countryWordOf(QLocale(locale)), word);
    QCOMPARE(CloudSuggestFeedbackAgent::countryCodeOf(QLocale(locale)), code);
}

void TestDiagnosticsFeedback::userTextReachesTheServerUnchanged()
{
    CloudSuggestFeedbackAgent agent;
    fillAgent(agent);
    // Each special character would change the text if sent as it is: "&" would end the field, "+"
    // would turn into a space, and "%41" would be decoded to "A". The "ü" and the line break test
    // the encoding beyond printable ASCII.
    const QString text = QStringLiteral("C++ & 100%41 = #1 ü\nnext line");
    // Set after fillAgent(), which fills in a suggestion and a name of its own.
    agent.m_suggestion = text;
    agent.m_reporterName = QStringLiteral("a+b=c");
    bool result = false;
    agent.sendData(false, QString());
    QVERIFY(waitForResult(agent, result));
    // value(0) gives an empty request if none was recorded, so the comparisons fail instead of
    // reading past the end of the list.
    const LoopbackHttpServer::Request r = m_cloud.requests(kPath).value(0);
    QCOMPARE(value(r, "description"), text);
    QCOMPARE(value(r, "name"), QStringLiteral("a+b=c"));
    // Plain ASCII on the wire.
    for (char c : r.body)
        QVERIFY(uchar(c) < 0x80 && c != ' ');
}

void TestDiagnosticsFeedback::systemInfoWithoutFolder()
{
    CloudSuggestFeedbackAgent agent;
    fillAgent(agent);
    bool result = false;
    // The message ends with a space because the empty folder name follows it.
    QTest::ignoreMessage(QtCriticalMsg, "[CloudSuggestFeedbackAgent][sendData][Invalid dir] ");
    agent.sendData(true, QString());
    QVERIFY(waitForResult(agent, result));
    // A folder that cannot be used costs the attachment, not the feedback: the form still goes out
    // and succeeds.
    QVERIFY(result);
    const LoopbackHttpServer::Request r = m_cloud.requests(kPath).value(0);
    // The computer's fields are there, but the list does not end with upload_f1.
    QCOMPARE(names(r), withSystemInfoNames());
    // The same model text is sent under both names.
    QCOMPARE(value(r, "pc_chipset"), value(r, "pc_model"));
    QCOMPARE(value(r, "pc_model"), QStringLiteral(" MacBookPro16_1"));
    QCOMPARE(value(r, "pc_cpu"), QStringLiteral(" i9  2 GHz"));
    QCOMPARE(value(r, "pc_os"), QStringLiteral("Debian 12"));
    QCOMPARE(value(r, "platform"), QStringLiteral("Desktop"));
    // No hardware entry 3.
    QVERIFY(r.body.contains("&pc_vga=&"));
}

bool TestDiagnosticsFeedback::folderForArchiveOf(qint64 size, const QString& folder)
{
    // Random bytes do not compress: the archive is the content and an
    // overhead that depends on the length only. Pack, measure and correct
    // the length until the archive has the wanted size.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString entry = folder + QStringLiteral("/usb.txt");
    // Lies outside the folder being packed, so the archive cannot become part of what is measured.
    const QString probe = QDir::tempPath() + QStringLiteral("/probe.zip");
    const QByteArray random = randomBytes(size);
    // Starts 1024 bytes short, to leave room for what the archive adds to the content.
    qint64 length = size - 1024;
    for (int attempt = 0; attempt < 5; ++attempt) {
        // The zip program adds to an archive that already exists, so a leftover would spoil the
        // measurement.
        QFile::remove(probe);
        if (!writeFile(entry, random.left(length)))
            return false;
        // The agent packs with the same class, so the size measured here is the one it gets when
        // it packs this folder again.
        ZipThread zip(folder, probe);
        zip.start();
        if (!zip.wait(30000))
            return false;
        const qint64 archive = QFileInfo(probe).size();
        QFile::remove(probe);
        if (archive == size)
            return true;
        // Corrects the length by the amount the archive missed. If 5241856 bytes give an archive
        // of 5242050, the overhead is 194; adding the missing 830 gives 5242686 bytes, and the
        // next archive has exactly 5242880.
        length += size - archive;
    }
    return false;
}

void TestDiagnosticsFeedback::archiveAtTheLimit_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("attached");
    // 5 * 1024 * 1024 bytes is still accepted; the next row is the smallest archive that is too
    // large.
    QTest::newRow("exactly 5 242 880 bytes") << qint64(5242880) << true;
    QTest::newRow("one byte more") << qint64(5242881) << false;
}

void TestDiagnosticsFeedback::archiveAtTheLimit()
{
    QFETCH(qint64, size);
    QFETCH(bool, attached);
    const QString folder = OrvPaths::path(OrvPaths::Diagnostics);
    QVERIFY(folderForArchiveOf(size, folder));
    CloudSuggestFeedbackAgent agent;
    fillAgent(agent);
    // The message names the size, so it also confirms that the agent's own archive came out at
    // exactly the size prepared above.
    if (!attached)
        QTest::ignoreMessage(
            QtWarningMsg,
            qPrintable(QStringLiteral("[CloudSuggestFeedbackAgent][sendData][extension not support or capacity exceed] zip %1")
                           .arg(size)));
    bool result = false;
    agent.sendData(true, folder);
    QVERIFY(waitForResult(agent, result));
    // An archive over the limit is left out, and the upload without it still counts as a success.
    QVERIFY(result);
    const LoopbackHttpServer::Request r = m_cloud.requests(kPath).value(0);
    QStringList expected = withSystemInfoNames();
    if (attached)
        expected << QStringLiteral("upload_f1");
    QCOMPARE(names(r), expected);
    // The archive goes once its upload ended.
    QVERIFY(!QFileInfo::exists(CloudSuggestFeedbackAgent::archivePath()));
    if (!attached)
        return;
    const QByteArray raw = rawValue(r, "upload_f1");
    QVERIFY(raw.startsWith("zip,"));
    // Only unreserved characters and escapes: "+", "/" and "=" travel as %2B, %2F, %3D.
    for (char c : raw.mid(4))
        QVERIFY2(QByteArray("-._~%").contains(c) || QChar::fromLatin1(c).isLetterOrNumber(), &c);
    // Makes sure the check above had something to find: in about seven million base64 characters
    // of random data both signs are practically certain to occur.
    QVERIFY(raw.contains("%2B") || raw.contains("%2F"));
    const QString decoded = value(r, "upload_f1");
    QVERIFY(decoded.startsWith(QStringLiteral("zip,")));
    // With this option a single invalid character gives an empty result instead of being skipped,
    // so a damaged attachment fails the size check.
    const QByteArray archive = QByteArray::fromBase64(decoded.mid(4).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    QCOMPARE(qint64(archive.size()), size);
    // The two letters that open a zip file.
    QVERIFY(archive.startsWith("PK"));
}

void TestDiagnosticsFeedback::serverErrorsGiveFalse_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("hang");
    QTest::newRow("HTTP 500") << 500 << false;
    // The status of this row is never sent, as the server accepts the request and stays silent.
    QTest::newRow("no answer: the transfer time-out") << 200 << true;
}

void TestDiagnosticsFeedback::serverErrorsGiveFalse()
{
    QFETCH(int, status);
    QFETCH(bool, hang);
    LoopbackHttpServer::Route route;
    route.status = status;
    route.body = "{}";
    route.hang = hang;
    m_cloud.server().setRoute(kPath, route);
    OrvClock::setScale(0.005);  // the 60 s time-out takes 300 ms
    CloudSuggestFeedbackAgent agent;
    fillAgent(agent);
    // Starts with the opposite of what is expected, so the final check cannot pass on the initial
    // value.
    bool result = true;
    agent.sendData(false, QString());
    QVERIFY(waitForResult(agent, result));
    QVERIFY(!result);
}

void TestDiagnosticsFeedback::reachability()
{
    // Real time: the probes' 8 s transfer time-out never comes into play on loopback.
    OrvClock::setScale(1.0);
    // The public site does not answer; the cloud does.
    CloudServiceSettings hosts = FakeCloudService::hostsAt(m_cloud.baseUrl());
    // Nothing listens on this port, so the connection is refused at once and the probe does not
    // have to run into its time-out.
    hosts.probeSiteUrl = QStringLiteral("http://127.0.0.1:%1").arg(LoopbackHttpServer::unusedPort());
    CloudServiceUrlManager::setSettings(hosts);
    CloudSuggestFeedbackAgent agent;
    QTest::ignoreMessage(QtWarningMsg, "CloudSuggestFeedbackAgent isOnline Ping Google Fail");
    // The public site is asked first and the cloud after it; one answer is enough to count as
    // online.
    QVERIFY(agent.isNetworkOnline());
    // One request to the version path proves that the answer came from the cloud's probe.
    QCOMPARE(m_cloud.hitCount(FakeCloudService::versionPath()), 1);

    // Neither answers.
    hosts.officialUrl = hosts.probeSiteUrl;
    CloudServiceUrlManager::setSettings(hosts);
    QTest::ignoreMessage(QtWarningMsg, "CloudSuggestFeedbackAgent isOnline Ping Google Fail");
    // Both warnings are expected, so both addresses were really tried before the agent reports
    // being offline.
    QTest::ignoreMessage(QtWarningMsg, "CloudSuggestFeedbackAgent isOnline Ping Orvane Fail");
    QVERIFY(!agent.isNetworkOnline());
    // The settings are shared by the whole run, so this serves the last check here and also the
    // cases that follow.
    m_cloud.pointCloudHostsAt();
    QVERIFY(agent.isNetworkOnline());
}

void TestDiagnosticsFeedback::noSecretLeavesTheMachine()
{
    // The case stores entries in the Secret Service that is running. It is skipped unless the
    // environment says that this is a private one, so it does not write into a user's keyring.
    if (qgetenv("ORV_PRIVATE_SECRET_SERVICE") != "1")
        QSKIP("needs the private Secret Service of scripts/test.sh");
    QVERIFY(secretServiceRunning());
    // The suffix keeps these entries apart from those under the program's usual service name.
    OrvKeychainCredentialStore credentials(QLatin1String(OrvCredentialStore::kService)
                                           + QStringLiteral(".test.diagnostics"));
    // Has to be in place before the settings below are stored, as they hand the tokens and the
    // password to the current instance.
    OrvCredentialStore::setInstance(&credentials);
    // Back to the default store however the case ends, before this one goes.
    const auto restore = qScopeGuard([] { OrvCredentialStore::setInstance(nullptr); });
    // Texts that occur nowhere else, so finding one later can only mean that the secret itself got
    // out.
    const QString token = QStringLiteral("member-token-5e6f7a");
    const QString password = QStringLiteral("obs-password-8b9c0d");
    CommonSettingController* settings = CommonSettingController::getInstance();
    AccessTokenInfo login;
    login.userId = QStringLiteral("7");
    login.accessToken = token;
    login.refreshToken = QStringLiteral("member-refresh-1a2b3c");
    login.loginType = QStringLiteral("Orvane");
    settings->setAccessTokenInfo(login);
    settings->setObsWebSocketsInfo(4455, password, QStringLiteral("127.0.0.1"));
    // Shows that the token was really stored. Without this the search at the end could pass
    // because there was nothing to find.
    QCOMPARE(settings->getAccessTokenInfo().accessToken, token);
    QVERIFY(StoreWrites::fileExists(KxConstants::getConfigDir() + QStringLiteral("/CommonSetting.plist")));

    const QString folder = OrvPaths::path(OrvPaths::Diagnostics);
    QDir(folder).removeRecursively();
    SystemInfoAndLogCollecter collector;
    collector.setDestinationFolder(folder);
    collector.cleanDestFolder();
    collector.collectCommonSetting();
    collector.collectProfiles();
    QVERIFY(StoreWrites::fileExists(folder + QStringLiteral("/CommonSetting.plist")));

    // Collects what could leave the machine: the files in the folder, the unpacked archive and the
    // request body.
    QByteArray everything;
    // Hidden files and subfolders are read as well, since the search covers the folder as a whole.
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile f(files.next());
        QVERIFY(f.open(QIODevice::ReadOnly));
        everything += f.readAll();
    }

    CloudSuggestFeedbackAgent agent;
    fillAgent(agent);
    bool result = false;
    agent.sendData(true, folder);
    QVERIFY(waitForResult(agent, result));
    const LoopbackHttpServer::Request r = m_cloud.requests(kPath).value(0);
    const QString attachment = value(r, "upload_f1");
    QVERIFY(attachment.startsWith(QStringLiteral("zip,")));
    QTemporaryDir unpack;
    const QString archive = unpack.filePath(QStringLiteral("sent.zip"));
    QVERIFY(writeFile(archive, QByteArray::fromBase64(attachment.mid(4).toLatin1())));
    const QJsonObject entries = ZipPy::read(archive);
    QVERIFY(entries.contains(QStringLiteral("CommonSetting.plist")));
    // Content in the archive may be compressed and is base64 text in the body, so a secret in it
    // would show up only after unpacking.
    for (const QString& name : entries.keys())
        everything += ZipPy::content(entries, name);
    everything += r.body;
    // The body is searched in its decoded form too, as escapes could hide a secret in the raw one.
    everything += QUrl::fromPercentEncoding(r.body).toUtf8();
    for (const QString& secret : {token, password, login.refreshToken})
        QVERIFY2(!everything.contains(secret.toUtf8()), qPrintable(secret));
}

// Written out instead of using a QtTest macro, because the home and the locale must be set before
// the application object exists.
int main(int argc, char** argv)
{
    useTemporaryHome();
    // The system locale is read once, at the first use.
    qputenv("LC_ALL", "pt_BR.UTF-8");
    QCoreApplication app(argc, argv);
    TestDiagnosticsFeedback test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_diagnostics_feedback.moc"
