// Chat image downloads against a loopback HTTP server.

#include "AssetDownloader.h"
#include "LoopbackHttpServer.h"
#include "OrvClock.h"
#include "OrvPaths.h"
#include "TestHome.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

using ASSET_DOWNLOADER::Asset;

namespace {
QByteArray png(char tag)
{
    return QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + QByteArray(64, tag);
}

QByteArray gif(char tag)
{
    return QByteArray("GIF89a") + QByteArray(32, tag);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestAssetDownloader : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void downloadsAndRecordsImages();
    void emptyListDoesNothing();
    void failuresStillEndTheBatch_data();
    void failuresStillEndTheBatch();
    void redirectRecordsFinalAddress();
    void sameNameGetsNumberedSuffix();
    void fileNameRules_data();
    void fileNameRules();
    void nonWebAddressesAreRefused();
    void secondBatchAddsToAssets();
    void oversizedDownloadIsStoppedEarly_data();
    void oversizedDownloadIsStoppedEarly();
    void destroyWhileDownloading();
    void unwritableFolderRecordsNothing();
    void imageCannotTakeADataFileName();
    void savedFilesAreAlwaysNew();

private:
    QList<Asset> runBatch(AssetDownloader& d, const QStringList& urls, int* signals_ = nullptr);
    QString url(const QString& path) const { return m_http->url(path).toString(); }

    QTemporaryDir m_home;
    LoopbackHttpServer* m_http = nullptr;
};

void TestAssetDownloader::initTestCase()
{
    QVERIFY(useTemporaryHome(m_home));
    OrvClock::setScale(0.05);  // 30 s download bound -> 1.5 s
}

void TestAssetDownloader::init()
{
    QDir(AssetDownloader::cacheFolder()).removeRecursively();
    m_http = new LoopbackHttpServer(this);
    QVERIFY(m_http->listen());
}

void TestAssetDownloader::cleanup()
{
    delete m_http;
    m_http = nullptr;
}

QList<Asset> TestAssetDownloader::runBatch(AssetDownloader& d, const QStringList& urls, int* signalCount)
{
    QSignalSpy done(&d, &AssetDownloader::assetsDidDownload);
    d.downloadAssets(urls);
    const bool finished = done.wait(5000);
    QTest::qWait(30);  // a second emission would show up here
    if (signalCount)
        *signalCount = int(done.count());
    else if (!finished || done.count() != 1)
        qWarning("batch did not end with exactly one signal (%d)", int(done.count()));
    QList<Asset> assets;
    d.getAssets(assets);
    return assets;
}

void TestAssetDownloader::downloadsAndRecordsImages()
{
    QCOMPARE(AssetDownloader::cacheFolder(), OrvPaths::path(OrvPaths::ChatImages));
    QVERIFY(!QFileInfo::exists(AssetDownloader::cacheFolder()));  // created on demand
    m_http->setRoute("/emotes/smile.png", 200, png('s'), "image/png");
    m_http->setRoute("/emotes/wave.gif", 200, gif('w'), "image/gif");
    m_http->setRoute("/emotes/plain", 200, png('p'), QByteArray());  // no Content-Type: sniffed

    AssetDownloader d;
    int count = 0;
    const QList<Asset> assets = runBatch(d, {url("/emotes/smile.png"), url("/emotes/wave.gif"), url("/emotes/plain")}, &count);
    QCOMPARE(count, 1);
    QCOMPARE(assets.size(), 3);
    QHash<QString, QByteArray> expected{{url("/emotes/smile.png"), png('s')},
                                        {url("/emotes/wave.gif"), gif('w')},
                                        {url("/emotes/plain"), png('p')}};
    for (const Asset& a : assets) {
        QVERIFY2(expected.contains(a.url), qPrintable(a.url));
        QCOMPARE(QFileInfo(a.filePath).absolutePath(), QDir(AssetDownloader::cacheFolder()).absolutePath());
        QCOMPARE(readFile(a.filePath), expected.value(a.url));
    }
}

void TestAssetDownloader::emptyListDoesNothing()
{
    AssetDownloader d;
    QSignalSpy done(&d, &AssetDownloader::assetsDidDownload);
    d.downloadAssets({});
    QTest::qWait(50);
    QCOMPARE(done.count(), 0);
    QCOMPARE(m_http->requests().size(), 0);
}

void TestAssetDownloader::failuresStillEndTheBatch_data()
{
    QTest::addColumn<LoopbackHttpServer::Route>("badRoute");
    LoopbackHttpServer::Route r;
    r.status = 404;
    r.body = png('x');
    r.contentType = "image/png";
    QTest::newRow("404") << r;

    r = {};
    r.body = "<html>not an image</html>";
    r.contentType = "text/html";
    QTest::newRow("html") << r;

    r = {};
    r.body = "plain words, no picture";
    r.contentType = "image/png";  // claims to be an image
    QTest::newRow("lying content type") << r;

    r = {};
    r.body = png('c') + QByteArray(4000, 'c');
    r.contentType = "image/png";
    r.cutAfterBytes = 100;
    QTest::newRow("cut mid-body") << r;

    r = {};
    r.contentType = "image/png";
    r.hang = true;
    QTest::newRow("no answer (timeout)") << r;

    r = {};
    r.body = png('b') + QByteArray(AssetDownloader::kMaxAssetBytes, 'b');
    r.contentType = "image/png";
    QTest::newRow("too large, announced") << r;

    r.omitContentLength = true;
    QTest::newRow("too large, unannounced") << r;

    r = {};
    r.status = 500;
    QTest::newRow("500") << r;
}

void TestAssetDownloader::failuresStillEndTheBatch()
{
    QFETCH(LoopbackHttpServer::Route, badRoute);
    m_http->setRoute("/ok1.png", 200, png('1'), "image/png");
    m_http->setRoute("/bad.png", badRoute);
    m_http->setRoute("/ok2.png", 200, png('2'), "image/png");

    AssetDownloader d;
    int count = 0;
    const QList<Asset> assets = runBatch(d, {url("/ok1.png"), url("/bad.png"), url("/ok2.png")}, &count);
    QCOMPARE(count, 1);
    QCOMPARE(assets.size(), 2);
    for (const Asset& a : assets)
        QVERIFY(!a.url.endsWith(QLatin1String("/bad.png")));
    // Nothing of the failed download lies in the folder.
    const QStringList files = QDir(AssetDownloader::cacheFolder()).entryList(QDir::Files);
    QCOMPARE(files.size(), 2);
    QVERIFY(!files.contains(QStringLiteral("bad.png")));
}

void TestAssetDownloader::redirectRecordsFinalAddress()
{
    m_http->setRedirect("/r/start.png", m_http->url("/cdn/final.png").toEncoded());
    m_http->setRoute("/cdn/final.png", 200, png('f'), "image/png");
    AssetDownloader d;
    const QList<Asset> assets = runBatch(d, {url("/r/start.png")});
    QCOMPARE(assets.size(), 1);
    QCOMPARE(assets.first().url, url("/cdn/final.png"));
    QCOMPARE(QFileInfo(assets.first().filePath).fileName(), QStringLiteral("final.png"));
    QCOMPARE(readFile(assets.first().filePath), png('f'));
}

void TestAssetDownloader::sameNameGetsNumberedSuffix()
{
    LoopbackHttpServer::Route late;
    late.body = png('a');
    late.contentType = "image/png";
    late.delayMs = 300;  // finishes after the others: the name is taken by then
    m_http->setRoute("/a/emote.png", late);
    m_http->setRoute("/b/emote.png", 200, png('b'), "image/png");
    m_http->setRoute("/c/emote.png", 200, png('c'), "image/png");
    AssetDownloader d;
    const QList<Asset> assets = runBatch(d, {url("/a/emote.png"), url("/b/emote.png"), url("/c/emote.png")});
    QCOMPARE(assets.size(), 3);
    QSet<QString> names;
    for (const Asset& a : assets) {
        names.insert(QFileInfo(a.filePath).fileName());
        const char tag = a.url.at(a.url.indexOf(QLatin1String("/emote.png")) - 1).toLatin1();
        QCOMPARE(readFile(a.filePath), png(tag));
        if (tag == 'a')
            QVERIFY(QFileInfo(a.filePath).fileName() != QLatin1String("emote.png"));
    }
    QCOMPARE(names, (QSet<QString>{"emote.png", "emote.png_0", "emote.png_1"}));
}

void TestAssetDownloader::fileNameRules_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("trailing slash") << "/emotes/" << "vantor_chatbox";
    QTest::newRow("percent-encoded") << "/e/h%C3%A9llo%20world.png" << QString::fromUtf8("héllo world.png");
    QTest::newRow("encoded slash stays inside") << "/e/..%2F..%2Fescape.png" << "escape.png";
    QTest::newRow("version-like") << "/emoticons/v2/25/default/dark/1.0" << "1.0";
}

void TestAssetDownloader::fileNameRules()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    LoopbackHttpServer::Route r;
    r.body = png('n');
    r.contentType = "image/png";
    m_http->setRoute(path, r);
    AssetDownloader d;
    const QList<Asset> assets = runBatch(d, {url(path)});
    QCOMPARE(assets.size(), 1);
    QCOMPARE(QFileInfo(assets.first().filePath).fileName(), name);
    QCOMPARE(QFileInfo(assets.first().filePath).absolutePath(), QDir(AssetDownloader::cacheFolder()).absolutePath());

    // The same address again: the earlier file stays, the new one is numbered.
    AssetDownloader again;
    const QList<Asset> second = runBatch(again, {url(path)});
    QCOMPARE(second.size(), 1);
    QCOMPARE(QFileInfo(second.first().filePath).fileName(), name + QStringLiteral("_0"));
    QVERIFY(QFileInfo::exists(assets.first().filePath));
}

void TestAssetDownloader::nonWebAddressesAreRefused()
{
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("secret.png"));
    QFile f(local);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(png('s'));
    f.close();

    AssetDownloader d;
    int count = 0;
    const QList<Asset> assets = runBatch(d, {QUrl::fromLocalFile(local).toString(), "qrc:/x.png", "::not a url::"}, &count);
    QCOMPARE(count, 1);
    QVERIFY(assets.isEmpty());
}

void TestAssetDownloader::secondBatchAddsToAssets()
{
    m_http->setRoute("/one.png", 200, png('1'), "image/png");
    m_http->setRoute("/two.png", 200, png('2'), "image/png");
    AssetDownloader d;
    QCOMPARE(runBatch(d, {url("/one.png")}).size(), 1);
    const QList<Asset> both = runBatch(d, {url("/two.png")});
    QCOMPARE(both.size(), 2);
    QCOMPARE(both.at(1).url, url("/two.png"));
}

void TestAssetDownloader::oversizedDownloadIsStoppedEarly_data()
{
    QTest::addColumn<bool>("announced");
    QTest::newRow("announced length") << true;
    QTest::newRow("no length") << false;
}

void TestAssetDownloader::oversizedDownloadIsStoppedEarly()
{
    // The server goes silent after the first part: only the size cap (not the
    // download bound, 30 s here) can end this batch quickly.
    QFETCH(bool, announced);
    LoopbackHttpServer::Route r;
    r.body = png('o') + QByteArray(AssetDownloader::kMaxAssetBytes + 1024, 'o');
    r.contentType = "image/png";
    r.omitContentLength = !announced;
    r.stallAfterBytes = announced ? 64 : r.body.size() - 10;
    m_http->setRoute("/big.png", r);
    OrvClock::setScale(1.0);
    AssetDownloader d;
    QSignalSpy done(&d, &AssetDownloader::assetsDidDownload);
    d.downloadAssets({url("/big.png")});
    const bool ended = done.wait(5000);
    OrvClock::setScale(0.05);
    QVERIFY(ended);
    QList<Asset> assets;
    d.getAssets(assets);
    QVERIFY(assets.isEmpty());
}

void TestAssetDownloader::destroyWhileDownloading()
{
    LoopbackHttpServer::Route r;
    r.hang = true;
    m_http->setRoute("/slow.png", r);
    auto* d = new AssetDownloader;
    QSignalSpy done(d, &AssetDownloader::assetsDidDownload);
    d->downloadAssets({url("/slow.png"), url("/slow.png")});
    QTRY_COMPARE_WITH_TIMEOUT(m_http->hitCount("/slow.png"), 2, 2000);
    delete d;
    QCOMPARE(done.count(), 0);
    QTest::qWait(20);
}

void TestAssetDownloader::unwritableFolderRecordsNothing()
{
    // A plain file where the folder should be: nothing can be written there.
    const QString folder = AssetDownloader::cacheFolder();
    QDir().mkpath(QFileInfo(folder).absolutePath());
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    m_http->setRoute("/x.png", 200, png('x'), "image/png");
    AssetDownloader d;
    int count = 0;
    const QList<Asset> assets = runBatch(d, {url("/x.png")}, &count);
    QCOMPARE(count, 1);
    QVERIFY(assets.isEmpty());
    QFile::remove(folder);
}

void TestAssetDownloader::imageCannotTakeADataFileName()
{
    // Chat lines name the images: one named like a developer marker of the
    // data folder lands in the images' own folder, never beside the markers.
    const QString marker = QStringLiteral("use_vantor_test_ga.config");
    m_http->setRoute("/emotes/" + marker, 200, png('m'), "image/png");
    AssetDownloader d;
    const QList<Asset> assets = runBatch(d, {url("/emotes/" + marker)});
    QCOMPARE(assets.size(), 1);
    QCOMPARE(assets.first().filePath, OrvPaths::filePath(OrvPaths::ChatImages, marker));
    QVERIFY(!QFileInfo::exists(OrvPaths::filePath(OrvPaths::Data, marker)));
}

// A file is only ever created: whatever stands at the path (a file of
// another batch, a link to a file elsewhere) stays as it is.
void TestAssetDownloader::savedFilesAreAlwaysNew()
{
    const QString folder = OrvPaths::ensure(OrvPaths::ChatImages);
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath(QStringLiteral("victim.txt"));
    {
        QFile f(victim);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("victim");
    }
    const QString taken = folder + QStringLiteral("/taken.png");
    {
        QFile f(taken);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("earlier");
    }
    const QString link = folder + QStringLiteral("/link.png");
    QVERIFY(QFile::link(victim, link));

    AssetDownloader d;
    for (const QString& path : {taken, link}) {
        QBuffer data;
        data.setData(png('n'));
        QVERIFY(data.open(QIODevice::ReadOnly));
        QVERIFY(!d.saveToDisk(path, &data));
    }
    QCOMPARE(readFile(taken), QByteArray("earlier"));
    QCOMPARE(readFile(victim), QByteArray("victim"));

    // A download of those names goes to the next free name.
    m_http->setRoute("/e/link.png", 200, png('l'), "image/png");
    const QList<Asset> assets = runBatch(d, {url("/e/link.png")});
    QCOMPARE(assets.size(), 1);
    QCOMPARE(QFileInfo(assets.first().filePath).fileName(), QStringLiteral("link.png_0"));
    QCOMPARE(readFile(victim), QByteArray("victim"));
    QCOMPARE(readFile(assets.first().filePath), png('l'));
}

QTEST_GUILESS_MAIN(TestAssetDownloader)
#include "tst_assetdownloader.moc"
