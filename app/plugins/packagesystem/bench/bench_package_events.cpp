// Round trips of the package event protocol with the fixture package program
// over the real package server, in a temporary home:
//  - key press: from notifyAppEvent with a key-down action event to the
//    frame's arrival at the fixture (the fixture's record line of it, which
//    it writes as the frame arrives);
//  - picture: from the test's command to the fixture to send "changeIcon"
//    (image data, alternately red and blue) to the key face showing it.
// Printed: median, p95 and max of each.
//
// Usage: packages_bench_events [rounds]

#include "ForwardingPackageSystem.h"
#include "PackageFixture.h"

#include "base/OrvCredentialStore.h"
#include "plugins/packagesystem/KxPackageSystem.h"
#include "plugins/packagesystem/KxWebSocketAgent.h"
#include "plugins/packagesystem/PackageSecretDataManager.h"

#include "TestHome.h"

#include <QtCore/QBuffer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <algorithm>
#include <cstdio>

using namespace PackageFixture;

namespace {

// Serves as the manifest's UUID, the folder name and the key under which the control server knows
// the fixture, so the three must stay the same string.
const QString kUuid = QStringLiteral("com.orvane.bench");
const QString kWidget = QStringLiteral("com.orvane.bench.widget");

// Takes the list by value because it sorts it. Percentiles are picked by index, without averaging:
// 200 rounds give the median at index 100 and p95 at 200 * 95 / 100 = 190; a single round gives
// index 0 for both.
QString figures(QList<qint64> ns)
{
    if (ns.isEmpty())
        return QStringLiteral("-");
    std::sort(ns.begin(), ns.end());
    // Nanoseconds to milliseconds with three decimals, so 1234567 prints as "1.235".
    const auto ms = [](qint64 v) { return QString::number(double(v) / 1e6, 'f', 3); };
    return QStringLiteral("median %1 ms, p95 %2 ms, max %3 ms (%4 rounds)")
        .arg(ms(ns.at(ns.size() / 2)), ms(ns.at(qMin(ns.size() - 1, ns.size() * 95 / 100))), ms(ns.last()))
        .arg(ns.size());
}

QString imageData(Qt::GlobalColor color)
{
    // One solid, opaque colour in a lossless format, so that `centre` can compare the shown pixel
    // exactly with the colour sent.
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(color);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// Without a pixmap the result is an invalid colour, which equals neither red nor blue, so a face
// still empty just keeps the wait going.
QColor centre(const QLabel& label)
{
    const QImage image = label.pixmap().toImage();
    return image.isNull() ? QColor() : QColor(image.pixel(image.width() / 2, image.height() / 2));
}

// Processes events until `done` holds or 5 s passed; false on time-out.
template <typename Done>
bool spinUntil(Done done)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds returns true without
    // processing an event. Whatever `done` costs is part of the time measured.
    while (!done()) {
        if (timer.elapsed() > 5000)
            return false;
        // Returns at once when nothing is pending, so the loop spins instead of sleeping and adds
        // no sleep to the figures. The sockets of this thread are served here; without it no frame
        // would move.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

} // namespace

// Sets up the server, the adapter, the control server and the system, launches one fixture
// package, places one widget of it and then times both directions round by round. Each round waits
// for its own result before the next starts, so the figures are latencies, not throughput. Any
// step that fails or times out ends the run with 1 and prints no figures.
int main(int argc, char** argv)
{
    // Has to precede the application object, which reads this attribute while it is constructed.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // atoi gives 0 for text that is no number, and qMax lifts that and negative values to 1: "abc"
    // and "-5" both run one round.
    const int rounds = argc > 1 ? qMax(1, atoi(argv[1])) : 200;
    QTemporaryDir home;
    if (!useTemporaryHome(home)) {
        fprintf(stderr, "no temporary home\n");
        return 1;
    }
    // Holds the package folder and, beside it, the record file, whose path is the folder's with a
    // suffix.
    QTemporaryDir sources;

    // The system is declared after the agent, the adapter and the control server, so it is
    // destroyed before them.
    KxWebSocketAgent agent;
    ForwardingPackageSystem adapter;
    agent.init();
    agent.setupPackageSystem(&adapter);
    ControlServer control;
    // Credential stores in memory keep the bench away from the user's keychain.
    KxPackageSystem system(nullptr, []() {
        return std::make_unique<PackageSecretDataManager>(
            [](const QString&) { return std::make_unique<OrvMemoryCredentialStore>(); });
    });
    adapter.target = &system;
    system.setGatewayPort(agent.port());

    const QString folder = sources.filePath(kUuid);
    makeProgram(folder, {{QStringLiteral("control"), control.name()}});
    const QJsonObject manifest{
        {QStringLiteral("Name"), QStringLiteral("Bench")},
        {QStringLiteral("UUID"), kUuid},
        {QStringLiteral("Version"), QStringLiteral("1.0")},
        {QStringLiteral("Runtime"),
         QJsonObject{{QStringLiteral("mac"), QJsonObject{{QStringLiteral("type"), QStringLiteral("bin")},
                                                         {QStringLiteral("target"), QStringLiteral("bin/fixture")}}}}},
        {QStringLiteral("Widgets"),
         QJsonArray{QJsonObject{{QStringLiteral("UUID"), kWidget},
                                {QStringLiteral("Name"), QStringLiteral("Widget")},
                                {QStringLiteral("States"), QJsonArray{QJsonObject{{QStringLiteral("Title"), QStringLiteral("One")}}}}}}}};
    writeJson(folder + QStringLiteral("/PackageConfig.json"), manifest);
    if (system.launchPackageFromDir(folder, kUuid) != 200) {
        fprintf(stderr, "the fixture package did not register\n");
        return 1;
    }
    const QString id = QStringLiteral("BENCH1");
    // The category picks the widget type, and the id becomes the instance's context, which the key
    // events below name as "target" and the picture frames as "context".
    system.widgetWillAppear(id, QJsonObject{{QStringLiteral("category"), kWidget},
                                            {QStringLiteral("w"), 1},
                                            {QStringLiteral("h"), 1},
                                            {QStringLiteral("payload"), QJsonObject()},
                                            {QStringLiteral("layout"), 0}});
    const QString record = recordOf(folder);
    // Both frames of the placing must be on record before timing starts: one written later would
    // make the file grow and pass for the arrival of the first key press.
    if (!spinUntil([&]() { return recordedEvents(record).size() >= 2 && control.said(kUuid); })) {
        fprintf(stderr, "the fixture did not receive the placing\n");
        return 1;
    }

    // Key press to the fixture's record.
    const QJsonObject keyDown{{QStringLiteral("target"), id},
                              {QStringLiteral("event"), QJsonObject{{QStringLiteral("type"), QStringLiteral("orv.kx.plugin.event.key.down")},
                                                                    {QStringLiteral("payload"), QJsonObject()}}}};
    QList<qint64> keyPress;
    QElapsedTimer timer;
    for (int i = 0; i < rounds; ++i) {
        // Any growth beyond this size counts as the arrival. The file is looked up through a new
        // QFileInfo each time because an existing one may answer from its cache.
        const qint64 before = QFileInfo(record).size();
        timer.start();
        system.notifyAppEvent(id, keyDown);
        if (!spinUntil([&]() { return QFileInfo(record).size() > before; })) {
            fprintf(stderr, "a key press did not arrive\n");
            return 1;
        }
        keyPress.append(timer.nsecsElapsed());
    }

    // "changeIcon" to the face.
    QLabel* icon = system.requestDisplayView(id)->findChild<QLabel*>(QStringLiteral("lblIcon"));
    const QString red = imageData(Qt::red);
    const QString blue = imageData(Qt::blue);
    QList<qint64> picture;
    for (int i = 0; i < rounds; ++i) {
        // The colour changes every round (0 red, 1 blue, 2 red), since repeating one would find
        // the face already right and time nothing.
        const bool toRed = i % 2 == 0;
        const QColor wanted = toRed ? QColor(Qt::red) : QColor(Qt::blue);
        timer.start();
        // The fixture has said hello by now, so the command is written and flushed at once. The
        // way from here to the fixture is therefore included in the time.
        control.queue(kUuid, QJsonObject{{QStringLiteral("do"), QStringLiteral("send")},
                                         {QStringLiteral("frame"),
                                          QJsonObject{{QStringLiteral("event"), QStringLiteral("changeIcon")},
                                                      {QStringLiteral("context"), id},
                                                      {QStringLiteral("payload"), QJsonObject{{QStringLiteral("image"), toRed ? red : blue},
                                                                                              {QStringLiteral("state"), 0}}}}}});
        if (!spinUntil([&]() { return centre(*icon) == wanted; })) {
            fprintf(stderr, "a picture did not show\n");
            return 1;
        }
        picture.append(timer.nsecsElapsed());
    }

    printf("key-down, notifyAppEvent to the package: %s\n", qPrintable(figures(keyPress)));
    printf("changeIcon, package to the face:         %s\n", qPrintable(figures(picture)));
    // Messages that arrive while the system is being destroyed are dropped by the adapter instead
    // of reaching it.
    adapter.target = nullptr;
    return 0;
}
