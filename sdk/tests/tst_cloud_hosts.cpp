// The table of service hosts: its rows, the refusal of plain addresses where
// a secure one is wanted, and the hosts a plug-in library takes from init.

#include "CloudHostTable.h"
#include "CloudServiceUrlManager.h"
#include "IBuiltInPackageLibrary.h"

#include <QtCore/QSet>
#include <QtTest/QtTest>

namespace {

// The smallest library that can be created: it maps nothing and makes no widgets, which is enough
// to run init on it.
class Library : public IBuiltInPackageLibrary
{
public:
    Library() : IBuiltInPackageLibrary(QStringLiteral("Hosts")) {}
    QMap<QString, QString> mapping() override { return {}; }
    KXPlugin* makeWidget(const QString&, int) override { return nullptr; }
};

// A row of a plug-in's own whose service is reached over https.
const CloudHostRow kSecureRow{"exampleUrl", &CloudServiceSettings::supportUrl, "https://service.example", "exampleUrl"};
// Points at the same settings field as kSecureRow, but its own address is http. That difference
// lets secureRows offer one value to both rows and expect different answers.
const CloudHostRow kPlainRow{"plainUrl", &CloudServiceSettings::supportUrl, "http://service.example", "plainUrl"};

} // namespace

class TestCloudHosts : public QObject
{
    Q_OBJECT
private slots:
    // The settings are shared by the whole process and initTakesTheRows changes them through the
    // library, so the defaults are put back after each test function.
    void cleanup() { CloudServiceUrlManager::setSettings(CloudServiceSettings()); }
    void rowsFollowTheSettingsDefaults();
    void secureRows_data();
    void secureRows();
    void engineRowTakesOnlyThisComputer_data();
    void engineRowTakesOnlyThisComputer();
    void initTakesTheRows();
};

void TestCloudHosts::rowsFollowTheSettingsDefaults()
{
    const CloudServiceSettings defaults;
    QSet<QString> keys, names;
    for (const CloudHostRow& row : CloudHostTable::rows()) {
        // The default is written down twice, in the settings structure and in the table. Changing
        // one without the other fails here.
        QCOMPARE(defaults.*row.member, QString::fromLatin1(row.absent));
        keys.insert(QLatin1String(row.key));
        names.insert(QLatin1String(row.initName));
        // Compares addresses, so find has to return the row of the table itself. Of two rows with
        // the same key, at least one would fail.
        QCOMPARE(CloudHostTable::find(QLatin1String(row.key)), &row);
    }
    // A set drops duplicates, so equal sizes prove that keys and init names are unique. Two rows
    // sharing a key would leave the set one short.
    QCOMPARE(keys.size(), int(CloudHostTable::rows().size()));
    QCOMPARE(names.size(), int(CloudHostTable::rows().size()));
    // The landed entries keep their names.
    const QJsonObject init = CloudHostTable::toInitObject(defaults);
    QCOMPARE(init.value("official").toString(), defaults.officialUrl);
    QCOMPARE(init.value("test").toString(), defaults.testUrl);
    QCOMPARE(init.value("dev").toString(), defaults.devUrl);
    QCOMPARE(init.value("webSite").toString(), defaults.webSiteUrl);
    QCOMPARE(init.value("optivoEngineUrl").toString(), QStringLiteral("ws://127.0.0.1:42667"));
    // The client's id and secret stay out of the object that is handed to libraries.
    QVERIFY(!init.contains("clientSecret") && !init.contains("clientId"));
    QVERIFY(!CloudHostTable::find("nothing"));
}

void TestCloudHosts::secureRows_data()
{
    // The columns are the address offered, whether it goes to kSecureRow or kPlainRow, and whether
    // it must be accepted.
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("secureRow");
    QTest::addColumn<bool>("taken");
    QTest::newRow("plain remote") << "http://example.com" << true << false;
    QTest::newRow("plain remote, capitals") << "HTTP://Example.com/a" << true << false;
    QTest::newRow("plain websocket") << "ws://example.com:9" << true << false;
    // The text begins like a loopback address, but the host is a name below example.com. Comparing
    // only the beginning would accept it.
    QTest::newRow("loopback look-alike") << "http://127.0.0.1.example.com" << true << false;
    QTest::newRow("no scheme") << "example.com" << true << false;
    QTest::newRow("loopback") << "http://127.0.0.1:4711" << true << true;
    QTest::newRow("loopback 127/8") << "http://127.1.2.3:80" << true << true;
    QTest::newRow("localhost") << "ws://localhost:42667" << true << true;
    QTest::newRow("ipv6 loopback") << "http://[::1]:8080" << true << true;
    QTest::newRow("secure") << "https://example.com" << true << true;
    QTest::newRow("secure websocket") << "wss://example.com" << true << true;
    // The same value as in the first row, accepted here because the row it goes to is a plain one.
    QTest::newRow("plain row") << "http://example.com" << false << true;
}

void TestCloudHosts::secureRows()
{
    QFETCH(QString, value);
    QFETCH(bool, secureRow);
    QFETCH(bool, taken);
    // The expected warning has to be announced before the call that prints it. QtTest also fails
    // the test when an announced message does not come, so this checks the warning as well as the
    // refusal.
    if (!taken)
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(QStringLiteral("[CloudHosts] refused a plain address for exampleUrl : ") + value));
    QCOMPARE(CloudHostTable::accepts(secureRow ? kSecureRow : kPlainRow, value), taken);
}

void TestCloudHosts::engineRowTakesOnlyThisComputer_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("taken");
    QTest::newRow("loopback") << "ws://127.0.0.1:5001" << true;
    QTest::newRow("loopback 127/8") << "ws://127.0.0.2:42667" << true;
    QTest::newRow("localhost") << "ws://localhost:42667" << true;
    QTest::newRow("ipv6 loopback") << "ws://[::1]:42667" << true;
    QTest::newRow("remote") << "ws://camera.example.com:42667" << false;
    // Encryption does not help here: this row is judged by the host, so wss to another computer is
    // refused like ws.
    QTest::newRow("remote, secure") << "wss://camera.example.com" << false;
    // An address in the local network is still another computer.
    QTest::newRow("lan address") << "ws://192.168.1.20:42667" << false;
    QTest::newRow("loopback look-alike") << "ws://127.0.0.1.example.com:42667" << false;
    QTest::newRow("no host") << "42667" << false;
}

void TestCloudHosts::engineRowTakesOnlyThisComputer()
{
    QFETCH(QString, value);
    QFETCH(bool, taken);
    const CloudHostRow* row = CloudHostTable::find("optivoEngineUrl");
    // QVERIFY leaves the function on failure, so the row is not dereferenced below when find
    // returns null.
    QVERIFY(row);
    if (!taken)
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(QStringLiteral("[CloudHosts] refused an address off this computer for optivoEngineUrl : ")
                                        + value));
    QCOMPARE(CloudHostTable::accepts(*row, value), taken);
    // Through the init object too: a refused address leaves the default.
    CloudServiceSettings given;
    given.optivoEngineUrl = value;
    // One ignoreMessage covers one message. The direct call to accepts used up the first, and the
    // round trip through the init object warns again.
    if (!taken)
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(QStringLiteral("[CloudHosts] refused an address off this computer for optivoEngineUrl : ")
                                        + value));
    CloudServiceSettings settings;
    CloudHostTable::takeInitObject(CloudHostTable::toInitObject(given), settings);
    QCOMPARE(settings.optivoEngineUrl, taken ? value : CloudServiceSettings().optivoEngineUrl);
}

void TestCloudHosts::initTakesTheRows()
{
    // Every value set here is different, the addresses by their ports 5000 to 5006, so an entry
    // that lands in the wrong field shows up in the comparisons.
    CloudServiceSettings given;
    given.officialUrl = QStringLiteral("http://127.0.0.1:5000");
    given.optivoEngineUrl = QStringLiteral("ws://127.0.0.1:5001");
    given.twitchHelixUrl = QStringLiteral("https://127.0.0.1:5002");
    given.twitchChatUrl = QStringLiteral("ws://127.0.0.1:5003");
    // Host names, host lists and the client id have no scheme, and the loop below expects them to
    // arrive unchanged.
    given.twitchChatServer = QStringLiteral("chat.example");
    given.twitchChatPageHosts = QStringLiteral("a.example b.example");
    given.twitchClipHosts = QStringLiteral("c.example");
    given.twitchClientId = QStringLiteral("client-77");
    given.youtubePageHosts = QStringLiteral("d.example e.example");
    given.spotifyAccountsUrl = QStringLiteral("http://127.0.0.1:5004");
    given.spotifyApiUrl = QStringLiteral("http://localhost:5005");
    given.probeSiteUrl = QStringLiteral("https://127.0.0.1:5006");
    QJsonObject hosts = CloudHostTable::toInitObject(given);
    // A refused entry and an empty one leave the library's value as it was.
    hosts.insert("test", "http://example.com");
    hosts.insert("dev", "");
    // The warning names the row by its key, testUrl, while the init object calls the same entry
    // "test".
    QTest::ignoreMessage(QtWarningMsg, "[CloudHosts] refused a plain address for testUrl : http://example.com");
    Library library;
    QVERIFY(library.init(QJsonObject{{"port", 1}, {"cloudHosts", hosts}}));
    // Read back from the process-wide manager and not from the library, since that is where init
    // leaves the hosts.
    const CloudServiceSettings taken = CloudServiceUrlManager::settings();
    QCOMPARE(taken.officialUrl, given.officialUrl);
    QCOMPARE(taken.optivoEngineUrl, given.optivoEngineUrl);
    for (const QString& key : {"twitchHelixUrl", "twitchChatUrl", "twitchChatServer", "twitchChatPageHosts",
                               "twitchClipHosts", "twitchClientId", "youtubePageHosts", "spotifyAccountsUrl", "spotifyApiUrl",
                               "probeSiteUrl"}) {
        const CloudHostRow* row = CloudHostTable::find(key);
        QVERIFY(row);
        // The member pointer of the row picks the field, so one comparison serves all the keys in
        // the list.
        QCOMPARE(taken.*row->member, given.*row->member);
    }
    QCOMPARE(taken.testUrl, CloudServiceSettings().testUrl);
    QCOMPARE(taken.devUrl, CloudServiceSettings().devUrl);
    // supportUrl was not set in given, so this checks that a default also survives the trip.
    QCOMPARE(taken.supportUrl, given.supportUrl);
}

// Runs with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestCloudHosts)
#include "tst_cloud_hosts.moc"
