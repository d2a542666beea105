#include "base/OrvArchive.h"
#include "OrvPaths.h"
#include "base/ZipThread.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "TestHome.h"

namespace {

void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QStringList tree(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

// A zip made by Python's zipfile with the given entries: [name, content,
// unix mode or 0].
bool makeZip(const QString& path, const QList<std::tuple<QString, QByteArray, int>>& entries)
{
    QString script = QStringLiteral("import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w')\n");
    for (const auto& [name, content, mode] : entries) {
        script += QStringLiteral("i=zipfile.ZipInfo(%1)\n").arg(QString::fromLatin1("bytes.fromhex('%1').decode()").arg(QString::fromLatin1(name.toUtf8().toHex())));
        if (mode) {
            script += QStringLiteral("i.create_system=3\ni.external_attr=(%1<<16)\n").arg(mode);
        }
        script += QStringLiteral("z.writestr(i, bytes.fromhex('%1'))\n").arg(QString::fromLatin1(content.toHex()));
    }
    script += QStringLiteral("z.close()\n");
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, path});
    return p.waitForFinished(20000) && p.exitCode() == 0;
}

bool runUnzip(const QString& archive, const QString& target)
{
    UnzipThread t(archive, target);
    QSignalSpy finished(&t, &QThread::finished);
    t.start();
    return t.wait(30000) && finished.size() == 1;
}

} // namespace

class TestArchive : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void zipUnzipRoundTrip();
    void maliciousArchivesAreRefused_data();
    void maliciousArchivesAreRefused();
    void targetOutsideWorkingFoldersIsRefused();
    void damagedArchiveLeavesEmptyTarget();
    void unzipToolMerges();

private:
    QTemporaryDir m_outside; // a folder that is none of the application's
};

void TestArchive::initTestCase()
{
    useTemporaryHome();
    QVERIFY(QFile::exists(QStringLiteral("/usr/bin/zip")));
    QVERIFY(QFile::exists(QStringLiteral("/usr/bin/unzip")));
    QVERIFY(!OrvPaths::isInsideWorkingFolders(m_outside.path()));
    QVERIFY(!OrvPaths::ensure(OrvPaths::Downloads).isEmpty());
}

void TestArchive::zipUnzipRoundTrip()
{
    const QString source = m_outside.filePath(QStringLiteral("src $x; 'q\" dir"));
    writeFile(source + "/a.txt", "alpha");
    writeFile(source + "/b/c.txt", "gamma");
    writeFile(source + "/.DS_Store", "junk");
    writeFile(source + "/b/.DS_Store", "junk");
    const QString archive = m_outside.filePath(QStringLiteral("out $(touch pwned); x.zip"));
    {
        ZipThread zip(source, archive);
        QSignalSpy finished(&zip, &QThread::finished);
        zip.start();
        QVERIFY(zip.wait(30000));
        QCOMPARE(finished.size(), 1);
    }
    QVERIFY(QFile::exists(archive));
    QVERIFY(!QFile::exists(QStringLiteral("pwned")));
    QStringList entries;
    QString reason;
    QVERIFY2(OrvArchive::inspect(archive, &entries, &reason), qPrintable(reason));
    entries.sort();
    QCOMPARE(entries, (QStringList{"a.txt", "b/", "b/c.txt"}));

    const QString target = OrvPaths::path(OrvPaths::Downloads) + QStringLiteral("/pkg");
    writeFile(target + "/older.txt", "old");
    QVERIFY(runUnzip(archive, target));
    QCOMPARE(tree(target), (QStringList{"a.txt", "b", "b/c.txt"}));
    QFile c(target + "/b/c.txt");
    QVERIFY(c.open(QIODevice::ReadOnly));
    QCOMPARE(c.readAll(), QByteArray("gamma"));
    // Work folders are gone.
    QCOMPARE(tree(OrvPaths::path(OrvPaths::Temp)), QStringList{});
}

void TestArchive::maliciousArchivesAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("mode");
    QTest::newRow("climbs out") << "../x" << 0;
    QTest::newRow("climbs out deeper") << "a/../../x" << 0;
    QTest::newRow("absolute") << "/tmp/orv-abs-x" << 0;
    QTest::newRow("backslash climb") << "..\\x" << 0;
    QTest::newRow("drive letter") << "C:/x" << 0;
    QTest::newRow("empty component") << "a//x" << 0;
    QTest::newRow("link") << "x" << 0120777;
    QTest::newRow("device") << "x" << 0020666;
}

void TestArchive::maliciousArchivesAreRefused()
{
    QFETCH(QString, name);
    QFETCH(int, mode);
    const QString archive = m_outside.filePath(QStringLiteral("evil-%1.zip").arg(QTest::currentDataTag()));
    const QByteArray content = mode == 0120777 ? QByteArray("../../../../../../tmp") : QByteArray("evil");
    QVERIFY(makeZip(archive, {{QStringLiteral("ok.txt"), "fine", 0}, {name, content, mode}}));
    QString reason;
    QVERIFY(!OrvArchive::inspect(archive, nullptr, &reason));
    QVERIFY(!reason.isEmpty());

    const QString downloads = OrvPaths::path(OrvPaths::Downloads);
    const QString target = downloads + QStringLiteral("/deep/evil");
    QStringList before = tree(downloads);
    before.removeAll(QStringLiteral("deep/evil"));
    QVERIFY(runUnzip(archive, target));
    QStringList after = tree(downloads);
    after.removeAll(QStringLiteral("deep/evil"));
    after.removeAll(QStringLiteral("deep"));
    before.removeAll(QStringLiteral("deep"));
    QCOMPARE(after, before);          // nothing written beside the target
    QCOMPARE(tree(target), QStringList{}); // nothing of the archive extracted
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/orv-abs-x")));
    QVERIFY(!QFile::exists(downloads + QStringLiteral("/deep/x")));
    QVERIFY(!UnzipTool(archive, target).execute());
}

void TestArchive::targetOutsideWorkingFoldersIsRefused()
{
    const QString archive = m_outside.filePath(QStringLiteral("good.zip"));
    QVERIFY(makeZip(archive, {{QStringLiteral("n.txt"), "new", 0}}));
    const QString target = m_outside.filePath(QStringLiteral("user-folder"));
    writeFile(target + "/precious.txt", "keep me");
    QVERIFY(runUnzip(archive, target));
    QCOMPARE(tree(target), QStringList{"precious.txt"});
    QVERIFY(!UnzipTool(archive, target).execute());
    QCOMPARE(tree(target), QStringList{"precious.txt"});
    // The working folders themselves are not targets either.
    writeFile(OrvPaths::path(OrvPaths::Downloads) + "/other.txt", "x");
    QVERIFY(runUnzip(archive, OrvPaths::path(OrvPaths::Downloads)));
    QVERIFY(QFile::exists(OrvPaths::path(OrvPaths::Downloads) + "/other.txt"));
    // A link inside the working folders that leads out is no way out.
    const QString link = OrvPaths::path(OrvPaths::Downloads) + QStringLiteral("/link-out");
    QVERIFY(QFile::link(target, link));
    QVERIFY(runUnzip(archive, link + "/sub"));
    QCOMPARE(tree(target), QStringList{"precious.txt"});
    QFile::remove(link);
}

void TestArchive::damagedArchiveLeavesEmptyTarget()
{
    const QString archive = m_outside.filePath(QStringLiteral("damaged.zip"));
    writeFile(archive, "PK\x03\x04 this is not really a zip archive");
    const QString target = OrvPaths::path(OrvPaths::Downloads) + QStringLiteral("/damaged");
    writeFile(target + "/older.txt", "old");
    QVERIFY(runUnzip(archive, target));
    QVERIFY(!QFile::exists(target + "/older.txt"));
}

void TestArchive::unzipToolMerges()
{
    const QString archive = m_outside.filePath(QStringLiteral("merge.zip"));
    QVERIFY(makeZip(archive, {{QStringLiteral("n.txt"), "new", 0}, {QStringLiteral("d/e.txt"), "e", 0}}));
    const QString target = OrvPaths::path(OrvPaths::Temp) + QStringLiteral("/merge");
    writeFile(target + "/kept.txt", "k");
    writeFile(target + "/n.txt", "old");
    QVERIFY(UnzipTool(archive, target).execute());
    QCOMPARE(tree(target), (QStringList{"d", "d/e.txt", "kept.txt", "n.txt"}));
    QFile n(target + "/n.txt");
    QVERIFY(n.open(QIODevice::ReadOnly));
    QCOMPARE(n.readAll(), QByteArray("new"));
}

QTEST_GUILESS_MAIN(TestArchive)
#include "tst_archive.moc"
