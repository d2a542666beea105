// The ZD44 panel editor's render tick offscreen: which ticks send a frame,
// what a frame holds, and the preview. Ticks are the render timer's own
// timeouts, counted by a connection made after the panel's; time runs at a
// fifth.

#include "ui/PanelPreview.h"
#include "ui/PanelTicker.h"
#include "ui/zd44panel/WidgetZd44Panel.h"
#include "ui/zd44panel/WidgetZd44VirtualPanel.h"

#include "OrvClock.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <cstdlib>

namespace {

QLabel* face(const QString& id, const QColor& colour)
{
    auto* label = new QLabel;
    label->setObjectName(id);
    label->resize(150, 108);
    label->setStyleSheet(QStringLiteral("background-color:%1;").arg(colour.name()));
    return label;
}

// The panel with its render ticker's ticks counted and its frames recorded
// with the tick that sent them.
struct Rig
{
    WidgetZd44Panel view;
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
    WidgetZd44VirtualPanel* panel() { return view.findChild<WidgetZd44VirtualPanel*>(); }
};

} // namespace

class TestZd44PanelFrames : public QObject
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
        QVERIFY(PanelPreview::shownOn(*rig.preview()).isNull());
        rig.connectDevice();
        QVERIFY(rig.runTo(85));
        {
            QString why;
            QVERIFY2(rig.sentNear(QList<int>{0}, &why), qPrintable(why));
        }
    }

    void changedFaceSendsOnItsTick()
    {
        Rig rig;
        rig.installHandler();
        QLabel* red = face(QStringLiteral("a"), Qt::red);
        rig.view.setupZd44PluginPos(red, 2, 1, 2);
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
        delete red;
    }

    // The preview shows a new picture on every fourth tick, and a change sent
    // on another even tick; a change sent on an odd tick waits for the next
    // fourth. An unchanged picture is not shown again.
    void previewRhythm()
    {
        Rig rig;
        rig.installHandler();
        QLabel* red = face(QStringLiteral("r"), Qt::red);
        rig.view.setupZd44PluginPos(red, 1, 1, 2);
        QList<int> previewedAt;
        qint64 key = 0;
        rig.onTick = [&](int tick) {
            // This tick's connection runs after the render of tick - 1.
            const qint64 now = PanelPreview::shownOn(*rig.preview()).cacheKey();
            if (now != key)
                previewedAt << tick - 1;
            key = now;
            if (tick == 10)
                red->setStyleSheet(QStringLiteral("background-color:#00ff00;"));
            if (tick == 13)
                red->setStyleSheet(QStringLiteral("background-color:#0000ff;"));
        };
        rig.connectDevice();
        QVERIFY(rig.runTo(22));
        {
            QString why;
            QVERIFY2(rig.sentNear(QList<int>{0, 10, 13}, &why), qPrintable(why));
        }
        QCOMPARE(previewedAt, (QList<int>{0, 10, 16}));
        delete red;
    }

    // Disconnected, nothing is rendered and the preview stays; the device
    // that comes again gets the unchanged picture at once, once; a face
    // changed meanwhile is rendered and sent then instead.
    void reconnectedDeviceGetsTheFrameOnce_data()
    {
        QTest::addColumn<bool>("changedMeanwhile");
        QTest::newRow("unchanged") << false;
        QTest::newRow("changed while away") << true;
    }

    void reconnectedDeviceGetsTheFrameOnce()
    {
        QFETCH(bool, changedMeanwhile);
        Rig rig;
        rig.installHandler();
        QLabel* red = face(QStringLiteral("a"), Qt::red);
        rig.view.setupZd44PluginPos(red, 2, 1, 2);
        rig.onTick = [&](int tick) {
            if (tick == 5)
                rig.view.updateDeviceConnected(false);
            if (tick == 10 && changedMeanwhile)
                red->setStyleSheet(QStringLiteral("background-color:#0000ff;"));
            if (tick == 25)
                rig.view.updateDeviceConnected(true);
        };
        rig.connectDevice();
        QVERIFY(rig.runTo(20));
        const qint64 preview = PanelPreview::shownOn(*rig.preview()).cacheKey();
        QVERIFY(rig.runTo(24));
        QCOMPARE(PanelPreview::shownOn(*rig.preview()).cacheKey(), preview);
        QVERIFY(rig.runTo(65));
        {
            QString why;
            QVERIFY2(rig.sentNear(QList<int>{0, 25}, &why), qPrintable(why));
        }
        QCOMPARE(rig.frames.at(1) == rig.frames.at(0), !changedMeanwhile);
        delete red;
    }

    // Every frame is one JPEG of the device's screen: the rectangle
    // (112, 175, 800 x 480) of the virtual panel as rendered, wherever the
    // editor stands in its container (the main window puts it right of the
    // drawer's strip).
    void frameIsTheScreenAsJpeg_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::newRow("at the origin") << QPoint(0, 0);
        QTest::newRow("beside the drawer strip") << QPoint(44, 0);
    }

    void frameIsTheScreenAsJpeg()
    {
        QFETCH(QPoint, at);
        Rig rig;
        rig.view.move(at);
        rig.installHandler();
        QLabel* green = face(QStringLiteral("g"), QColor(20, 200, 60));
        rig.view.setupZd44PluginPos(green, 0, 0, 2);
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
        for (int y = 0; y < 480; y += 3) {
            for (int x = 0; x < 800; x += 3) {
                const QRgb a = decoded.pixel(x, y), b = reference.pixel(x, y);
                total += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            }
        }
        const double mean = double(total) / ((800 / 3 + 1) * (480 / 3 + 1));
        QVERIFY2(mean < 6.0, qPrintable(QString::number(mean)));
        // The face itself came through, on the first cell (9, 10) of the screen.
        const QColor centre = decoded.pixelColor(9 + 75, 10 + 54);
        QVERIFY2(qAbs(centre.green() - 200) < 12 && centre.red() < 40, qPrintable(centre.name()));
        // The preview shows the whole virtual panel at half size.
        QCOMPARE(rig.view.panelPicture().size(), QSize(1024, 744));
        QTRY_VERIFY_WITH_TIMEOUT(PanelPreview::shownOn(*rig.preview()) == PanelPreview::halved(rig.view.panelPicture()),
                                 10000);
        delete green;
    }

    // Without a handler the picture is previewed and kept; a handler (a new
    // connection's) gets it at once, once; an empty one stops the delivery,
    // and the next handler gets the picture again.
    void withoutHandlerPreviewedNotSent()
    {
        Rig rig;
        rig.connectDevice();
        QVERIFY(rig.runTo(5));
        QCOMPARE(PanelPreview::shownOn(*rig.preview()).size(), QSize(512, 372));
        const int installedAt = rig.ticks;
        rig.installHandler();
        QVERIFY(rig.runTo(45));
        {
            QString why;
            QVERIFY2(rig.sentNear(QList<int>{installedAt}, &why), qPrintable(why));
        }
        rig.view.setFrameHandler({});
        QVERIFY(rig.runTo(60));
        QCOMPARE(rig.frames.size(), 1);
        const int againAt = rig.ticks;
        rig.installHandler();
        QVERIFY(rig.runTo(90));
        {
            QString why;
            QVERIFY2(rig.sentNear(QList<int>{installedAt, againAt}, &why), qPrintable(why));
        }
        QCOMPARE(rig.frames.at(1), rig.frames.at(0));
    }
};

QTEST_MAIN(TestZd44PanelFrames)
#include "tst_zd44panel_frames.moc"
