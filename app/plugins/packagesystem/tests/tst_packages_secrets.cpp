// Package settings in the keychain, against the private Secret Service that
// scripts/test.sh starts: where each package's entry lives, what it holds,
// and what loads of missing or foreign entries give.

#include "PackageLogCapture.h"

#include "base/OrvCredentialStore.h"
#include "plugins/packagesystem/PackageSecretDataManager.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QUuid>
#include <QtTest/QTest>

#include "TestHome.h"

namespace {

using Result = OrvCredentialStore::Result;

// Stores package settings through the manager and reads the same entries straight from the
// credential store, so that naming, format and loading can be checked apart from one another.
// initTestCase must first prove that the keychain takes writes, and only then does log capture
// start. The captured lines are one list shared by the whole program, emptied before each test, so
// a count of critical lines belongs to that test alone. Tests take fresh UUIDs, so an entry that
// one of them leaves behind does not meet another.
QStringList& g_log = PackageLogCapture::lines();

int criticalLines()
{
    int count = 0;
    for (const QString& line : std::as_const(g_log))
        count += line.startsWith(QLatin1String("critical [PackageSecretDataManager]")) ? 1 : 0;
    return count;
}

QString freshUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The raw entry of a package, read past the manager.
Result rawEntry(const QString& uuid, QString& text)
{
    // Service and key both come from the manager's own functions, so a read through here cannot
    // notice a wrong name. entryOfAPackage compares the names with literals for that.
    OrvKeychainCredentialStore store(PackageSecretDataManager::getServiceName(uuid));
    return store.read(PackageSecretDataManager::getKeyName(uuid), text);
}

} // namespace

class TestPackagesSecrets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void entryOfAPackage();
    void loadWithoutEntry();
    void emptyObject();
    void secondStoreWins();
    void packagesApart();
    void foreignEntries_data();
    void foreignEntries();
    void removeDeletes();

private:
    PackageSecretDataManager m_manager;
    bool m_capturing = false;
};

void TestPackagesSecrets::initTestCase()
{
    useTemporaryHome();
    const QByteArray ready = qgetenv("ORV_PRIVATE_SECRET_SERVICE");
    if (ready.isEmpty())
        QSKIP("runs only inside scripts/test.sh, against its private Secret Service");
    QCOMPARE(ready, QByteArray("1"));
    // A keyring daemon that has just started makes its default collection a
    // moment later.
    OrvKeychainCredentialStore probe(PackageSecretDataManager::getServiceName(QStringLiteral("probe")));
    bool written = false;
    // At most 100 tries with 50 ms between them, about five seconds plus the time of the writes.
    // The loop ends at the first write that succeeds.
    for (int i = 0; i < 100 && !written; ++i) {
        written = probe.write(QStringLiteral("probe"), QStringLiteral("x")) == Result::Ok;
        if (!written)
            QTest::qWait(50);
    }
    QVERIFY(written);
    QCOMPARE(probe.remove(QStringLiteral("probe")), Result::Ok);
    // Capture starts after the probe, so nothing the probe logs is recorded. A skip or a failed
    // check above leaves m_capturing false.
    PackageLogCapture::start();
    m_capturing = true;
}

void TestPackagesSecrets::cleanupTestCase()
{
    // Qt Test calls this even when initTestCase skipped or failed, and then there is no capture to
    // stop.
    if (m_capturing)
        PackageLogCapture::stop();
}

void TestPackagesSecrets::init()
{
    g_log.clear();
}

void TestPackagesSecrets::entryOfAPackage()
{
    const QString uuid = freshUuid();
    QCOMPARE(PackageSecretDataManager::getServiceName(uuid), QStringLiteral("com.orvane.corvalen.") + uuid);
    QCOMPARE(PackageSecretDataManager::getKeyName(uuid), QStringLiteral("com.orvane.corvalen/") + uuid);

    // The marker is both a stored value and the text searched for in the log below, so a line that
    // quotes the settings is caught.
    const QString marker = QStringLiteral("MARKER-b41d");
    const QJsonObject settings{{QStringLiteral("token"), marker},
                               {QStringLiteral("list"), QJsonArray{1, QStringLiteral("two  spaces")}}};
    m_manager.storeData(uuid, settings);
    QString text;
    QCOMPARE(rawEntry(uuid, text), Result::Ok);
    // The entry is {"list":[1,"two  spaces"],"token":"MARKER-b41d"}: QJsonObject sorts its keys,
    // and the compact form drops space between tokens but keeps both spaces inside the string.
    QCOMPARE(text, QString::fromUtf8(QJsonDocument(settings).toJson(QJsonDocument::Compact)));
    QVERIFY(!text.contains(QLatin1Char('\n')));
    QCOMPARE(m_manager.loadData(uuid), settings);
    QVERIFY(g_log.contains(QStringLiteral("debug Data write DONE")));
    // The write line above must match as a whole, while filter() looks for a part, so this line
    // may go on after the UUID.
    QVERIFY(!g_log.filter(QStringLiteral("debug Data read DONE \"%1\"").arg(uuid)).isEmpty());
    QCOMPARE(criticalLines(), 0);
    for (const QString& line : std::as_const(g_log))
        QVERIFY2(!line.contains(marker), qPrintable(line));

    // Neither the key under another service nor another key finds it.
    OrvKeychainCredentialStore shared(QString::fromLatin1(OrvCredentialStore::kService));
    QCOMPARE(shared.read(PackageSecretDataManager::getKeyName(uuid), text), Result::NotFound);
    OrvKeychainCredentialStore own(PackageSecretDataManager::getServiceName(uuid));
    // The bare UUID lacks the "com.orvane.corvalen/" prefix of the real key, so the right service
    // alone is not enough.
    QCOMPARE(own.read(uuid, text), Result::NotFound);
}

void TestPackagesSecrets::loadWithoutEntry()
{
    QCOMPARE(m_manager.loadData(freshUuid()), QJsonObject());
    // A missing entry and a stored empty object both load as an empty object. Only this critical
    // line tells them apart; emptyObject expects none.
    QCOMPARE(criticalLines(), 1);
}

void TestPackagesSecrets::emptyObject()
{
    const QString uuid = freshUuid();
    m_manager.storeData(uuid, QJsonObject());
    QString text;
    QCOMPARE(rawEntry(uuid, text), Result::Ok);
    QCOMPARE(text, QStringLiteral("{}"));
    QCOMPARE(m_manager.loadData(uuid), QJsonObject());
    QCOMPARE(criticalLines(), 0);
}

void TestPackagesSecrets::secondStoreWins()
{
    const QString uuid = freshUuid();
    m_manager.storeData(uuid, QJsonObject{{QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}});
    m_manager.storeData(uuid, QJsonObject{{QStringLiteral("c"), 3}});
    // A store replaces the entry as a whole: merging would leave a, b and c. The outer parentheses
    // are needed because the preprocessor would split the macro argument at the comma inside the
    // braces.
    QCOMPARE(m_manager.loadData(uuid), (QJsonObject{{QStringLiteral("c"), 3}}));
}

void TestPackagesSecrets::packagesApart()
{
    const QString first = freshUuid();
    const QString second = freshUuid();
    m_manager.storeData(first, QJsonObject{{QStringLiteral("who"), QStringLiteral("first")}});
    m_manager.storeData(second, QJsonObject{{QStringLiteral("who"), QStringLiteral("second")}});
    // Both entries are written before either is read, so a shared entry would give "second" here.
    QCOMPARE(m_manager.loadData(first).value(QStringLiteral("who")).toString(), QStringLiteral("first"));
    QCOMPARE(m_manager.loadData(second).value(QStringLiteral("who")).toString(), QStringLiteral("second"));
    // The identifier is used verbatim: another case is another entry.
    QCOMPARE(m_manager.loadData(first.toUpper()), QJsonObject());
}

void TestPackagesSecrets::foreignEntries_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("critical");
    // An array is valid JSON but no object, so it loads as empty without a critical line. The cut
    // object in the last row does not parse and logs one.
    QTest::newRow("an array") << QStringLiteral("[1,2]") << 0;
    QTest::newRow("a number") << QStringLiteral("7") << 1; // no document at the top level
    QTest::newRow("not json") << QStringLiteral("{\"a\":") << 1;
}

void TestPackagesSecrets::foreignEntries()
{
    QFETCH(QString, text);
    QFETCH(int, critical);
    // Written by another program straight into the package's entry.
    const QString uuid = freshUuid();
    OrvKeychainCredentialStore store(PackageSecretDataManager::getServiceName(uuid));
    QCOMPARE(store.write(PackageSecretDataManager::getKeyName(uuid), text), Result::Ok);
    QCOMPARE(m_manager.loadData(uuid), QJsonObject());
    QCOMPARE(criticalLines(), critical);
}

void TestPackagesSecrets::removeDeletes()
{
    const QString uuid = freshUuid();
    m_manager.storeData(uuid, QJsonObject{{QStringLiteral("a"), 1}});
    m_manager.removeData(uuid);
    QVERIFY(g_log.contains(QStringLiteral("debug Data delete DONE")));
    QString text;
    // NotFound, not Ok with an empty text: the entry itself must be gone.
    QCOMPARE(rawEntry(uuid, text), Result::NotFound);
    QCOMPARE(m_manager.loadData(uuid), QJsonObject());
    // Removing again is harmless.
    m_manager.removeData(uuid);
}

QTEST_GUILESS_MAIN(TestPackagesSecrets)
#include "tst_packages_secrets.moc"
