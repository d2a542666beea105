// Cost of the level meters on the GUI thread: a ZD77 on the virtual bus sends
// level reports at a fixed interval; each report gives two mixer-level events
// (one per mix) that pass the device object, the hub, the device controller
// and the ZD77 dealer to the panel's meters and, through the local command
// server, to a subscriber of the mixer parameters. The program prints, per
// event, the GUI-thread time of the dispatch (hub to dealer to server) and
// the latency from the core's signal to the subscriber's frame.
//
// Usage: app_device_bench_zd77levels [reports] [interval ms]

#include "DealerTestSupport.h"
#include "DeviceTestSupport.h"

#include "KxCommandServerAccess.h"
#include "ZdSimInput.h"
#include "device/KxDeviceInterface.h"
#include "device/Zd77Dealer.h"
#include "remote/RemoteCommandController.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtWebSockets/QWebSocket>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

namespace {

QElapsedTimer g_clock;

// The panel's meters: keeps the last value, as a widget would.
class MeterUi : public DealerTest::RecordingUi
{
public:
    int last[2][6] = {};
    void updateKnobAudioLevel(int mixer, QString channel, int level) override
    {
        static const QStringList names{"mic", "line_in", "console", "system", "game", "chat"};
        if (mixer >= 0 && mixer < 2)
            last[mixer][std::max(0, int(names.indexOf(channel)))] = level;
    }
};

// Times the hub's dispatch of each level event.
class TimingHub : public DealerTest::RecordingHub
{
    Q_OBJECT
public:
    QList<qint64> dispatchNs;

public slots:
    void eventReceived(QObject* sender, int eventId, const QVariant& data)
    {
        const qint64 start = g_clock.nsecsElapsed();
        RecordingHub::eventReceived(sender, eventId, data);
        if (eventId == 265)
            dispatchNs << g_clock.nsecsElapsed() - start;
    }
};

struct Figures
{
    qint64 median = 0, p99 = 0, max = 0;
};

Figures figuresOf(QList<qint64> v)
{
    Figures f;
    if (v.isEmpty())
        return f;
    std::sort(v.begin(), v.end());
    f.median = v[v.size() / 2];
    f.p99 = v[std::min<qsizetype>(v.size() - 1, v.size() * 99 / 100)];
    f.max = v.last();
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int reports = argc > 1 ? std::max(1, atoi(argv[1])) : 500;
    const int intervalMs = argc > 2 ? std::max(1, atoi(argv[2])) : 10;
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    g_clock.start();

    const QString serial = QStringLiteral("BENCHLEVELS01");
    DeviceTest::Device device = DeviceTest::openDevice(ZdSim::Model::ZD77, serial);
    if (!device.core) {
        fprintf(stderr, "could not open the virtual controller\n");
        return 1;
    }
    KxDeviceInterface* deviceInterface = KxDeviceInterface::getInstance(DEVICE_ZD77);
    if (!deviceInterface->init(device.core.get())) {
        fprintf(stderr, "could not initialise the device object\n");
        return 1;
    }

    // The core's signal, on its event thread: the start of each event's road.
    std::mutex signalMutex;
    QList<qint64> signalNs;
    QObject::connect(
        device.core.get(), &KxSdk::KxCore::mixerLevel, device.core.get(),
        [&](int, const KxSdk::MixerLevel&, const KxSdk::MixerLevel&, quint16, quint16) {
            std::lock_guard<std::mutex> lock(signalMutex);
            signalNs << g_clock.nsecsElapsed();
        },
        Qt::DirectConnection);

    TimingHub hub;
    MeterUi ui;
    DeviceController controller;
    controller.setupDeviceDealer(&hub);
    hub.controller = &controller;
    controller.setUiController(&ui);
    QObject::connect(deviceInterface, SIGNAL(eventDidDispatch(QObject*, int, QVariant)), &hub,
                     SLOT(eventReceived(QObject*, int, QVariant)));

    const QByteArray secret = "bench-secret";
    RemoteCommandController rcc(nullptr, nullptr, secret);
    if (!rcc.init())
        return 1;
    controller.getKxDeviceDealer(DEVICE_ZD77)->setRemoteCommandController(&rcc);
    hub.mixerData.mixerMode = 1;

    QWebSocket client;
    QList<qint64> frameNs;
    int framesBefore = 0;
    QObject::connect(&client, &QWebSocket::textMessageReceived,
                     [&](const QString&) { frameNs << g_clock.nsecsElapsed(); });
    client.open(KxCommandServerAccess::makeRequest(rcc.listeningPort(), secret));
    auto waitFrames = [&](int n) {
        QElapsedTimer t;
        t.start();
        while (frameNs.size() < n && t.elapsed() < 10000)
            app.processEvents(QEventLoop::AllEvents, 5);
        return frameNs.size() >= n;
    };
    if (!waitFrames(1))
        return 1;
    client.sendTextMessage(
        QStringLiteral(R"({"task":"remote.command.subscribe.subject","subject":"remote.subject.audio.mixer.params"})"));
    if (!waitFrames(2))
        return 1;
    framesBefore = int(frameNs.size());

    int sent = 0;
    QTimer pace;
    pace.setTimerType(Qt::PreciseTimer);
    QObject::connect(&pace, &QTimer::timeout, [&] {
        ZdSim::InputReport r;
        for (int c = 0; c < 6; ++c)
            r.level(c, quint16(1000 * (c + 1) + sent), quint16(900 * (c + 1) + sent));
        device.controller->injectInput(r.bytes());
        if (++sent == reports)
            pace.stop();
    });
    const qint64 startNs = g_clock.nsecsElapsed();
    pace.start(intervalMs);
    const int expected = framesBefore + 2 * reports;
    QElapsedTimer guard;
    guard.start();
    while ((sent < reports || frameNs.size() < expected) && guard.elapsed() < 10000 + reports * intervalMs * 2)
        app.processEvents(QEventLoop::AllEvents, 5);
    const qint64 wallNs = g_clock.nsecsElapsed() - startNs;

    QList<qint64> latency;
    {
        std::lock_guard<std::mutex> lock(signalMutex);
        const qsizetype n = std::min(signalNs.size(), frameNs.size() - framesBefore);
        for (qsizetype i = 0; i < n; ++i)
            latency << frameNs[framesBefore + i] - signalNs[i];
    }
    const Figures dispatch = figuresOf(hub.dispatchNs);
    const Figures road = figuresOf(latency);
    qint64 busy = 0;
    for (qint64 d : hub.dispatchNs)
        busy += d;
    printf("level reports: %d at %d ms; events: %lld; frames: %lld\n", reports, intervalMs,
           static_cast<long long>(hub.dispatchNs.size()), static_cast<long long>(frameNs.size() - framesBefore));
    printf("GUI-thread dispatch per event (us): median %.1f, p99 %.1f, max %.1f\n", dispatch.median / 1e3,
           dispatch.p99 / 1e3, dispatch.max / 1e3);
    printf("core signal to subscriber frame (us): median %.1f, p99 %.1f, max %.1f\n", road.median / 1e3, road.p99 / 1e3,
           road.max / 1e3);
    printf("GUI-thread share of the run spent dispatching: %.2f %%\n", wallNs ? 100.0 * busy / wallNs : 0.0);

    delete KxDeviceInterface::getInstance(DEVICE_ZD77);
    controller.cleanDeviceDealer();
    return frameNs.size() >= expected ? 0 : 2;
}

#include "bench_zd77levels.moc"
