/*
 * Runs the zip and unzip classes against real archives in temporary folders and checks what
 * reaches the disk. Ordinary archives come from Python's zipfile, and those it will not write are
 * assembled byte by byte. Most cases prepare a target, run UnzipThread or UnzipTool on it, and
 * compare the folder tree with the expected or earlier one. The thread replaces its target while
 * the tool merges into it, so their results differ on purpose. All tests share one temporary home,
 * and what one leaves there is visible to the next.
 */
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

// Creates missing parent folders first. A failed QVERIFY leaves only this helper, not the calling
// test, which runs on but is recorded as failed. The content is flushed when the QFile goes out of
// scope.
void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// Lists everything below a folder as sorted relative paths, hidden entries included, so that stray
// files show up in a comparison. Links are listed but not entered. A missing folder gives an empty
// list, just like an empty one.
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
    // Names and contents go into the script as hex, so quotes or backslashes in them cannot break
    // the Python source: "../x" becomes bytes.fromhex('2e2e2f78').decode().
    QString script = QStringLiteral("import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w')\n");
    for (const auto& [name, content, mode] : entries) {
        script += QStringLiteral("i=zipfile.ZipInfo(%1)\n").arg(QString::fromLatin1("bytes.fromhex('%1').decode()").arg(QString::fromLatin1(name.toUtf8().toHex())));
        if (mode) {
            // The Unix mode belongs in the upper 16 bits of the external attributes, and system 3
            // marks the entry as made on Unix. With mode 0120777 the entry is a symbolic link.
            script += QStringLiteral("i.create_system=3\ni.external_attr=(%1<<16)\n").arg(mode);
        }
        script += QStringLiteral("z.writestr(i, bytes.fromhex('%1'))\n").arg(QString::fromLatin1(content.toHex()));
    }
    script += QStringLiteral("z.close()\n");
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, path});
    // False when Python is missing, takes longer than 20 seconds or reports an error, so callers
    // wrap the call in QVERIFY.
    return p.waitForFinished(20000) && p.exitCode() == 0;
}

// Archives that zipfile will not write: `kind` "bomb" (70 entries that each
// unpack 16 MiB of zeros from 16 KiB), or "many:<n>" (n empty entries; the end
// record's count is n modulo 65536, as a writer without zip64 leaves it).
bool makeRawZip(const QString& path, const QString& kind)
{
    // Writes local headers with data, then the directory, then the end record. The bomb compresses
    // its zeros once and reuses the result for all 70 entries, which announce 70 * 16 = 1120 MiB
    // in total. The mask on the count makes it wrap: 70000 & 0xFFFF is 4464, while the directory
    // still holds all 70000 entries.
    static const char* script = R"PY(
import struct, sys, zlib
path, kind = sys.argv[1], sys.argv[2]
entries = []
if kind == 'bomb':
    zeros = b'\0' * (16 << 20)
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    packed = c.compress(zeros) + c.flush()
    crc = zlib.crc32(zeros)
    entries = [('z%d.bin' % i, packed, crc, len(zeros), 8) for i in range(70)]
else:
    entries = [('e%d' % i, b'', 0, 0, 0) for i in range(int(kind.split(':')[1]))]
out = bytearray()
cd = bytearray()
for name, data, crc, size, method in entries:
    offset = len(out)
    n = name.encode()
    out += struct.pack('<IHHHHHIIIHH', 0x04034b50, 20, 0, method, 0, 0, crc, len(data), size, len(n), 0) + n + data
    cd += struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 20, 20, 0, method, 0, 0, crc, len(data), size,
                      len(n), 0, 0, 0, 0, 0, offset) + n
count = len(entries) & 0xFFFF
out += cd + struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, count, count, len(cd), len(out), 0)
open(path, 'wb').write(out)
)PY";
    QProcess p;
    // After "-c" and the script, the remaining arguments arrive as sys.argv[1] and sys.argv[2].
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(script), path, kind});
    return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// An unreadable or missing file looks like an empty one; the tests compare with non-empty content,
// so a lost file still fails them.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True when the worker ended; `succeeded` gets what it reported.
bool runUnzip(const QString& archive, const QString& target, bool* succeeded = nullptr)
{
    // The return value says only that the thread finished within 30 seconds, which a refusal does
    // too. Whether anything was unpacked is told by `succeeded` or by the target's content.
    UnzipThread t(archive, target);
    // The spy is connected directly and records in the emitting thread, so no event loop is needed
    // here.
    QSignalSpy finished(&t, &QThread::finished);
    t.start();
    const bool ended = t.wait(30000) && finished.size() == 1;
    // Read after wait(), when run() has set its final value.
    if (succeeded)
        *succeeded = t.succeeded();
    return ended;
}

} // namespace

class TestArchive : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void zipUnzipRoundTrip();
    void maliciousArchivesAreRefused_data();
    void undecodableNameIsRefused();
    void maliciousArchivesAreRefused();
    void limitsAreCheckedBeforeUnpacking_data();
    void limitsAreCheckedBeforeUnpacking();
    void targetOutsideWorkingFoldersIsRefused();
    void onlyUnpackFoldersAreTargets_data();
    void onlyUnpackFoldersAreTargets();
    void refusedArchiveKeepsTarget_data();
    void refusedArchiveKeepsTarget();
    void patternCharactersInArchiveName();
    void unzipToolMerges();
    void linksInTargetAreNotFollowed();
    void zipToolPassesAbsolutePaths();

private:
    // Removed with the test object, along with the archives and source folders the tests put
    // there.
    QTemporaryDir m_outside; // a folder that is none of the application's
};

void TestArchive::initTestCase()
{
    useTemporaryHome();
    // Both tools are started by these fixed paths. Without unzip, tests that expect a refusal
    // could pass merely because nothing was ever unpacked.
    QVERIFY(QFile::exists(QStringLiteral("/usr/bin/zip")));
    QVERIFY(QFile::exists(QStringLiteral("/usr/bin/unzip")));
    // The refusal of outside targets proves something only if this folder really lies outside the
    // working folders.
    QVERIFY(!OrvPaths::isInsideWorkingFolders(m_outside.path()));
    QVERIFY(!OrvPaths::ensure(OrvPaths::Downloads).isEmpty());
}

void TestArchive::zipUnzipRoundTrip()
{
    // Spaces, quotes, "$" and ";" would be changed or split by a shell. They must arrive
    // unchanged, as the tools get their arguments as a list.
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
    // ZipThread has no success flag, so the file at the destination is the proof.
    QVERIFY(QFile::exists(archive));
    QVERIFY(!QFile::exists(QStringLiteral("pwned")));
    QStringList entries;
    QString reason;
    QVERIFY2(OrvArchive::inspect(archive, &entries, &reason), qPrintable(reason));
    entries.sort();
    // The exact list shows that .DS_Store is left out at both levels and that folders are entries
    // of their own, ending in "/".
    QCOMPARE(entries, (QStringList{"a.txt", "b/", "b/c.txt"}));

    const QString target = OrvPaths::path(OrvPaths::Downloads) + QStringLiteral("/pkg");
    // A file the archive does not contain: the thread swaps the whole folder, so it must be gone
    // afterwards.
    writeFile(target + "/older.txt", "old");
    bool succeeded = false;
    QVERIFY(runUnzip(archive, target, &succeeded));
    QVERIFY(succeeded);
    QCOMPARE(tree(target), (QStringList{"a.txt", "b", "b/c.txt"}));
    QFile c(target + "/b/c.txt");
    QVERIFY(c.open(QIODevice::ReadOnly));
    QCOMPARE(c.readAll(), QByteArray("gamma"));
    // Work folders are gone.
    QCOMPARE(tree(OrvPaths::path(OrvPaths::Temp)), QStringList{});
}

void TestArchive::maliciousArchivesAreRefused_data()
{
    // Each row adds one bad entry, either by its name or by its file type; mode 0 leaves the
    // attributes unset.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("mode");
    QTest::newRow("climbs out") << "../x" << 0;
    QTest::newRow("climbs out deeper") << "a/../../x" << 0;
    QTest::newRow("absolute") << "/tmp/orv-abs-x" << 0;
    QTest::newRow("backslash climb") << "..\\x" << 0;
    QTest::newRow("drive letter") << "C:/x" << 0;
    QTest::newRow("empty component") << "a//x" << 0;
    // The type bits in the mode decide here: 0120000 is a symbolic link, 0020000 a character
    // device. The name itself is harmless in both rows.
    QTest::newRow("link") << "x" << 0120777;
    QTest::newRow("device") << "x" << 0020666;
}

void TestArchive::maliciousArchivesAreRefused()
{
    QFETCH(QString, name);
    QFETCH(int, mode);
    const QString archive = m_outside.filePath(QStringLiteral("evil-%1.zip").arg(QTest::currentDataTag()));
    // The content of a link entry is the path it points to, so this one would lead out of the
    // target.
    const QByteArray content = mode == 0120777 ? QByteArray("../../../../../../tmp") : QByteArray("evil");
    // The harmless entry comes first: if only the bad one were skipped, ok.txt would appear in the
    // target and fail the check for an empty tree.
    QVERIFY(makeZip(archive, {{QStringLiteral("ok.txt"), "fine", 0}, {name, content, mode}}));
    QString reason;
    QVERIFY(!OrvArchive::inspect(archive, nullptr, &reason));
    QVERIFY(!reason.isEmpty());

    const QString downloads = OrvPaths::path(OrvPaths::Downloads);
    const QString target = downloads + QStringLiteral("/deep/evil");
    // The target and its parent are taken out of both lists, because they may or may not have been
    // created. Anything else that appears in Downloads is a difference.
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
    // Where "../x" would land when unpacked in deep/evil.
    QVERIFY(!QFile::exists(downloads + QStringLiteral("/deep/x")));
    // The tool shares the inspection with the thread and reports the refusal through its return
    // value.
    QVERIFY(!UnzipTool(archive, target).execute());
}

// An entry name that is not UTF-8 (found by the fuzz target of the hot-key
// archive import: the unpacked file could not be removed and its work folder
// stayed behind) refuses the archive.
void TestArchive::undecodableNameIsRefused()
{
    const QString archive = m_outside.filePath(QStringLiteral("latin.zip"));
    // makeZip encodes names as UTF-8 and so cannot write a broken one. A plain name is stored
    // first and patched in the bytes below.
    QVERIFY(makeZip(archive, {{QStringLiteral("ok.txt"), "fine", 0}, {QStringLiteral("pic.Xng"), "picture", 0}}));
    QFile file(archive);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    // Both copies of the name must be found, or the patch would leave the local header and the
    // directory in disagreement.
    QCOMPARE(bytes.count("pic.Xng"), 2); // the local header and the directory
    // One byte replaces one byte, so the name keeps its 7 bytes and every length and offset in the
    // archive stays valid. The checksum covers the content, not the name.
    bytes.replace("pic.Xng", "pic.\xAAng");
    writeFile(archive, bytes);

    QString reason;
    QVERIFY(!OrvArchive::inspect(archive, nullptr, &reason));
    // Checks the cause as well, since an archive damaged by the patch would also be refused.
    QVERIFY2(reason.startsWith(QStringLiteral("entry name is not UTF-8")), qPrintable(reason));
    const QString target = OrvPaths::path(OrvPaths::Downloads) + QStringLiteral("/latin");
    QVERIFY(runUnzip(archive, target));
    QCOMPARE(tree(target), QStringList{});
}

void TestArchive::targetOutsideWorkingFoldersIsRefused()
{
    const QString archive = m_outside.filePath(QStringLiteral("good.zip"));
    QVERIFY(makeZip(archive, {{QStringLiteral("n.txt"), "new", 0}}));
    const QString target = m_outside.filePath(QStringLiteral("user-folder"));
    writeFile(target + "/precious.txt", "keep me");
    // Starts as true, so the check below passes only if the thread's own false was copied into it.
    bool succeeded = true;
    QVERIFY(runUnzip(archive, target, &succeeded));
    QVERIFY(!succeeded);
    QCOMPARE(tree(target), QStringList{"precious.txt"});
    QVERIFY(!UnzipTool(archive, target).execute());
    QCOMPARE(tree(target), QStringList{"precious.txt"});
    // The working folders themselves are not targets either.
    writeFile(OrvPaths::path(OrvPaths::Downloads) + "/other.txt", "x");
    // The run ends normally even here; the file that is still there shows the refusal.
    QVERIFY(runUnzip(archive, OrvPaths::path(OrvPaths::Downloads)));
    QVERIFY(QFile::exists(OrvPaths::path(OrvPaths::Downloads) + "/other.txt"));
    // A link inside the working folders that leads out is no way out.
    const QString link = OrvPaths::path(OrvPaths::Downloads) + QStringLiteral("/link-out");
    // By its text, the path below this link lies inside Downloads, but it resolves to the outside
    // folder. A check of the text alone would accept it.
    QVERIFY(QFile::link(target, link));
    QVERIFY(runUnzip(archive, link + "/sub"));
    QCOMPARE(tree(target), QStringList{"precious.txt"});
    // Removes the link only, so that later tests do not find it in Downloads.
    QFile::remove(link);
}

void TestArchive::limitsAreCheckedBeforeUnpacking_data()
{
    // `kind` goes to makeRawZip, and `reason` is a part of the message expected from inspect, so a
    // refusal for another cause fails the row.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("zip bomb") << "bomb" << "unpacks to more than";
    // The end record of this archive names 100000 - 65536 = 34464 entries.
    QTest::newRow("100,000 entries") << "many:100000" << "entries";
    // 70,000 entries, of which the end record names 4,464: unzip reads on
    // past the count.
    QTest::newRow("count wraps") << "many:70000" << "more entries than its end record";
    // Built from the constant, so the row stays at the first refused count when the limit changes.
    QTest::newRow("one entry over the limit") << QStringLiteral("many:%1").arg(OrvArchive::kMaxEntries + 1)
                                              << "too many entries";
}

// Archives over the limits are refused from their directory: nothing is
// unpacked, neither into the target nor into a work folder.
void TestArchive::limitsAreCheckedBeforeUnpacking()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString archive = m_outside.filePath(QStringLiteral("limits-%1.zip").arg(QTest::currentDataTag()));
    QVERIFY(makeRawZip(archive, kind));
    // The archives themselves are small; what is too large is what their directories announce.
    QVERIFY(QFileInfo(archive).size() < 16 * 1024 * 1024);
    QString why;
    QVERIFY(!OrvArchive::inspect(archive, nullptr, &why));
    QVERIFY2(why.contains(reason), qPrintable(why));

    const QString target = OrvPaths::path(OrvPaths::Downloads) + QStringLiteral("/limits");
    writeFile(target + "/installed.txt", "installed");
    // Taken after installed.txt is written. A snapshot is compared instead of a fixed list because
    // earlier tests leave files in Downloads.
    const QStringList before = tree(OrvPaths::path(OrvPaths::Downloads));
    QVERIFY(runUnzip(archive, target));
    QVERIFY(!UnzipTool(archive, target).execute());
    QCOMPARE(tree(OrvPaths::path(OrvPaths::Downloads)), before);
    QCOMPARE(readAll(target + "/installed.txt"), QByteArray("installed"));
    // Both runs must have removed their work folders, although they ended early.
    QCOMPARE(tree(OrvPaths::path(OrvPaths::Temp)), QStringList{});
    QDir(target).removeRecursively();
}

void TestArchive::onlyUnpackFoldersAreTargets_data()
{
    // The folder travels through the table as an int and is cast back to the enum for filePath.
    QTest::addColumn<int>("folder");
    QTest::addColumn<QString>("name");
    QTest::newRow("the settings file") << int(OrvPaths::Config) << "CommonSetting.plist";
    QTest::newRow("a folder of the configuration") << int(OrvPaths::Config) << "icon";
    QTest::newRow("a plug-in folder") << int(OrvPaths::Dlls) << "com.orvane.twitch";
    QTest::newRow("the icons") << int(OrvPaths::ConfigIcons) << "set";
    QTest::newRow("the data folder") << int(OrvPaths::Data) << "ga.ini";
    QTest::newRow("the logs") << int(OrvPaths::Logs) << "today.log";
}

void TestArchive::onlyUnpackFoldersAreTargets()
{
    QFETCH(int, folder);
    QFETCH(QString, name);
    const QString archive = m_outside.filePath(QStringLiteral("target.zip"));
    QVERIFY(makeZip(archive, {{QStringLiteral("n.txt"), "new", 0}}));
    const QString target = OrvPaths::filePath(OrvPaths::Folder(folder), name);
    // A file, not a folder, stands at the target. The thread's final swap can replace files too,
    // so the target check is what keeps this one.
    writeFile(target, "<plist/>");
    QVERIFY(!OrvArchive::isUnpackTarget(target));
    QVERIFY(runUnzip(archive, target));
    QVERIFY(QFileInfo(target).isFile());
    QCOMPARE(readAll(target), QByteArray("<plist/>"));
    // Here the target does not exist yet, and the refusal must come before anything creates it.
    QVERIFY(!UnzipTool(archive, target + QStringLiteral("-sub")).execute());
    QVERIFY(!QFileInfo::exists(target + QStringLiteral("-sub")));
    QFile::remove(target);
}

void TestArchive::refusedArchiveKeepsTarget_data()
{
    // Three cases in two columns: a non-empty `entry` builds an archive with that entry, other
    // content is written as the file itself, and "-" means that no archive exists.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("entry");
    QTest::newRow("damaged") << QByteArray("PK\x03\x04 this is not really a zip archive") << QString();
    QTest::newRow("entry climbs out") << QByteArray() << "../x";
    QTest::newRow("missing archive") << QByteArray("-") << QString();
}

// A refused download never wipes the package that is installed.
void TestArchive::refusedArchiveKeepsTarget()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, entry);
    const QString archive = m_outside.filePath(QStringLiteral("refused.zip"));
    // The rows share one file name, so the row without an archive would otherwise find the one
    // left by the row before.
    QFile::remove(archive);
    if (!entry.isEmpty())
        QVERIFY(makeZip(archive, {{QStringLiteral("new.txt"), "new", 0}, {entry, "evil", 0}}));
    else if (content != "-")
        writeFile(archive, content);
    const QString target = OrvPaths::path(OrvPaths::Downloads) + QStringLiteral("/installed");
    writeFile(target + "/package.json", "{}");
    // A nested file, so that a partly removed target would show in the tree as well.
    writeFile(target + "/lib/code.js", "code");
    bool succeeded = true;
    QVERIFY(runUnzip(archive, target, &succeeded));
    QVERIFY(!succeeded);
    QCOMPARE(tree(target), (QStringList{"lib", "lib/code.js", "package.json"}));
    QCOMPARE(readAll(target + "/lib/code.js"), QByteArray("code"));
    QCOMPARE(tree(OrvPaths::path(OrvPaths::Temp)), QStringList{});
    // The swap gathers new content beside the target under names such as ".installed-new-XXXXXX".
    // The "-" in the filter finds such leftovers and skips the target itself.
    QCOMPARE(tree(OrvPaths::path(OrvPaths::Downloads)).filter(QStringLiteral("installed-")), QStringList{});
}

// unzip reads "?" in its archive argument as a pattern: "a?.zip" would also
// unpack a neighbouring "a1.zip" that was never checked.
void TestArchive::patternCharactersInArchiveName()
{
    QTemporaryDir folder;
    const QString checked = folder.filePath(QStringLiteral("a?.zip"));
    QVERIFY(makeZip(checked, {{QStringLiteral("checked.txt"), "checked", 0}}));
    // As a pattern, "a?.zip" also fits this neighbour, just as "a[b].zip" fits "ab.zip" below.
    // Their entries have names of their own, so a wrongly opened archive is seen in the target.
    QVERIFY(makeZip(folder.filePath(QStringLiteral("a1.zip")), {{QStringLiteral("unchecked.txt"), "x", 0}}));
    QVERIFY(makeZip(folder.filePath(QStringLiteral("a[b].zip")), {{QStringLiteral("bracket.txt"), "b", 0}}));
    QVERIFY(makeZip(folder.filePath(QStringLiteral("ab.zip")), {{QStringLiteral("unchecked-b.txt"), "x", 0}}));

    const QString target = OrvPaths::path(OrvPaths::Temp) + QStringLiteral("/pattern");
    QVERIFY(runUnzip(checked, target));
    QCOMPARE(tree(target), QStringList{"checked.txt"});
    // The tool merges over the same file, so the tree stays the same unless a neighbour was
    // unpacked too.
    QVERIFY(UnzipTool(checked, target).execute());
    QCOMPARE(tree(target), QStringList{"checked.txt"});
    // The thread replaces the folder, so checked.txt has to disappear.
    QVERIFY(runUnzip(folder.filePath(QStringLiteral("a[b].zip")), target));
    QCOMPARE(tree(target), QStringList{"bracket.txt"});
    QDir(target).removeRecursively();
}

void TestArchive::unzipToolMerges()
{
    const QString archive = m_outside.filePath(QStringLiteral("merge.zip"));
    QVERIFY(makeZip(archive, {{QStringLiteral("n.txt"), "new", 0}, {QStringLiteral("d/e.txt"), "e", 0}}));
    // This folder stays in Temp after the test. The tests that expect Temp to be empty must
    // therefore be declared earlier, as Qt Test runs the slots in that order.
    const QString target = OrvPaths::path(OrvPaths::Temp) + QStringLiteral("/merge");
    writeFile(target + "/kept.txt", "k");
    // One file the archive also holds and one it does not: the first is overwritten, the second
    // has to survive.
    writeFile(target + "/n.txt", "old");
    QVERIFY(UnzipTool(archive, target).execute());
    QCOMPARE(tree(target), (QStringList{"d", "d/e.txt", "kept.txt", "n.txt"}));
    QFile n(target + "/n.txt");
    QVERIFY(n.open(QIODevice::ReadOnly));
    QCOMPARE(n.readAll(), QByteArray("new"));
}

// A link that stands in the target where an entry goes is replaced, never
// written through.
void TestArchive::linksInTargetAreNotFollowed()
{
    const QString archive = m_outside.filePath(QStringLiteral("through-links.zip"));
    QVERIFY(makeZip(archive, {{QStringLiteral("n.txt"), "new", 0}, {QStringLiteral("d/e.txt"), "e", 0}}));
    const QString outsideFolder = m_outside.filePath(QStringLiteral("victim-folder"));
    const QString outsideFile = m_outside.filePath(QStringLiteral("victim.txt"));
    QVERIFY(QDir().mkpath(outsideFolder));
    writeFile(outsideFile, "victim");
    const QString target = OrvPaths::path(OrvPaths::Temp) + QStringLiteral("/links");
    QVERIFY(QDir().mkpath(target));
    // Each link stands where an entry belongs: "d" where the archive needs a folder, "n.txt" where
    // it has a file. Writing through them would put e.txt into the outside folder or overwrite
    // victim.txt.
    QVERIFY(QFile::link(outsideFolder, target + "/d"));
    QVERIFY(QFile::link(outsideFile, target + "/n.txt"));

    QVERIFY(UnzipTool(archive, target).execute());
    QCOMPARE(tree(outsideFolder), QStringList{});
    QCOMPARE(readAll(outsideFile), QByteArray("victim"));
    // The link gave way to a real folder; it was not merely left out.
    QVERIFY(!QFileInfo(target + "/d").isSymLink() && QFileInfo(target + "/d").isDir());
    QVERIFY(!QFileInfo(target + "/n.txt").isSymLink());
    QCOMPARE(readAll(target + "/d/e.txt"), QByteArray("e"));
    QCOMPARE(readAll(target + "/n.txt"), QByteArray("new"));

    // The thread replaces the folder and leaves what its links pointed to alone.
    QVERIFY(QFile::link(outsideFolder, target + "/old-link"));
    QVERIFY(runUnzip(archive, target));
    QCOMPARE(tree(target), (QStringList{"d", "d/e.txt", "n.txt"}));
    QVERIFY(QFileInfo(outsideFolder).isDir());
    QCOMPARE(readAll(outsideFile), QByteArray("victim"));
    QDir(target).removeRecursively();
}

// A relative archive name that starts with "-" is a file, never an option.
void TestArchive::zipToolPassesAbsolutePaths()
{
    const QString source = m_outside.filePath(QStringLiteral("dash-source"));
    writeFile(source + "/a.txt", "alpha");
    QProcess process;
    // The name is resolved against the source folder first, so zip receives a path that begins
    // with "/" and not with "-". execute() only starts the tool, hence the wait below.
    ZipTool(source, QStringLiteral("-T.zip")).execute(process);
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitCode(), 0);
    QStringList entries;
    QVERIFY(OrvArchive::inspect(source + "/-T.zip", &entries, nullptr));
    // The archive is created inside the folder it packs and must not list itself.
    QCOMPARE(entries, QStringList{"a.txt"});
}

// These tests need files, processes and threads but no GUI, so a core application is enough.
QTEST_GUILESS_MAIN(TestArchive)
#include "tst_archive.moc"
