// The one reader of files from outside paths: what it opens, what it
// refuses without waiting, and that it reads only the file it checked.
#include "OrvRegularFile.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <sys/stat.h>
#include <sys/types.h>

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
    void refusesAFileGrownPastTheBound();
    void readsTheProgramsOwnResources();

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

void TestOrvRegularFile::refusesAFileGrownPastTheBound()
{
    QVERIFY(m_dir.isValid());
    const QString path = m_dir.filePath(QStringLiteral("growing.json"));
    QVERIFY(writeFile(path, "0123"));
    OrvRegularFile file;
    QVERIFY(file.open(path, 8));
    QFile more(path);
    QVERIFY(more.open(QIODevice::Append));
    QCOMPARE(more.write("456789"), qint64(6));
    more.close();
    QByteArray bytes;
    QVERIFY(!file.readAll(bytes));
    QCOMPARE(file.refusal(), OrvRegularFile::Refusal::ReadFailed);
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

QTEST_GUILESS_MAIN(TestOrvRegularFile)
#include "tst_orvregularfile.moc"
