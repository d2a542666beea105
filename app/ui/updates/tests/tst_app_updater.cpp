// The application's update check against a loopback software-update service,
// in a temporary home: the result codes (newer, forced, empty, nothing newer,
// not JSON), the silent first non-empty reply, the update list or the
// up-to-date message afterwards (answered as the active modal window), the
// newest release's facts, and a failed request that calls nothing.

#include "ui/shell/OrvMessageDialog.h"
#include "ui/testsupport/DialogTestSupport.h"
#include "ui/updates/DialogDeviceUpgrade.h"
#include "ui/updates/VantorAppUpdater.h"
#include "ui/updates/WidgetDeviceUpgradeCell.h"

#include "base/KxVantorAttr.h"
#include "records/OrvVersion.h"

#include "CloudServiceUrlManager.h"
#include "LoopbackHttpServer.h"
#include "TestHome.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

using DialogTest::part;

namespace {

const QString kApiPath = QStringLiteral("/software/software_api.php");

// Builds a list with one release. The "<br>" in the notes comes back from the updater as a line
// feed, and the default empty minimum version forces nothing.
QByteArray reply(const QByteArray& version, const QByteArray& forced = QByteArray())
{
    return "[{\"version\":\"" + version + "\",\"description\":\"first<br>second\",\"force_version\":\"" + forced
           + "\",\"download_global\":\"http://127.0.0.1:9/a.dmg\"}]";
}

} // namespace

// The server and the temporary home are shared by all cases, while each case creates its own
// updater, because the silent first reply is counted per updater.
class TestAppUpdater : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void newerReplySilentFirstThenList();
    void nothingNewerSilentFirstThenMessage();
    void emptyReplyKeepsTheFirstSilent();
    void resultCodes_data();
    void resultCodes();
    void failedRequestCallsNothing();

private:
    // Runs one check and waits for its code; -1 when none came.
    int check(VantorAppUpdater& updater);

    QTemporaryDir m_home;
    LoopbackHttpServer m_server;
};

void TestAppUpdater::initTestCase()
{
    QVERIFY(useTemporaryHome(m_home));
    QVERIFY(DialogTest::installEnglish());
    QVERIFY(m_server.listen());
    CloudServiceSettings hosts;
    // Both addresses lead to the loopback server, so the request arrives there whichever of the
    // two is used.
    hosts.softwareUpdateUrl = m_server.url(QString()).toString();
    hosts.softwareUpdateTestUrl = m_server.url(QString()).toString();
    CloudServiceUrlManager::setSettings(hosts);
    // The versions in the cases are chosen around 1.1.2.73. When the application's version
    // changes, the run stops here, since no case runs after a failed initTestCase.
    QCOMPARE(QStringLiteral(ORV_APP_VERSION), QStringLiteral("1.1.2.73"));
    // The update list takes the installed version from this object and not from the constant;
    // without it the list would have no version to compare with.
    KxVantorAttr::getInstance()->version = QStringLiteral(ORV_APP_VERSION);
}

void TestAppUpdater::init()
{
    m_server.clearRequests();
}

// The wait runs the event loop, and the reply is handled inside it. When the reply opens a window,
// that window's exec() is nested in this wait, so check returns only after the window has been
// closed.
int TestAppUpdater::check(VantorAppUpdater& updater)
{
    QList<int> codes;
    updater.checkSoftwareVersions([&codes](int code) { codes << code; });
    if (!QTest::qWaitFor([&] { return !codes.isEmpty(); }, 5000))
        return -1;
    // -2 tells a code that was reported more than once apart from one that never came.
    return codes.size() == 1 ? codes.first() : -2;
}

void TestAppUpdater::newerReplySilentFirstThenList()
{
    m_server.setRoute(kApiPath, 200, reply("1.1.2.74"), "application/json");
    VantorAppUpdater updater;
    QCOMPARE(updater.getNewSoftwareInfo(), QStringList());
    int lists = 0;
    {
        QObject watch;
        DialogTest::whenModal<DialogDeviceUpgrade>(&watch, [&](DialogDeviceUpgrade&) { ++lists; });
        QCOMPARE(check(updater), 2417);
        // The updater calls back before it opens a window, so the code alone does not show that
        // none follows.
        QTest::qWait(100);
        QCOMPARE(lists, 0); // the first reply shows nothing
    }
    QCOMPARE(updater.getNewSoftwareInfo(),
             (QStringList{QStringLiteral("1.1.2.74"), QStringLiteral("first\nsecond"), QString()}));

    QStringList versions;
    QString notes;
    DialogTest::whenModal<DialogDeviceUpgrade>(this, [&](DialogDeviceUpgrade& list) {
        ++lists;
        for (const SoftwareInfo& info : list.shownEntries())
            versions << info.version;
        notes = list.findChild<QPlainTextEdit*>(QStringLiteral("txtUpdateInfo"))->toPlainText();
        QTest::mouseClick(part<QPushButton>(list, "btnUpgradeLater"), Qt::LeftButton);
    });
    QCOMPARE(check(updater), 2417);
    // Waits for both conditions, the list answered once and nothing modal left, before the values
    // gathered in the handler are compared.
    QVERIFY(QTest::qWaitFor([&] { return lists == 1 && QApplication::activeModalWidget() == nullptr; }, 5000));
    QCOMPARE(versions, QStringList{QStringLiteral("1.1.2.74")});
    QCOMPARE(notes, QStringLiteral("first\nsecond"));
    QCOMPARE(m_server.hitCount(kApiPath), 2);
}

void TestAppUpdater::nothingNewerSilentFirstThenMessage()
{
    // The first release equals the running version and the second is older, so neither counts as
    // newer.
    m_server.setRoute(kApiPath, 200, "[{\"version\":\"1.1.2.73\"},{\"version\":\"1.0.0.9\"}]", "application/json");
    VantorAppUpdater updater;
    int messages = 0;
    QString title;
    QString text;
    DialogTest::whenModal<OrvMessageDialog>(this, [&](OrvMessageDialog& message) {
        ++messages;
        title = message.windowTitle();
        text = part<QLabel>(message, "labelInfo1")->text();
        message.accept();
    });
    QCOMPARE(check(updater), 2420);
    QTest::qWait(100);
    QCOMPARE(messages, 0);
    // Although the reply was a valid list, no facts are offered when nothing in it is newer.
    QCOMPARE(updater.getNewSoftwareInfo(), QStringList());
    QCOMPARE(check(updater), 2420);
    QVERIFY(QTest::qWaitFor([&] { return messages == 1 && QApplication::activeModalWidget() == nullptr; }, 5000));
    QCOMPARE(title, QStringLiteral("Update Confirmation"));
    QCOMPARE(text, QStringLiteral("You are using the latest version."));
}

void TestAppUpdater::emptyReplyKeepsTheFirstSilent()
{
    // A successful request with an empty body. It does report a code, unlike the failed request in
    // failedRequestCallsNothing.
    m_server.setRoute(kApiPath, 200, QByteArray());
    VantorAppUpdater updater;
    int windows = 0;
    QObject watch;
    // Waits for any QDialog, so the update list and the message would both be counted; reject()
    // ends the window so that the check could return.
    DialogTest::whenModal<QDialog>(&watch, [&](QDialog& dialog) {
        ++windows;
        dialog.reject();
    });
    QCOMPARE(check(updater), 2419);
    QCOMPARE(check(updater), 2419);
    m_server.setRoute(kApiPath, 200, reply("2.0.0.0"), "application/json");
    QCOMPARE(check(updater), 2417); // still the first non-empty reply
    QTest::qWait(100);
    QCOMPARE(windows, 0);
    // value(0) gives an empty string for an empty list, so a lost release fails the comparison
    // instead of stopping the program.
    QCOMPARE(updater.getNewSoftwareInfo().value(0), QStringLiteral("2.0.0.0"));
    // An empty reply leaves the last release as it was.
    m_server.setRoute(kApiPath, 200, QByteArray());
    QCOMPARE(check(updater), 2419);
    QCOMPARE(updater.getNewSoftwareInfo().value(0), QStringLiteral("2.0.0.0"));
    QCOMPARE(windows, 0);
}

void TestAppUpdater::resultCodes_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("info");
    QTest::newRow("forced minimum above the running version")
        << reply("1.2.0.0", "1.1.2.74") << 2418 << QStringList{"1.2.0.0", "first\nsecond", "1.1.2.74"};
    QTest::newRow("forced minimum is the running version")
        << reply("1.2.0.0", "1.1.2.73") << 2417 << QStringList{"1.2.0.0", "first\nsecond", "1.1.2.73"};
    QTest::newRow("no forced minimum") << reply("1.2.0.0") << 2417 << QStringList{"1.2.0.0", "first\nsecond", ""};
    QTest::newRow("newest of several")
        << QByteArray("[{\"version\":\"1.1.2.80\"},{\"version\":\"1.3.0.0\",\"force_version\":\"9.0.0.0\"}]") << 2418
        << QStringList{"1.3.0.0", "", "9.0.0.0"};
    // The last three bodies are not empty but hold no list of releases, so they give "nothing
    // newer" and not the code for an empty reply.
    QTest::newRow("not JSON") << QByteArray("<html>busy</html>") << 2420 << QStringList();
    QTest::newRow("JSON object") << QByteArray("{\"version\":\"9.0.0.0\"}") << 2420 << QStringList();
    QTest::newRow("empty array") << QByteArray("[]") << 2420 << QStringList();
}

void TestAppUpdater::resultCodes()
{
    QFETCH(QByteArray, body);
    QFETCH(int, code);
    QFETCH(QStringList, info);
    m_server.setRoute(kApiPath, 200, body, "application/json");
    // A new updater for each row keeps the reply silent, so no window has to be answered here.
    VantorAppUpdater updater;
    QCOMPARE(check(updater), code);
    QCOMPARE(updater.getNewSoftwareInfo(), info);
}

void TestAppUpdater::failedRequestCallsNothing()
{
    m_server.setRoute(kApiPath, 200, reply("1.2.0.0"), "application/json");
    VantorAppUpdater updater;
    // Uses up the silent reply, so a further result would also open a window, which the last check
    // would notice.
    QCOMPARE(check(updater), 2417);
    m_server.setRoute(kApiPath, 503, "down");
    QList<int> codes;
    updater.checkSoftwareVersions([&codes](int code) { codes << code; });
    QTRY_COMPARE(m_server.hitCount(kApiPath), 2);
    // The hit count rises when the server gets the request; the extra time lets the answer travel
    // back and be handled.
    QTest::qWait(200);
    QCOMPARE(codes, QList<int>());
    // What the last reply said stays.
    QCOMPARE(updater.getNewSoftwareInfo().value(0), QStringLiteral("1.2.0.0"));
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

QTEST_MAIN(TestAppUpdater)
#include "tst_app_updater.moc"
