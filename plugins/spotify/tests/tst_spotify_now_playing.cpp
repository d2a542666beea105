// The now-playing pieces: the scrolling labels (time scaled: 50 ms ticks and
// the 2 s start delay run 5 times faster).

#include "OrvClock.h"
#include "actions/MarqueeLabel.h"
#include "actions/MarqueeText.h"

#include <QtGui/QFontMetrics>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace {
constexpr int kWaitMs = 10000;
const QString kLong = QStringLiteral("A song title far too long for this little label");

int advanceOf(const QWidget& w, const QString& s)
{
    return QFontMetrics(w.font()).horizontalAdvance(s);
}
} // namespace

class TestSpotifyNowPlaying : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { OrvClock::setScale(0.2); }
    void marqueeFitsNeverScrolls_data();
    void marqueeFitsNeverScrolls();
    void tickerStartsNextPass();
    void pausedLoopWaitsAndSnapsBack();
    void loopAndTickerWrap();
    void showRearmsWithoutReset();
    void marqueeTextStandsStill();
    void marqueeTextFits();
};

void TestSpotifyNowPlaying::marqueeFitsNeverScrolls_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("text");
    QTest::newRow("ticker, empty") << int(MarqueeLabel::Ticker) << QString();
    QTest::newRow("ticker, exact width") << int(MarqueeLabel::Ticker) << QStringLiteral("Exactly");
    QTest::newRow("paused loop, exact width") << int(MarqueeLabel::PausedLoop) << QStringLiteral("Exactly");
}

void TestSpotifyNowPlaying::marqueeFitsNeverScrolls()
{
    QFETCH(int, style);
    QFETCH(QString, text);
    MarqueeLabel label{MarqueeLabel::Style(style)};
    label.resize(qMax(1, advanceOf(label, text)), 24);
    label.show();
    label.setText(text);
    QVERIFY(!label.isWaiting());
    QTest::qWait(int(OrvClock::scaled(2500)));
    QVERIFY(!label.isScrolling());
    QCOMPARE(label.offset(), 0);
}

void TestSpotifyNowPlaying::tickerStartsNextPass()
{
    MarqueeLabel label(MarqueeLabel::Ticker);
    label.resize(60, 24);
    label.show();
    label.setText(kLong);
    QCOMPARE(label.spacing(), 0);
    QVERIFY(!label.isScrolling());
    QCoreApplication::processEvents();
    QTRY_VERIFY_WITH_TIMEOUT(label.isScrolling(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(label.offset() <= -4, kWaitMs);
    QCOMPARE(label.offset() % 2, 0);
}

// Waits the start delay, scrolls one pass, snaps back to 0 and waits again.
void TestSpotifyNowPlaying::pausedLoopWaitsAndSnapsBack()
{
    MarqueeLabel label(MarqueeLabel::PausedLoop);
    label.resize(60, 24);
    label.show();
    label.setText(QStringLiteral("Eleven wide text"));
    QCOMPARE(label.spacing(), advanceOf(label, QStringLiteral("    ")));
    QVERIFY(label.isWaiting());
    QVERIFY(!label.isScrolling());
    QTRY_VERIFY_WITH_TIMEOUT(label.isScrolling(), kWaitMs);
    QVERIFY(!label.isWaiting());
    // The end of the pass: offset 0, scrolling stopped, the delay armed again.
    QTRY_VERIFY_WITH_TIMEOUT(label.isWaiting(), kWaitMs * 3);
    QCOMPARE(label.offset(), 0);
    QVERIFY(!label.isScrolling());
}

void TestSpotifyNowPlaying::loopAndTickerWrap()
{
    const QString text = QStringLiteral("Wide text here");
    MarqueeLabel loop(MarqueeLabel::Loop);
    MarqueeLabel ticker(MarqueeLabel::DelayedTicker);
    loop.resize(40, 24);
    loop.show();
    loop.setText(text);
    // A wide label: a long re-entry window.
    ticker.resize(150, 24);
    ticker.show();
    ticker.setText(kLong);
    QVERIFY(advanceOf(ticker, kLong) > 150);
    const int loopEnd = advanceOf(loop, text) + loop.spacing();
    int lowest = 0;
    bool wrapped = false;
    int last = 0;
    QTRY_VERIFY_WITH_TIMEOUT(([&] {
        const int now = loop.offset();
        lowest = qMin(lowest, now);
        if (now > last)
            wrapped = true;
        last = now;
        return wrapped;
    }()), kWaitMs * 3);
    QVERIFY(lowest >= -loopEnd - 2);
    QVERIFY(loop.isScrolling());
    QTRY_VERIFY_WITH_TIMEOUT(ticker.offset() > 0, kWaitMs * 3);
    QVERIFY(ticker.offset() <= 150);
    QVERIFY(ticker.isScrolling());
}

void TestSpotifyNowPlaying::showRearmsWithoutReset()
{
    MarqueeLabel label(MarqueeLabel::DelayedTicker);
    label.resize(60, 24);
    label.show();
    label.setText(kLong);
    QTRY_VERIFY_WITH_TIMEOUT(label.offset() <= -6, kWaitMs);
    label.hide();
    const int offset = label.offset();
    label.show();
    QVERIFY(label.isWaiting());
    QVERIFY(!label.isScrolling());
    QCOMPARE(label.offset(), offset);
}

// Scrolling: text plus separator, standing still 32 ticks from -64, then
// moving 2 px a tick.
void TestSpotifyNowPlaying::marqueeTextStandsStill()
{
    MarqueeText text(nullptr, 20, QStringLiteral("Arial"));
    text.resize(80, text.height());
    text.setText(kLong);
    QVERIFY(text.isScrolling());
    QCOMPARE(text.preparedText(), kLong + QStringLiteral("  "));
    QCOMPARE(text.position(), -64);
    text.show();
    QTRY_COMPARE_WITH_TIMEOUT(text.frameBufferSize(), QSize(80, text.height()), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(text.position() > 0, kWaitMs);
    QCOMPARE(text.position() % 2, 0);
    QVERIFY(text.position() < text.cycleSize().width());
    // Wide enough now: static again, the separator dropped.
    text.resize(2000, text.height());
    QVERIFY(!text.isScrolling());
    QCOMPARE(text.preparedText(), kLong);
    QCOMPARE(text.frameBufferSize(), QSize(2000, text.height()));
    text.setSeparator(QStringLiteral(" * "));
    text.resize(60, text.height());
    QCOMPARE(text.preparedText(), kLong + QStringLiteral(" * "));
    QCOMPARE(text.property("separator").toString(), QStringLiteral(" * "));
}

void TestSpotifyNowPlaying::marqueeTextFits()
{
    MarqueeText text;
    const QFontMetrics metrics(text.font());
    QCOMPARE(text.height(), metrics.lineSpacing() + 6);
    text.resize(400, text.height());
    text.setProperty("text", QStringLiteral("Short"));
    QCOMPARE(text.text(), QStringLiteral("Short"));
    QVERIFY(!text.isScrolling());
    QCOMPARE(text.preparedText(), QStringLiteral("Short"));
    text.setText(QString());
    QVERIFY(!text.isScrolling());
    const int position = text.position();
    text.show();
    QTest::qWait(100);
    QCOMPARE(text.position(), position);
}

QTEST_MAIN(TestSpotifyNowPlaying)
#include "tst_spotify_now_playing.moc"
