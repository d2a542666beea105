// The now-playing widget and its scrolling labels (time scaled: 50 ms ticks
// and the 2 s start delay run 5 times faster). The widget's face is driven
// with player states as the action forwards them; album pictures come from
// an https server on 127.0.0.1. The whole action, made by the library
// object, takes its pushes from the application's command server.

#include "LoopbackHttpServer.h"
#include "OrvClock.h"
#include "actions/MarqueeLabel.h"
#include "actions/MarqueeText.h"
#include "actions/SpotifyInfoUi.h"
#include "actions/SpotifyInfoWidget.h"
#include "library/SpotifyDll.h"
#include "remote/RemoteCommandController.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QMutex>
#include <QtCore/QPointer>
#include <QtCore/QTranslator>
#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QMovie>
#include <QtWebSockets/QWebSocket>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <memory>

namespace {
// Upper bound in real milliseconds for the polled waits. A QTRY macro returns as soon as its
// condition holds, so a large value costs time only when a test fails.
constexpr int kWaitMs = 10000;
// Must overflow the 60, 80 and 150 px wide labels below, yet fit the 2000 px one in
// marqueeTextStandsStill.
const QString kLong = QStringLiteral("A song title far too long for this little label");
const QString kSubject = QStringLiteral("remote.subject.spotify");

// Measures with the widget's own font, so expected widths follow whatever font the platform
// supplies instead of fixed pixel numbers.
int advanceOf(const QWidget& w, const QString& s)
{
    return QFontMetrics(w.font()).horizontalAdvance(s);
}

// The program's log lines.
QMutex s_logMutex;
// Guarded by s_logMutex, since Qt calls a message handler on whichever thread logs. It is not
// cleared between tests, so a test has to compare counts taken before and after its own step.
QStringList s_log;
QtMessageHandler s_previous = nullptr;
// Stores the line, then passes it on to the handler that was installed before. The inner block
// releases the mutex first, so the earlier handler does its output without holding the lock.
void captureLog(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    {
        QMutexLocker locker(&s_logMutex);
        s_log.append(message);
    }
    if (s_previous)
        s_previous(type, context, message);
}
// Counts the lines holding the given part since the start of the run, not since the start of the
// current test.
int logCount(const QString& part)
{
    QMutexLocker locker(&s_logMutex);
    return int(std::count_if(s_log.cbegin(), s_log.cend(), [&](const QString& l) { return l.contains(part); }));
}

// Encodes a plain one-coloured picture in memory. JPEG is lossy, so a decoded pixel may differ
// slightly from the colour asked for; compare it with near(). The default 64 x 48 is neither
// square nor the size of the album label, so a 160 x 160 result proves that scaling took place.
QByteArray jpeg(const QColor& color, const QSize& size = QSize(64, 48))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// Progress comes before duration in the arguments, both in milliseconds: playerState(true, "Song",
// 30000, 180000) is 30 s into a 3 minute song. The device is filled in as well, which is what
// actionOverCommandServer removes later to get the device prompt back.
QJsonObject playerState(bool playing, const QString& song, int progress, int duration, const QString& image = QString(),
                        const QString& artist = QStringLiteral("Fake Band"))
{
    return QJsonObject{{"is_playing", playing},
                       {"device", QJsonObject{{"id", "d1"}, {"name", "Desk"}}},
                       {"track", QJsonObject{{"name", song}, {"duration_ms", duration}, {"progress_ms", progress}}},
                       {"album", QJsonObject{{"name", "Album"}, {"image_url", image}}},
                       {"artist", QJsonObject{{"name", artist}}}};
}

// Wraps a state in the event envelope that onWidgetMessageReceived() takes. The state may be
// partial; timesAndBar sends one without device, album and artist.
QJsonObject refresh(const QJsonObject& state)
{
    return QJsonObject{{"event", "refreshPlayerState"}, {"payload", state}};
}

// The colour in the middle of the label's picture (invalid without one).
QColor pictureColour(const QLabel* label)
{
    const QPixmap picture = label->pixmap();
    if (picture.isNull())
        return QColor();
    // A 160 x 160 picture is sampled at (80, 80). The null check above has to come first, because
    // an empty picture has no pixel to read.
    return picture.toImage().pixelColor(picture.width() / 2, picture.height() / 2);
}

// Each channel may be off by up to 23, which absorbs the JPEG loss but keeps red, green and blue
// apart. The validity test on the first colour matters: a missing picture yields an invalid
// colour, and that must not match anything.
bool near(const QColor& a, const QColor& b)
{
    return a.isValid() && qAbs(a.red() - b.red()) < 24 && qAbs(a.green() - b.green()) < 24 && qAbs(a.blue() - b.blue()) < 24;
}
} // namespace

// Qt Test runs initTestCase first and then the slots in the order declared here, calling a slot
// once per row of its _data partner. The tests build their own widgets and servers; what they
// share is process-wide: the clock scale, the trusted certificate, the translator and the growing
// log.
class TestSpotifyNowPlaying : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void timeText_data();
    void timeText();
    void layouts_data();
    void layouts();
    void timesAndBar_data();
    void timesAndBar();
    void songArtistWrittenOnChange();
    void backgrounds_data();
    void backgrounds();
    void logoutKeepsPictureAndTimes();
    void albumPicture();
    void pictureRefused_data();
    void pictureRefused();
    void viewGoneDuringDownload();
    void actionOverCommandServer();
    void marqueeFitsNeverScrolls_data();
    void marqueeFitsNeverScrolls();
    void fittingTextDrawnOnce();
    void tickerStartsNextPass();
    void pausedLoopWaitsAndSnapsBack();
    void loopAndTickerWrap();
    void showRearmsWithoutReset();
    void marqueeTextStandsStill();
    void marqueeTextFits();
};

// The style travels as an int and is turned back into the enum by the test. The exact-width rows
// probe the boundary: a label precisely as wide as its text counts as fitting.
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
    // Empty text has an advance of 0, so the width is held at 1 px or more to keep the widget from
    // having an empty size.
    label.resize(qMax(1, advanceOf(label, text)), 24);
    label.show();
    label.setText(text);
    QVERIFY(!label.isWaiting());
    // 2500 ms scaled by 0.2 is 500 ms, past the 400 ms that remain of the 2 s start delay. A label
    // that wrongly armed its delay would be moving by now.
    QTest::qWait(int(OrvClock::scaled(2500)));
    QVERIFY(!label.isScrolling());
    QCOMPARE(label.offset(), 0);
}

// A looping label with a text that fits shows it once, not followed by
// its copy.
void TestSpotifyNowPlaying::fittingTextDrawnOnce()
{
    // The label is not shown; render() paints it straight into the image, so no window or event
    // loop is involved.
    MarqueeLabel label(MarqueeLabel::PausedLoop);
    label.resize(300, 30);
    label.setText(QStringLiteral("Short"));
    QImage image(label.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background. With the background painted, every
    // pixel would have alpha and the ink count below would mean nothing.
    label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const int end = advanceOf(label, QStringLiteral("Short"));
    int inked = 0;
    int inkedAfter = 0;
    // Pixels up to one column past the measured end belong to the text, which leaves room for
    // smoothed edges. Anything further right could only come from a second copy.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                ++(x > end + 1 ? inkedAfter : inked);
    // Guards the next check: a label that painted nothing at all would also have no ink after the
    // text.
    QVERIFY(inked > 0);
    QCOMPARE(inkedAfter, 0);
}

void TestSpotifyNowPlaying::tickerStartsNextPass()
{
    // This style has no gap after the text and does not begin to move inside setText(); movement
    // starts once the event loop runs.
    MarqueeLabel label(MarqueeLabel::Ticker);
    label.resize(60, 24);
    label.show();
    label.setText(kLong);
    QCOMPARE(label.spacing(), 0);
    // Has to stay ahead of processEvents(), since this state lasts only until events are handled.
    QVERIFY(!label.isScrolling());
    QCoreApplication::processEvents();
    QTRY_VERIFY_WITH_TIMEOUT(label.isScrolling(), kWaitMs);
    // At 2 px a step, -4 is the second step, so the label is seen to keep moving and not just to
    // have started.
    QTRY_VERIFY_WITH_TIMEOUT(label.offset() <= -4, kWaitMs);
    QCOMPARE(label.offset() % 2, 0);
}

// Waits the start delay, scrolls one pass, snaps back to 0 and waits again.
void TestSpotifyNowPlaying::pausedLoopWaitsAndSnapsBack()
{
    // The gap of this style is as wide as four spaces in the label's font. Waiting and scrolling
    // exclude each other, and the checks follow the label through both states and back.
    MarqueeLabel label(MarqueeLabel::PausedLoop);
    label.resize(60, 24);
    label.show();
    // Shorter than kLong so that a full pass ends soon, but still wider than 60 px.
    label.setText(QStringLiteral("Eleven wide text"));
    QCOMPARE(label.spacing(), advanceOf(label, QStringLiteral("    ")));
    QVERIFY(label.isWaiting());
    QVERIFY(!label.isScrolling());
    QTRY_VERIFY_WITH_TIMEOUT(label.isScrolling(), kWaitMs);
    QVERIFY(!label.isWaiting());
    // The end of the pass: offset 0, scrolling stopped, the delay armed again.
    QTRY_VERIFY_WITH_TIMEOUT(label.isWaiting(), kWaitMs * 3);
    // The scaled delay holds the waiting state for about 400 ms, long enough for the polling above
    // to catch it and for these two reads to still fall inside it.
    QCOMPARE(label.offset(), 0);
    QVERIFY(!label.isScrolling());
}

void TestSpotifyNowPlaying::loopAndTickerWrap()
{
    // The two styles restart differently: the loop jumps back to the left end once its copy has
    // taken the place of the text, while the ticker comes in again from the right edge at a
    // positive offset.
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
    // A precondition that depends on the font: if the text fitted into 150 px, the ticker would
    // stand still and the last wait would time out.
    QVERIFY(advanceOf(ticker, kLong) > 150);
    // At this distance the copy stands exactly where the text began, so the jump back cannot be
    // seen.
    const int loopEnd = advanceOf(loop, text) + loop.spacing();
    int lowest = 0;
    bool wrapped = false;
    int last = 0;
    // Runs once per poll and keeps its state between polls. The offset falls while the text moves
    // left, so any rise is the wrap, for example from -90 to -4. The result is kept in a flag, so
    // a later poll at a lower offset cannot undo it.
    QTRY_VERIFY_WITH_TIMEOUT(([&] {
        const int now = loop.offset();
        lowest = qMin(lowest, now);
        if (now > last)
            wrapped = true;
        last = now;
        return wrapped;
    }()), kWaitMs * 3);
    // Allows one step of 2 px beyond the end of the pass, as the end need not be a multiple of the
    // step.
    QVERIFY(lowest >= -loopEnd - 2);
    QVERIFY(loop.isScrolling());
    // A positive offset means the text is entering from the right. It can start no further out
    // than the label's own width of 150.
    QTRY_VERIFY_WITH_TIMEOUT(ticker.offset() > 0, kWaitMs * 3);
    QVERIFY(ticker.offset() <= 150);
    QVERIFY(ticker.isScrolling());
}

void TestSpotifyNowPlaying::showRearmsWithoutReset()
{
    // Hiding and showing arms the start delay again but keeps the text where it was, so the pass
    // goes on from the same place afterwards.
    MarqueeLabel label(MarqueeLabel::DelayedTicker);
    label.resize(60, 24);
    label.show();
    label.setText(kLong);
    QTRY_VERIFY_WITH_TIMEOUT(label.offset() <= -6, kWaitMs);
    label.hide();
    // Read after hide(), and no events are handled between here and the last check, so a tick
    // cannot change the value in between.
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
    // Unlike the offset of MarqueeLabel, this position counts upwards. It starts at -64 and the
    // text stands still while it is negative: 32 ticks of 2 bring it to 0, about 320 ms at the
    // scaled 10 ms tick.
    MarqueeText text(nullptr, 20, QStringLiteral("Arial"));
    text.resize(80, text.height());
    text.setText(kLong);
    QVERIFY(text.isScrolling());
    QCOMPARE(text.preparedText(), kLong + QStringLiteral("  "));
    // Checked before show(), while the position still has its starting value.
    QCOMPARE(text.position(), -64);
    text.show();
    // Polled, because the buffer is only expected once the show has been handled by the event
    // loop. After the later resize() of the visible widget it is expected at once.
    QTRY_COMPARE_WITH_TIMEOUT(text.frameBufferSize(), QSize(80, text.height()), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(text.position() > 0, kWaitMs);
    QCOMPARE(text.position() % 2, 0);
    // One cycle is the prepared text, separator included; the position wraps before it reaches
    // that width.
    QVERIFY(text.position() < text.cycleSize().width());
    // Wide enough now: static again, the separator dropped.
    text.resize(2000, text.height());
    QVERIFY(!text.isScrolling());
    QCOMPARE(text.preparedText(), kLong);
    QCOMPARE(text.frameBufferSize(), QSize(2000, text.height()));
    // Set while the text is static, so it has no visible effect until the next resize makes the
    // text overflow and the prepared text is built again.
    text.setSeparator(QStringLiteral(" * "));
    text.resize(60, text.height());
    QCOMPARE(text.preparedText(), kLong + QStringLiteral(" * "));
    // Read through the meta-object to show that the separator is reachable as a property too.
    QCOMPARE(text.property("separator").toString(), QStringLiteral(" * "));
}

void TestSpotifyNowPlaying::marqueeTextFits()
{
    // Without arguments the widget picks its own height: one line of its font plus 6 px.
    MarqueeText text;
    const QFontMetrics metrics(text.font());
    QCOMPARE(text.height(), metrics.lineSpacing() + 6);
    text.resize(400, text.height());
    // Goes through the property system. Were "text" not a declared property, setProperty() would
    // just store a dynamic one and text() in the next line would stay unchanged.
    text.setProperty("text", QStringLiteral("Short"));
    QCOMPARE(text.text(), QStringLiteral("Short"));
    QVERIFY(!text.isScrolling());
    QCOMPARE(text.preparedText(), QStringLiteral("Short"));
    text.setText(QString());
    QVERIFY(!text.isScrolling());
    const int position = text.position();
    text.show();
    QTest::qWait(100);
    // 100 ms would hold about ten scaled ticks, so an unchanged position shows that static text is
    // not advanced at all.
    QCOMPARE(text.position(), position);
}

void TestSpotifyNowPlaying::initTestCase()
{
    // Set before any widget exists, so that their timers are started with scaled times: a 50 ms
    // tick becomes 10 ms and the 2 s start delay 400 ms.
    OrvClock::setScale(0.2);
    s_previous = qInstallMessageHandler(&captureLog);
    // Needed before the first https download; without it the TLS connections to the loopback
    // server would be rejected.
    QVERIFY(LoopbackHttpServer::trustTestCertificate());
    // Static because installTranslator() does not take ownership and a destroyed translator
    // removes itself. A plain local would be gone before the first test compares an English text.
    static QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/Spotify/language_en_US.qm")));
    QCoreApplication::installTranslator(&translator);
}

void TestSpotifyNowPlaying::timeText_data()
{
    // Seconds are cut off, not rounded, so 59999 ms stays at 00:59. Minutes do not roll over into
    // hours: 3905000 ms is 3905 s, 65 x 60 + 5, hence 65:05.
    QTest::addColumn<int>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0 << "00:00";
    QTest::newRow("just under a minute") << 59999 << "00:59";
    QTest::newRow("a minute and a second") << 61000 << "01:01";
    QTest::newRow("an hour") << 3600000 << "60:00";
    QTest::newRow("65 minutes 5 seconds") << 3905000 << "65:05";
}

void TestSpotifyNowPlaying::timeText()
{
    QFETCH(int, ms);
    QFETCH(QString, text);
    QCOMPARE(time2str(ms), text);
}

// Each layout index: the view's size, name and title, which widgets the
// layout has, and where the marquees sit; any index but 1 and 2 is 3x2.
void TestSpotifyNowPlaying::layouts_data()
{
    // A marquee width of 0 marks a layout that has neither song nor artist labels. The rows for 5
    // and -1 take the fallback from both sides of the valid range.
    QTest::addColumn<int>("layout");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("album");
    QTest::addColumn<int>("marqueeWidth");
    QTest::newRow("0") << 0 << "3x2" << QSize(466, 224) << true << 200;
    QTest::newRow("1") << 1 << "2x2" << QSize(308, 224) << true << 0;
    QTest::newRow("2") << 2 << "3x1" << QSize(466, 108) << false << 430;
    QTest::newRow("5, the default") << 5 << "3x2" << QSize(466, 224) << true << 200;
    QTest::newRow("-1") << -1 << "3x2" << QSize(466, 224) << true << 200;
}

void TestSpotifyNowPlaying::layouts()
{
    QFETCH(int, layout);
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(bool, album);
    QFETCH(int, marqueeWidth);
    SpotifyInfoDisplayView view(layout);
    QCOMPARE(view.size(), size);
    QCOMPARE(view.objectName(), QStringLiteral("SpotifyInfoDisplayView") + name);
    QCOMPARE(view.windowTitle(), name);
    // Reads as: the 3x2 view has a style sheet of its own and the other two have none.
    QCOMPARE(view.styleSheet().isEmpty(), name != QLatin1String("3x2"));
    SpotifyInfoUi* ui = view.infoUi();
    // These four exist in every layout. The album picture and the song and artist widgets may be
    // null, so code using the ui has to test them before use.
    QVERIFY(ui->backgroundImage() && ui->progressLabel() && ui->durationLabel() && ui->playProgress());
    QCOMPARE(bool(ui->albumArtImage()), album);
    QCOMPARE(bool(ui->songLabel()), marqueeWidth > 0);
    QCOMPARE(bool(ui->artistLabel()), marqueeWidth > 0);
    QCOMPARE(bool(ui->songMarquee()), marqueeWidth > 0);
    // The form's first values.
    QCOMPARE(ui->progressLabel()->text(), QStringLiteral("00:00"));
    QCOMPARE(ui->durationLabel()->text(), QStringLiteral(" / 00:00"));
    // The bar starts at 24, not at 0, and keeps that until a push with a track arrives.
    QCOMPARE(ui->playProgress()->value(), 24);
    // The background is empty at first; the still picture or the animation is set by a later
    // authorisation state or push.
    QVERIFY(!ui->backgroundImage()->movie() && ui->backgroundImage()->pixmap().isNull());
    view.show();
    // The layouts settle the child sizes when the window is shown, so sizes and positions are read
    // only after this.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    if (album)
        QCOMPARE(ui->albumArtImage()->size(), QSize(160, 160));
    if (marqueeWidth > 0) {
        MarqueeLabel* song = ui->songMarquee();
        // The marquee is a child of the label, so its y() below is relative to that label.
        QCOMPARE(song->parentWidget(), ui->songLabel());
        QCOMPARE(song->width(), marqueeWidth);
        QCOMPARE(song->style(), MarqueeLabel::PausedLoop);
        // In 3x2 the song sits low over its label (at 52 where the label is
        // tall enough).
        if (name == QLatin1String("3x2"))
            QVERIFY2(song->y() > 40 && song->y() <= 52, qPrintable(QString::number(song->y())));
        else
            QCOMPARE(song->y(), 0);
        // The text line (centred in the marquee) stays inside the label.
        const auto textInside = [](const MarqueeLabel* m) {
            const int line = QFontMetrics(m->font()).height();
            return m->y() >= 0 && m->y() + (m->height() + line) / 2 <= m->parentWidget()->height();
        };
        QVERIFY(textInside(song));
        QCOMPARE(ui->artistMarquee()->parentWidget(), ui->artistLabel());
        QCOMPARE(ui->artistMarquee()->y(), 0);
        QVERIFY(textInside(ui->artistMarquee()));
        QVERIFY(!song->styleSheet().contains(QLatin1String("QLabel")));
        QVERIFY(song->styleSheet().contains(QLatin1String("font-size:20px;")));
    }
}

void TestSpotifyNowPlaying::timesAndBar_data()
{
    // The bar is the whole percentage, cut off: 30000 of 180000 is 16.67, shown as 16, and 1000 of
    // 3905000 gives 0. A duration that is 0 or absent gives an empty bar instead of a division by
    // zero, while the elapsed time is still shown.
    QTest::addColumn<QJsonObject>("track");
    QTest::addColumn<int>("bar");
    QTest::addColumn<QString>("elapsed");
    QTest::addColumn<QString>("total");
    QTest::newRow("30 s of 3 min") << QJsonObject{{"progress_ms", 30000}, {"duration_ms", 180000}} << 16 << "00:30"
                                   << " / 03:00";
    QTest::newRow("duration 0") << QJsonObject{{"progress_ms", 30000}, {"duration_ms", 0}} << 0 << "00:30" << " / 00:00";
    QTest::newRow("no duration") << QJsonObject{{"progress_ms", 59999}} << 0 << "00:59" << " / 00:00";
    QTest::newRow("an hour long") << QJsonObject{{"progress_ms", 1000}, {"duration_ms", 3905000}} << 0 << "00:01"
                                  << " / 65:05";
}

// The times and the bar of a push; a push without "track" keeps them (and
// clears the song).
void TestSpotifyNowPlaying::timesAndBar()
{
    QFETCH(QJsonObject, track);
    QFETCH(int, bar);
    QFETCH(QString, elapsed);
    QFETCH(QString, total);
    SpotifyInfoDisplayView view(0);
    SpotifyInfoUi* ui = view.infoUi();
    // The rows carry only the times; the name is added so that the last check can see it being
    // cleared.
    track.insert("name", "Song");
    // The view is not shown and no events are handled here, so the labels have to be written
    // within the call itself.
    view.onWidgetMessageReceived(refresh(QJsonObject{{"is_playing", true}, {"track", track}}));
    QCOMPARE(ui->playProgress()->value(), bar);
    QCOMPARE(ui->progressLabel()->text(), elapsed);
    QCOMPARE(ui->durationLabel()->text(), total);
    QCOMPARE(ui->songMarquee()->text(), QStringLiteral("Song"));
    view.onWidgetMessageReceived(refresh(QJsonObject{{"is_playing", true}}));
    QCOMPARE(ui->playProgress()->value(), bar);
    QCOMPARE(ui->progressLabel()->text(), elapsed);
    QCOMPARE(ui->durationLabel()->text(), total);
    QCOMPARE(ui->songMarquee()->text(), QString());
}

// An unchanged song leaves its marquee scrolling undisturbed; a new one
// starts it again from 0 with the start delay. The layout without song
// labels ignores both names.
void TestSpotifyNowPlaying::songArtistWrittenOnChange()
{
    SpotifyInfoDisplayView view(0);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    SpotifyInfoUi* ui = view.infoUi();
    view.onWidgetMessageReceived(refresh(playerState(true, kLong, 1000, 180000, QString(), "The Artist")));
    MarqueeLabel* song = ui->songMarquee();
    QCOMPARE(song->text(), kLong);
    QCOMPARE(ui->artistMarquee()->text(), QStringLiteral("The Artist"));
    // The names go to the marquee lying on the label. Text in the label as well would be drawn a
    // second time underneath.
    QVERIFY(ui->songLabel()->text().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(song->offset() <= -20, kWaitMs);
    const int offset = song->offset();
    // Same names, later progress: the times change but the marquee must not be written again. A
    // restart would put the offset back to 0, which is greater than the remembered one and fails
    // the check below.
    view.onWidgetMessageReceived(refresh(playerState(true, kLong, 1500, 180000, QString(), "The Artist")));
    QVERIFY(song->isScrolling());
    QVERIFY(song->offset() <= offset);
    view.onWidgetMessageReceived(refresh(playerState(true, QStringLiteral("Another long song name, also scrolling"), 0,
                                                     180000, QString(), "The Artist")));
    // Read directly after the push, before the delay of the new text can run out.
    QCOMPARE(song->offset(), 0);
    QVERIFY(song->isWaiting());

    SpotifyInfoDisplayView square(1);
    square.onWidgetMessageReceived(refresh(playerState(true, kLong, 1000, 180000)));
    // Goes through every label of the view, so a name written into the wrong one is found too. The
    // object name is printed to tell which label failed.
    for (QLabel* label : square.findChildren<QLabel*>())
        QVERIFY2(!label->text().contains(kLong) && !label->text().contains(QLatin1String("Fake Band")),
                 qPrintable(label->objectName()));
    // Shows that the push was handled at all; otherwise the missing names above would prove
    // nothing.
    QCOMPARE(square.infoUi()->progressLabel()->text(), QStringLiteral("00:01"));
}

void TestSpotifyNowPlaying::backgrounds_data()
{
    // 3x1 is the layout without an animation, so its row expects a null movie throughout.
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("animated");
    QTest::newRow("3x2") << 0 << true;
    QTest::newRow("2x2") << 1 << true;
    QTest::newRow("3x1") << 2 << false;
}

// Authorised and playing: the animation starts once and keeps running
// across pushes; a pause push shows the still picture. 3x1 always shows
// its still picture. Not authorised: the still picture even while playing.
void TestSpotifyNowPlaying::backgrounds()
{
    QFETCH(int, layout);
    QFETCH(bool, animated);
    SpotifyInfoDisplayView view(layout);
    SpotifyInfoUi* ui = view.infoUi();
    QLabel* bg = ui->backgroundImage();
    // Authorisation alone, with no player state yet, already gives the still picture. The
    // animation needs both authorisation and a playing state.
    view.onSpotifyAuthStateChanged(kSpotifyStateAuthorized);
    QVERIFY(!ui->movie());
    QVERIFY(!bg->pixmap().isNull());
    view.onWidgetMessageReceived(refresh(playerState(true, "Song", 1000, 180000)));
    // Guarded: a new animation in place of a deleted one may reuse its address.
    const QPointer<QMovie> movie = ui->movie();
    QCOMPARE(bool(movie), animated);
    if (animated) {
        QCOMPARE(bg->movie(), movie);
        QCOMPARE(movie->state(), QMovie::Running);
        QCOMPARE(movie->fileName(), QStringLiteral(":/Spotify/images/img_spotify_song_infro_play.gif"));
        QVERIFY(movie->isValid());
    } else {
        QVERIFY(!bg->pixmap().isNull());
        // The still picture of 3x1 fills the whole view.
        QCOMPARE(bg->pixmap().size(), QSize(466, 108));
    }
    // Later pushes differ in progress alone, as they do while a song plays; restarting the
    // animation on each would make it jump to its first frame.
    for (int progress : {1500, 2000})
        view.onWidgetMessageReceived(refresh(playerState(true, "Song", progress, 180000)));
    // The two checks belong together: the first shows that the original animation is still alive,
    // the second that the ui still uses it. For 3x1 both sides are null.
    QCOMPARE(bool(movie), animated);
    QCOMPARE(ui->movie(), movie.data());
    view.onWidgetMessageReceived(refresh(playerState(false, "Song", 2000, 180000)));
    QVERIFY(!ui->movie());
    // A QLabel shows either a movie or a pixmap, so the still picture has to have replaced the
    // animation in the label as well as in the ui.
    QVERIFY(!bg->movie());
    QVERIFY(!bg->pixmap().isNull());
    QCOMPARE(bg->pixmap().height(), layout == 2 ? 108 : 224);

    // Logged out first, then a playing push: the push must not bring the animation back.
    view.onSpotifyAuthStateChanged(kSpotifyStateUnauthorized);
    view.onWidgetMessageReceived(refresh(playerState(true, "Song", 2500, 180000)));
    QVERIFY(!ui->movie());
    QVERIFY(!bg->pixmap().isNull());
}

// Logging out: names cleared and the still background; the picture, the
// times and the bar stay.
void TestSpotifyNowPlaying::logoutKeepsPictureAndTimes()
{
    LoopbackHttpServer server;
    QVERIFY(server.listenTls());
    server.setRoute("/cover.jpg", 200, jpeg(Qt::red), "image/jpeg");
    SpotifyInfoDisplayView view(0);
    SpotifyInfoUi* ui = view.infoUi();
    view.onSpotifyAuthStateChanged(kSpotifyStateAuthorized);
    view.onWidgetMessageReceived(
        refresh(playerState(true, "Song", 30000, 180000, server.url("/cover.jpg").toString(), "Artist")));
    // The download is asynchronous, so the picture has to be waited for before logging out;
    // otherwise there would be nothing to keep.
    QTRY_VERIFY_WITH_TIMEOUT(near(pictureColour(ui->albumArtImage()), Qt::red), kWaitMs);
    view.onSpotifyAuthStateChanged(kSpotifyStateUnauthorized);
    QCOMPARE(ui->songMarquee()->text(), QString());
    QCOMPARE(ui->artistMarquee()->text(), QString());
    QVERIFY(!ui->movie());
    QVERIFY(near(pictureColour(ui->albumArtImage()), Qt::red));
    QCOMPARE(ui->progressLabel()->text(), QStringLiteral("00:30"));
    QCOMPARE(ui->durationLabel()->text(), QStringLiteral(" / 03:00"));
    // 30000 of 180000 ms, the same 16 as before the logout.
    QCOMPARE(ui->playProgress()->value(), 16);
}

// Over TLS: shown at 160 x 160; a push with the same address fetches
// nothing; 2x2 fetches and shows it too, 3x1 fetches it without a label.
void TestSpotifyNowPlaying::albumPicture()
{
    LoopbackHttpServer server;
    QVERIFY(server.listenTls());
    const QByteArray green = jpeg(Qt::green);
    server.setRoute("/cover.jpg", 200, green, "image/jpeg");
    const QString url = server.url("/cover.jpg").toString();
    for (int layout : {0, 1, 2}) {
        // One server serves all three rounds. Clearing its record makes the hit count below apply
        // to this view alone; a new view has no address from an earlier round and so fetches
        // again.
        server.clearRequests();
        SpotifyInfoDisplayView view(layout);
        SpotifyInfoUi* ui = view.infoUi();
        view.onWidgetMessageReceived(refresh(playerState(true, "Song", 0, 1000, url)));
        // The raw bytes are kept as received, before any scaling, and also in 3x1 where the label
        // pointer below is null.
        QTRY_COMPARE_WITH_TIMEOUT(ui->imageBytes(), green, kWaitMs);
        if (QLabel* album = ui->albumArtImage()) {
            QTRY_COMPARE_WITH_TIMEOUT(album->pixmap().size(), QSize(160, 160), kWaitMs);
            QVERIFY(near(pictureColour(album), Qt::green));
        }
        // Neither the same address again nor an empty one may lead to another request.
        view.onWidgetMessageReceived(refresh(playerState(true, "Song", 500, 1000, url)));
        view.onWidgetMessageReceived(refresh(playerState(true, "Song", 500, 1000, QString())));
        // Gives an unwanted second request time to reach the server before the hits are counted.
        QTest::qWait(100);
        QCOMPARE(server.hitCount("/cover.jpg"), 1);
        QCOMPARE(server.requests().first().method, QByteArray("GET"));
    }
}

void TestSpotifyNowPlaying::pictureRefused_data()
{
    // Each row names the log text that marks the refusal, except the last one, which logs nothing
    // to wait for and instead expects the picture to be emptied.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<LoopbackHttpServer::Route>("route");
    QTest::addColumn<QString>("log");
    QTest::addColumn<bool>("emptied");
    LoopbackHttpServer::Route big;
    big.body = QByteArray(3 * 1024 * 1024, 'x');
    big.contentType = "image/jpeg";
    LoopbackHttpServer::Route bigNoLength = big;
    // Without a Content-Length the size is not known in advance, so this row can be refused only
    // by what actually arrives.
    bigNoLength.omitContentLength = true;
    LoopbackHttpServer::Route html;
    // A valid picture under the wrong content type, so the type is the one possible reason for
    // refusing it.
    html.body = jpeg(Qt::blue);
    html.contentType = "text/html";
    LoopbackHttpServer::Route missing;
    missing.status = 404;
    // An image type on the 404 leaves the status as the reason for the failure.
    missing.contentType = "image/jpeg";
    LoopbackHttpServer::Route garbage;
    // Passes the checks on address, status, size and type, and fails only when it is decoded.
    garbage.body = "no picture in here";
    garbage.contentType = "image/jpeg";
    const QString notHttp = QStringLiteral("SpotifyInfoUi::downloadHttpImage: Not http image");
    QTest::newRow("http") << "/new.jpg" << "http" << LoopbackHttpServer::Route() << notHttp << false;
    QTest::newRow("file") << "/etc/hostname" << "file" << LoopbackHttpServer::Route() << notHttp << false;
    QTest::newRow("3 MB") << "/new.jpg" << "https" << big << "picture too large" << false;
    QTest::newRow("3 MB, no length") << "/new.jpg" << "https" << bigNoLength << "picture too large" << false;
    QTest::newRow("text/html") << "/new.jpg" << "https" << html << "Not an image" << false;
    QTest::newRow("404") << "/new.jpg" << "https" << missing << "QNetworkReply::error" << false;
    QTest::newRow("undecodable") << "/new.jpg" << "https" << garbage << "" << true;
}

// A refused or failed download keeps the old picture; bytes that are no
// picture give an empty one.
void TestSpotifyNowPlaying::pictureRefused()
{
    QFETCH(QString, path);
    QFETCH(QString, scheme);
    QFETCH(LoopbackHttpServer::Route, route);
    QFETCH(QString, log);
    QFETCH(bool, emptied);
    LoopbackHttpServer server;
    QVERIFY(server.listenTls());
    // Puts a red picture in place first, since the rows are about what happens to a picture that
    // is already there.
    server.setRoute("/cover.jpg", 200, jpeg(Qt::red), "image/jpeg");
    server.setRoute(path, route);
    SpotifyInfoDisplayView view(0);
    QLabel* album = view.infoUi()->albumArtImage();
    view.onWidgetMessageReceived(refresh(playerState(true, "Song", 0, 1000, server.url("/cover.jpg").toString())));
    QTRY_VERIFY_WITH_TIMEOUT(near(pictureColour(album), Qt::red), kWaitMs);

    QUrl next = server.url(path);
    // Same host and port with another scheme, so a request that was sent in spite of the scheme
    // would still go to this server.
    next.setScheme(scheme);
    if (scheme == QLatin1String("file"))
        next = QUrl::fromLocalFile(path);
    // Earlier rows may have logged the same text: "picture too large" is expected by two rows. The
    // wait below therefore looks for a new line, not for any line.
    const int before = log.isEmpty() ? 0 : logCount(log);
    const QByteArray bytes = view.infoUi()->imageBytes();
    view.onWidgetMessageReceived(refresh(playerState(true, "Song", 0, 1000, next.toString())));
    if (emptied) {
        QTRY_VERIFY_WITH_TIMEOUT(album->pixmap().isNull(), kWaitMs);
        return;
    }
    // The log line marks the end of the attempt. Checking the picture earlier would pass merely
    // because the download was still running.
    QTRY_VERIFY_WITH_TIMEOUT(logCount(log) > before, kWaitMs);
    // A wrong scheme is refused before anything is sent, so just the https rows reach the server,
    // once each.
    QCOMPARE(server.hitCount(path), scheme == QLatin1String("https") ? 1 : 0);
    QVERIFY(near(pictureColour(album), Qt::red));
    QCOMPARE(view.infoUi()->imageBytes(), bytes);
}

// The view deleted while its picture is on the way.
void TestSpotifyNowPlaying::viewGoneDuringDownload()
{
    LoopbackHttpServer server;
    QVERIFY(server.listenTls());
    LoopbackHttpServer::Route slow;
    slow.body = jpeg(Qt::red);
    slow.contentType = "image/jpeg";
    // Long enough for the view to be deleted before the answer, and shorter than the 500 ms wait
    // at the end of the loop.
    slow.delayMs = 300;
    server.setRoute("/slow.jpg", slow);
    LoopbackHttpServer::Route hang;
    hang.hang = true;
    server.setRoute("/hang.jpg", hang);
    for (const char* path : {"/slow.jpg", "/hang.jpg"}) {
        auto view = std::make_unique<SpotifyInfoDisplayView>(0);
        // Created before the push so that the signal of the request cannot be missed.
        QSignalSpy asked(&server, &LoopbackHttpServer::requestReceived);
        view->onWidgetMessageReceived(refresh(playerState(true, "Song", 0, 1000, server.url(path).toString())));
        // Deleting the view before the server has the request would test a download that had not
        // begun.
        QTRY_VERIFY_WITH_TIMEOUT(asked.count() > 0, kWaitMs);
        view.reset();
        // Runs the event loop past the 300 ms of the slow answer. There is nothing to compare: a
        // reply handler that still used the deleted view would show up as a crash here.
        QTest::qWait(500);
    }
}

// The whole action from the library object, its agent on the command
// server: the layout passes through, pushes reach the face and the pane,
// the pane asks for a device until a push names one, and a press sends
// nothing.
void TestSpotifyNowPlaying::actionOverCommandServer()
{
    RemoteCommandController rcc(nullptr, nullptr, QByteArrayLiteral("now-playing-test-secret"));
    // The server has to be up before the action's agent tries to connect.
    QVERIFY(rcc.init());
    QList<QJsonObject> received;
    // Records the two queries and the two playback commands, so the list serves both as a sign of
    // life at the start and as proof of silence at the end.
    for (const char* task : {"SpotifyQueryAuthorizationState", "SpotifyQueryDevices", "SpotifyPlay", "SpotifyPause"})
        rcc.addExternalTaskHandler(QLatin1String(task), [&](QWebSocket&, const QJsonObject& m) { received.append(m); });
    SpotifyDll dll;
    // The test owns the widget made by the library object. It is declared after that object and so
    // destroyed before it.
    std::unique_ptr<KXPlugin> made(dll.makeWidget("com.orvane.spotify.info", 2));
    auto* action = qobject_cast<SpotifyInfoWidget*>(made.get());
    QVERIFY(action);
    QCOMPARE(action->m_category, QStringLiteral("com.orvane.spotify.info"));
    // Layout 2 has arrived at the view: 466 x 108 is the 3x1 size from layouts_data.
    QCOMPARE(action->pluginWidget()->size(), QSize(466, 108));
    QCOMPARE(action->propertyWidget()->size(), QSize(836, 234));
    action->init(QStringLiteral("cell-1"), QJsonObject());
    QCOMPARE(action->titleList(), QStringList{"Song Information"});
    QCOMPARE(action->iconList(), QStringList{":/Spotify/images/touchpanel_widget_spotify_songinfor.png"});
    // Connected, subscribed and first query received: a push sent before the subscription would
    // have no receiver and the waits below would time out.
    QTRY_VERIFY_WITH_TIMEOUT(!rcc.clients().isEmpty() && rcc.clients().last().subjects.contains(kSubject) && !received.isEmpty(),
                             kWaitMs);

    rcc.sendSubjectMessage(kSubject, QJsonObject{{"task", "SpotifyQueryAuthorizationState"},
                                                 {"params", true},
                                                 {"configs", QJsonObject{{"product", "premium"}, {"user id", "u"}}}});
    auto* label = action->propertyWidget()->findChild<QLabel*>("txtWarningMessage");
    const QString select = QStringLiteral("Please select a device.\nThe device must be turned on and connected to Spotify.");
    // Authorised but with no device known yet, so the pane asks for one.
    QTRY_COMPARE_WITH_TIMEOUT(label->text(), select, kWaitMs);
    // isVisibleTo() tells whether the label would be visible if the pane were shown; isVisible()
    // would be false here because the pane itself is not.
    QVERIFY(label->isVisibleTo(action->propertyWidget()));
    auto* view = qobject_cast<SpotifyInfoDisplayView*>(action->pluginWidget());
    QJsonObject state = playerState(true, "Pushed Song", 61000, 180000);
    rcc.sendSubjectMessage(kSubject, QJsonObject{{"task", "NotificationSpotifyCurrentlyPlaying"}, {"params", state}});
    QTRY_COMPARE_WITH_TIMEOUT(view->infoUi()->songMarquee()->text(), QStringLiteral("Pushed Song"), kWaitMs);
    // Read without another wait, as one push carries the song, the time (61000 ms, 01:01) and the
    // device that hides the prompt.
    QCOMPARE(view->infoUi()->progressLabel()->text(), QStringLiteral("01:01"));
    QVERIFY(!label->isVisibleTo(action->propertyWidget()));
    // The same state without its device brings the request for one back.
    state.remove("device");
    rcc.sendSubjectMessage(kSubject, QJsonObject{{"task", "NotificationSpotifyCurrentlyPlaying"}, {"params", state}});
    QTRY_COMPARE_WITH_TIMEOUT(label->text(), select, kWaitMs);

    // Drops the queries made at start, so anything in the list afterwards comes from the press.
    received.clear();
    QJsonObject out;
    // The target is the id that was given to init(). The press is answered with success although
    // it has no command to send.
    action->eventReceived(QJsonObject{{"target", "cell-1"}, {"event", QJsonObject{{"type", "orv.kx.plugin.event.app.triggered"}}}},
                          out);
    QCOMPARE(out.value("success"), QJsonValue(true));
    // Messages travel over a socket, so an unwanted one needs this time to arrive before the list
    // is checked.
    QTest::qWait(100);
    QVERIFY(received.isEmpty());
}

// Supplies main() with the application object that the widgets need. The moc file is included
// below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestSpotifyNowPlaying)
#include "tst_spotify_now_playing.moc"
