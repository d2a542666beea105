// Page switches of the running program, driven through the simulator's
// control channel and read from the panel frames on the wire: page-switch
// keys (and a page-switch cell) pressed together, their reports written to
// the channel in one write as two keys tapped at once reach the bus, and
// swipes, whose finger down, swipe code and lift come in one write as a
// quick swipe's do. The program runs at real time, so that the page's
// settle and the longest touch that still swipes (some 0.85 s) are the
// user's.

#include "RunningAppHarness.h"
#include "PanelPictureOnTheWire.h"

#include "ZdSimInput.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtGui/QColor>
#include <QtTest/QTest>

using namespace PanelPicture;

namespace {

const QString kSerial = QStringLiteral("SIMPAGES00001");
const QString kZd77Targets =
    QStringLiteral("main=24.1.11.13 mcu=24.3.8.10 xmos=22.5.12.16 project=1.5.10.54 touch=165 vendor=0x57");
const QString kPageSwitch = QStringLiteral("com.orvane.mixer.pageswitch");
// The page the panel shows first.
constexpr int kHomePage = 2;
// The cell of the home page whose action switches to the home page.
constexpr int kHomeCellColumn = 2;
constexpr int kHomeCellRow = 1;

QJsonObject pagePayload(int page, const QString& title)
{
    return {{"version", 1}, {"titlelist", QJsonArray{title}}, {"page", page}};
}

// Function key k held (the wire's bits run the other way round).
QByteArray keyDown(int k)
{
    return ZdSim::InputReport().keys(quint8(0x08 >> k)).bytes();
}

QByteArray nothingHeld()
{
    return ZdSim::InputReport().bytes();
}

} // namespace

class TestRunningAppPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pressedTogetherSwitchOnce_data();
    void pressedTogetherSwitchOnce();
    void swipeTurnsThePage_data();
    void swipeTurnsThePage();

private:
    QStringList command(const QString& line) { return m_run.command(line); }
    // Writes each report as an "input" line to the control channel, all in
    // one write, and reads their answers.
    bool burst(const QList<QByteArray>& reports);
    // Writes the reports (burst), then waits until the panel shows `page` and
    // its settle is over, so that the next switch is not one made while this
    // one settles.
    bool switchTo(const QList<QByteArray>& reports, int page);
    QString settledLine(int page) const { return QStringLiteral("[WidgetMixer] page %1 settled").arg(page); }

    RunningAppHarness m_run;
    QProcess m_app;
    Watcher m_panel{m_run, kSerial};
};

void TestRunningAppPages::initTestCase()
{
    if (!m_run.setUpForTest())
        return;
    using Action = RunningAppHarness::KeyAction;
    const auto cell = [](int page, int column, int row) {
        Action a{QStringLiteral("pages-cell-%1").arg(page), kPageSwitch,
                 pagePayload(page, QStringLiteral("P%1").arg(page)), column};
        a.slot = QStringLiteral("widget");
        a.type = QStringLiteral("widgets");
        a.y = row;
        a.page = page;
        return a;
    };
    // Function key 0 switches to page 0, key 1 to page 4, key 2 home; each
    // of pages 0, 2 and 4 holds a cell switching to its own page. The
    // actions asking for the home page come first, and so connect first.
    QVERIFY(m_run.storeActions({
        {QStringLiteral("pages-key-2"), kPageSwitch, pagePayload(kHomePage, QStringLiteral("Home")), 2},
        cell(kHomePage, kHomeCellColumn, kHomeCellRow),
        {QStringLiteral("pages-key-0"), kPageSwitch, pagePayload(0, QStringLiteral("First")), 0},
        {QStringLiteral("pages-key-1"), kPageSwitch, pagePayload(4, QStringLiteral("Last")), 1},
        cell(0, 0, 0),
        cell(4, 4, 2),
    }));
    m_run.setEnvironment(QStringLiteral("ZDSIM_TIME_SCALE"), QStringLiteral("1"));
    QVERIFY(m_run.start(m_app));
    QVERIFY(m_run.acceptChannel());
    QCOMPARE(command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets),
             QStringList{QStringLiteral("ok")});
    // The connection's set-up holds the program until its last step, the
    // volume ramp; the panel then shows the home page.
    QVERIFY2(m_run.waitForLog(QStringLiteral("Headphone Volume Finish"), 60000), qPrintable(m_run.logTail()));
    QVERIFY2(m_panel.waitFor([](const QImage& p) { return pageShown(p) == kHomePage; }, 30000),
             qPrintable(m_run.logTail()));
}

void TestRunningAppPages::cleanupTestCase()
{
    RunningAppHarness::killIfRunning(m_app);
}

bool TestRunningAppPages::burst(const QList<QByteArray>& reports)
{
    QLocalSocket* channel = m_run.channel();
    if (!channel)
        return false;
    QByteArray lines;
    for (const QByteArray& report : reports)
        lines += "input " + kSerial.toLatin1() + ' ' + report.toHex() + '\n';
    channel->write(lines);
    channel->flush();
    int answered = 0;
    bool ok = true;
    LoadWait::until(
        [&] {
            do {
                while (channel->canReadLine()) {
                    ok = channel->readLine().trimmed() == "ok" && ok;
                    if (++answered == reports.size())
                        return true;
                }
            } while (channel->waitForReadyRead(LoadWait::kPollMs));
            return channel->state() != QLocalSocket::ConnectedState;
        },
        10000);
    return ok && answered == reports.size();
}

bool TestRunningAppPages::switchTo(const QList<QByteArray>& reports, int page)
{
    const qsizetype settled = m_run.log().count(settledLine(page));
    return burst(reports) && m_panel.waitFor([page](const QImage& p) { return pageShown(p) == page; }, 10000)
           && m_run.waitForLogCount(settledLine(page), settled, 10000);
}

// Each burst asks for one page other than the one shown, besides the page
// shown (which changes nothing): that switch happens, and the frame of its
// page goes out, whichever request the program takes first. Five bursts a
// row, each from the home page, to which the key of the home page returns.
void TestRunningAppPages::pressedTogetherSwitchOnce_data()
{
    QTest::addColumn<QList<QByteArray>>("reports");
    QTest::addColumn<int>("page");
    QTest::newRow("a key, then the home page's")
        << QList<QByteArray>{keyDown(0), nothingHeld(), keyDown(2), nothingHeld()} << 0;
    QTest::newRow("the home page's key, then a key")
        << QList<QByteArray>{keyDown(2), nothingHeld(), keyDown(0), nothingHeld()} << 0;
    QTest::newRow("both held in one report")
        << QList<QByteArray>{ZdSim::InputReport().keys(0x08 | 0x02).bytes(), nothingHeld()} << 0;
    const QPoint homeCell = cellBlock(kHomeCellColumn, kHomeCellRow, 1, 1).center();
    QTest::newRow("the home page's cell, then a key")
        << QList<QByteArray>{ZdSim::InputReport().touch(quint16(homeCell.x()), quint16(homeCell.y())).bytes(),
                             nothingHeld(), keyDown(1), nothingHeld()}
        << 4;
    QTest::newRow("a key alone") << QList<QByteArray>{keyDown(1), nothingHeld()} << 4;
}

void TestRunningAppPages::pressedTogetherSwitchOnce()
{
    QFETCH(QList<QByteArray>, reports);
    QFETCH(int, page);
    QVERIFY(m_run.channel());
    for (int round = 0; round < 5; ++round) {
        QCOMPARE(pageShown(m_panel.picture()), kHomePage);
        QVERIFY2(switchTo(reports, page), qPrintable(QStringLiteral("round %1: the panel shows page %2\n%3")
                                                         .arg(round)
                                                         .arg(pageShown(m_panel.picture()))
                                                         .arg(m_run.logTail())));
        QVERIFY2(switchTo({keyDown(2), nothingHeld()}, kHomePage), qPrintable(m_run.logTail()));
    }
}

// A swipe across the home page turns to the page after it or the one before
// (the wire's swipe codes 20 and 28), once each way; the home page's key
// brings the panel back.
void TestRunningAppPages::swipeTurnsThePage_data()
{
    QTest::addColumn<quint8>("code");
    QTest::addColumn<int>("page");
    QTest::newRow("to the next page") << quint8(20) << kHomePage + 1;
    QTest::newRow("to the page before") << quint8(28) << kHomePage - 1;
}

void TestRunningAppPages::swipeTurnsThePage()
{
    QFETCH(quint8, code);
    QFETCH(int, page);
    QVERIFY(m_run.channel());
    QCOMPARE(pageShown(m_panel.picture()), kHomePage);
    // A finger down on an empty cell, the swipe, and lifted.
    const QList<QByteArray> swipe{ZdSim::InputReport().touch(400, 240).bytes(),
                                  ZdSim::InputReport().touch(400, 240).gesture(code).bytes(), nothingHeld()};
    QVERIFY2(switchTo(swipe, page),
             qPrintable(
                 QStringLiteral("the panel shows page %1\n%2").arg(pageShown(m_panel.picture())).arg(m_run.logTail())));
    QVERIFY2(switchTo({keyDown(2), nothingHeld()}, kHomePage), qPrintable(m_run.logTail()));
}

QTEST_MAIN(TestRunningAppPages)
#include "tst_running_app_pages.moc"
