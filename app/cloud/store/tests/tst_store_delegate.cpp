// The store's cloud service delegate against the fake cloud on 127.0.0.1 (and
// an https server with a test certificate): the list, feedback, count and
// rating requests with the bearer header, the package task from transfer to
// extraction with a ".corvalenApp" archive made by /usr/bin/zip and the real
// UnzipThread, its refusals and failures, the cancel at every stage, the
// profile downloads, and what the delegate leaves behind when it goes.
// Real files in a temporary home; OrvClock scaled.

#include "cloud/store/WidgetStoreCloudServiceDelegate.h"
#include "cloud/store/WidgetStoreData.h"

#include "StoreTestSupport.h"

#include "FakeCloudService.h"
#include "OrvClock.h"
#include "OrvPaths.h"
#include "TestHome.h"
#include "ZipPy.h"
#include "StoreWrites.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QLoggingCategory>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <memory>

using StoreTest::LogCapture;
using StoreTest::TaskRecord;

namespace {

// Also the name of the extraction folder below Temp, see extractionFolder().
const QString kKey = QStringLiteral("0f3c2a9e-5b7d-4e21-9c3a-7d1e2f4a6b8c");
const QString kToken = QStringLiteral("member-token-3f9a");
constexpr double kScale = 0.02;

// A file that cannot be opened gives "<missing>" and not an empty array, so a comparison tells a
// lost file from an empty one.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Creates the parent folders and replaces old content. The file is closed on return, so the next
// reader, such as the zip process, sees all of it.
bool writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// Relative paths of the files and folders below `folder`, sorted.
QStringList tree(const QString& folder)
{
    // Hidden entries are included so that leftovers with a leading dot show too. A folder that
    // does not exist gives an empty list, the same as an empty one; a case that needs the
    // difference asks QFileInfo. The list is sorted because the iterator promises no order.
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

QString downloads()
{
    return OrvPaths::path(OrvPaths::Downloads);
}

// A package is unpacked into a folder named by its key, which is why a key that is itself a path
// has to be refused.
QString extractionFolder(const QString& key = kKey)
{
    return OrvPaths::filePath(OrvPaths::Temp, key);
}

// The complete result object of a failed package task: type 102, the key as requester, an empty
// path and success false. Comparing whole objects catches an additional or changed field as well.
QJsonObject failure(const QString& key = kKey, int progressType = 0)
{
    return WidgetStore::getDownloadResultParams(102, progressType, key, QString(), false);
}

} // namespace

// The delegate is tested directly, without the controller. Each case starts with no downloads
// folder and no Temp folder, so comparing a whole tree afterwards shows exactly what the delegate
// left behind. Cases with a _data slot run once for each of its rows.
class TestStoreDelegate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listQueryIsGuardedAndCarriesTheToken();
    void listReplyOutcomes_data();
    void listReplyOutcomes();
    void feedbackCountAndRating();

    void packageInstalled();
    void zipUrlStillSucceeds();
    void badArchiveKeepsTheFolder_data();
    void badArchiveKeepsTheFolder();
    void refusedBeforeFetching_data();
    void refusedBeforeFetching();
    void failedTransferReportsOnce();
    void httpsPackage_data();
    void httpsPackage();
    void takenNameIsNeverUnpackedInstead();

    void cancelDuringTransfer();
    void cancelBeforeTransfer();
    void cancelBetweenTransferAndExtraction();
    void cancelDuringExtraction();
    void suspendEmptiesTheTable();

    void hotkeyProfiles();
    void profileFailureFreesTheDealer();
    void profileRefusals_data();
    void profileRefusals();
    void profileOnOtherOriginGetsNoToken();
    void kindsAreIndependent();

    void destructionRemovesTheList();
    void destructionWithTasksRunning();

private:
    // Serves `body` at `path` on the fake cloud; returns the URL.
    QString serve(const QString& path, const QByteArray& body);
    // The callbacks hold the address of `record`, so it must stay in place and outlive the task.
    // The defaults describe an install of kKey.
    QString startTask(WidgetStoreCloudServiceDelegate& delegate, TaskRecord& record, const QString& url,
                      const QString& key = kKey, WidgetStore::ProgressType type = WidgetStore::Install);

    QTemporaryDir m_home;
    QTemporaryDir m_work;
    FakeCloudService m_cloud;
    std::unique_ptr<LogCapture> m_log;  // after the test library's own handler
    QByteArray m_archive;        // a package made by /usr/bin/zip
    QByteArray m_climbing;       // an archive with an entry "../escape.txt"
    // Held by pointer because some cases destroy the delegate themselves and check what remains.
    std::unique_ptr<WidgetStoreCloudServiceDelegate> m_delegate;
};

void TestStoreDelegate::initTestCase()
{
    QVERIFY(useTemporaryHome(m_home));
    m_log = std::make_unique<LogCapture>();
    // The cases read the order of the steps from log lines, so debug output has to be on for both
    // categories.
    QLoggingCategory::setFilterRules(QStringLiteral("orv.cloud.store.debug=true\norv.base.debug=true"));
    OrvClock::setScale(kScale);
    QVERIFY(m_cloud.start());
    m_cloud.pointCloudHostsAt();
    // Lets the https cases reach a server that uses the test certificate; the untrusted row uses
    // another one.
    QVERIFY(LoopbackHttpServer::trustTestCertificate());
    QVERIFY(QFile::exists(QStringLiteral("/usr/bin/zip")));

    const QString source = m_work.filePath(QStringLiteral("package"));
    QVERIFY(writeFile(source + "/PackageConfig.json", "{\"name\":\"Clock\"}"));
    // A file in a subfolder, so that unpacking also has to create folders.
    QVERIFY(writeFile(source + "/web/index.html", "<html>clock</html>"));
    const QString zip = m_work.filePath(QStringLiteral("Clock.corvalenApp"));
    QProcess process;
    process.setWorkingDirectory(source);
    // Packed from inside the folder, so the entries carry no leading folder name and land directly
    // in the extraction folder.
    process.start(QStringLiteral("/usr/bin/zip"), {QStringLiteral("-r"), QStringLiteral("-q"), zip, QStringLiteral(".")});
    QVERIFY(process.waitForFinished(20000) && process.exitCode() == 0);
    m_archive = readFile(zip);
    QVERIFY(m_archive.startsWith("PK"));

    const QString climbing = m_work.filePath(QStringLiteral("climbing.zip"));
    // One harmless entry stands before the climbing one. An unpacker that merely skipped the bad
    // entry would leave ok.txt, and badArchiveKeepsTheFolder() would notice it.
    QVERIFY(ZipPy::make(climbing, {{QStringLiteral("ok.txt"), "fine"}, {QStringLiteral("../escape.txt"), "evil"}}));
    m_climbing = readFile(climbing);
}

void TestStoreDelegate::init()
{
    LogCapture::clear();
    m_cloud.clearRequests();
    // No download of the case before is written into this one's folder.
    QVERIFY(StoreWrites::removeFolder(downloads()));
    // Removes the extraction folders of the case before. A case that needs an installed package
    // writes its own files there.
    QDir(OrvPaths::path(OrvPaths::Temp)).removeRecursively();
    m_delegate = std::make_unique<WidgetStoreCloudServiceDelegate>();
    m_delegate->setBearerAccessToken(kToken);
}

void TestStoreDelegate::cleanup()
{
    // The delegate goes first, so lines it writes while ending are cleared as well. The clear also
    // drops a hook that did not run; its lambda may refer to locals of the finished case.
    m_delegate.reset();
    LogCapture::clear();
}

// The path is used unchanged for both the route and the URL. A percent-encoded path therefore
// stays encoded in the request and is looked up in that form.
QString TestStoreDelegate::serve(const QString& path, const QByteArray& body)
{
    m_cloud.server().setRoute(path, 200, body);
    return m_cloud.baseUrl() + path;
}

QString TestStoreDelegate::startTask(WidgetStoreCloudServiceDelegate& delegate, TaskRecord& record,
                                     const QString& url, const QString& key, WidgetStore::ProgressType type)
{
    delegate.packageDownloadTask(key, QStringLiteral("com.orvane.clock.mac"), url, record.progressFunc(),
                                 record.resultFunc(), type);
    return url;
}

// ---- requests

void TestStoreDelegate::listQueryIsGuardedAndCarriesTheToken()
{
    // The second query falls into the time of the first and is refused with a log line. It is
    // neither queued nor posted as a failure, so one request and one result remain.
    QList<QJsonObject> posted;
    m_delegate->setPackageListDownloadPostFunc([&](const QJsonObject& o) { posted << o; });
    m_cloud.setReply(FakeCloudService::packageListPath(), QJsonObject{{"packages", QJsonArray()}});
    m_delegate->queryCurrentList();
    m_delegate->queryCurrentList();
    QVERIFY(QTest::qWaitFor([&] { return !posted.isEmpty(); }, 10000));
    // Gives a second result time to arrive before the size is checked.
    QTest::qWait(50);
    QCOMPARE(posted.size(), 1);
    QCOMPARE(LogCapture::count(QStringLiteral("[queryCurrentList][is querying list] true")), 1);
    const auto requests = m_cloud.requests(FakeCloudService::packageListPath());
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.at(0).method, QByteArray("GET"));
    QCOMPARE(requests.at(0).headers.value("authorization"), "Bearer " + kToken.toLatin1());
    const QString list = WidgetStore::getStoredPackageListFilePath();
    // A list result has type 100, no progress type (-1) and no requester. It names the stored file
    // and does not carry the content.
    QCOMPARE(posted.at(0), WidgetStore::getDownloadResultParams(100, -1, QString(), list, true));
    // The reply is stored byte for byte, in the compact form in which it was sent.
    QCOMPARE(readFile(list), QByteArray("{\"packages\":[]}"));

    // The guard is lifted by the reply: the next query is sent.
    m_delegate->queryCurrentList();
    QVERIFY(QTest::qWaitFor([&] { return posted.size() == 2; }, 10000));
    QCOMPARE(m_cloud.hitCount(FakeCloudService::packageListPath()), 2);
}

// The status decides, not the body: text that is no JSON counts as a success with 200 and is
// stored, while a failure must leave the file with "before" in it.
void TestStoreDelegate::listReplyOutcomes_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("not JSON is stored") << 200 << QByteArray("<html>oops</html>") << true << QByteArray("<html>oops</html>");
    QTest::newRow("refused token") << 401 << QByteArray("{\"detail\":\"expired\"}") << false << QByteArray("before");
    QTest::newRow("server error") << 500 << QByteArray() << false << QByteArray("before");
}

// An empty or expired token is sent as it is; the refusal is the failure,
// and the list stored before stays.
void TestStoreDelegate::listReplyOutcomes()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, success);
    QFETCH(QByteArray, stored);
    const QString list = WidgetStore::getStoredPackageListFilePath();
    QVERIFY(writeFile(list, "before"));
    // Replaces the token that init() has set.
    m_delegate->setBearerAccessToken(QString());
    QList<QJsonObject> posted;
    m_delegate->setPackageListDownloadPostFunc([&](const QJsonObject& o) { posted << o; });
    m_cloud.server().setRoute(FakeCloudService::packageListPath(), status, body, "application/json");
    m_delegate->queryCurrentList();
    QVERIFY(QTest::qWaitFor([&] { return !posted.isEmpty(); }, 10000));
    // With an empty token the header is still sent, and the server sees the bare word without a
    // value.
    QCOMPARE(m_cloud.requests(FakeCloudService::packageListPath()).value(0).headers.value("authorization"),
             QByteArray("Bearer"));
    QCOMPARE(posted.at(0).value("success").toBool(), success);
    // The path is filled in on success only. On a failure it is empty although an older list still
    // lies there.
    QCOMPARE(posted.at(0).value("path").toString(), success ? list : QString());
    QCOMPARE(readFile(list), stored);
}

// The feedback goes to the callback as the parsed object, not as a stored file like the package
// list. The count and the ratings have no callback, so the requests that reached the server are
// the evidence.
void TestStoreDelegate::feedbackCountAndRating()
{
    QList<QJsonObject> feedback;
    m_delegate->setFeedbackListDownloadPostFunc([&](const QJsonObject& o) { feedback << o; });
    m_cloud.setReply(FakeCloudService::packageFeedbackListPath(), QJsonObject{{"results", 3}});
    m_delegate->queryUserFeedbackList();
    QVERIFY(QTest::qWaitFor([&] { return feedback.size() == 1; }, 10000));
    QCOMPARE(feedback.at(0), (QJsonObject{{"results", 3}}));
    // Valid JSON that is no object gives an empty object.
    m_cloud.server().setRoute(FakeCloudService::packageFeedbackListPath(), 200, "[]", "application/json");
    m_delegate->queryUserFeedbackList();
    QVERIFY(QTest::qWaitFor([&] { return feedback.size() == 2; }, 10000));
    QCOMPARE(feedback.at(1), QJsonObject());

    m_cloud.setReply(FakeCloudService::downloadCountPath(QStringLiteral("abc")), QJsonObject{{"message", "success"}});
    m_delegate->notifyCloudDidDownload(QStringLiteral("abc"));
    m_delegate->ratePackage(QStringLiteral("abc"), 4);
    // The id holds characters with a meaning in a form body. Unescaped, "a&b=c d" would end the
    // first field after "a" and start a new field b; escaped, it arrives as a%26b%3Dc%20d.
    m_delegate->ratePackage(QStringLiteral("a&b=c d"), 5);
    // The requests are independent of each other, so both paths are waited for before either is
    // inspected.
    QVERIFY(QTest::qWaitFor([&] { return m_cloud.hitCount(FakeCloudService::feedbackScorePath()) == 2; }, 10000));
    QVERIFY(QTest::qWaitFor([&] {
        return m_cloud.hitCount(FakeCloudService::downloadCountPath(QStringLiteral("abc"))) == 1; }, 10000));
    const auto count = m_cloud.requests(FakeCloudService::downloadCountPath(QStringLiteral("abc"))).at(0);
    QCOMPARE(count.method, QByteArray("POST"));
    QVERIFY(count.body.isEmpty());
    QCOMPARE(count.headers.value("authorization"), "Bearer " + kToken.toLatin1());
    const auto rates = m_cloud.requests(FakeCloudService::feedbackScorePath());
    QCOMPARE(rates.at(0).body, QByteArray("package_id=abc&score=4"));
    QCOMPARE(rates.at(0).headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(rates.at(1).body, QByteArray("package_id=a%26b%3Dc%20d&score=5"));
    // A refused POST shows as a log line only.
    m_delegate->notifyCloudDidDownload(QStringLiteral("unknown"));
    QVERIFY(LogCapture::waitFor(QStringLiteral("[onFinish][Reply error]")));
}

// ---- package task

void TestStoreDelegate::packageInstalled()
{
    // A file that the new package does not contain. Its absence from the tree below shows that the
    // folder is replaced and not merged.
    QVERIFY(writeFile(extractionFolder() + "/old.txt", "previous version"));
    TaskRecord record;
    const QString url = serve(QStringLiteral("/files/Clock.corvalenApp"), m_archive);
    startTask(*m_delegate, record, url);
    // The key is entered during the call itself, so a second task for it can be refused without
    // waiting.
    QVERIFY(m_delegate->currentProcessing(kKey));
    QVERIFY(record.waitResult());

    QCOMPARE(record.results.size(), 1);
    QCOMPARE(record.results.at(0), (QJsonObject{{"downloadType", 102}, {"progressType", 0}, {"requester", kKey},
                                                {"path", extractionFolder()}, {"success", true}}));
    const QList<int> percents = record.percents();
    // The transfer fills the range up to 90 and the finished extraction adds the last step to 100.
    // Both values must therefore stand at the end, whatever came before them.
    QVERIFY2(percents.size() >= 2 && percents.last() == 100 && percents.at(percents.size() - 2) == 90,
             qPrintable(QString::number(percents.size())));
    // Equal neighbours are allowed; the percentage must just not fall.
    QVERIFY(std::is_sorted(percents.begin(), percents.end()));
    for (const QJsonObject& p : record.progress)
        QCOMPARE(p.value("requester").toString(), kKey);
    // The steps came in their order: transfer end, rename, extraction.
    const QStringList lines = LogCapture::lines();
    // Gives the index of the first line holding the text, or -1. A missing line would count as
    // earlier than any other, so the first step is checked against 0; the rename and the start of
    // the extraction, being later than a line that was found, are then found too.
    const auto at = [&](const QString& text) {
        for (int i = 0; i < lines.size(); ++i)
            if (lines.at(i).contains(text))
                return i;
        return -1;
    };
    QVERIFY(at("[downloadTask][load finish]") >= 0);
    QVERIFY(at("[downloadTask][load finish]") < at("rename success  true"));
    QVERIFY(at("rename success  true") < at("[downloadTask][UnzipThread start]"));
    QVERIFY(at("[downloadTask][UnzipThread finished]") < at("[downloadTask][remove downloaded file]"));

    QCOMPARE(tree(extractionFolder()), (QStringList{"PackageConfig.json", "web", "web/index.html"}));
    QCOMPARE(readFile(extractionFolder() + "/web/index.html"), QByteArray("<html>clock</html>"));
    QCOMPARE(tree(downloads()), QStringList());  // neither the archive nor its zip name stays
    QVERIFY(!m_delegate->currentProcessing(kKey));
    // A package is fetched without the token even from the cloud's own address, unlike a profile
    // from there.
    QVERIFY(m_cloud.requests(QStringLiteral("/files/Clock.corvalenApp")).at(0).headers.value("authorization").isEmpty());
}

// The name already ends in .zip, and the rename step logs false. That must not end the task: the
// archive is unpacked and removed as usual. The run also covers the update type, which appears as
// progressType 2.
void TestStoreDelegate::zipUrlStillSucceeds()
{
    TaskRecord record;
    startTask(*m_delegate, record, serve(QStringLiteral("/files/Clock.zip"), m_archive), kKey, WidgetStore::Update);
    QVERIFY(record.waitResult());
    QCOMPARE(record.results.at(0).value("success").toBool(), true);
    QCOMPARE(record.results.at(0).value("progressType").toInt(), 2);
    QCOMPARE(LogCapture::count(QStringLiteral("rename success  false")), 1);
    QVERIFY(QFile::exists(extractionFolder() + "/PackageConfig.json"));
    QCOMPARE(tree(downloads()), QStringList());
}

void TestStoreDelegate::badArchiveKeepsTheFolder_data()
{
    QTest::addColumn<bool>("climbing");
    QTest::newRow("damaged") << false;
    QTest::newRow("entry climbs out") << true;
}

// Both rows expect the same: one failure, no step to 100 and the installed content untouched. This
// works only if an archive is checked or unpacked apart from the folder before that is replaced.
void TestStoreDelegate::badArchiveKeepsTheFolder()
{
    QFETCH(bool, climbing);
    QVERIFY(writeFile(extractionFolder() + "/installed.txt", "keep"));
    // Starts like a zip entry, so the damage shows up in reading the archive and not at its first
    // bytes. The space after \x04 matters: a hex escape takes every hex digit that follows, and
    // the d of "damaged" is one.
    const QByteArray body = climbing ? m_climbing : QByteArray("PK\x03\x04 damaged beyond repair");
    TaskRecord record;
    startTask(*m_delegate, record, serve(QStringLiteral("/files/Bad.corvalenApp"), body));
    QVERIFY(record.waitResult());
    QCOMPARE(record.results, QList<QJsonObject>{failure()});
    QVERIFY(!record.percents().contains(100));
    QCOMPARE(tree(extractionFolder()), QStringList{"installed.txt"});
    QCOMPARE(readFile(extractionFolder() + "/installed.txt"), QByteArray("keep"));
    // Seen from Temp/<key>, the entry "../escape.txt" would land directly in Temp.
    QVERIFY(!QFile::exists(OrvPaths::filePath(OrvPaths::Temp, QStringLiteral("escape.txt"))));
    QVERIFY(!m_delegate->currentProcessing(kKey));
}

// Rows can use the server's address because Qt Test calls this after initTestCase(). The URL rows
// aim at the last path segment after decoding: %2E%2E becomes two dots and %5C a backslash,
// neither of which may become a file name.
void TestStoreDelegate::refusedBeforeFetching_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("url");
    const QString cloud = m_cloud.baseUrl();
    QTest::newRow("key climbs") << "../x" << cloud + "/files/Clock.corvalenApp";
    QTest::newRow("key is a path") << "/tmp/x" << cloud + "/files/Clock.corvalenApp";
    // The same server and port under another host name. Plain http is accepted for the cloud's own
    // address, so the refusal rests on the host; if the request went out after all, this server
    // would record it.
    QTest::newRow("plain http elsewhere") << kKey << "http://localhost:" + QString::number(m_cloud.server().port())
                                                          + "/files/Clock.corvalenApp";
    QTest::newRow("file scheme") << kKey << "file:///etc/hosts";
    QTest::newRow("name decodes to dots") << kKey << cloud + "/files/%2E%2E";
    QTest::newRow("name holds a backslash") << kKey << cloud + "/files/..%5Cx.zip";
    QTest::newRow("no name") << kKey << cloud + "/files/";
}

void TestStoreDelegate::refusedBeforeFetching()
{
    QFETCH(QString, key);
    QFETCH(QString, url);
    serve(QStringLiteral("/files/Clock.corvalenApp"), m_archive);
    TaskRecord record;
    startTask(*m_delegate, record, url, key);
    // Checked without running the event loop: the failure is reported inside the call, so the
    // callbacks must be ready before the task is started.
    QCOMPARE(record.results, QList<QJsonObject>{failure(key)});  // at once
    QVERIFY(!m_delegate->currentProcessing(key));
    // 60 + 50 = 110 ms in which a delayed step could still send a request or report a second time.
    QTest::qWait(int(3000 * kScale) + 50);
    QCOMPARE(record.results.size(), 1);
    QVERIFY(m_cloud.server().requests().isEmpty());
    // A refused key must not leave a folder behind either.
    QCOMPARE(tree(OrvPaths::path(OrvPaths::Temp)), QStringList());
}

void TestStoreDelegate::failedTransferReportsOnce()
{
    TaskRecord record;
    LoopbackHttpServer::Route cut;
    cut.body = m_archive;
    // The connection ends after half of the body, so the transfer starts properly and fails on the
    // way.
    cut.cutAfterBytes = m_archive.size() / 2;
    m_cloud.setReply(QStringLiteral("/files/Cut.corvalenApp"), cut);
    startTask(*m_delegate, record, m_cloud.baseUrl() + "/files/Cut.corvalenApp");
    QVERIFY(record.waitResult());
    // Leaves time for a second report; the comparison of the whole list below then proves that
    // there was exactly one.
    QTest::qWait(int(3000 * kScale) + 100);
    QCOMPARE(record.results, QList<QJsonObject>{failure()});
    QVERIFY(!m_delegate->currentProcessing(kKey));
    QCOMPARE(tree(downloads()), QStringList());
    // The key can be tried again.
    TaskRecord again;
    startTask(*m_delegate, again, serve(QStringLiteral("/files/Clock.corvalenApp"), m_archive));
    QVERIFY(again.waitResult());
    QCOMPARE(again.results.at(0).value("success").toBool(), true);
}

// A package may come from a host other than the cloud if it uses https, but the certificate has to
// be accepted.
void TestStoreDelegate::httpsPackage_data()
{
    QTest::addColumn<QString>("certificate");
    QTest::addColumn<bool>("success");
    QTest::newRow("trusted") << "trusted" << true;
    QTest::newRow("untrusted") << "untrusted" << false;
}

void TestStoreDelegate::httpsPackage()
{
    QFETCH(QString, certificate);
    QFETCH(bool, success);
    LoopbackHttpServer cdn;
    QVERIFY(cdn.listenTls(certificate));
    cdn.setRoute(QStringLiteral("/p/Clock.corvalenApp"), 200, m_archive);
    TaskRecord record;
    startTask(*m_delegate, record, cdn.url(QStringLiteral("/p/Clock.corvalenApp")).toString());
    QVERIFY(record.waitResult());
    QCOMPARE(record.results.at(0).value("success").toBool(), success);
    QCOMPARE(QFile::exists(extractionFolder() + "/PackageConfig.json"), success);
    // With the refused certificate there may be no request at all, and at(0) needs one.
    if (success)
        QVERIFY(cdn.requests().at(0).headers.value("authorization").isEmpty());
    QCOMPARE(tree(downloads()), QStringList());
}

// A file of the archive's zip name left from before is neither unpacked in
// the new archive's place nor overwritten.
void TestStoreDelegate::takenNameIsNeverUnpackedInstead()
{
    // The file in the way is the climbing archive on purpose. Unpacking it by mistake would fail,
    // so the success below shows that the new archive was used.
    QVERIFY(writeFile(downloads() + "/Clock.zip", m_climbing));
    TaskRecord record;
    startTask(*m_delegate, record, serve(QStringLiteral("/files/Clock.corvalenApp"), m_archive));
    QVERIFY(record.waitResult());
    QCOMPARE(record.results.at(0).value("success").toBool(), true);
    QVERIFY(QFile::exists(extractionFolder() + "/PackageConfig.json"));
    QCOMPARE(readFile(downloads() + "/Clock.zip"), m_climbing);
    QCOMPARE(tree(downloads()), QStringList{"Clock.zip"});
}

// ---- cancel

void TestStoreDelegate::cancelDuringTransfer()
{
    // Quarters 300 ms apart: the network layer reports progress at most
    // every 100 ms, so the half is reported on its own.
    LoopbackHttpServer::Route slow;
    // Four pieces of 250 bytes. After two of them 500 of 1000 bytes have arrived, and since the
    // transfer covers 90 percent, 0.5 * 90 = 45 is reported. The body is no archive, which does
    // not matter because it is cancelled before it would be unpacked.
    slow.body = QByteArray(1000, 'z');
    slow.chunkBytes = 250;
    slow.chunkDelayMs = 300;
    m_cloud.setReply(QStringLiteral("/files/Slow.corvalenApp"), slow);
    TaskRecord record;
    startTask(*m_delegate, record, m_cloud.baseUrl() + "/files/Slow.corvalenApp");
    QVERIFY(QTest::qWaitFor([&] { return record.percents().contains(45); }, 10000));
    QVERIFY(!record.percents().contains(90));
    // An unfinished transfer is written under the name with .part added, which the cancel has to
    // remove.
    QVERIFY(QFile::exists(downloads() + "/Slow.corvalenApp.part"));
    m_delegate->cancelPackageDownload(kKey);
    QVERIFY(!m_delegate->currentProcessing(kKey));
    // 100 + 100 = 200 ms for late steps of the task. A cancelled task reports nothing, neither a
    // success nor a failure; the caller knows that it cancelled.
    QTest::qWait(int(5000 * kScale) + 100);
    QVERIFY(record.results.isEmpty());
    QCOMPARE(tree(downloads()), QStringList());
    m_delegate->cancelPackageDownload(kKey);  // nothing left to cancel
}

void TestStoreDelegate::cancelBeforeTransfer()
{
    TaskRecord record;
    startTask(*m_delegate, record, serve(QStringLiteral("/files/Clock.corvalenApp"), m_archive));
    // Follows without a return to the event loop, so the transfer has not begun. That no request
    // and no progress appear shows that starting a task only schedules it.
    m_delegate->cancelPackageDownload(kKey);
    QVERIFY(!m_delegate->currentProcessing(kKey));
    QTest::qWait(int(5000 * kScale) + 100);
    QVERIFY(m_cloud.server().requests().isEmpty());
    QVERIFY(record.results.isEmpty() && record.progress.isEmpty());
    QCOMPARE(tree(downloads()), QStringList());
}

void TestStoreDelegate::cancelBetweenTransferAndExtraction()
{
    TaskRecord record;
    // Set before the task starts, so the line cannot be missed. The hook is queued and runs after
    // the code that wrote the line has returned, which places the cancel between the end of the
    // transfer and the delayed extraction.
    LogCapture::onLine(QStringLiteral("[downloadTask][load finish]"), [this] { m_delegate->cancelPackageDownload(kKey); });
    startTask(*m_delegate, record, serve(QStringLiteral("/files/Clock.corvalenApp"), m_archive));
    // The delayed step still runs and finds no worker for the key. Waiting for its line proves
    // that the gap has passed without an extraction.
    QVERIFY(LogCapture::waitFor(QStringLiteral("[downloadTask][UnzipThread is nullptr]")));
    QTest::qWait(int(2000 * kScale) + 50);
    QVERIFY(!m_delegate->currentProcessing(kKey));
    QVERIFY(record.results.isEmpty());
    QCOMPARE(LogCapture::count(QStringLiteral("[downloadTask][UnzipThread start]")), 0);
    // The archive has its zip name by then, and a cancel at this stage leaves it in the downloads
    // folder.
    QCOMPARE(tree(downloads()), QStringList{"Clock.zip"});
    QVERIFY(!QFileInfo::exists(extractionFolder()));
}

void TestStoreDelegate::cancelDuringExtraction()
{
    QVERIFY(writeFile(extractionFolder() + "/installed.txt", "keep"));
    TaskRecord record;
    bool workFolderGone = false;
    // The lambda refers to locals of this method, so the hook has to run before the method ends;
    // the waits below give it that time.
    LogCapture::onLine(QStringLiteral("[downloadTask][UnzipThread start]"), [&] {
        // The call blocks until the worker has ended, which is why the folder can be examined in
        // the next statement.
        m_delegate->cancelPackageDownload(kKey);
        // The call returns after the worker ended: its work folder is gone.
        workFolderGone = tree(OrvPaths::path(OrvPaths::Temp)).filter(QStringLiteral("unzip")).isEmpty();
    });
    startTask(*m_delegate, record, serve(QStringLiteral("/files/Clock.corvalenApp"), m_archive));
    QVERIFY(LogCapture::waitFor(QStringLiteral("[UnzipThread] done")));
    QVERIFY(QTest::qWaitFor([&] { return !m_delegate->currentProcessing(kKey); }, 5000));
    QTest::qWait(int(3000 * kScale) + 100);
    QVERIFY(workFolderGone);
    QVERIFY(!record.percents().contains(100));
    QVERIFY(record.results.isEmpty());
    // A worker stopped before its swap leaves the old content; one that had
    // already swapped leaves the whole new content, never a mix.
    const QStringList left = tree(extractionFolder());
    QVERIFY2(left == QStringList{"installed.txt"}
                 || left == (QStringList{"PackageConfig.json", "web", "web/index.html"}),
             qPrintable(left.join(',')));
    // As with a cancel before the extraction, the renamed archive stays.
    QCOMPARE(tree(downloads()), QStringList{"Clock.zip"});
}

void TestStoreDelegate::suspendEmptiesTheTable()
{
    const QString other = QStringLiteral("1a2b3c4d-5e6f-4a8b-9c0d-1e2f3a4b5c6d");
    LoopbackHttpServer::Route stall;
    stall.body = m_archive;
    // The server stops after 10 bytes and keeps the connection open, so neither task can finish or
    // fail by itself before the suspension.
    stall.stallAfterBytes = 10;
    m_cloud.setReply(QStringLiteral("/files/Slow.corvalenApp"), stall);
    m_cloud.setReply(QStringLiteral("/files/Slow2.corvalenApp"), stall);
    TaskRecord first;
    TaskRecord second;
    startTask(*m_delegate, first, m_cloud.baseUrl() + "/files/Slow.corvalenApp");
    startTask(*m_delegate, second, m_cloud.baseUrl() + "/files/Slow2.corvalenApp", other);
    // Both transfers must be under way, otherwise the case would test a cancel before the
    // transfer.
    QVERIFY(QTest::qWaitFor([&] { return m_cloud.server().requests().size() == 2; }, 10000));
    m_delegate->suspendPackageTask();
    QVERIFY(!m_delegate->currentProcessing(kKey) && !m_delegate->currentProcessing(other));
    // The number in the line is that of the tasks dropped, here both.
    QCOMPARE(LogCapture::count(QStringLiteral("[WidgetStoreCloudServiceDelegate][suspendPackageTask] 2")), 1);
    QTest::qWait(int(5000 * kScale) + 100);
    QVERIFY(first.results.isEmpty() && second.results.isEmpty());
    QCOMPARE(tree(downloads()), QStringList());
}

// ---- profiles

void TestStoreDelegate::hotkeyProfiles()
{
    QList<QJsonObject> posted;
    m_delegate->setHotkeyProfileDownloadPostFunc([&](const QJsonObject& o) { posted << o; });
    // The stored name is the decoded one, "My Keys.orvProfile", while the request keeps %20.
    const QString a = serve(QStringLiteral("/profiles/My%20Keys.orvProfile"), "keys A");
    const QString b = serve(QStringLiteral("/profiles/B.orvProfile"), "keys B");
    m_delegate->hotkeyProfileDownload(a);
    // Dropped and not queued: the one request for B that is counted further down comes from the
    // later call.
    m_delegate->hotkeyProfileDownload(b);  // the first is still pending
    QVERIFY(QTest::qWaitFor([&] { return !posted.isEmpty(); }, 10000));
    const QString stored = downloads() + QStringLiteral("/My Keys.orvProfile");
    QCOMPARE(posted.at(0), WidgetStore::getDownloadResultParams(105, -1, QString(), stored, true));
    QCOMPARE(readFile(stored), QByteArray("keys A"));
    QCOMPARE(m_cloud.requests(QStringLiteral("/profiles/My%20Keys.orvProfile")).at(0).headers.value("authorization"),
             "Bearer " + kToken.toLatin1());

    // Until the file is removed, the next download is refused.
    m_delegate->hotkeyProfileDownload(b);
    // One refusal from the call during the first download and one from the call just made. A
    // finished download still blocks its kind as long as its file has not been removed.
    QCOMPARE(LogCapture::count(QStringLiteral("[hotkeyProfileDownload][hotkeyProfileDownloadDealer is processing]")), 2);
    // The path is not one the delegate has stored, so nothing is deleted and the kind stays
    // blocked, as the next refusal shows.
    m_delegate->hotkeyProfileFileRemove(downloads() + QStringLiteral("/Other.orvProfile"));
    QCOMPARE(LogCapture::count(QStringLiteral("[hotkeyProfileFileRemove][file not found]")), 1);
    m_delegate->hotkeyProfileDownload(b);
    QCOMPARE(LogCapture::count(QStringLiteral("hotkeyProfileDownloadDealer is processing")), 3);

    m_delegate->hotkeyProfileFileRemove(stored);
    QVERIFY(!QFile::exists(stored));
    QCOMPARE(LogCapture::count(QStringLiteral("[hotkeyProfileFileRemove][remove result] true")), 1);
    m_delegate->hotkeyProfileDownload(b);
    QVERIFY(QTest::qWaitFor([&] { return posted.size() == 2; }, 10000));
    QCOMPARE(m_cloud.hitCount(QStringLiteral("/profiles/B.orvProfile")), 1);
    // A path in the set whose file is already gone: dropped, dealer freed.
    QVERIFY(StoreWrites::fileExists(downloads() + QStringLiteral("/B.orvProfile")));
    QVERIFY(StoreWrites::removeFile(downloads() + QStringLiteral("/B.orvProfile")));
    m_delegate->hotkeyProfileFileRemove(downloads() + QStringLiteral("/B.orvProfile"));
    // Still the one line from the removal before: with the file gone there is nothing to delete,
    // and no result is logged.
    QCOMPARE(LogCapture::count(QStringLiteral("[hotkeyProfileFileRemove][remove result]")), 1);
    m_delegate->hotkeyProfileDownload(a);
    QVERIFY(QTest::qWaitFor([&] { return posted.size() == 3; }, 10000));
}

// A failed download leaves no file that the caller could remove. The kind must therefore become
// free by itself, or it would be blocked for good.
void TestStoreDelegate::profileFailureFreesTheDealer()
{
    QList<QJsonObject> posted;
    m_delegate->setHotkeyProfileDownloadPostFunc([&](const QJsonObject& o) { posted << o; });
    m_delegate->hotkeyProfileDownload(m_cloud.baseUrl() + QStringLiteral("/profiles/missing.orvProfile"));
    QVERIFY(QTest::qWaitFor([&] { return !posted.isEmpty(); }, 10000));
    QCOMPARE(posted.at(0), WidgetStore::getDownloadResultParams(105, -1, QString(), QString(), false));
    m_delegate->hotkeyProfileDownload(serve(QStringLiteral("/profiles/K.orvProfile"), "k"));
    QVERIFY(QTest::qWaitFor([&] { return posted.size() == 2; }, 10000));
    QCOMPARE(posted.at(1).value("success").toBool(), true);
}

// The same rules for the name and the host as for packages, applied to a profile URL.
void TestStoreDelegate::profileRefusals_data()
{
    QTest::addColumn<QString>("url");
    QTest::newRow("name decodes to dots") << m_cloud.baseUrl() + "/profiles/%2E%2E";
    QTest::newRow("name holds a backslash") << m_cloud.baseUrl() + "/profiles/..%5C..%5Cx";
    QTest::newRow("no name") << m_cloud.baseUrl() + "/profiles/";
    QTest::newRow("plain http elsewhere")
        << "http://localhost:" + QString::number(m_cloud.server().port()) + "/profiles/K.orvProfile";
}

void TestStoreDelegate::profileRefusals()
{
    QFETCH(QString, url);
    QList<QJsonObject> posted;
    m_delegate->setAudioProfileDownloadPostFunc([&](const QJsonObject& o) { posted << o; });
    m_delegate->audioProfileDownload(url);
    // Posted during the call, before the event loop runs, with type 106 for the audio kind.
    QCOMPARE(posted, QList<QJsonObject>{WidgetStore::getDownloadResultParams(106, -1, QString(), QString(), false)});
    QTest::qWait(50);
    QVERIFY(m_cloud.server().requests().isEmpty());
    // Nothing is pending: the next one goes out.
    m_delegate->audioProfileDownload(serve(QStringLiteral("/profiles/Mic.orvProfile"), "mic"));
    QVERIFY(QTest::qWaitFor([&] { return posted.size() == 2; }, 10000));
}

// A profile request to the cloud's own address carries the token, as hotkeyProfiles() shows. A
// file on another server is fetched without it, so that the token does not leave the cloud's
// origin.
void TestStoreDelegate::profileOnOtherOriginGetsNoToken()
{
    LoopbackHttpServer cdn;
    QVERIFY(cdn.listenTls());
    cdn.setRoute(QStringLiteral("/p/Keys.orvProfile"), 200, "keys");
    QList<QJsonObject> posted;
    m_delegate->setHotkeyProfileDownloadPostFunc([&](const QJsonObject& o) { posted << o; });
    m_delegate->hotkeyProfileDownload(cdn.url(QStringLiteral("/p/Keys.orvProfile")).toString());
    QVERIFY(QTest::qWaitFor([&] { return !posted.isEmpty(); }, 10000));
    QCOMPARE(posted.at(0).value("success").toBool(), true);
    QCOMPARE(cdn.requests().size(), 1);
    QVERIFY(!cdn.requests().at(0).headers.contains("authorization"));
}

// Each kind has its own pending state and its own set of stored files. A hot-key path handed to
// the audio removal is unknown there, so the file stays and the hot-key kind stays blocked.
void TestStoreDelegate::kindsAreIndependent()
{
    QList<QJsonObject> hotkeys;
    QList<QJsonObject> audio;
    m_delegate->setHotkeyProfileDownloadPostFunc([&](const QJsonObject& o) { hotkeys << o; });
    m_delegate->setAudioProfileDownloadPostFunc([&](const QJsonObject& o) { audio << o; });
    m_delegate->hotkeyProfileDownload(serve(QStringLiteral("/profiles/K.orvProfile"), "k"));
    m_delegate->audioProfileDownload(serve(QStringLiteral("/profiles/A.orvProfile"), "a"));
    QVERIFY(QTest::qWaitFor([&] { return hotkeys.size() == 1 && audio.size() == 1; }, 10000));
    QCOMPARE(audio.at(0).value("downloadType").toInt(), 106);
    // Removing through the other kind frees nothing.
    m_delegate->audioProfileFileRemove(hotkeys.at(0).value("path").toString());
    QCOMPARE(LogCapture::count(QStringLiteral("[audioProfileFileRemove][file not found]")), 1);
    QVERIFY(QFile::exists(hotkeys.at(0).value("path").toString()));
    m_delegate->audioProfileFileRemove(audio.at(0).value("path").toString());
    m_delegate->audioProfileDownload(serve(QStringLiteral("/profiles/A2.orvProfile"), "a2"));
    m_delegate->hotkeyProfileDownload(serve(QStringLiteral("/profiles/K2.orvProfile"), "k2"));
    // The audio download is the measure of time here: when it has arrived, the hot-key request
    // made beside it would normally have been sent too.
    QVERIFY(QTest::qWaitFor([&] { return audio.size() == 2; }, 10000));
    QCOMPARE(m_cloud.hitCount(QStringLiteral("/profiles/K2.orvProfile")), 0);
}

// ---- destruction

void TestStoreDelegate::destructionRemovesTheList()
{
    const QString list = WidgetStore::getStoredPackageListFilePath();
    m_delegate.reset();
    // The folder was removed in init(), so its absence shows that construction and destruction did
    // not create it.
    QVERIFY(!QFileInfo::exists(downloads()));  // nothing written without a list

    m_delegate = std::make_unique<WidgetStoreCloudServiceDelegate>();
    m_cloud.setReply(FakeCloudService::packageListPath(), QJsonObject{{"packages", QJsonArray()}});
    bool done = false;
    m_delegate->setPackageListDownloadPostFunc([&](const QJsonObject&) { done = true; });
    m_delegate->queryCurrentList();
    QVERIFY(QTest::qWaitFor([&] { return done; }, 10000));
    QVERIFY(QFile::exists(list));
    m_delegate.reset();
    QVERIFY(!QFile::exists(list));
    // One line for two destroyed delegates: the first had no file to remove and logged no result.
    QCOMPARE(LogCapture::count(QStringLiteral("[remove WidgetList.json][result]")), 1);
}

void TestStoreDelegate::destructionWithTasksRunning()
{
    LoopbackHttpServer::Route stall;
    stall.body = m_archive;
    stall.stallAfterBytes = 10;
    m_cloud.setReply(QStringLiteral("/files/Slow.corvalenApp"), stall);
    TaskRecord transferring;
    TaskRecord unpacking;
    const QString other = QStringLiteral("1a2b3c4d-5e6f-4a8b-9c0d-1e2f3a4b5c6d");
    // Queued, so the delegate is destroyed from the event loop and not from within its own code
    // that wrote the line. At that moment one task is stuck in its transfer and the other has its
    // worker started.
    LogCapture::onLine(QStringLiteral("[downloadTask][UnzipThread start]"), [this] { m_delegate.reset(); });
    startTask(*m_delegate, transferring, m_cloud.baseUrl() + "/files/Slow.corvalenApp");
    startTask(*m_delegate, unpacking, serve(QStringLiteral("/files/Clock.corvalenApp"), m_archive), other);
    // The empty pointer is the sign that the hook has run and the destructor has returned.
    QVERIFY(QTest::qWaitFor([&] { return !m_delegate; }, 10000));
    QTest::qWait(int(5000 * kScale) + 100);
    // The records are still alive here, so a callback made after the destruction would be seen as
    // a result.
    QVERIFY(transferring.results.isEmpty() && unpacking.results.isEmpty());
    QVERIFY(!unpacking.percents().contains(100));
    // The check is limited to partial files; whether the complete archive of the second task
    // remains is left open.
    QCOMPARE(tree(downloads()).filter(QStringLiteral(".part")), QStringList());
}

// The hooks of LogCapture are queued to the QCoreApplication that this main creates, so they need
// it as much as the network code does.
QTEST_GUILESS_MAIN(TestStoreDelegate)
#include "tst_store_delegate.moc"
