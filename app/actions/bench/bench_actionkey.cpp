// Latency of a function key that holds a built-in action, end to end: the
// application object in-process with its real profile service, plug-in system
// and command server, the real ZD77 panel editor (offscreen) and a ZD77 on the
// virtual bus. A page switch on function key 0 (a subclass that stamps the
// entry of onAppTriggeredEvent) is pressed many times; before each press the
// editor is put on page 1, and the action sends it to page 4 (seen on the
// editor's page indicator, which the program polls between its events).
// The clock runs unscaled and each press comes at a random point of the
// editor's 50 ms render tick.
//
// Printed, from the key-down report's arrival on the virtual bus:
//  - to the entry of the action's handler;
//  - to the stages on the way, for finding where a slow press lost its time:
//    the reader's read of the report, and the log lines of the reader, the
//    dealer and the profile service;
//  - to the page change on the panel editor;
// each as median, p99 and maximum.
//
// Usage: actions_bench_actionkey [presses]

#include "../../ui/zd77panel/tests/Zd77PanelHubSupport.h"
#include "BenchLoad.h"

#include "actions/page/PluginPageSwitch.h"
#include "hub/BuiltInActions.h"
#include "plugins/KxVantorPluginSystem.h"
#include "plugins/builtin/BuiltInActionRegistry.h"
#include "profiles/profileservices/KxProfileController.h"
#include "records/AppEventIds.h"
#include "tasks/PluginTaskCommand.h"
#include "ui/zd77panel/WidgetMixer.h"

#include "OrvClock.h"
#include "TestHome.h"
#include "ZdSimInput.h"
#include "ZdSimPanel.h"
#include "constants/OrvPluginCategories.h"

#include <QtCore/QRandomGenerator>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {

const QString kSerial = QStringLiteral("BENCHKEY0077");

qint64 g_handlerNs = 0;

// Stages of a press, stamped from the log lines along its road.
const char* const kStages[] = {"functionKey 1", "DEVICE_EVENT_BTN_KEY_PRESS", "sent.event.to.plugin"};
constexpr int kStageCount = 3;
std::atomic<qint64> g_stageNs[kStageCount];
QtMessageHandler g_previousHandler = nullptr;

void stampingHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    for (int i = 0; i < kStageCount; ++i) {
        if (g_stageNs[i].load() == 0 && message.contains(QLatin1String(kStages[i])))
            g_stageNs[i].store(ZdSim::Bus::instance().nowNs());
    }
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

class StampedPageSwitch : public PluginPageSwitch
{
public:
    int onAppTriggeredEvent(const QJsonObject& event) override
    {
        g_handlerNs = ZdSim::Bus::instance().nowNs();
        return PluginPageSwitch::onAppTriggeredEvent(event);
    }
};

QString figures(QList<qint64> ns)
{
    if (ns.isEmpty())
        return QStringLiteral("-");
    std::sort(ns.begin(), ns.end());
    const auto ms = [](qint64 v) { return QString::number(double(v) / 1e6, 'f', 3); };
    return QStringLiteral("median %1 ms, p99 %2 ms, max %3 ms (%4 presses)")
        .arg(ms(ns.at(ns.size() / 2)), ms(ns.at(qMin(ns.size() - 1, ns.size() * 99 / 100))), ms(ns.last()))
        .arg(ns.size());
}

int fail(const char* what)
{
    std::fprintf(stderr, "actions_bench_actionkey: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    useTemporaryHome();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Real time: the editor's render tick keeps its 50 ms, as in the program
    // (a scaled clock would render several times as often and measure that).
    OrvClock::setScale(1.0);
    const int presses = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    BenchLoad::print("(before)");
    MainController app(argc, argv, QStringLiteral("orv.bench.actionkey"), false);
    HubTest::RecordingAnalytics analytics;
    UiRecordingPopups popups;

    registerBuiltInActions();
    BuiltInActionRegistry::getInstance()->registerAction(OrvPluginCategories::kOrvanePageSwitch,
                                                         [] { return new StampedPageSwitch(); });
    Zd77PanelHub::startWithEditor(app, analytics, popups);
    ZdSim::ControllerPtr device = Zd77PanelHub::plugZd77(kSerial);
    ZdSim::PanelReceiver receiver(device);
    if (!Zd77PanelHub::openWhenListed(app, kSerial))
        return fail("the controller was not listed");
    if (!QTest::qWaitFor([&] { return receiver.frames().size() >= 1 && app.profileController(); }, 30000))
        return fail("no panel frame");
    auto* view = qobject_cast<WidgetMixer*>(app.getWidgetById(MainWindow::PAGE_ZD77_PANEL));
    if (!view)
        return fail("no panel editor");
    app.pluginSystem()->deviceDidConnect(DEVICE_ZD77);
    if (!HubTest::ensureHotkeyProfile(app))
        return fail("no hot-key profile");

    app.eventReceived(&app, PLUGIN_TASK_CREATE_PLUGIN,
                      HubTest::onFunctionKey(OrvPluginCategories::kOrvanePageSwitch, QStringLiteral("Mixer - Page"), 0));
    const QString id = app.rememberedPluginId();
    if (id.isEmpty() || view->getFunctionKeyIdWithPos(0) != id)
        return fail("the page switch is not on function key 0");
    // Page 4 as the target.
    auto* combo = app.pluginSystem()->queryPluginPropertyWidget(id)->findChild<QComboBox*>(QStringLiteral("cbPage"));
    if (!combo)
        return fail("no page picker");
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(combo, Qt::Key_Down);

    // The action's client of the command server stands before the first press:
    // its connection is made on the event loop, after the instance is created.
    QTest::qWait(5000);
    qint64 pageNs = 0;
    // The editor's page indicator follows the page it shows.
    auto* page4 = view->findChild<QPushButton*>(QStringLiteral("btnIndicatorPage3"));
    if (!page4)
        return fail("no page indicator");
    QObject::connect(page4, &QPushButton::toggled, view, [&](bool checked) {
        if (checked && pageNs == 0)
            pageNs = ZdSim::Bus::instance().nowNs();
    });

    QList<qint64> stageNs[kStageCount];
    g_previousHandler = qInstallMessageHandler(stampingHandler);
    QList<qint64> toRead;
    QList<qint64> toHandler;
    QList<qint64> toPage;
    for (int i = 0; i < presses; ++i) {
        view->updateWidgetsPage(1);
        // A press lands anywhere in the render tick's period, as a user's does.
        QTest::qWait(int(OrvClock::scaled(400)) + QRandomGenerator::global()->bounded(50));
        g_handlerNs = 0;
        pageNs = 0;
        for (auto& stage : g_stageNs)
            stage.store(0);
        const qint64 down = ZdSim::Bus::instance().nowNs();
        device->injectInput(ZdSim::InputReport().keys(0x08).bytes());
        device->injectInput(ZdSim::InputReport().bytes());
        const auto seen = [&] {
            if (pageNs == 0 && page4->isChecked())
                pageNs = ZdSim::Bus::instance().nowNs();
            return g_handlerNs != 0 && pageNs != 0;
        };
        while (!seen() && ZdSim::Bus::instance().nowNs() - down < 5000000000LL)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (!seen()) {
            std::fprintf(stderr, "press %d: handler %s, page change %s\n", i, g_handlerNs ? "reached" : "not reached",
                         pageNs ? "seen" : "not seen");
            return fail("a press did not switch the page");
        }
        toHandler << g_handlerNs - down;
        toPage << pageNs - down;
        {
            const auto reads = ZdSim::Bus::instance().log(ZdSim::TransferRecord::Read);
            qint64 readNs = 0;
            for (auto it = reads.crbegin(); it != reads.crend() && it->timeNs >= down; ++it)
                readNs = it->timeNs;
            toRead << (readNs ? readNs - down : 0);
        }
        for (int s = 0; s < kStageCount; ++s)
            stageNs[s] << (g_stageNs[s].load() ? g_stageNs[s].load() - down : 0);
    }
    std::printf("key-down report to the action's handler: %s\n", qPrintable(figures(toHandler)));
    std::printf("key-down report to its read: %s\n", qPrintable(figures(toRead)));
    for (int s = 0; s < kStageCount; ++s)
        std::printf("key-down report to \"%s\": %s\n", kStages[s], qPrintable(figures(stageNs[s])));
    std::printf("key-down report to the page change on the panel: %s\n", qPrintable(figures(toPage)));
    BenchLoad::print("(after)");
    return 0;
}
