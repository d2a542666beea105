// The ZD77 panel editor's render tick offscreen: which ticks send a frame,
// what a frame holds, the preview, suspension, and the function-key LED
// pass with its event 267. Ticks are the render ticker's own timeouts,
// counted by a connection made after the view's; the rig keeps the panel busy
// (an event after each tick) unless a case wants it still; time runs at a
// fifth.

#include "ui/PanelFrames.h"
#include "ui/PanelPreview.h"
#include "ui/PanelRenderCache.h"
#include "ui/PanelTicker.h"
#include "ui/zd77panel/WidgetMixer.h"
#include "ui/zd77panel/WidgetVirtualPanel.h"

#include "OrvClock.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

QLabel* face(const QString& id, const QColor& colour)
{
    auto* label = new QLabel;
    label->setObjectName(id);
    label->resize(150, 108);
    label->setStyleSheet(QStringLiteral("background-color:%1;").arg(colour.name()));
    return label;
}

// The view with its render ticker's ticks counted and its frames recorded
// with the tick that sent them.
struct Rig
{
    WidgetMixer view;
    QTimer* timer = nullptr;
    int ticks = 0;
    QList<int> sentAt;
    QList<QByteArray> frames;
    std::function<void(int)> onTick;
    bool busy = true;

    Rig()
    {
        view.initUi();
        timer = view.findChild<PanelTicker*>()->findChild<QTimer*>();
        // The keys take their look from the first LED pass; after it a
        // panel nobody touches stays the same picture.
        view.onFunctionKeyLedRender();
        QObject::connect(timer, &QTimer::timeout, &view, [this] {
            ++ticks;
            if (onTick)
                onTick(ticks);
            // A panel that something keeps changing (an event after each
            // tick) ticks on; a still one stops.
            if (busy)
                QCoreApplication::postEvent(&view, new QEvent(QEvent::User));
        });
    }
    void installHandler()
    {
        view.setFrameHandler([this](QByteArray frame) {
            sentAt << ticks;
            frames << frame;
        });
    }
    void connectDevice()
    {
        ticks = 0;
        view.updateDeviceConnected(true);
    }
    // Waits until no tick came for twenty tick periods (at most 20 s).
    bool settle()
    {
        int last = -1;
        return QTest::qWaitFor(
            [&] {
                if (ticks == last)
                    return true;
                last = ticks;
                QTest::qWait(int(OrvClock::scaled(1000)));
                return false;
            },
            20000);
    }
    bool runTo(int tick)
    {
        return QTest::qWaitFor([&] { return ticks >= tick; }, 60000);
    }
    // The frames came on the expected ticks, in order, none between and no
    // other: a new frame is encoded off the GUI thread and handed over a tick
    // or a few after the tick that rendered it (on a busy machine).
    bool sentNear(const QList<int>& expected, QString* why)
    {
        QTest::qWaitFor([&] { return sentAt.size() >= expected.size(); }, 10000);
        *why = QStringLiteral("sent at %1, expected %2").arg(toText(sentAt), toText(expected));
        if (sentAt.size() != expected.size())
            return false;
        for (qsizetype i = 0; i < expected.size(); ++i)
            if (sentAt.at(i) < expected.at(i) || sentAt.at(i) > expected.at(i) + kEncodeSlackTicks)
                return false;
        return true;
    }
    static QString toText(const QList<int>& ticks)
    {
        QStringList out;
        for (int t : ticks)
            out << QString::number(t);
        return out.join(QLatin1Char(','));
    }
    static constexpr int kEncodeSlackTicks = 8;
    QLabel* preview() { return view.findChild<QLabel*>(QStringLiteral("bgWidgets")); }
    WidgetVirtualPanel* panel() { return view.findChild<WidgetVirtualPanel*>(); }
};

// The regions a widget is asked to paint, from the time it is made on.
struct PaintSpy : QObject
{
    PaintSpy(QWidget* widget, QRegion* painted) : m_painted(painted) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            *m_painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
    QRegion* m_painted;
};

// LED reports as [mode, key, id(, colour)].
QList<QVariantList> ledReports(const QSignalSpy& spy)
{
    QList<QVariantList> reports;
    for (const QList<QVariant>& args : spy)
        if (args.at(1).toInt() == 267)
            reports << args.at(2).toList();
    return reports;
}

} // namespace

class TestZd77PanelFrames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { OrvClock::setScale(0.2); }

    // Ticks that find the picture as it was send nothing: the device has
    // the frame (the core library sends again a frame the panel lost).
    void stillPanelSendsOneFrame()
    {
        Rig rig;
        rig.installHandler();
        QVERIFY(rig.runTo(3));
        QVERIFY(rig.frames.isEmpty()); // not connected: nothing rendered
        rig.connectDevice();
        QVERIFY(rig.runTo(85));
        {
            QString why;
            QVERIFY2(rig.sentNear(QList<int>{0}, &why), qPrintable(why));
        }
    }

    // A still panel stops ticking once its frame is out: no tick, no resend
    // and no LED pass while nothing happens; a face changed by an event is
    // rendered and sent on the next tick, and the ticks stop again.
    void stillPanelStopsTicking()
    {
        Rig rig;
        rig.busy = false;
        rig.installHandler();
        QLabel* red = face(QStringLiteral("a"), Qt::red);
        rig.view.setupPluginPos(red, 2, 1, 2);
        QSignalSpy events(&rig.view, &WidgetMixer::eventDidDispatch);
        QTimer::singleShot(0, &rig.view, [&rig] { rig.connectDevice(); });
        QTRY_COMPARE_WITH_TIMEOUT(rig.frames.size(), 1, 10000);
        // Past the view's first LED pass, 6 s after it was made (an event).
        QTest::qWait(int(OrvClock::scaled(6000)));
        QVERIFY(rig.settle());
        const int ticks = rig.ticks;
        const qsizetype ledReportsBefore = ledReports(events).size();
        // A hundred tick periods of nothing.
        QTest::qWait(int(OrvClock::scaled(5000)));
        QCOMPARE(rig.ticks, ticks);
        QCOMPARE(rig.frames.size(), 1);
        QCOMPARE(ledReports(events).size(), ledReportsBefore);

        QTimer::singleShot(0, red, [red] { red->setStyleSheet(QStringLiteral("background-color:#0000ff;")); });
        QTRY_COMPARE_WITH_TIMEOUT(rig.frames.size(), 2, 10000);
        const QPoint centre = red->mapTo(rig.panel(), QPoint(75, 54))
                              - QPoint(WidgetVirtualPanel::kScreenX, WidgetVirtualPanel::kScreenY);
        const QColor after = QImage::fromData(rig.frames.at(1), "JPG").pixelColor(centre);
        QVERIFY2(after.blue() > 200 && after.red() < 40, qPrintable(after.name()));
        QVERIFY(rig.settle());
        const int settled = rig.ticks;
        QTest::qWait(int(OrvClock::scaled(2500)));
        QCOMPARE(rig.ticks, settled);
        QCOMPARE(rig.frames.size(), 2);
        delete red;
    }

    void changedFaceSendsOnItsTick()
    {
        Rig rig;
        rig.installHandler();
        QLabel* red = face(QStringLiteral("a"), Qt::red);
        rig.view.setupPluginPos(red, 2, 1, 2);
        rig.onTick = [&](int tick) {
            if (tick == 10)
                red->setStyleSheet(QStringLiteral("background-color:#0000ff;"));
        };
        rig.connectDevice();
        QVERIFY(rig.runTo(45));
        {
            QString why;
            QVERIFY2(rig.sentNear(QList<int>{0, 10}, &why), qPrintable(why));
        }
        // The new frame shows the face blue where it was red.
        const QPoint centre = red->mapTo(rig.panel(), QPoint(75, 54))
                              - QPoint(WidgetVirtualPanel::kScreenX, WidgetVirtualPanel::kScreenY);
        const QColor before = QImage::fromData(rig.frames.at(0), "JPG").pixelColor(centre);
        const QColor after = QImage::fromData(rig.frames.at(1), "JPG").pixelColor(centre);
        QVERIFY2(before.red() > 200 && before.blue() < 40, qPrintable(before.name()));
        QVERIFY2(after.blue() > 200 && after.red() < 40, qPrintable(after.name()));
        delete red;
    }

    // Every frame is one JPEG of the device screen: the rectangle
    // (112, 175, 800 x 480) of the virtual panel as rendered.
    // Screens handed to the encoder while it works: the one being encoded
    // comes back, of those that waited only the newest, on this thread; an
    // encoder that goes with work in hand delivers nothing afterwards.
    void encoderKeepsTheNewestWaitingScreen()
    {
        QObject context;
        QList<QByteArray> done;
        QList<QThread*> threads;
        auto encoder = std::make_unique<PanelFrames::FrameEncoder>(&context, 90, [&](QByteArray jpeg, int status) {
            QCOMPARE(status, 0);
            done << jpeg;
            threads << QThread::currentThread();
        });
        const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
        for (const QColor& c : colours) {
            QImage picture(1000, 700, QImage::Format_ARGB32_Premultiplied);
            picture.fill(c);
            encoder->encode(picture, QRect(100, 100, 800, 480));
        }
        QVERIFY(encoder->busy());
        QTRY_VERIFY_WITH_TIMEOUT(!encoder->busy(), 10000);
        QCOMPARE(done.size(), 2);
        QCOMPARE(threads, (QList<QThread*>{QThread::currentThread(), QThread::currentThread()}));
        const QImage first = QImage::fromData(done.at(0), "JPG");
        const QImage last = QImage::fromData(done.at(1), "JPG");
        QCOMPARE(first.size(), QSize(800, 480));
        QVERIFY2(first.pixelColor(400, 240).red() > 200 && first.pixelColor(400, 240).green() < 40,
                 qPrintable(first.pixelColor(400, 240).name()));
        const QColor newest = last.pixelColor(400, 240);
        QVERIFY2(newest.red() > 200 && newest.green() > 200 && newest.blue() < 40, qPrintable(newest.name()));

        QImage picture(1000, 700, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::white);
        encoder->encode(picture, QRect(100, 100, 800, 480));
        encoder.reset();
        QTest::qWait(100);
        QCOMPARE(done.size(), 2);
    }

    // A screen equal to one encoded before gets its JPEG again; one that
    // differs in a few pixels (here a 2 x 2 square) is encoded anew.
    void encoderKeepsRecentScreens()
    {
        QObject context;
        QList<QByteArray> done;
        PanelFrames::FrameEncoder encoder(&context, 90, [&](QByteArray jpeg, int) { done << jpeg; });
        const auto picture = [](const QColor& colour, bool dot) {
            QImage image(1000, 700, QImage::Format_RGB32);
            image.fill(colour);
            if (dot) {
                for (int y = 300; y < 302; ++y)
                    for (int x = 500; x < 502; ++x)
                        image.setPixelColor(x, y, Qt::white);
            }
            return image;
        };
        const QRect screen(100, 100, 800, 480);
        const QList<QImage> sequence{picture(Qt::red, false), picture(Qt::blue, false), picture(Qt::red, false),
                                     picture(Qt::red, true), picture(Qt::blue, false)};
        for (const QImage& image : sequence) {
            encoder.encode(image, screen);
            QTRY_VERIFY_WITH_TIMEOUT(!encoder.busy(), 10000);
        }
        QCOMPARE(done.size(), 5);
        QCOMPARE(done.at(2), done.at(0));
        QVERIFY(done.at(1) != done.at(0));
        QVERIFY(done.at(3) != done.at(0));
        QCOMPARE(QImage::fromData(done.at(3), "JPG").pixelColor(401, 201).lightness() > 200, true);
        QCOMPARE(done.at(4), done.at(1));
    }

    // A loop of screens (a face of four pictures; two faces going round out
    // of step) is encoded once: each time round after the first, every
    // screen gets the very JPEG of its first time (the same bytes, not a
    // new encoding), also when each screen comes with where it changed; and
    // each JPEG is that screen's own.
    void encoderServesALoopFromItsKeptScreens_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("changesTold");
        QTest::newRow("four pictures") << 4 << false;
        QTest::newRow("two faces out of step") << 12 << false;
        QTest::newRow("four pictures, where they changed told") << 4 << true;
        QTest::newRow("two faces out of step, where they changed told") << 12 << true;
    }
    void encoderServesALoopFromItsKeptScreens()
    {
        QFETCH(int, length);
        QFETCH(bool, changesTold);
        QObject context;
        QList<QByteArray> done;
        PanelFrames::FrameEncoder encoder(&context, 90, [&](QByteArray jpeg, int) { done << jpeg; });
        QList<QImage> loop;
        for (int i = 0; i < length; ++i) {
            QImage image(1000, 700, QImage::Format_RGB32);
            image.fill(Qt::darkGray);
            // The screen's parts that change lie low on it, as the faces of
            // the bottom row.
            for (int y = 500; y < 560; ++y)
                for (int x = 200 + 20 * i; x < 220 + 20 * i; ++x)
                    image.setPixelColor(x, y, QColor::fromHsv((i * 29) % 360, 255, 255));
            loop << image;
        }
        const QRect screen(100, 100, 800, 480);
        // The rows where an image differs from the one before it.
        const auto changedFrom = [](const QImage& before, const QImage& image) {
            QRegion rows;
            for (int y = 0; y < image.height(); ++y)
                if (before.isNull()
                    || memcmp(before.constScanLine(y), image.constScanLine(y), image.bytesPerLine()) != 0)
                    rows += QRect(0, y, image.width(), 1);
            return rows;
        };
        QImage before;
        for (int round = 0; round < 3; ++round) {
            for (const QImage& image : std::as_const(loop)) {
                if (changesTold)
                    encoder.encode(image, screen, changedFrom(before, image));
                else
                    encoder.encode(image, screen);
                before = image;
                QTRY_VERIFY_WITH_TIMEOUT(!encoder.busy(), 10000);
            }
        }
        QCOMPARE(done.size(), 3 * length);
        KxSdk::KxJpegEncoderVT fresh;
        for (int i = 0; i < length; ++i) {
            int status = -1;
            QVERIFY2(done.at(i) == PanelFrames::encodeScreen(fresh, loop.at(i), screen, 90, status),
                     qPrintable(QStringLiteral("screen %1 got another JPEG").arg(i)));
        }
        for (int i = 0; i < length; ++i) {
            QVERIFY(!done.at(i).isEmpty());
            QVERIFY2(done.at(length + i).constData() == done.at(i).constData()
                         && done.at(2 * length + i).constData() == done.at(i).constData(),
                     qPrintable(QStringLiteral("screen %1 encoded again").arg(i)));
            if (i > 0)
                QVERIFY(done.at(i) != done.at(i - 1));
        }
    }

    // Screens that change faster than they are encoded: each JPEG is handed
    // to the device as soon as it is ready, the newest screen after it; the
    // device is not left without frames until the screens stop changing.
    void screensFasterThanTheEncoderStillReachTheDevice()
    {
        QObject context;
        QList<QByteArray> handed;
        PanelFrames::FrameOutlet outlet(&context, 90, QRect(100, 100, 800, 480), [] { return false; }, nullptr);
        outlet.setHandler([&](QByteArray frame) { handed << frame; });
        // A screen of noise is slow to encode; each one given differs from
        // the one before in a few pixels.
        QImage noise(1000, 700, QImage::Format_RGB32);
        quint32 seed = 12345;
        for (int y = 0; y < noise.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(noise.scanLine(y));
            for (int x = 0; x < noise.width(); ++x) {
                seed = seed * 1664525u + 1013904223u;
                line[x] = 0xff000000u | (seed >> 8);
            }
        }
        int given = 0;
        // A new screen after every turn of the event loop, until several
        // frames came (or at most 20 s).
        QElapsedTimer clock;
        clock.start();
        while (handed.size() < 4 && clock.elapsed() < 20000) {
            QImage picture = noise;
            picture.setPixel(200 + given % 700, 300, 0xff000000u | quint32(given));
            outlet.pictureChanged(picture);
            ++given;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        QVERIFY2(handed.size() >= 4, qPrintable(QStringLiteral("%1 frames for %2 screens").arg(handed.size()).arg(given)));
        QVERIFY(given > handed.size());
        for (qsizetype i = 1; i < handed.size(); ++i)
            QVERIFY(handed.at(i) != handed.at(i - 1));
        QTRY_VERIFY_WITH_TIMEOUT(!outlet.busy(), 10000);
    }

    void frameIsTheScreenAsJpeg()
    {
        Rig rig;
        rig.installHandler();
        QLabel* green = face(QStringLiteral("g"), QColor(20, 200, 60));
        rig.view.setupPluginPos(green, 0, 0, 2);
        rig.connectDevice();
        QVERIFY(rig.runTo(2));
        QTRY_COMPARE_WITH_TIMEOUT(rig.frames.size(), 1, 10000); // encoded off the GUI thread
        const QByteArray jpeg = rig.frames.first();
        QVERIFY(jpeg.startsWith("\xFF\xD8"));
        const QImage decoded = QImage::fromData(jpeg, "JPG").convertToFormat(QImage::Format_RGB32);
        QCOMPARE(decoded.size(), QSize(800, 480));
        QPixmap expected(800, 480);
        rig.panel()->render(&expected, QPoint(), QRegion(112, 175, 800, 480));
        const QImage reference = expected.toImage().convertToFormat(QImage::Format_RGB32);
        qint64 total = 0;
        int worst = 0;
        for (int y = 0; y < 480; y += 3) {
            for (int x = 0; x < 800; x += 3) {
                const QRgb a = decoded.pixel(x, y), b = reference.pixel(x, y);
                const int d =
                    std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
                total += d;
                worst = qMax(worst, d);
            }
        }
        const double mean = double(total) / ((800 / 3 + 1) * (480 / 3 + 1));
        QVERIFY2(mean < 6.0, qPrintable(QString::number(mean)));
        // The face itself came through.
        const QColor centre = decoded.pixelColor(9 + 75, 10 + 54);
        QVERIFY2(qAbs(centre.green() - 200) < 12 && centre.red() < 40, qPrintable(centre.name()));
        delete green;
    }

    // Without a handler the picture is previewed and kept; a handler (a new
    // connection's) gets it at once, once.
    void withoutHandlerPreviewedNotSent()
    {
        Rig rig;
        rig.connectDevice();
        QVERIFY(rig.runTo(5));
        QCOMPARE(PanelPreview::shownOn(*rig.preview()).size(), QSize(746, 372));
        const int installedAt = rig.ticks;
        rig.installHandler();
        QVERIFY(rig.runTo(45));
        {
            QString why;
            QVERIFY2(rig.sentNear(QList<int>{installedAt}, &why), qPrintable(why));
        }
    }

    // A face that changes its look at each step, as an animated face does at
    // each frame: after every step the preview shows the new look, and the
    // whole preview is the rendered picture at half size (each pixel the mean
    // of the 2 x 2 under it), steps back to an earlier look included. Shown
    // on the screen, a step repaints the face's part of the preview, not the
    // whole preview with everything over it.
    void previewFollowsAChangingFace()
    {
        Rig rig;
        QLabel* changing = face(QStringLiteral("changing"), QColor(200, 30, 30));
        rig.view.setupPluginPos(changing, 0, 0, 2);
        rig.connectDevice();
        const QPoint centre = changing->geometry().center() / 2;
        const auto previewShows = [&](const QColor& colour) {
            const QImage shown = PanelPreview::shownOn(*rig.preview());
            const QColor at = shown.pixelColor(centre);
            return shown.size() == QSize(746, 372) && qAbs(at.red() - colour.red()) < 12
                   && qAbs(at.green() - colour.green()) < 12 && qAbs(at.blue() - colour.blue()) < 12;
        };
        QWidget* shownView = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((shownView = rig.preview()->findChild<QWidget*>(QStringLiteral("panelPreviewView"))),
                                 10000);
        QRegion painted;
        PaintSpy spy(shownView, &painted);
        rig.view.resize(1124, 913);
        rig.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.view));
        // The first paint of the window is all of it.
        QTRY_VERIFY_WITH_TIMEOUT(!painted.isEmpty(), 10000);
        QTest::qWait(200);
        painted = QRegion();
        const QList<QColor> steps{QColor(200, 30, 30), QColor(20, 200, 60), QColor(30, 40, 220),
                                  QColor(20, 200, 60), QColor(200, 30, 30), QColor(240, 240, 240)};
        for (const QColor& colour : steps) {
            changing->setStyleSheet(QStringLiteral("background-color:%1;").arg(colour.name()));
            QTRY_VERIFY2_WITH_TIMEOUT(previewShows(colour), qPrintable(colour.name()), 10000);
            QTRY_VERIFY2_WITH_TIMEOUT(PanelPreview::shownOn(*rig.preview())
                                          == PanelPreview::halved(rig.view.panelPicture()),
                                      qPrintable(colour.name()), 10000);
        }
        // The face's part of the preview (half its place on the panel), a
        // pixel around it for rounding.
        QTRY_VERIFY_WITH_TIMEOUT(!painted.isEmpty(), 10000);
        const QRect facePart(changing->geometry().topLeft() / 2 - QPoint(1, 1),
                             changing->geometry().size() / 2 + QSize(3, 3));
        QVERIFY2(facePart.contains(painted.boundingRect()),
                 qPrintable(QStringLiteral("painted %1,%2 %3x%4, the face's part %5,%6 %7x%8")
                                .arg(painted.boundingRect().x())
                                .arg(painted.boundingRect().y())
                                .arg(painted.boundingRect().width())
                                .arg(painted.boundingRect().height())
                                .arg(facePart.x())
                                .arg(facePart.y())
                                .arg(facePart.width())
                                .arg(facePart.height())));
        delete changing;
    }

    // Suspended ticks (the system asleep) render, preview and send nothing;
    // after the resume the device gets what changed meanwhile, once, and an
    // unchanged picture not again. A reconnection (after the wake the hub
    // connects the device again) sends the picture once.
    void suspendedTicksSendNothing_data()
    {
        QTest::addColumn<bool>("changedMeanwhile");
        QTest::addColumn<bool>("reconnected");
        QTest::newRow("unchanged") << false << false;
        QTest::newRow("changed while suspended") << true << false;
        QTest::newRow("unchanged, connected again") << false << true;
    }

    void suspendedTicksSendNothing()
    {
        QFETCH(bool, changedMeanwhile);
        QFETCH(bool, reconnected);
        Rig rig;
        rig.installHandler();
        QLabel* red = face(QStringLiteral("a"), Qt::red);
        rig.view.setupPluginPos(red, 2, 1, 2);
        rig.onTick = [&](int tick) {
            if (tick == 5)
                rig.view.suspendRendering();
            if (tick == 10 && changedMeanwhile)
                red->setStyleSheet(QStringLiteral("background-color:#0000ff;"));
            if (tick == 25)
                rig.view.resumeRendering();
            if (tick == 30 && reconnected)
                rig.view.updateDeviceConnected(true);
        };
        rig.connectDevice();
        QVERIFY(rig.runTo(20));
        const qint64 shown = PanelPreview::shownOn(*rig.preview()).cacheKey();
        QVERIFY(rig.runTo(24));
        QCOMPARE(PanelPreview::shownOn(*rig.preview()).cacheKey(), shown);
        QVERIFY(rig.runTo(65));
        QList<int> expected{0};
        if (changedMeanwhile)
            expected << 25;
        if (reconnected)
            expected << 30;
        {
            QString why;
            QVERIFY2(rig.sentNear(expected, &why), qPrintable(why));
        }
        if (reconnected)
            QCOMPARE(rig.frames.last(), rig.frames.first());
        delete red;
    }

    void ledPassWithoutActions_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("configured colours") << 1;
        QTest::newRow("face colours") << 2;
    }

    // Free keys are dark: each reported black once, then nothing until the
    // next connection.
    void ledPassWithoutActions()
    {
        QFETCH(int, mode);
        WidgetMixer view;
        view.initUi();
        QSignalSpy events(&view, &WidgetMixer::eventDidDispatch);
        view.updateFunctionKeyLedSetting(mode, Qt::red, Qt::green, Qt::blue, Qt::white);
        view.onFunctionKeyLedRender();
        view.onFunctionKeyLedRender();
        QList<QVariantList> reports = ledReports(events);
        QCOMPARE(reports.size(), 4);
        for (int key = 0; key < 4; ++key)
            QCOMPARE(reports.at(key), (QVariantList{mode, key, QString(), QColor(0, 0, 0)}));
        events.clear();
        view.updateDeviceConnected(true);
        view.onFunctionKeyLedRender();
        QCOMPARE(ledReports(events).size(), 4);
        events.clear();
        view.updateDeviceConnected(false);
        view.onFunctionKeyLedRender();
        view.onFunctionKeyLedRender();
        QCOMPARE(ledReports(events).size(), 4);
    }

    void ledPassOtherModesOncePerChange()
    {
        WidgetMixer view;
        view.initUi();
        QSignalSpy events(&view, &WidgetMixer::eventDidDispatch);
        view.updateFunctionKeyLedSetting(0, Qt::red, Qt::green, Qt::blue, Qt::white);
        view.onFunctionKeyLedRender();
        view.onFunctionKeyLedRender();
        QList<QVariantList> reports = ledReports(events);
        QCOMPARE(reports.size(), 4);
        QCOMPARE(reports.at(2), (QVariantList{0, 2, QString()}));
        view.updateFunctionKeyLedSetting(7, Qt::red, Qt::green, Qt::blue, Qt::white);
        view.onFunctionKeyLedRender();
        view.onFunctionKeyLedRender();
        QCOMPARE(ledReports(events).size(), 8);
    }

    // Mode 2 follows the face on the key: a saturated red lights red at full
    // value; mode 1 uses the key's configured colour.
    void ledPassFollowsTheFace()
    {
        Rig rig;
        QLabel* red = face(QStringLiteral("r"), QColor(220, 0, 0));
        rig.view.setupPluginPos(red, 100, 101, 0);
        rig.connectDevice();
        QVERIFY(rig.runTo(5)); // the preview shows the face
        QSignalSpy events(&rig.view, &WidgetMixer::eventDidDispatch);
        rig.view.updateFunctionKeyLedSetting(2, Qt::red, Qt::green, QColor(1, 2, 3), Qt::white);
        rig.view.onFunctionKeyLedRender();
        QList<QVariantList> reports = ledReports(events);
        QCOMPARE(reports.size(), 4);
        QCOMPARE(reports.at(2).at(2), QVariant(QStringLiteral("r")));
        const QColor lit = reports.at(2).at(3).value<QColor>();
        QCOMPARE(lit.hsvHue(), 0);
        QCOMPARE(lit.value(), 255);
        QCOMPARE(reports.at(0).at(3).value<QColor>(), QColor(0, 0, 0));
        events.clear();
        rig.view.updateFunctionKeyLedSetting(1, Qt::red, Qt::green, QColor(1, 2, 3), Qt::white);
        rig.view.onFunctionKeyLedRender();
        reports = ledReports(events);
        QCOMPARE(reports.size(), 4); // a mode change reports every key
        QCOMPARE(reports.at(2).at(3).value<QColor>(), QColor(1, 2, 3));
        delete red;
    }

    // The render tick runs an LED pass every 20th tick while connected.
    // The kept picture, refreshed after a change, is the picture of one
    // render of the whole panel (within a level of rounding where layers of
    // semi-transparent paint meet); only the changed part was composed again,
    // in bands (a semi-transparent rounded face lies across their seams), and
    // only a changed layer rendered again.
    void refreshedPictureIsOneRender_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("looksChanged");
        QTest::newRow("restyled face") << 0 << true;
        QTest::newRow("moved face") << 1 << true;
        QTest::newRow("hidden face") << 2 << true;
        QTest::newRow("face raised over another") << 3 << true;
        QTest::newRow("new picture, same look") << 4 << false;
        QTest::newRow("nothing") << 5 << false;
    }
    void refreshedPictureIsOneRender()
    {
        QFETCH(int, change);
        QFETCH(bool, looksChanged);
        Rig rig;
        WidgetVirtualPanel* panel = rig.panel();
        panel->setBorderTransparency(60);
        panel->execBorderTransparency(false);
        QLabel* glass = face(QStringLiteral("glass"), Qt::red);
        glass->setStyleSheet(QStringLiteral("background-color:rgba(200,40,40,55%);border-radius:14px;"
                                            "border:3px solid rgba(255,255,255,40%)"));
        rig.view.setupPluginPos(glass, 1, 1, 2);
        QLabel* other = face(QStringLiteral("other"), QColor(30, 90, 200));
        rig.view.setupPluginPos(other, 3, 2, 2);
        QPixmap still(40, 30);
        still.fill(Qt::yellow);
        other->setPixmap(still);

        const QSize size(WidgetMixer::kPictureWidth, WidgetMixer::kPictureHeight);
        PanelRenderCache cache(size);
        QVERIFY(cache.refresh(*panel, QPoint()));
        QVERIFY(!cache.refresh(*panel, QPoint())); // nothing changed: nothing rendered
        QVERIFY(cache.lastComposed().isEmpty());

        switch (change) {
        case 0: glass->setStyleSheet(QStringLiteral("background-color:rgba(40,200,40,55%);border-radius:14px;")); break;
        case 1: glass->move(glass->pos() + QPoint(37, 29)); break;
        case 2: glass->hide(); break;
        case 3:
            other->move(glass->pos() + QPoint(60, 40));
            other->raise();
            cache.refresh(*panel, QPoint());
            glass->raise();
            break;
        case 4: {
            QPixmap same(40, 30);
            same.fill(Qt::yellow);
            other->setPixmap(same);
            break;
        }
        default: break;
        }
        QCOMPARE(cache.refresh(*panel, QPoint()), looksChanged);
        if (change != 5)
            QVERIFY(!cache.lastComposed().isEmpty());
        QVERIFY(cache.lastComposed().boundingRect().height() < size.height() / 2);
        QVERIFY(cache.lastRenderedLayers() <= 1);

        QPixmap once(size);
        once.fill(Qt::black);
        panel->render(&once, QPoint(0, 0), QRegion(QRect(QPoint(), size)),
                      QWidget::DrawWindowBackground | QWidget::DrawChildren);
        const QImage a = cache.picture().convertToFormat(QImage::Format_RGB32);
        const QImage b = once.toImage().convertToFormat(QImage::Format_RGB32);
        int worst = 0;
        for (int y = 0; y < size.height(); ++y) {
            const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
            const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
            for (int x = 0; x < size.width(); ++x)
                worst = std::max({worst, std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                                  std::abs(qBlue(p[x]) - qBlue(q[x]))});
        }
        QVERIFY2(worst <= 2, qPrintable(QString::number(worst)));
        delete other;
        delete glass;
    }

    void renderTickRunsLedPass()
    {
        Rig rig;
        QSignalSpy events(&rig.view, &WidgetMixer::eventDidDispatch);
        rig.view.updateFunctionKeyLedSetting(0, Qt::red, Qt::green, Qt::blue, Qt::white);
        QList<int> ledTicks;
        QObject::connect(&rig.view, &WidgetMixer::eventDidDispatch, &rig.view, [&](QObject*, int id, const QVariant&) {
            if (id == 267 && !ledTicks.contains(rig.ticks))
                ledTicks << rig.ticks;
        });
        rig.connectDevice();
        QVERIFY(rig.runTo(2));
        QCOMPARE(ledTicks, QList<int>{0});
    }
};

QTEST_MAIN(TestZd77PanelFrames)
#include "tst_zd77panel_frames.moc"
