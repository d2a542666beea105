// Cost of the panel editors' render tick. ZD77: the real view offscreen with 20
// key faces on the shown page and four on the function keys, handing its
// frames to the real device layer of a ZD77 on the virtual bus.
//
// 1. Full page: every face changes, then one tick runs (render, compare, cut,
//    encode, hand-over). Printed: the tick's median, p95 and max, the same
//    stages timed one by one on the same pictures, and the bus time from the
//    hand-over to the frame's last output report.
// 2. One face change to the wire: with the editor's own ticks (they run while
//    something can change: the change comes from an event, as in the
//    program), one face gets a picture it never showed before; the time from
//    the change to the last report of the frame that shows it (next tick and
//    paced burst included), on the bus's clock.
// 4. One changed face: one face changes, then one tick runs; the tick's
//    median as in 1. For both models.
//
// Sections 1 and 4 switch the editor's own ticks off and run each tick
// themselves. The program ends with status 2 when a section measured nothing
// or the frames on the wire are faulty (CTest runs it so with few rounds).
//
// Each run prints the machine's cores and load before and after its figures.
//
// 3. ZD44 page (with "zd44"): the ZD44 editor with 20 faces on its shown page
//    over a ZD44 on the virtual bus; every face changes, then one tick runs
//    (render of the 1024 x 744 virtual panel, compare, cut, encode,
//    hand-over), printed as in 1; then section 4 on the same page.
//
// Usage: zd77panel_bench_frames [rounds] [zd44]

#include "BenchLoad.h"
#include "DeviceTestSupport.h"

#include "device/KxDeviceInterface.h"
#include "device/KxHotKeyWidgetInterface.h"
#include "device/KxScreen.h"
#include "ui/PanelTicker.h"
#include "ui/zd77panel/WidgetMixer.h"
#include "ui/zd77panel/WidgetVirtualPanel.h"
#include "ui/zd44panel/WidgetZd44Panel.h"
#include "ui/zd44panel/WidgetZd44VirtualPanel.h"
#include "widgets/KxBaseHotkeyWidget.h"

#include "KxJpegEncoderVT.h"
#include "ZdSimPanel.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdio>

namespace {

struct Figures
{
    QList<qint64> ns;
    void add(qint64 v) { ns << v; }
    QString text() const
    {
        if (ns.isEmpty())
            return QStringLiteral("-");
        QList<qint64> s = ns;
        std::sort(s.begin(), s.end());
        const auto ms = [](qint64 v) { return QString::number(double(v) / 1e6, 'f', 2); };
        return QStringLiteral("median %1 ms, p95 %2 ms, max %3 ms (%4 samples)")
            .arg(ms(s.at(s.size() / 2)), ms(s.at(qMin(s.size() - 1, s.size() * 95 / 100))), ms(s.last()))
            .arg(s.size());
    }
};

// A face picture of its own per action and per round: a colour field with a
// number, so that every change alters the frame.
QPixmap picture(int action, int round)
{
    QPixmap p(150, 108);
    p.fill(QColor::fromHsv((action * 37 + round * 11) % 360, 200, 220));
    QPainter painter(&p);
    painter.setPen(Qt::white);
    painter.drawText(p.rect(), Qt::AlignCenter, QString::number(action * 1000 + round));
    return p;
}

KxBaseHotkeyWidget* makeFace(int n)
{
    auto* face = new KxBaseHotkeyWidget;
    const QString id = QStringLiteral("face%1").arg(n);
    face->setObjectName(id);
    face->resize(150, 108);
    face->setProperty((id + QLatin1String("title")).toUtf8(), QStringLiteral("Action %1").arg(n));
    face->setProperty((id + QLatin1String("groupId")).toUtf8(), QString());
    face->setIconPixmap(picture(n, 0));
    face->setIconTitle(QStringLiteral("Action %1").arg(n));
    return face;
}

// One page of an editor over the device layer: the frame handler hands each
// frame to the device's screen and times it; rounds() runs section 1.
struct PageBench
{
    ZdSim::PanelReceiver& wire;
    KxScreen* screen;
    QElapsedTimer clock;
    qint64 handOverNs = 0;
    qint64 handedAtNs = 0; // the clock when the last frame was handed over
    qint64 busAtHandOver = 0;
    int sent = 0;
    Figures tick, toHandOver, handOver, busTime, render, compare, cut, encode, oneFaceTick, oneFaceHanded;

    PageBench(ZdSim::PanelReceiver& w, KxScreen* s) : wire(w), screen(s) { clock.start(); }

    // Waits for a frame after `before` as the program's event loop does: it
    // wakes on the encoder's posted result (QTest's waits poll every 10 ms).
    bool awaitFrame(int before, int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        QTimer wake;
        wake.start(50);
        while (sent == before && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return sent != before;
    }

    template <typename View>
    void connect(View& view)
    {
        view.setFrameHandler([this](QByteArray frame) {
            const qint64 start = clock.nsecsElapsed();
            handedAtNs = start;
            busAtHandOver = ZdSim::Bus::instance().nowNs();
            screen->pushFrameBuffer(frame);
            handOverNs = clock.nsecsElapsed() - start;
            ++sent;
        });
        view.updateDeviceConnected(true);
        view.onTouchPanelRender(); // the first tick sends whatever it shows
        QTest::qWait(300);
    }

    // Every face changes, then one tick runs; then the same stages one by
    // one on the next pictures.
    template <typename View>
    void rounds(View& view, QWidget* panel, QSize size, const QRect& screenRect, int quality,
                const QList<KxBaseHotkeyWidget*>& faces, const QList<QList<QPixmap>>& pictures, int count)
    {
        QPixmap previous(size);
        QPixmap current(size);
        KxSdk::KxJpegEncoderVT encoder;
        for (int r = 0; r < count; ++r) {
            for (qsizetype n = 0; n < faces.size(); ++n)
                faces[n]->setIconPixmap(pictures[n][r % 8]);
            const qsizetype framesBefore = wire.frames().size();
            const int sentBefore = sent;
            const qint64 start = clock.nsecsElapsed();
            view.onTouchPanelRender();
            const qint64 total = clock.nsecsElapsed() - start;
            // The frame is encoded off the GUI thread and handed over when it
            // comes back.
            if (!awaitFrame(sentBefore, 5000))
                continue; // a tick on which nothing changed (cannot happen here)
            tick.add(total);
            toHandOver.add(handedAtNs - start);
            handOver.add(handOverNs);
            const qint64 handedAtBus = busAtHandOver;
            // This tick's frame: the first that began after the hand-over (one
            // handed over before may still be finishing).
            qint64 lastNs = -1;
            const auto handed = [&] {
                const QList<ZdSim::ReceivedFrame> frames = wire.frames();
                for (qsizetype i = framesBefore; i < frames.size(); ++i) {
                    if (frames.at(i).firstNs >= handedAtBus) {
                        lastNs = frames.at(i).lastNs;
                        return true;
                    }
                }
                return false;
            };
            if (QTest::qWaitFor(handed, 5000))
                busTime.add(lastNs - handedAtBus);

            for (qsizetype n = 0; n < faces.size(); ++n)
                faces[n]->setIconPixmap(pictures[n][(r + 3) % 8]);
            qint64 t = clock.nsecsElapsed();
            panel->render(&current, QPoint(), QRegion(QRect(QPoint(view.x(), view.y()), current.size())),
                          QWidget::DrawWindowBackground | QWidget::DrawChildren);
            render.add(clock.nsecsElapsed() - t);
            t = clock.nsecsElapsed();
            volatile bool same = current.toImage() == previous.toImage();
            (void)same;
            compare.add(clock.nsecsElapsed() - t);
            t = clock.nsecsElapsed();
            const QImage screenPart = current.copy(screenRect).toImage();
            cut.add(clock.nsecsElapsed() - t);
            t = clock.nsecsElapsed();
            KxSdk::Frame frame;
            encoder.encodeFrame(screenPart, &frame, quality);
            encode.add(clock.nsecsElapsed() - t);
            std::swap(previous, current);
        }
    }

    // Section 4: one face changes, then one tick runs.
    template <typename View>
    void oneFace(View& view, const QList<KxBaseHotkeyWidget*>& faces, int count)
    {
        for (int r = 0; r < count; ++r) {
            faces[r % 20]->setIconPixmap(picture(r % 20, 5000 + r));
            const int before = sent;
            const qint64 start = clock.nsecsElapsed();
            view.onTouchPanelRender();
            const qint64 total = clock.nsecsElapsed() - start;
            if (awaitFrame(before, 2000)) {
                oneFaceTick.add(total);
                oneFaceHanded.add(handedAtNs - start);
            }
            QTest::qWait(5);
        }
        std::printf("one changed face, one tick on the GUI thread (render, cut): %s, %lld of %d ticks sent a frame\n",
                    qPrintable(oneFaceTick.text()), qlonglong(oneFaceTick.ns.size()), count);
        std::printf("  tick start to the frame's hand-over: %s\n", qPrintable(oneFaceHanded.text()));
    }

    // Whether every section measured something and the wire saw no fault.
    bool measured(const ZdSim::PanelReceiver& receiver) const
    {
        return !tick.ns.isEmpty() && !oneFaceTick.ns.isEmpty() && receiver.errors().isEmpty();
    }

    void print(const char* title, const char* renderTitle) const
    {
        std::printf("%s, one tick on the GUI thread (render, compare, cut): %s\n", title, qPrintable(tick.text()));
        std::printf("  tick start to the frame's hand-over (encoded off the GUI thread): %s\n",
                    qPrintable(toHandOver.text()));
        std::printf("  %s: %s\n", renderTitle, qPrintable(render.text()));
        std::printf("  compare with the previous picture: %s\n", qPrintable(compare.text()));
        std::printf("  cut of the device screen: %s\n", qPrintable(cut.text()));
        std::printf("  JPEG encoding (quality 90): %s\n", qPrintable(encode.text()));
        std::printf("  hand-over to the device layer: %s\n", qPrintable(handOver.text()));
        std::printf("  bus time, hand-over to the page's last output report: %s\n", qPrintable(busTime.text()));
    }
};

QList<QList<QPixmap>> facePictures(int count)
{
    QList<QList<QPixmap>> pictures(count);
    for (int n = 0; n < count; ++n)
        for (int r = 0; r < 8; ++r)
            pictures[n] << picture(n, r + 1);
    return pictures;
}

// The device layer's first screen, with the grid of 5 x 4 cells; null (and a
// message) when the device layer did not start.
KxScreen* attachScreen(DeviceTest::InputFixture& fx, KxDeviceType type)
{
    KxDeviceInterface* device = fx.attach(type);
    if (!device) {
        std::fprintf(stderr, "the device layer did not start\n");
        return nullptr;
    }
    device->getScreenInterface()->setGridRule(5, 4);
    return device->getScreenInterface()->findScreen(0);
}

int runZd77(int rounds)
{
    DeviceTest::InputFixture fx;
    if (!fx.open(QStringLiteral("BENCHPANEL77"), QString())) {
        std::fprintf(stderr, "the virtual ZD77 did not open\n");
        return 1;
    }
    ZdSim::PanelReceiver wire(fx.zd77.controller);
    KxScreen* screen = attachScreen(fx, DEVICE_ZD77);
    if (!screen)
        return 1;

    WidgetMixer view;
    view.initUi();
    // Sections 1 and 4 run the ticks themselves.
    auto* ticker = view.findChild<PanelTicker*>();
    if (!ticker) {
        std::fprintf(stderr, "the editor has no render ticker\n");
        return 1;
    }
    ticker->setEnabled(false);
    QList<KxBaseHotkeyWidget*> faces;
    for (int n = 0; n < 24; ++n) {
        faces << makeFace(n);
        if (n < 20)
            view.setupPluginPos(faces.last(), n % 5, n / 5, 2);
        else
            view.setupPluginPos(faces.last(), 100 + (n - 20) % 2, 100 + (n - 20) / 2, 0);
    }
    const QList<QList<QPixmap>> pictures = facePictures(24);

    // 1. Full page.
    PageBench bench(wire, screen);
    bench.connect(view);
    bench.rounds(view, view.findChild<WidgetVirtualPanel*>(),
                 QSize(WidgetMixer::kPictureWidth, WidgetMixer::kPictureHeight), QRect(112, 175, 800, 480),
                 WidgetMixer::kJpegQuality, faces, pictures, rounds);

    // 2. One face change to the wire, the editor ticking by itself.
    Figures toWire;
    ticker->setEnabled(true);
    QTest::qWait(500);
    for (int r = 0; r < qMin(rounds, 60); ++r) {
        QTest::qWait(150); // the previous burst is through
        const qsizetype framesBefore = wire.frames().size();
        const qint64 changedAt = ZdSim::Bus::instance().nowNs();
        // A picture of its own for this round on a face of the screen (the
        // function keys' faces are not in the frame): the frame really
        // changes. Set from an event, as every change in the program is.
        const QPixmap next = picture(r % 20, 1000 + r);
        QTimer::singleShot(0, &view, [&faces, r, next] { faces[r % 20]->setIconPixmap(next); });
        if (!QTest::qWaitFor([&] { return wire.frames().size() > framesBefore; }, 5000))
            continue;
        // The first frame that began after the change shows it.
        for (const ZdSim::ReceivedFrame& f : wire.frames().mid(framesBefore)) {
            if (f.firstNs >= changedAt) {
                toWire.add(f.lastNs - changedAt);
                break;
            }
        }
    }
    ticker->setEnabled(false);

    bench.print("full page", "render of the virtual panel");
    std::printf("one face change to the wire (last report of its frame): %s\n", qPrintable(toWire.text()));
    // 4. One changed face, one tick.
    bench.oneFace(view, faces, rounds);
    std::printf("frames on the wire: %lld, protocol faults: %lld\n", qlonglong(wire.frames().size()),
                qlonglong(wire.errors().size()));

    const bool measured = bench.measured(wire) && !toWire.ns.isEmpty();
    view.setFrameHandler({});
    qDeleteAll(faces);
    fx.close();
    return measured ? 0 : 2;
}

// 3. The ZD44 page: 20 faces, one tick each round.
int runZd44(int rounds)
{
    DeviceTest::InputFixture fx;
    if (!fx.open(QStringLiteral("BENCHPANEL77"), QStringLiteral("BENCHPANEL44"))) {
        std::fprintf(stderr, "the virtual ZD44 did not open\n");
        return 1;
    }
    ZdSim::PanelReceiver wire(fx.zd44.controller);
    KxScreen* screen = attachScreen(fx, DEVICE_ZD44);
    if (!screen)
        return 1;

    WidgetZd44Panel view;
    view.initUi();
    auto* ticker = view.findChild<PanelTicker*>();
    if (!ticker) {
        std::fprintf(stderr, "the editor has no render ticker\n");
        return 1;
    }
    ticker->setEnabled(false);
    QList<KxBaseHotkeyWidget*> faces;
    for (int n = 0; n < 20; ++n) {
        faces << makeFace(n);
        view.setupZd44PluginPos(faces.last(), n % 5, n / 5, 2);
    }

    PageBench bench(wire, screen);
    bench.connect(view);
    bench.rounds(view, view.findChild<WidgetZd44VirtualPanel*>(),
                 QSize(WidgetZd44VirtualPanel::kWidth, WidgetZd44VirtualPanel::kHeight),
                 QRect(WidgetZd44VirtualPanel::kScreenX, WidgetZd44VirtualPanel::kScreenY,
                       WidgetZd44VirtualPanel::kScreenWidth, WidgetZd44VirtualPanel::kScreenHeight),
                 WidgetZd44Panel::kJpegQuality, faces, facePictures(20), rounds);
    bench.print("ZD44 page, 20 faces", "render of the 1024 x 744 virtual panel");
    bench.oneFace(view, faces, rounds);
    std::printf("frames on the wire: %lld, protocol faults: %lld\n", qlonglong(wire.frames().size()),
                qlonglong(wire.errors().size()));

    const bool measured = bench.measured(wire);
    view.setFrameHandler({});
    qDeleteAll(faces);
    fx.close();
    return measured ? 0 : 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? qMax(10, atoi(argv[1])) : 200;
    BenchLoad::print("(before)");
    const int result = argc > 2 && QByteArray(argv[2]) == "zd44" ? runZd44(rounds) : runZd77(rounds);
    BenchLoad::print("(after)");
    return result;
}
