// The package runtime container against the fixture program and page: the
// command line and entry call, the runtime types, the end and crash counts,
// the three ways to stop a package, and that nothing but the container's own
// processes is ever ended.

#include "PackageFixture.h"
#include "PackageLogCapture.h"
#include "WebEngineTestMain.h"
#include "plugins/widgetpackage/WidgetPageProfiles.h"

#include "plugins/packagesystem/KxPackageRuntimeContainer.h"

#include "OrvClock.h"
#include "OrvPaths.h"
#include "OrvStoreWriter.h"
#include "StoreWrites.h"
#include "OrvWebModule.h"
#include "TestHome.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtNetwork/QHostAddress>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWebEngineCore/QWebEngineProfile>

#include "WebViewAccess.h"
#include <QtWebSockets/QWebSocket>
#include <QtWebSockets/QWebSocketServer>

#include <unistd.h>

using namespace PackageFixture;

namespace {

// Tests share this uuid without clashing because each test function builds its own container, and
// a container's records go when it is destroyed.
const QString kUuid = QStringLiteral("com.orvane.fixture");
const QString kRegister = QStringLiteral("RegisterPackageV2");

// A package server that only records what arrives.
class RecordingServer : public QObject
{
public:
    RecordingServer() : m_server(QStringLiteral("test"), QWebSocketServer::NonSecureMode)
    {
        // Port 0 lets the system pick a free port, so parallel runs don't collide. The result
        // isn't examined here: serverPort() stays 0 when listening failed, and initTestCase()
        // checks for that.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QWebSocketServer::newConnection, this, [this]() {
            // One newConnection signal may find several sockets waiting, so the queue is drained
            // until it returns null.
            while (QWebSocket* socket = m_server.nextPendingConnection()) {
                // Pending sockets belong to the QWebSocketServer; taking them over ties their
                // lifetime to this object instead.
                socket->setParent(this);
                connect(socket, &QWebSocket::textMessageReceived, this, [this](const QString& text) {
                    // Text that isn't a JSON object is recorded as an empty object, so the size of
                    // the list is the number of messages received, not of well-formed ones.
                    messages.append(QJsonDocument::fromJson(text.toUtf8()).object());
                });
            }
        });
    }
    int port() const { return m_server.serverPort(); }

    QList<QJsonObject> messages;

private:
    QWebSocketServer m_server;
};

// Picks the second argument of each recorded crashed(uuid, retry) signal, in the order of
// emission, so that a whole sequence can be compared at once.
QList<int> retries(const QSignalSpy& spy)
{
    QList<int> counts;
    for (const QList<QVariant>& call : spy)
        counts.append(call.at(1).toInt());
    return counts;
}

} // namespace

// Qt Test runs the private slots in their declared order, with init() before each test and each
// data row. The temporary folder and the recording server are shared by all of them.
class TestPackagesRuntime : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void commandLine();
    void runtimeTypes_data();
    void runtimeTypes();
    void endsAndCrashes_data();
    void endsAndCrashes();
    void registeredResetsCount();
    void processOutput();
    void terminateRunning();
    void terminateEnded();
    void waitForFinished();
    void relaunchLeavesOneProcess();
    void killTouchesOnlyOwnProcesses();
    void destructionStopsPrograms();
    void pageEntryCall();
    void pagesRejected_data();
    void pagesRejected();
    void pageReadsOnlyItsOwnFolder();
    void stoppingEndsWhatTheProgramStarted();
    void programsLeftByAnEarlierRunEnd();

private:
    QString programPackage(const QString& name, const QJsonObject& config = {});

    // Lives for the whole run, so files written by one test are still there for the next. Tests
    // therefore use folder names of their own; only the data rows of one test share a folder.
    QTemporaryDir m_dir;
    // Owned by hand: created in initTestCase() and deleted in cleanupTestCase(), so all the tests
    // talk to the same port.
    RecordingServer* m_server = nullptr;
};

void TestPackagesRuntime::initTestCase()
{
    // Comes before the first container, because launching a program writes a book under
    // OrvPaths::Data.
    useTemporaryHome();
    QVERIFY(m_dir.isValid());
    PackageLogCapture::start();
    m_server = new RecordingServer;
    QVERIFY(m_server->port() > 0);
}

void TestPackagesRuntime::cleanupTestCase()
{
    delete m_server;
    PackageLogCapture::stop();
    OrvClock::setScale(1.0);
}

void TestPackagesRuntime::init()
{
    // Tests look for log lines by text and expect exactly one message from the server, so what an
    // earlier test or data row left behind would make them pass or fail wrongly.
    PackageLogCapture::lines().clear();
    m_server->messages.clear();
}

QString TestPackagesRuntime::programPackage(const QString& name, const QJsonObject& config)
{
    return makeProgram(m_dir.filePath(name), config);
}

void TestPackagesRuntime::commandLine()
{
    const QString program = programPackage(QStringLiteral("cmd"));
    QVERIFY(!program.isEmpty());
    // Indented and ending in a newline on purpose: the comparison below is exact, so it shows that
    // the text arrives as one argument with its line breaks kept.
    const QString info = QStringLiteral("{\n    \"language\": \"en\",\n    \"token\": \"t\"\n}\n");
    KxPackageRuntimeContainer container;
    container.launchPackage(QStringLiteral("bin"), program, m_server->port(), kUuid, kRegister, info);

    const QString record = recordOf(m_dir.filePath(QStringLiteral("cmd")));
    // The program writes its record from a process of its own, some time after launchPackage() has
    // returned, so the check polls.
    QTRY_VERIFY(!recordedArguments(record).isEmpty());
    // The order counts as well as the content: four pairs of option and value, eight strings in
    // all.
    QCOMPARE(recordedArguments(record),
             (QStringList{QStringLiteral("-port"), QString::number(m_server->port()), QStringLiteral("-packageUUID"), kUuid,
                          QStringLiteral("-registerEvent"), kRegister, QStringLiteral("-info"), info}));
    // The program registers with what it was given.
    QTRY_COMPARE(m_server->messages.size(), 1);
    QCOMPARE(m_server->messages.first().value(QStringLiteral("event")).toString(), kRegister);
    // The token is only found inside the info text, so its arrival shows that the program could
    // parse what it was handed.
    QCOMPARE(m_server->messages.first().value(QStringLiteral("token")).toString(), QStringLiteral("t"));
    // The launch information's secrets stay out of the log.
    QVERIFY(PackageLogCapture::logged(QStringLiteral("debug Run program")));
    // Two spellings are searched because a QString streamed to QDebug has its quotes escaped.
    // Logged raw, the key reads "token"; logged escaped, it reads \"token\", where a backslash
    // stands before the closing quote and the first pattern no longer matches.
    for (const QString& line : PackageLogCapture::lines())
        QVERIFY2(!line.contains(QLatin1String("\"token\"")) && !line.contains(QLatin1String("\\\"token")),
                 qPrintable(line));
}

// The mixed spellings show that the type is compared without regard to case. An unknown or empty
// type must start nothing.
void TestPackagesRuntime::runtimeTypes_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("starts");
    QTest::newRow("BIN") << "BIN" << true;
    QTest::newRow("Bin") << "Bin" << true;
    QTest::newRow("exe") << "exe" << false;
    QTest::newRow("empty") << "" << false;
}

void TestPackagesRuntime::runtimeTypes()
{
    QFETCH(QString, type);
    QFETCH(bool, starts);
    // A silent program keeps running until it is stopped, so the state read right after the launch
    // can't be spoiled by an early exit.
    const QString program = programPackage(QStringLiteral("types"), {{QStringLiteral("onStart"), QStringLiteral("silent")}});
    KxPackageRuntimeContainer container;
    container.launchPackage(type, program, m_server->port(), kUuid, kRegister, QStringLiteral("{}"));
    QCOMPARE(container.isRunning(kUuid), starts);
    QCOMPARE(container.processId(kUuid) > 0, starts);
    // Something to stop only when something started.
    QCOMPARE(container.terminatePackage(kUuid), starts);
    // An unknown type is turned away without a critical line, unlike the refused pages in
    // pagesRejected().
    QVERIFY(!PackageLogCapture::logged(QStringLiteral("critical")));
}

// The expected retry counts, one for each crashed signal. QProcess reports a crash twice, first as
// an error and then as finished, and both raise the count: 1, then 2. A clean exit is only
// reported as finished, which gives the single 1.
void TestPackagesRuntime::endsAndCrashes_data()
{
    QTest::addColumn<QString>("onStart");
    QTest::addColumn<QList<int>>("counts");
    QTest::newRow("clean exit") << "exit" << QList<int>{1};
    QTest::newRow("crash") << "crash" << QList<int>{1, 2};
}

void TestPackagesRuntime::endsAndCrashes()
{
    QFETCH(QString, onStart);
    QFETCH(QList<int>, counts);
    const QString program = programPackage(QStringLiteral("ends"), {{QStringLiteral("onStart"), onStart}});
    KxPackageRuntimeContainer container;
    QSignalSpy crashed(&container, &KxPackageRuntimeContainer::crashed);
    container.launchPackage(QStringLiteral("bin"), program, m_server->port(), kUuid, kRegister, QStringLiteral("{}"));
    QTRY_COMPARE(crashed.size(), counts.size());
    // QTRY_COMPARE stops as soon as the size fits. The extra time lets a surplus signal arrive,
    // which the comparison of the counts would then catch.
    QTest::qWait(100);
    QCOMPARE(retries(crashed), counts);
    QCOMPARE(crashed.first().at(0).toString(), kUuid);
    QVERIFY(PackageLogCapture::logged(QStringLiteral("warning QProcess::finished")));
    // The record stays after its program ended.
    QVERIFY(!container.isRunning(kUuid));
    // True here means that a record was removed, not that a process was stopped.
    QVERIFY(container.terminatePackage(kUuid));
}

void TestPackagesRuntime::registeredResetsCount()
{
    const QString program = programPackage(QStringLiteral("reset"), {{QStringLiteral("onStart"), QStringLiteral("crash")}});
    KxPackageRuntimeContainer container;
    QSignalSpy crashed(&container, &KxPackageRuntimeContainer::crashed);
    // A registration between the crash report and the end report.
    connect(&container, &KxPackageRuntimeContainer::crashed, &container, [&container](const QString& uuid, int retry) {
        if (retry == 1)
            container.registered(uuid);
    });
    container.launchPackage(QStringLiteral("bin"), program, m_server->port(), kUuid, kRegister, QStringLiteral("{}"));
    QTRY_COMPARE(crashed.size(), 2);
    QCOMPARE(retries(crashed), (QList<int>{1, 1}));
}

void TestPackagesRuntime::processOutput()
{
    const QString program = programPackage(QStringLiteral("output"), {{QStringLiteral("onStart"), QStringLiteral("silent")}});
    KxPackageRuntimeContainer container;
    QSignalSpy logs(&container, &KxPackageRuntimeContainer::processLog);
    container.launchPackage(QStringLiteral("bin"), program, m_server->port(), kUuid, kRegister, QStringLiteral("{}"));
    QTRY_COMPARE(logs.size(), 2);
    // Standard output and standard error are separate pipes whose order of arrival isn't fixed, so
    // the texts are looked up by level instead of by position.
    QHash<int, QString> byLevel;
    for (const QList<QVariant>& call : logs) {
        QCOMPARE(call.at(0).toString(), kUuid);
        byLevel.insert(call.at(2).toInt(), call.at(1).toString());
    }
    // Level 1 carries standard output and -1 standard error. The line break at the end is passed
    // on with the text.
    QCOMPARE(byLevel.value(1), QStringLiteral("fixture output\n"));
    QCOMPARE(byLevel.value(-1), QStringLiteral("fixture errors\n"));
}

void TestPackagesRuntime::terminateRunning()
{
    const QString program = programPackage(QStringLiteral("running"), {{QStringLiteral("onStart"), QStringLiteral("silent")}});
    KxPackageRuntimeContainer container;
    QSignalSpy crashed(&container, &KxPackageRuntimeContainer::crashed);
    container.launchPackage(QStringLiteral("bin"), program, m_server->port(), kUuid, kRegister, QStringLiteral("{}"));
    // Has to be read before the stop, since terminatePackage() drops the record that holds it.
    const qint64 pid = container.processId(kUuid);
    QVERIFY(processAlive(pid));
    QVERIFY(container.terminatePackage(kUuid));
    // Checked without polling: the process must be gone by the time terminatePackage() returns.
    QVERIFY(!processAlive(pid));
    QVERIFY(PackageLogCapture::logged(QStringLiteral("debug [KxPackageRuntimeContainer] killed")));
    // Gives a late end report the time to show up. A program stopped on request must not be
    // counted as crashed.
    QTest::qWait(100);
    QCOMPARE(crashed.size(), 0);
    // The record is gone.
    QVERIFY(!container.terminatePackage(kUuid));
}

void TestPackagesRuntime::terminateEnded()
{
    const QString program = programPackage(QStringLiteral("ended"), {{QStringLiteral("onStart"), QStringLiteral("exit")}});
    KxPackageRuntimeContainer container;
    QSignalSpy crashed(&container, &KxPackageRuntimeContainer::crashed);
    container.launchPackage(QStringLiteral("bin"), program, m_server->port(), kUuid, kRegister, QStringLiteral("{}"));
    QTRY_COMPARE(crashed.size(), 1);
    // Leaves only what terminatePackage() logs, so the two checks below speak of that call alone:
    // with the program already ended there is nothing to kill, yet the record is still removed.
    PackageLogCapture::lines().clear();
    QVERIFY(container.terminatePackage(kUuid));
    QVERIFY(!PackageLogCapture::logged(QStringLiteral("debug kill")));
    QVERIFY(!PackageLogCapture::logged(QStringLiteral("debug [KxPackageRuntimeContainer] killed")));
    QVERIFY(!container.terminatePackage(kUuid));
}

void TestPackagesRuntime::waitForFinished()
{
    // Declared before the container so that it is destroyed after it, and the program has its
    // control server for as long as it runs.
    ControlServer control;
    const QString program = programPackage(QStringLiteral("wait"), {{QStringLiteral("onStart"), QStringLiteral("silent")},
                                                                    {QStringLiteral("control"), control.name()}});
    KxPackageRuntimeContainer container;
    QSignalSpy crashed(&container, &KxPackageRuntimeContainer::crashed);
    container.launchPackage(QStringLiteral("bin"), program, m_server->port(), kUuid, kRegister, QStringLiteral("{}"));
    // Still running: the wait runs out.
    QVERIFY(!container.waitForFinished(kUuid, 50));
    // The command can only reach a program that has already made contact, so its first word is
    // awaited before anything is queued.
    QTRY_VERIFY(control.said(kUuid));
    // Sent at once; no event is processed before the wait.
    control.queue(kUuid, {{QStringLiteral("do"), QStringLiteral("exit")}, {QStringLiteral("code"), 3}});
    // The end is reported from inside the wait.
    QVERIFY(container.waitForFinished(kUuid, 5000));
    QCOMPARE(crashed.size(), 1);
    // Already ended: false.
    QVERIFY(!container.waitForFinished(kUuid, 50));
    QVERIFY(!container.waitForFinished(QStringLiteral("unknown"), 50));
}

void TestPackagesRuntime::relaunchLeavesOneProcess()
{
    const QString program = programPackage(QStringLiteral("again"), {{QStringLiteral("onStart"), QStringLiteral("silent")}});
    KxPackageRuntimeContainer container;
    QSignalSpy crashed(&container, &KxPackageRuntimeContainer::crashed);
    container.launchPackage(QStringLiteral("bin"), program, m_server->port(), kUuid, kRegister, QStringLiteral("{}"));
    // Kept now because the second launch under the same uuid replaces the record, after which the
    // first process can't be asked for.
    const qint64 first = container.processId(kUuid);
    container.launchPackage(QStringLiteral("bin"), program, m_server->port(), kUuid, kRegister, QStringLiteral("{}"));
    const qint64 second = container.processId(kUuid);
    QVERIFY(first != second);
    QVERIFY(!processAlive(first));
    QVERIFY(processAlive(second));
    QTest::qWait(100);
    // The program that was replaced counts as stopped on purpose, so its end isn't reported as a
    // crash.
    QCOMPARE(crashed.size(), 0);
}

void TestPackagesRuntime::killTouchesOnlyOwnProcesses()
{
    // A program of the same file name that the container did not start.
    const QString program = programPackage(QStringLiteral("own"), {{QStringLiteral("onStart"), QStringLiteral("silent")}});
    const QString stranger = makeProgram(m_dir.filePath(QStringLiteral("stranger")),
                                         {{QStringLiteral("onStart"), QStringLiteral("silent")}});
    // Secures the premise of the test: a kill that went by file name would hit both programs.
    QCOMPARE(QFileInfo(stranger).fileName(), QFileInfo(program).fileName());
    QProcess other;
    // Started with the same leading arguments as a package program, so a search through command
    // lines would find it too.
    other.start(stranger, {QStringLiteral("-port"), QString::number(m_server->port())});
    QVERIFY(other.waitForStarted());

    KxPackageRuntimeContainer container;
    QVERIFY(!container.killProcess(kUuid));
    container.launchPackage(QStringLiteral("bin"), program, m_server->port(), kUuid, kRegister, QStringLiteral("{}"));
    const qint64 own = container.processId(kUuid);
    // killProcess() ends the process but keeps the record, which is why terminatePackage() still
    // returns true below. Once the record is gone, as before the launch, there is nothing to kill
    // and the answer is false.
    QVERIFY(container.killProcess(kUuid));
    QVERIFY(!processAlive(own));
    QVERIFY(container.terminatePackage(kUuid));
    QVERIFY(!container.killProcess(kUuid));
    QCOMPARE(other.state(), QProcess::Running);
    other.kill();
    other.waitForFinished();
}

void TestPackagesRuntime::destructionStopsPrograms()
{
    const QString program = programPackage(QStringLiteral("gone"), {{QStringLiteral("onStart"), QStringLiteral("silent")}});
    qint64 pid = 0;
    {
        // The inner scope runs the destructor before the checks. The pid is copied out because the
        // container can't be asked for it afterwards.
        KxPackageRuntimeContainer container;
        container.launchPackage(QStringLiteral("bin"), program, m_server->port(), kUuid, kRegister, QStringLiteral("{}"));
        pid = container.processId(kUuid);
        QVERIFY(processAlive(pid));
    }
    // Not polled: the destructor itself must see the program ended before it returns.
    QVERIFY(!processAlive(pid));
    QVERIFY(PackageLogCapture::logged(QStringLiteral("debug [~KxPackageRuntimeContainer][binPackages] 1")));
    QVERIFY(PackageLogCapture::logged(QStringLiteral("debug KxPackageRuntimeContainer::~KxPackageRuntimeContainer()")));
}

void TestPackagesRuntime::pageEntryCall()
{
    const QString page = makePage(m_dir.filePath(QStringLiteral("web")));
    QVERIFY(!page.isEmpty());
    // A uuid that would end a plain quoted literal.
    const QString uuid = QStringLiteral("com.orvane.web'); alert('x");
    const QString info = QStringLiteral("{\n    \"language\": \"en\",\n    \"token\": \"page-token\"\n}\n");
    KxPackageRuntimeContainer container;
    // The mixed case shows that page types, like program types, are matched without regard to
    // case.
    container.launchPackage(QStringLiteral("Web"), page, m_server->port(), uuid, kRegister, info);
    QVERIFY(container.isRunning(uuid));
    // The page needs the web engine's processes to start and the script to run before it can
    // connect, hence the long limit.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->messages.size(), 1, 30000);
    const QJsonObject registration = m_server->messages.first();
    QCOMPARE(registration.value(QStringLiteral("event")).toString(), kRegister);
    QCOMPARE(registration.value(QStringLiteral("token")).toString(), QStringLiteral("page-token"));
    const QJsonObject call = registration.value(QStringLiteral("entryCall")).toObject();
    // toInt() gives 0 for a JSON string, so this also checks that the page reported the port as a
    // number.
    QCOMPARE(call.value(QStringLiteral("port")).toInt(), m_server->port());
    QCOMPARE(call.value(QStringLiteral("uuid")).toString(), uuid);
    QCOMPARE(call.value(QStringLiteral("registerEvent")).toString(), kRegister);
    // Compared as an object, so the spacing of the info text and the order of its keys play no
    // part.
    QCOMPARE(call.value(QStringLiteral("info")).toObject(),
             (QJsonObject{{QStringLiteral("language"), QStringLiteral("en")},
                          {QStringLiteral("token"), QStringLiteral("page-token")}}));
    QVERIFY(PackageLogCapture::logged(QStringLiteral("debug [launchWebPackage]")));

    // A page has nothing to wait for: it is closed and forgotten.
    QVERIFY(container.waitForFinished(uuid, 10));
    QVERIFY(!container.isRunning(uuid));
    QVERIFY(!container.terminatePackage(uuid));
}

// The "create" column says whether the file is written, and "line" holds the expected log text,
// where an empty one means that the page is accepted. page.HTML is refused while xhtml and htmx
// pass, so the suffix check minds case and takes more than plain html.
void TestPackagesRuntime::pagesRejected_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("create");
    QTest::addColumn<QString>("line");
    QTest::newRow("HTML") << "page.HTML" << true << "critical [KxPackageRuntimeContainer] not html file";
    QTest::newRow("txt") << "page.txt" << true << "critical [KxPackageRuntimeContainer] not html file";
    QTest::newRow("missing") << "none.html" << false << "critical [KxPackageRuntimeContainer][launchPackage][file not exist]";
    QTest::newRow("xhtml") << "page.xhtml" << true << "";
    QTest::newRow("htmx") << "page.htmx" << true << "";
}

void TestPackagesRuntime::pagesRejected()
{
    QFETCH(QString, name);
    QFETCH(bool, create);
    QFETCH(QString, line);
    const QString folder = m_dir.filePath(QStringLiteral("pages"));
    // The row without a file only builds the path. The folder itself may exist from earlier rows.
    const QString page = create ? makePage(folder, name) : QDir(folder).filePath(name);
    KxPackageRuntimeContainer container;
    container.launchPackage(QStringLiteral("web"), page, m_server->port(), kUuid, kRegister, QStringLiteral("{}"));
    QCOMPARE(container.isRunning(kUuid), line.isEmpty());
    if (!line.isEmpty())
        QVERIFY(PackageLogCapture::logged(line));
    QCOMPARE(container.terminatePackage(kUuid), line.isEmpty());
}

// A package page reads the files of its own folder and nothing beside or
// above it, and runs in a profile of its own, off the record.
void TestPackagesRuntime::pageReadsOnlyItsOwnFolder()
{
    // Layout: limits/outside.txt, limits/pkg/own.txt and limits/pkg/web/index.html. The page sits
    // one level below its package folder, so own.txt is above the page but still inside the
    // package.
    const QString root = m_dir.filePath(QStringLiteral("limits"));
    const QString folder = root + QStringLiteral("/pkg");
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/web")));
    // True only when the file opened and every byte was taken; the QFile closes at the end of the
    // call, before the page could read it.
    const auto write = [](const QString& path, const QByteArray& text) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    QVERIFY(write(root + QStringLiteral("/outside.txt"), "secret outside"));
    QVERIFY(write(folder + QStringLiteral("/own.txt"), "own words"));
    const QString outside = QUrl::fromLocalFile(root + QStringLiteral("/outside.txt")).toString();
    // Relative addresses resolve against pkg/web: ../own.txt is inside the package and
    // ../../outside.txt is beside it. The raw string is interrupted once to insert the absolute
    // address of the same outside file. A failed probe yields an empty text instead of rejecting,
    // so Promise.all completes and the page reports all four results, refused ones included.
    QVERIFY(write(folder + QStringLiteral("/web/index.html"), QByteArray(R"(<!DOCTYPE html><html><body><script>
function probe(url) {
  return new Promise(function (done) {
    var x = new XMLHttpRequest();
    x.onload = function () { done(x.responseText || ''); };
    x.onerror = function () { done(''); };
    try { x.open('GET', url); x.send(); } catch (e) { done(''); }
  });
}
function connectCorvalenApp(port, uuid, registerEvent, info) {
  Promise.all([probe('../own.txt'), probe('../../outside.txt'), probe(')") + outside.toUtf8() + R"('),
               probe('file:///etc/hostname')]).then(function (texts) {
    var socket = new WebSocket('ws://127.0.0.1:' + port);
    socket.onopen = function () {
      socket.send(JSON.stringify({event: registerEvent, uuid: uuid, texts: texts}));
    };
  });
}
</script></body></html>)"));
    KxPackageRuntimeContainer container;
    // The last argument names the package folder as the limit for reading, since the folder of the
    // entry page would be too narrow for own.txt.
    container.launchPackage(QStringLiteral("web"), folder + QStringLiteral("/web/index.html"), m_server->port(), kUuid,
                            kRegister, QStringLiteral("{}"), {}, folder);
    QVERIFY(container.isRunning(kUuid));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->messages.size(), 1, 30000);
    const QJsonArray texts = m_server->messages.first().value(QStringLiteral("texts")).toArray();
    QCOMPARE(texts.size(), 4);
    // The counterpart to the three refusals: it shows that probing works, so an empty text below
    // isn't just a broken script.
    QCOMPARE(texts.at(0).toString(), QStringLiteral("own words"));
    for (int i = 1; i < 4; ++i)
        QVERIFY2(texts.at(i).toString().isEmpty(), qPrintable(texts.at(i).toString()));
    // Asked for by the package folder, the same one the page was launched with. The view made
    // below exists only to reach the engine's profile behind it, and being declared later it is
    // destroyed before this reference is released.
    const std::shared_ptr<OrvWebProfile> profile = KxPackageRuntimeContainer::packageProfile(folder);
    QVERIFY(profile);
    const std::unique_ptr<OrvWebView> view(OrvWebModule::views()->createView(nullptr));
    view->usePageOf(profile);
    QVERIFY(engineView(view.get())->page()->profile()->isOffTheRecord());
    QVERIFY(engineView(view.get())->page()->profile() != QWebEngineProfile::defaultProfile());
}

namespace {

// A program package that starts a child of its own, writes the child's pid
// beside itself and waits.
QString spawningProgram(const QString& folder)
{
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/spawner");
    // The shell puts sleep in the background, writes its pid ($!) next to the script and then
    // waits, so the program itself stays alive as the parent of a process the container never
    // started.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write("#!/bin/sh\nsleep 300 &\necho $! > \"$(dirname \"$0\")/child.pid\"\nwait\n") < 0)
        return QString();
    // Closing writes out the buffered text, and Linux refuses to execute a file that is still open
    // for writing.
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return path;
}

// Gives 0 until a pid can be read. The shell creates the file before echo fills it, and an empty
// text also converts to 0, so callers can poll for a value above 0.
qint64 childPid(const QString& folder)
{
    QFile file(folder + QStringLiteral("/child.pid"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
}

} // namespace

void TestPackagesRuntime::stoppingEndsWhatTheProgramStarted()
{
    const QString folder = m_dir.filePath(QStringLiteral("spawner"));
    const QString program = spawningProgram(folder);
    QVERIFY(!program.isEmpty());
    KxPackageRuntimeContainer container;
    container.launchPackage(QStringLiteral("bin"), program, m_server->port(), kUuid, kRegister, QStringLiteral("{}"));
    QTRY_VERIFY(childPid(folder) > 0);
    const qint64 child = childPid(folder);
    QVERIFY(processAlive(child));
    // Its own group, booked while it runs.
    const qint64 pid = container.processId(kUuid);
    // A group id equal to the pid makes the program the leader of its own group. A background job
    // of a non-interactive shell stays in the shell's group, so ending the group reaches sleep as
    // well.
    QCOMPARE(qint64(::getpgid(pid_t(pid))), pid);
    const QString book = OrvPaths::filePath(OrvPaths::Data, QStringLiteral("package-programs.json"));
    QVERIFY(StoreWrites::fileExists(book));
    QVERIFY(container.terminatePackage(kUuid));
    // Polled, because sleep isn't a direct child of this process and its end may become visible a
    // little later than the program's.
    QTRY_VERIFY(!processAlive(child));
    // With its only entry gone the book is removed, not left behind as an empty list.
    QVERIFY(StoreWrites::fileAbsent(book));
}

// A run that was killed leaves its programs' groups booked; the next run
// ends them, and leaves the groups of a run still going alone.
void TestPackagesRuntime::programsLeftByAnEarlierRunEnd()
{
    // A process group of its own, as a package program runs in.
    const auto group = [](QProcess& process) {
        // Runs in the child between fork and exec, where only async-signal-safe calls such as
        // setpgid are allowed. With 0, 0 the child's pid becomes its group id, so processId() can
        // be booked as the group.
        process.setChildProcessModifier([] { ::setpgid(0, 0); });
        process.start(QStringLiteral("sleep"), {QStringLiteral("300")});
        return process.waitForStarted(5000) ? process.processId() : 0;
    };
    QProcess left;
    QProcess kept;
    const qint64 leftGroup = group(left);
    const qint64 keptGroup = group(kept);
    QVERIFY(leftGroup > 0 && keptGroup > 0);
    // The boot id tells entries of this system start from older ones. Process ids are handed out
    // anew after a restart, so an older number may belong to something else.
    QFile boot(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    QVERIFY(boot.open(QIODevice::ReadOnly));
    const QString bootId = QString::fromLatin1(boot.readAll().trimmed());
    // The book is written directly below, so its folder has to exist first.
    QVERIFY(!OrvPaths::ensure(OrvPaths::Data).isEmpty());
    // Written as the killed run left it, after this run's own writes.
    QVERIFY(StoreWrites::done());
    QFile book(OrvPaths::filePath(OrvPaths::Data, QStringLiteral("package-programs.json")));
    QVERIFY(book.open(QIODevice::WriteOnly));
    // Owner 999999: an application process that is gone.
    book.write(QJsonDocument(QJsonArray{
                                 QJsonObject{{"owner", 999999}, {"group", leftGroup}, {"boot", bootId}},
                                 QJsonObject{{"owner", qint64(::getpid())}, {"group", keptGroup}, {"boot", bootId}},
                                 QJsonObject{{"owner", 999999}, {"group", keptGroup}, {"boot", "another boot"}},
                             })
                   .toJson());
    book.close();

    // Of the three entries only the first counts: its owner is gone and its boot id is the current
    // one. The second belongs to this live process. The third has a dead owner but another boot
    // id, and names the kept group on purpose: were the boot id ignored, kept would be ended too.
    QCOMPARE(KxPackageRuntimeContainer::endStalePrograms(), 1);
    QVERIFY(left.waitForFinished(5000));
    QCOMPARE(kept.state(), QProcess::Running);
    QVERIFY(PackageLogCapture::logged(QStringLiteral("warning [KxPackageRuntimeContainer] ended a package program left by an earlier run")));
    // The entry of the running owner stays, the others are gone (once the
    // store writer has written the book).
    bool read = false;
    // The flag tells a book that couldn't be read from one that holds an empty list, since both
    // would give an empty array here.
    const QJsonArray rest = QJsonDocument::fromJson(StoreWrites::fileBytes(book.fileName(), &read)).array();
    QVERIFY(read);
    QCOMPARE(rest.size(), 1);
    QCOMPARE(rest.first().toObject().value("group").toInteger(), keptGroup);
    // Both sleeps would run for 300 seconds, so the survivor is ended and reaped before its
    // QProcess is destroyed.
    kept.kill();
    kept.waitForFinished(5000);
    QVERIFY(StoreWrites::removeFile(book.fileName()));
}

// Supplies main(). The moc include after it is needed because a class with Q_OBJECT is defined in
// this source file and not in a header.
ORV_WEBENGINE_TEST_MAIN(TestPackagesRuntime)
#include "tst_packages_runtime.moc"
