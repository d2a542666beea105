// The one reader of files from outside paths: what it opens, what it
// refuses without waiting, and that it reads only the file it checked.
#include "OrvRegularFile.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <sys/stat.h>
#include <sys/types.h>
#include <fcntl.h>
#include <unistd.h>

Q_DECLARE_METATYPE(OrvRegularFile::Refusal)

namespace {
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
} // namespace

class TestOrvRegularFile : public QObject
{
    Q_OBJECT

private slots:
    void readsOnlyARegularFile_data();
    void readsOnlyARegularFile();
    void readsTheFileItOpenedNotTheName();
    void readsAFileChangedSinceItWasOpened_data();
    void readsAFileChangedSinceItWasOpened();
    void readsTheProgramsOwnResources();
    void openedPathNamesWhatTheSystemOpens_data();
    void openedPathNamesWhatTheSystemOpens();

private:
    QTemporaryDir m_dir;
};

void TestOrvRegularFile::readsOnlyARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<OrvRegularFile::Refusal>("refusal");
    QTest::addColumn<QByteArray>("bytes");

    using R = OrvRegularFile::Refusal;
    const qint64 max = OrvRegularFile::kMaxBytes;
    QTest::newRow("regular") << "regular" << max << true << R::None << QByteArray("{\"a\": 1}\n");
    QTest::newRow("empty regular") << "empty" << max << true << R::None << QByteArray();
    QTest::newRow("link to a regular file") << "link" << max << true << R::None << QByteArray("{\"a\": 1}\n");
    QTest::newRow("exactly the bound") << "regular" << qint64(9) << true << R::None << QByteArray("{\"a\": 1}\n");
    QTest::newRow("over the bound") << "regular" << qint64(8) << false << R::TooLarge << QByteArray();
    QTest::newRow("fifo without a writer") << "fifo" << max << false << R::NotRegular << QByteArray();
    QTest::newRow("link to a fifo") << "fifo link" << max << false << R::NotRegular << QByteArray();
    QTest::newRow("link to /dev/zero") << "device link" << max << false << R::NotRegular << QByteArray();
    QTest::newRow("device") << "device" << max << false << R::NotRegular << QByteArray();
    QTest::newRow("folder") << "folder" << max << false << R::NotRegular << QByteArray();
    QTest::newRow("missing") << "missing" << max << false << R::Missing << QByteArray();
    QTest::newRow("dangling link") << "dangling" << max << false << R::Missing << QByteArray();
    QTest::newRow("empty name") << "empty name" << max << false << R::Missing << QByteArray();
}

void TestOrvRegularFile::readsOnlyARegularFile()
{
    QFETCH(QString, kind);
    QFETCH(qint64, maxBytes);
    QFETCH(bool, ok);
    QFETCH(OrvRegularFile::Refusal, refusal);
    QFETCH(QByteArray, bytes);

    QVERIFY(m_dir.isValid());
    const QString dir = m_dir.path() + QLatin1Char('/') + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char('/'), QLatin1Char('_'));
    QVERIFY(QDir().mkpath(dir));
    const QString target = dir + QStringLiteral("/target");
    const QString path = dir + QStringLiteral("/file.json");
    QString name = path;
    if (kind == QLatin1String("regular")) {
        QVERIFY(writeFile(path, bytes.isEmpty() ? QByteArray("{\"a\": 1}\n") : bytes));
    } else if (kind == QLatin1String("empty")) {
        QVERIFY(writeFile(path, QByteArray()));
    } else if (kind == QLatin1String("link")) {
        QVERIFY(writeFile(target, bytes));
        QVERIFY(QFile::link(target, path));
    } else if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("fifo link")) {
        QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
        QVERIFY(QFile::link(target, path));
    } else if (kind == QLatin1String("device link")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else if (kind == QLatin1String("device")) {
        name = QStringLiteral("/dev/zero");
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == QLatin1String("dangling")) {
        QVERIFY(QFile::link(target, path));
    } else if (kind == QLatin1String("empty name")) {
        name.clear();
    }

    // Both ways in: the whole file at once, and opened then copied.
    OrvRegularFile::Refusal why = OrvRegularFile::Refusal::None;
    bool read = !ok;
    const QByteArray got = OrvRegularFile::readAll(name, &read, maxBytes, &why);
    QCOMPARE(read, ok);
    QCOMPARE(why, refusal);
    QCOMPARE(got, bytes);

    OrvRegularFile file;
    QCOMPARE(file.open(name, maxBytes), ok);
    QCOMPARE(file.refusal(), refusal);
    QCOMPARE(file.isOpen(), ok);
    if (ok) {
        QBuffer copy;
        QVERIFY(copy.open(QIODevice::WriteOnly));
        QVERIFY(file.copyTo(copy));
        QCOMPARE(copy.data(), bytes);
    }

    // A reader that opens the name itself gets it only for a regular file
    // or where nothing stands yet.
    QCOMPARE(OrvRegularFile::pathForSettings(name, maxBytes),
             ok || refusal == OrvRegularFile::Refusal::Missing ? name : QString());

    // A copy to a new file: made only of a regular file, never over one
    // that is there.
    const QString copy = dir + QStringLiteral("/copy");
    QCOMPARE(OrvRegularFile::copy(name, copy, maxBytes), ok);
    QCOMPARE(QFileInfo::exists(copy), ok);
    if (ok) {
        QFile copied(copy);
        QVERIFY(copied.open(QIODevice::ReadOnly));
        QCOMPARE(copied.readAll(), bytes);
        QVERIFY(!OrvRegularFile::copy(name, copy, maxBytes));
    }
}

void TestOrvRegularFile::readsTheFileItOpenedNotTheName()
{
    // Once opened, the name may be given to a fifo: the file checked is
    // read, and nothing waits.
    QVERIFY(m_dir.isValid());
    const QString path = m_dir.filePath(QStringLiteral("swapped.json"));
    QVERIFY(writeFile(path, "checked"));
    OrvRegularFile file;
    QVERIFY(file.open(path));
    QVERIFY(QFile::remove(path));
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    QByteArray bytes;
    QVERIFY(file.readAll(bytes));
    QCOMPARE(bytes, QByteArray("checked"));
}

// What fstat said at the open may be wrong by the time of the read: a file
// that shrank or grew is read as it is then, bounded as at the open, both
// whole and copied. A file that kept its size is held in memory of its size,
// not of a read's piece.
void TestOrvRegularFile::readsAFileChangedSinceItWasOpened_data()
{
    QTest::addColumn<qint64>("openedSize");
    QTest::addColumn<qint64>("readSize"); // the size when it is read
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<bool>("ok");

    const qint64 mib = 1024 * 1024;
    QTest::newRow("unchanged") << 300 * 1024LL << 300 * 1024LL << 4 * mib << true;
    QTest::newRow("unchanged, over a piece") << 3 * mib + 7 << 3 * mib + 7 << 4 * mib << true;
    QTest::newRow("emptied") << 100LL << 0LL << 4 * mib << true;
    QTest::newRow("shrunk") << 100LL << 40LL << 4 * mib << true;
    QTest::newRow("grown by a byte") << 100LL << 101LL << 4 * mib << true;
    QTest::newRow("grown from empty") << 0LL << 70 * 1024LL << 4 * mib << true;
    QTest::newRow("grown past several pieces") << 100LL << 3 * mib + 100 << 4 * mib << true;
    QTest::newRow("grown to the bound") << 4LL << 8LL << 8LL << true;
    QTest::newRow("grown past the bound") << 4LL << 10LL << 8LL << false;
    QTest::newRow("grown far past the bound") << 100LL << 3 * mib << 2 * mib << false;
}

void TestOrvRegularFile::readsAFileChangedSinceItWasOpened()
{
    QFETCH(qint64, openedSize);
    QFETCH(qint64, readSize);
    QFETCH(qint64, maxBytes);
    QFETCH(bool, ok);

    QVERIFY(m_dir.isValid());
    const QString path = m_dir.filePath(QStringLiteral("changing-%1.json").arg(QTest::currentDataTag()));
    QByteArray content(qsizetype(std::max(openedSize, readSize)), Qt::Uninitialized);
    for (qsizetype i = 0; i < content.size(); ++i)
        content[i] = char('a' + (i * 7 + i / 4093) % 26);
    const QByteArray expected = ok ? content.left(qsizetype(readSize)) : QByteArray();
    const auto change = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadWrite) && file.resize(readSize) && file.seek(0)
               && file.write(content.left(qsizetype(readSize))) == readSize;
    };

    // Read whole, after a first read of its head as a picture's reader does.
    QVERIFY(writeFile(path, content.left(qsizetype(openedSize))));
    OrvRegularFile whole;
    QVERIFY(whole.open(path, maxBytes));
    QCOMPARE(whole.size(), openedSize);
    QVERIFY(change());
    QByteArray bytes;
    QVERIFY(whole.read(bytes, 2));
    QCOMPARE(whole.readAll(bytes), ok);
    QCOMPARE(whole.refusal(), ok ? OrvRegularFile::Refusal::None : OrvRegularFile::Refusal::ReadFailed);
    if (ok) {
        QCOMPARE(bytes.size(), expected.size());
        QVERIFY(bytes == expected);
        if (readSize <= openedSize)
            QVERIFY2(bytes.capacity() <= openedSize + 16,
                     qPrintable(QStringLiteral("%1 bytes held for a file of %2").arg(bytes.capacity()).arg(openedSize)));
    }

    // Copied.
    QVERIFY(writeFile(path, content.left(qsizetype(openedSize))));
    OrvRegularFile copied;
    QVERIFY(copied.open(path, maxBytes));
    QVERIFY(change());
    QBuffer copy;
    QVERIFY(copy.open(QIODevice::WriteOnly));
    QCOMPARE(copied.copyTo(copy), ok);
    if (ok) {
        QCOMPARE(copy.data().size(), expected.size());
        QVERIFY(copy.data() == expected);
    } else {
        QCOMPARE(copied.refusal(), OrvRegularFile::Refusal::ReadFailed);
        QVERIFY(copy.data().size() <= maxBytes);
    }

    // The static read of an unchanged file holds no more than it.
    if (readSize == openedSize) {
        bool read = false;
        const QByteArray again = OrvRegularFile::readAll(path, &read, maxBytes);
        QCOMPARE(read, ok);
        QVERIFY2(again.capacity() <= readSize + 16,
                 qPrintable(QStringLiteral("%1 bytes held for a file of %2").arg(again.capacity()).arg(readSize)));
    }
}

// The program's own resources (a page script, a bundled manifest) are read
// and copied as they are; one over the bound is not.
void TestOrvRegularFile::readsTheProgramsOwnResources()
{
    QVERIFY(m_dir.isValid());
    const QString resource = QStringLiteral(":/fixtures/script.js");
    QFile expected(resource);
    QVERIFY(expected.open(QIODevice::ReadOnly));
    const QByteArray bytes = expected.readAll();
    QVERIFY(!bytes.isEmpty());
    bool ok = false;
    QCOMPARE(OrvRegularFile::readAll(resource, &ok), bytes);
    QVERIFY(ok);
    OrvRegularFile::Refusal refusal = OrvRegularFile::Refusal::None;
    QVERIFY(OrvRegularFile::readAll(resource, &ok, bytes.size() - 1, &refusal).isEmpty());
    QVERIFY(!ok);
    QCOMPARE(refusal, OrvRegularFile::Refusal::TooLarge);
    QVERIFY(OrvRegularFile::readAll(QStringLiteral(":/fixtures/none.js"), &ok).isEmpty());
    QVERIFY(!ok);
    const QString copied = m_dir.filePath(QStringLiteral("script-copy.js"));
    QVERIFY(OrvRegularFile::copy(resource, copied));
    QCOMPARE(OrvRegularFile::readAll(copied), bytes);
    QVERIFY(!OrvRegularFile::copy(resource, copied)); // never over a file that is there
    QCOMPARE(OrvRegularFile::pathForSettings(resource), resource);
}

void TestOrvRegularFile::openedPathNamesWhatTheSystemOpens_data()
{
    // A name under the case's folder ("@" it; a relative one is taken from
    // it), and what openedPath() spells (empty: the name itself, cleaned).
    // The folder holds real/inner, real/plain, "link" (to real/inner),
    // and real/inner/deeper (to real/plain).
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("opened");
    QTest::newRow("plain") << "@/real/plain/f" << "";
    // Names that only start like "." or "..": plain names, the name as given.
    QTest::newRow("names starting with dots") << "@/real/.plain/..f/.f/..." << "";
    // A resource's name is absolute: never taken from the current folder.
    QTest::newRow("a resource") << ":/real/r" << "";
    QTest::newRow("// . and a trailing /") << "@//real/./plain/" << "@/real/plain";
    QTest::newRow("a trailing .") << "@/real/plain/." << "@/real/plain";
    QTest::newRow(".. after a plain folder") << "@/real/plain/../inner/f" << "@/real/inner/f";
    QTest::newRow(".. after a link") << "@/link/../f" << "@/real/f";
    QTest::newRow(".. after a link, alone") << "@/link/.." << "@/real";
    QTest::newRow(".. after a link, with // . and a trailing /") << "@//link/./../" << "@/real";
    QTest::newRow(".. after a link inside a link") << "@/link/deeper/../../f" << "@/f";
    QTest::newRow(".. twice after a link") << "@/link/../../f" << "@/f";
    QTest::newRow("relative, .. after a link") << "link/../plain/f" << "@/real/plain/f";
    QTest::newRow("the last name a link stays one") << "@/link/../inner/deeper" << "@/real/inner/deeper";
    QTest::newRow("a link without .. is not followed") << "@/link/f" << "@/link/f";
}

void TestOrvRegularFile::openedPathNamesWhatTheSystemOpens()
{
    QFETCH(QString, given);
    QFETCH(QString, opened);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString root = QFileInfo(dir.path()).canonicalFilePath();
    QVERIFY(QDir().mkpath(root + QStringLiteral("/real/inner")) && QDir().mkpath(root + QStringLiteral("/real/plain")));
    QVERIFY(QFile::link(root + QStringLiteral("/real/inner"), root + QStringLiteral("/link")));
    QVERIFY(QFile::link(root + QStringLiteral("/real/plain"), root + QStringLiteral("/real/inner/deeper")));
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(root));
    const auto back = qScopeGuard([&] { QDir::setCurrent(previous); });
    given.replace(QLatin1Char('@'), root);
    opened = opened.isEmpty() ? QDir::cleanPath(given) : opened.replace(QLatin1Char('@'), root);
    QCOMPARE(OrvRegularFile::openedPath(given), opened);
    // The system's own open of the name as given makes the file that the
    // opened name (and a Qt reader, which cleans names by their letters) finds.
    if (given.endsWith(QLatin1String("/f"))) {
        const int fd = ::open(QFile::encodeName(given).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        QVERIFY(fd >= 0);
        ::close(fd);
        struct stat made;
        QCOMPARE(::stat(QFile::encodeName(given).constData(), &made), 0);
        QVERIFY(QFileInfo(opened).isFile());
        QCOMPARE(QFileInfo(opened).fileName(), QStringLiteral("f"));
        struct stat found;
        QCOMPARE(::stat(QFile::encodeName(opened).constData(), &found), 0);
        QCOMPARE(found.st_ino, made.st_ino);
        QVERIFY(OrvRegularFile::readAll(opened).isEmpty());
    }
    QVERIFY(OrvRegularFile::openedPath(QString()).isEmpty());
}

QTEST_GUILESS_MAIN(TestOrvRegularFile)
#include "tst_orvregularfile.moc"
