// Cost of a compressor threshold drag end to end: the real editor on the
// stand-in DSP page, the UI facade, the application object with its DSP
// profile facade, the DSP profile store writing its file in a temporary home,
// and a ZD77 on the virtual bus.
//
// Each round drags the threshold handle over its whole range (-30 to 0 dB)
// down and up again, one pixel per mouse move. Printed:
//  - per step (a move that changed the value, so one event 1056 went through
//    the whole handling): median, p95, max;
//  - the store's share: the same two store writes the hub makes per step
//    (output gain and second stage), timed alone, against the step;
//  - from the start of a drag to the controller's taking of the last frame
//    (a marker frame behind them), and the compressor frames it took.
//
// Usage: hub_bench_miceditors [rounds]

#include "BenchLoad.h"
#include "HubEffectMarker.h"
#include "HubTestSupport.h"

#include "profiles/dsp/EasyDspProfileHelper.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/mic/WidgetMicCompressor.h"
#include "ui/mic/testsupport/MicEffectsTestPage.h"
#include "ui/testsupport/SliderTestSupport.h"
#include "ui/testsupport/UiRecordingPages.h"

#include "OrvClock.h"
#include "TestHome.h"

#include <QtCore/QElapsedTimer>
#include <QtWidgets/QSlider>

#include <algorithm>
#include <cstdio>

namespace {

const QString kSerial = QStringLiteral("BENCHMIC0077");

struct Figures
{
    QList<qint64> ns;
    void add(qint64 v) { ns << v; }
    qint64 median() const
    {
        QList<qint64> s = ns;
        std::sort(s.begin(), s.end());
        return s.isEmpty() ? 0 : s.at(s.size() / 2);
    }
    QString text() const
    {
        if (ns.isEmpty())
            return QStringLiteral("-");
        QList<qint64> s = ns;
        std::sort(s.begin(), s.end());
        const auto ms = [](qint64 v) { return QString::number(double(v) / 1e6, 'f', 3); };
        return QStringLiteral("median %1 ms, p95 %2 ms, max %3 ms (%4 samples)")
            .arg(ms(s.at(s.size() / 2)), ms(s.at(qMin(s.size() - 1, s.size() * 95 / 100))), ms(s.last()))
            .arg(s.size());
    }
};

void print(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

int fail(const char* what)
{
    std::fprintf(stderr, "hub_bench_miceditors: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    useTemporaryHome();
    OrvClock::setScale(0.02);
    MainController app(argc, argv, QStringLiteral("orv.hub.bench.miceditors"), false);
    const int rounds = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 5;
    BenchLoad::print("(before)");

    app.setMainWindowSetup([](MainWindow& w) {
        UiRecording::registerAll(w);
        w.registerPage(MainWindow::PAGE_ZD77_DSP,
                       [](QWidget* container) -> QWidget* { return new MicEffectsTestPage(container); });
    });
    app.init();
    app.eventReceived(&app, EVENT_INIT_COMMON_SETTING, 0);
    app.eventReceived(&app, EVENT_INIT_MAIN_UI, 0);
    if (!HubTest::connectZd77(app, kSerial))
        return fail("the ZD77 did not connect");
    UiController* ui = app.uiController();
    ui->setDeviceType(DEVICE_ZD77);
    auto* page = qobject_cast<MicEffectsTestPage*>(app.getWidgetById(MainWindow::PAGE_ZD77_DSP));
    if (!page)
        return fail("no DSP page");
    ui->setupWidgetZd77Dsp(page, {});
    page->setParent(nullptr);
    page->show();
    app.initRemoteCommandController();
    app.initKxProfile();
    app.initMicDspProfiles();
    auto* dsp = dynamic_cast<EasyDspProfileHelper*>(app.dspProfiles());
    if (!dsp || dsp->lastUsed().isEmpty())
        return fail("no DSP profile");
    const QString profile = dsp->lastUsed();
    const ZdSim::ControllerPtr controller = ZdSim::Bus::instance().find(kSerial);

    auto* slider = page->compressor()->findChild<QSlider*>(QStringLiteral("sliderThreshold"));
    if (!slider || !slider->isEnabled())
        return fail("the compressor's threshold is not live");
    const int span = slider->height();

    Figures steps;
    Figures drags;
    int compressorFrames = 0;
    int stepCount = 0;
    QElapsedTimer clock;
    for (int round = 0; round < rounds; ++round) {
        for (int direction : {-1, 1}) {
            // Up first: from the handle to the top, then down to the bottom.
            const qsizetype start = HubTest::effectMarker(controller);
            clock.start();
            QPoint at = SliderTest::hold(slider);
            for (int i = 0; i < span; ++i) {
                at.ry() += direction;
                const int before = slider->value();
                QElapsedTimer one;
                one.start();
                SliderTest::moveHeld(slider, at);
                const qint64 ns = one.nsecsElapsed();
                if (slider->value() != before) {
                    steps.add(ns);
                    ++stepCount;
                }
            }
            SliderTest::release(slider, at);
            const qsizetype end = HubTest::effectMarker(controller);
            drags.add(clock.nsecsElapsed());
            if (start < 0 || end < 0)
                return fail("no marker frame came back");
            compressorFrames += HubTest::coreFramesBetween(controller, start, end, {0x9F});
        }
    }

    // The store writes of one step, alone.
    Figures store;
    KxEffect::DynamicRangeCompression stage;
    dsp->getDrc(profile, 1, stage);
    int gain = 0;
    dsp->getDrcGain(profile, gain);
    for (int i = 0; i < stepCount; ++i) {
        stage.threshold = -(i % 30);
        QElapsedTimer one;
        one.start();
        dsp->setDrcGain(profile, gain);
        dsp->setDrc(profile, 1, stage);
        store.add(one.nsecsElapsed());
    }

    print(QStringLiteral("threshold drags: %1 rounds, %2 steps, %3 compressor frames on the wire")
              .arg(rounds)
              .arg(stepCount)
              .arg(compressorFrames));
    print(QStringLiteral("per step (editor to store and device layer): %1").arg(steps.text()));
    print(QStringLiteral("store writes of one step alone: %1").arg(store.text()));
    if (steps.median() > 0)
        print(QStringLiteral("store share of a step (medians): %1 %")
                  .arg(QString::number(100.0 * double(store.median()) / double(steps.median()), 'f', 1)));
    print(QStringLiteral("one drag to its last frame on the wire: %1").arg(drags.text()));
    BenchLoad::print("(after)");
    return 0;
}
