// The store writer's whole-file write: a file that already holds the content
// is left as it is (the same file, never replaced); any other is replaced by
// one holding exactly the content. A job handed on while a WakeAfter lives
// runs once it ends, or once its thread waits for the writer.

#include "OrvStoreWriter.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <sys/stat.h>

#include <atomic>

class TestOrvStoreWriter : public QObject
{
    Q_OBJECT

private slots:
    void writeWhole_data();
    void writeWhole();
    void jobHandedOnUnderWakeAfterRuns_data();
    void jobHandedOnUnderWakeAfterRuns();
};

namespace {

// The file's identity (a replaced file is another one), 0 when none is there.
ino_t identity(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

void TestOrvStoreWriter::writeWhole_data()
{
    QTest::addColumn<bool>("there");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("the same bytes") << true << QByteArray("{\"a\":1}") << QByteArray("{\"a\":1}") << false;
    QTest::newRow("empty, still empty") << true << QByteArray() << QByteArray() << false;
    QTest::newRow("a beginning of the content") << true << QByteArray("{\"a\"") << QByteArray("{\"a\":1}") << true;
    QTest::newRow("the content and more") << true << QByteArray("{\"a\":1}\n") << QByteArray("{\"a\":1}") << true;
    QTest::newRow("other bytes of its size") << true << QByteArray("{\"a\":2}") << QByteArray("{\"a\":1}") << true;
    QTest::newRow("emptied") << true << QByteArray("x") << QByteArray() << true;
    QTest::newRow("no file") << false << QByteArray() << QByteArray("{}") << true;
}

void TestOrvStoreWriter::writeWhole()
{
    QFETCH(bool, there);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, content);
    QFETCH(bool, replaced);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("store.json"));
    if (there) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(before), before.size());
    }
    const ino_t was = identity(path);

    QString error;
    QVERIFY2(OrvStoreWriter::writeWhole(path, content, &error), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), content);
    QCOMPARE(identity(path) != was, replaced);
}

void TestOrvStoreWriter::jobHandedOnUnderWakeAfterRuns_data()
{
    QTest::addColumn<bool>("waitInside");
    QTest::newRow("after the WakeAfter ends") << false;
    QTest::newRow("waited for while it lives") << true;
}

void TestOrvStoreWriter::jobHandedOnUnderWakeAfterRuns()
{
    QFETCH(bool, waitInside);
    // The writer's thread runs and waits for work (it ends only after
    // seconds without any): a job handed on needs it woken.
    OrvStoreWriter::run([] { return true; });
    QVERIFY(OrvStoreWriter::waitForWrites(10000));
    std::atomic<bool> ran{false};
    {
        const OrvStoreWriter::WakeAfter wake;
        OrvStoreWriter::run([&ran] {
            ran = true;
            return true;
        });
        // Left unwoken, the writer would sleep on until its idle end.
        if (waitInside)
            QVERIFY(OrvStoreWriter::waitForWrites(1000));
    }
    QVERIFY(OrvStoreWriter::waitForWrites(1000));
    QVERIFY(ran);
}

QTEST_GUILESS_MAIN(TestOrvStoreWriter)
#include "tst_orvstorewriter.moc"
