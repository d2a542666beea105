// The keychain credential store against the private Secret Service of
// scripts/test.sh: the asynchronous path, the bound of the blocking path,
// and answers that arrive after the bound.

#include "base/OrvCredentialStore.h"

#include <QtCore/QTimer>
#include <QtTest/QtTest>

#include "TestHome.h"

namespace {

using Result = OrvCredentialStore::Result;
const QString kService = QStringLiteral("com.orvane.corvalen.credentials.store-test");

// Records the answers of asynchronous reads.
struct ReadAnswer
{
    int calls = 0;
    Result result = Result::Failed;
    QString secret;
    QString error;

    OrvCredentialStore::ReadDone recorder()
    {
        return [this](Result r, const QString& s, const QString& e) {
            ++calls;
            result = r;
            secret = s;
            error = e;
        };
    }
};

} // namespace

class TestCredentialStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void asyncRoundTrip();
    void asyncAnswerDroppedWithItsContext();
    void blockingCallRunsNoEventLoop();
    void lateAnswerChangesNothing();
    void memoryStoreAnswersAsync();

private:
    OrvKeychainCredentialStore m_store{kService};
};

void TestCredentialStore::initTestCase()
{
    useTemporaryHome();
    const QByteArray ready = qgetenv("ORV_PRIVATE_SECRET_SERVICE");
    if (ready.isEmpty())
        QSKIP("runs only inside scripts/test.sh, against its private Secret Service");
    QCOMPARE(ready, QByteArray("1"));
    // A keyring daemon that has just started makes its default collection a
    // moment later.
    bool written = false;
    for (int i = 0; i < 100 && !written; ++i) {
        written = m_store.write("probe", "x") == Result::Ok;
        if (!written)
            QTest::qWait(50);
    }
    QVERIFY(written);
    QCOMPARE(m_store.remove("probe"), Result::Ok);
}

void TestCredentialStore::asyncRoundTrip()
{
    QObject context;
    int writes = 0;
    Result written = Result::Failed;
    m_store.writeAsync("round", "s3cret-Value", &context, [&](Result r, const QString&) {
        ++writes;
        written = r;
    });
    QCOMPARE(writes, 0); // never before the call returned
    QTRY_COMPARE_WITH_TIMEOUT(writes, 1, 10000);
    QCOMPARE(written, Result::Ok);

    ReadAnswer read;
    m_store.readAsync("round", &context, read.recorder());
    QTRY_COMPARE_WITH_TIMEOUT(read.calls, 1, 10000);
    QCOMPARE(read.result, Result::Ok);
    QCOMPARE(read.secret, QStringLiteral("s3cret-Value"));

    int removes = 0;
    m_store.removeAsync("round", &context, [&](Result r, const QString&) {
        ++removes;
        QCOMPARE(r, Result::Ok);
    });
    QTRY_COMPARE_WITH_TIMEOUT(removes, 1, 10000);
    // Removing what is gone is no error; reading it is NotFound.
    m_store.removeAsync("round", &context, [&](Result r, const QString&) {
        ++removes;
        QCOMPARE(r, Result::Ok);
    });
    QTRY_COMPARE_WITH_TIMEOUT(removes, 2, 10000);
    QString secret = QStringLiteral("untouched");
    QCOMPARE(m_store.read("round", secret), Result::NotFound);
    QCOMPARE(secret, QStringLiteral("untouched"));
    QTest::qWait(20);
    QCOMPARE(writes, 1);
    QCOMPARE(read.calls, 1);
}

void TestCredentialStore::asyncAnswerDroppedWithItsContext()
{
    int calls = 0;
    {
        QObject context;
        m_store.readAsync("gone", &context, [&](Result, const QString&, const QString&) { ++calls; });
    }
    // A later blocking call returns after the earlier job has answered: the
    // keychain runs its jobs one after the other.
    QString secret;
    QCOMPARE(m_store.read("gone", secret), Result::NotFound);
    QTest::qWait(50);
    QCOMPARE(calls, 0);
}

// A blocking call waits without an event loop: a timer that is due cannot
// run inside it, so no other work of the caller's thread runs in between.
void TestCredentialStore::blockingCallRunsNoEventLoop()
{
    bool fired = false;
    QTimer due;
    due.setSingleShot(true);
    connect(&due, &QTimer::timeout, this, [&fired] { fired = true; });
    due.start(0);
    QCOMPARE(m_store.write("nested", "v"), Result::Ok);
    QString back;
    QCOMPARE(m_store.read("nested", back), Result::Ok);
    QCOMPARE(back, QStringLiteral("v"));
    QCOMPARE(m_store.remove("nested"), Result::Ok);
    QVERIFY(!fired);
    QTRY_VERIFY(fired);
}

// With a bound of 0 ms every answer comes late. The caller gets Failed at
// once; the late answer then lands without touching what the caller holds
// (the earlier store wrote it into a variable of a function that had
// returned). Run under AddressSanitizer as well.
void TestCredentialStore::lateAnswerChangesNothing()
{
    QCOMPARE(m_store.write("late", "late-Secret"), Result::Ok);
    OrvKeychainCredentialStore impatient(kService, 0);

    QString secret = QStringLiteral("before");
    QString error;
    const Result result = impatient.read("late", secret, &error);
    QCOMPARE(result, Result::Failed);
    QVERIFY2(error.contains(QStringLiteral("in time")), qPrintable(error));
    QCOMPARE(secret, QStringLiteral("before"));

    ReadAnswer async;
    QObject context;
    impatient.readAsync("late", &context, async.recorder());
    QTRY_COMPARE_WITH_TIMEOUT(async.calls, 1, 10000);
    QCOMPARE(async.result, Result::Failed);
    QCOMPARE(async.secret, QString());

    // Writes and removals that time out report Failed as well.
    QCOMPARE(impatient.write("late-2", "x"), Result::Failed);
    QCOMPARE(impatient.remove("late-2"), Result::Failed);

    // Every late job has answered once a patient call is through.
    QString back;
    QCOMPARE(m_store.read("late", back), Result::Ok);
    QCOMPARE(back, QStringLiteral("late-Secret"));
    QTest::qWait(50);
    QCOMPARE(secret, QStringLiteral("before"));
    QCOMPARE(async.calls, 1);
    QCOMPARE(m_store.remove("late"), Result::Ok);
    QCOMPARE(m_store.remove("late-2"), Result::Ok);
}

void TestCredentialStore::memoryStoreAnswersAsync()
{
    OrvMemoryCredentialStore memory;
    QObject context;
    int calls = 0;
    memory.writeAsync("k", "v", &context, [&](Result r, const QString&) {
        ++calls;
        QCOMPARE(r, Result::Ok);
    });
    QCOMPARE(calls, 0);
    QTRY_COMPARE(calls, 1);
    memory.readAsync("k", &context, [&](Result r, const QString& s, const QString&) {
        ++calls;
        QCOMPARE(r, Result::Ok);
        QCOMPARE(s, QStringLiteral("v"));
    });
    QTRY_COMPARE(calls, 2);
}

QTEST_GUILESS_MAIN(TestCredentialStore)
#include "tst_credentialstore.moc"
