// orv_screenshots: renders every state of the screenshot catalogue from the
// real program, started in-process over the virtual controller.
//
//   orv_screenshots [--out <dir>] [--only <key>]... [--list] [--connect-timeout <ms>]
//
// --list prints "<key>--<state> <model>" per state and starts nothing.
// --only renders the states of that key (or that one "<key>--<state>"); it may
// be given several times. The pictures go to <dir>/<key>--<state>.png
// (default: "screenshots" in the current folder). The status is 0 when every
// selected state was written and every check passed, 1 otherwise, 2 for bad
// arguments.
//
// --test-faults (for the program's own test) adds a page id without a state,
// a dialog maker that gives no window, a label that shows "LAB_X", a state
// that clicks a button by a name the widget does not have, a loading page
// with a label over it, the loading page with the light frame of the style
// round it, two labels alike under names that differ, two alike under
// two keys whose names say so and the first loading step on the page a
// firmware update left, and a state of a connected ZD44 that leaves a profile
// row and an action of its own on the panel editor;
// --test-missing-object adds the state with the misspelled button alone.

#include "ScreenshotRun.h"
#include "UiStateCatalogue.h"
#include "UiStates.h"

#include "hub/AppEntry.h"
#include "hub/MainController.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"

#include "FakeCloudService.h"
#include "OrvClock.h"
#include "OrvPaths.h"
#include "OrvModuleFile.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Time in the program runs at this scale unless ZDSIM_TIME_SCALE says
// otherwise: the quit's pause and the start-up's waits shrink with it.
constexpr double kTimeScale = 0.1;

int usage(const char* message)
{
    std::fprintf(stderr, "orv_screenshots: %s\n", message);
    std::fprintf(stderr, "usage: orv_screenshots [--out <dir>] [--only <key>]... [--list] [--connect-timeout <ms>]\n");
    return 2;
}

// The run of this process, for the exit check below.
ScreenshotRun* g_run = nullptr;

// The program may end the process itself (a refused permission): that is a
// failure of the screenshot run, never a success.
void exitCheck()
{
    if (g_run && !g_run->finished()) {
        std::fprintf(stderr, "FAIL the program ended the process before every state was rendered\n");
        std::fflush(stderr);
        std::_Exit(1);
    }
}

// A state that clicks a button by a name that differs from the form's in one
// letter's case.
void addMisspelledState(UiStateCatalogue& catalogue)
{
    using Context = UiStateCatalogue::Context;
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("QLabel")), QStringLiteral("misspelled-button"),
                  UiStateCatalogue::Model::None, [](Context& ctx) {
                      auto* label = new QLabel(QStringLiteral("A button below"));
                      ctx.adopt(label);
                      auto* ok = new QPushButton(QStringLiteral("OK"), label);
                      ok->setObjectName(QStringLiteral("btnOk"));
                      label->resize(200, 40);
                      label->show();
                      if (auto* button = namedChild<QPushButton>(label, "btnOK"))
                          button->click();
                      return label;
                  });
}

// A state of a label that shows `text`, under the key of `className`.
void addLabelState(UiStateCatalogue& catalogue, const QString& state, const QString& text,
                   const QString& className = QStringLiteral("QLabel"))
{
    catalogue.add(UiStateCatalogue::widgetKey(className), state, UiStateCatalogue::Model::None,
                  [text](UiStateCatalogue::Context& ctx) {
                      auto* label = new QLabel(text);
                      ctx.adopt(label);
                      label->resize(200, 40);
                      label->show();
                      return label;
                  });
}

void addFaultStates(UiStateCatalogue& catalogue)
{
    using Context = UiStateCatalogue::Context;
    catalogue.add(UiStateCatalogue::dialogKey(UiPopupFactory::MultiDeviceMessage), QStringLiteral("null-maker"),
                  UiStateCatalogue::Model::None,
                  [](Context& ctx) { return ctx.makeDialog(UiPopupFactory::MultiDeviceMessage); });
    addLabelState(catalogue, QStringLiteral("lab-x"), QStringLiteral("LAB_X"));
    addMisspelledState(catalogue);
    // The loading page with a label of its container over it, as a page an
    // earlier state left up covers the next one.
    catalogue.add(UiStateCatalogue::pageKey(MainWindow::PAGE_LOADING_DEVICE, QStringLiteral("loading")),
                  QStringLiteral("covered"), UiStateCatalogue::Model::None, [](Context& ctx) -> QWidget* {
                      QWidget* page = shownLoadingPage(ctx, MainWindow::PAGE_LOADING_DEVICE);
                      if (!page)
                          return nullptr;
                      auto* cover = new QLabel(QStringLiteral("A cover"), page->parentWidget());
                      ctx.adopt(cover);
                      cover->setObjectName(QStringLiteral("coverOnPurpose"));
                      cover->setGeometry(page->geometry());
                      cover->show();
                      cover->raise();
                      return page;
                  });
    // The loading page with the page area's frame drawn in the style's
    // colours, without the program's dark: the light window colour shows
    // round the page.
    catalogue.add(UiStateCatalogue::pageKey(MainWindow::PAGE_LOADING_DEVICE, QStringLiteral("loading")),
                  QStringLiteral("light-frame"), UiStateCatalogue::Model::None, [](Context& ctx) -> QWidget* {
                      QWidget* page = shownLoadingPage(ctx, MainWindow::PAGE_LOADING_DEVICE);
                      auto* pages = ctx.window()->findChild<QScrollArea*>(QStringLiteral("scrollArea"));
                      if (!page || !pages)
                          return nullptr;
                      const QString sheet = pages->styleSheet();
                      pages->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
                      ctx.atEnd([pages, sheet] { pages->setStyleSheet(sheet); });
                      return page;
                  });
    // Two pictures alike under names that do not say so.
    addLabelState(catalogue, QStringLiteral("alike-one"), QStringLiteral("Alike"));
    addLabelState(catalogue, QStringLiteral("alike-two"), QStringLiteral("Alike"));
    // Two alike under two keys, the name of one saying so: no failure.
    addLabelState(catalogue, QStringLiteral("shared"), QStringLiteral("Shared"));
    addLabelState(catalogue, QStringLiteral("shared-as-widget-QLabel--shared"), QStringLiteral("Shared"),
                  QStringLiteral("QFrame"));
    // Two alike that both say they show a third, which looks otherwise this
    // time (as an animated face caught in another picture of its loop): no
    // failure.
    addLabelState(catalogue, QStringLiteral("moving"), QStringLiteral("Frame one"));
    addLabelState(catalogue, QStringLiteral("caught-as-moving"), QStringLiteral("Frame two"));
    addLabelState(catalogue, QStringLiteral("caught-as-widget-QLabel--moving"), QStringLiteral("Frame two"),
                  QStringLiteral("QFrame"));
    // The first loading step on the page a finished firmware update left
    // (its bar stays shown): not the page a user meets at start-up. Last of
    // the page's states, as it leaves the bar for the rest of the run.
    catalogue.add(UiStateCatalogue::pageKey(MainWindow::PAGE_LOADING_DEVICE, QStringLiteral("loading")),
                  QStringLiteral("after-firmware"), UiStateCatalogue::Model::None, [](Context& ctx) -> QWidget* {
                      return shownLoadingPage(ctx, MainWindow::PAGE_FIRMWARE_UPDATED, 100)
                                 ? shownLoadingPage(ctx, MainWindow::PAGE_LOADING_DEVICE)
                                 : nullptr;
                  });
    // The panel editor of a connected ZD44 left with a profile row of the
    // state's own, an action placed and a knob action in slot D that it does
    // not take away: the next state would picture them, not the editor a
    // user meets.
    catalogue.add(UiStateCatalogue::pageKey(MainWindow::PAGE_ZD44_PANEL, QStringLiteral("zd44panel")),
                  QStringLiteral("left-behind"), UiStateCatalogue::Model::Zd44, [](Context& ctx) -> QWidget* {
                      QWidget* page = connectedPanelPage(ctx);
                      if (!page)
                          return nullptr;
                      AudioMixer::WidgetsProfiles made;
                      made.id = QStringLiteral("shot-left-behind");
                      made.title = QStringLiteral("Left Behind");
                      ctx.ui()->setupWidgetsProfiles({made}, 0);
                      // Deleted with the editor, at the program's end.
                      auto* face = new QLabel(QStringLiteral("Left"), page);
                      const QString id = QStringLiteral("shot-left-behind-face");
                      face->setObjectName(id);
                      face->resize(150, 108);
                      face->setProperty((id + QLatin1String("page")).toUtf8(), 2);
                      face->setProperty((id + QLatin1String("x")).toUtf8(), 1);
                      face->setProperty((id + QLatin1String("y")).toUtf8(), 1);
                      ctx.ui()->setupPluginPos(face, 1, 1, 2);
                      auto* knob = new QLabel(QStringLiteral("Knob"), page);
                      const QString knobId = QStringLiteral("shot-left-behind-knob");
                      knob->setObjectName(knobId);
                      knob->resize(108, 108);
                      knob->setProperty((knobId + QLatin1String("category")).toUtf8(),
                                        QStringLiteral("com.orvane.system.output"));
                      ctx.ui()->setupKnobPos(knob, 3);
                      return page;
                  });
}

void injectFaults(MainController& app)
{
    if (MainWindow* window = app.mainWindow())
        window->registerPage(MainWindow::PAGE_DRIVER_RESTART, [](QWidget*) -> QWidget* { return nullptr; });
    if (UiController* ui = app.uiController())
        ui->popupFactory().setMaker(UiPopupFactory::MultiDeviceMessage,
                                    [](const UiPopupFactory::Request&) -> QDialog* { return nullptr; });
}

} // namespace

int main(int argc, char** argv)
{
    ScreenshotRun::Options options;
    options.outDir = QStringLiteral("screenshots");
    bool list = false;
    bool faults = false;
    bool misspelled = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(arg, "--list") == 0) {
            list = true;
        } else if (std::strcmp(arg, "--test-faults") == 0) {
            faults = true;
        } else if (std::strcmp(arg, "--test-missing-object") == 0) {
            misspelled = true;
        } else if (std::strcmp(arg, "--out") == 0 && hasValue) {
            options.outDir = QString::fromLocal8Bit(argv[++i]);
        } else if (std::strcmp(arg, "--only") == 0 && hasValue) {
            options.only.append(QString::fromLocal8Bit(argv[++i]));
        } else if (std::strcmp(arg, "--connect-timeout") == 0 && hasValue) {
            options.connectTimeoutMs = std::atoi(argv[++i]);
            if (options.connectTimeoutMs <= 0)
                return usage("--connect-timeout takes a positive number of milliseconds");
        } else {
            return usage("unknown or incomplete argument");
        }
    }

    UiStateCatalogue catalogue;
    registerUiStates(catalogue);
    if (faults)
        addFaultStates(catalogue);
    else if (misspelled)
        addMisspelledState(catalogue);

    if (list) {
        for (const UiStateCatalogue::Entry& entry : catalogue.entries())
            std::printf("%s %s\n", qPrintable(entry.name()), qPrintable(UiStateCatalogue::modelName(entry.model)));
        return 0;
    }

    ScreenshotRun run(catalogue, options);
    const QStringList unknown = run.unknownSelections();
    if (!unknown.isEmpty()) {
        for (const QString& key : unknown)
            std::fprintf(stderr, "FAIL %s: no such key or state\n", qPrintable(key));
        return 1;
    }

    if (!qEnvironmentVariableIsSet("ZDSIM_TIME_SCALE"))
        OrvClock::setScale(kTimeScale);
    // The delivered plug-in libraries, as build/app's programs find them: the
    // drawer shows their groups.
    OrvPaths::setShippedPluginsPath(QStringLiteral(ORV_FRAMEWORKS_DIR));
    // The modules of the build (web views, sound, pictures), in the same folder.
    OrvModuleFile::setFolder(QStringLiteral(ORV_FRAMEWORKS_DIR));

    g_run = &run;
    std::atexit(exitCheck);

    // The program sees its own name only: no argument of ours is taken for a
    // link or the login start.
    char* programArgs[] = {argv[0], nullptr};
    int programArgc = 1;
    AppEntry::Hooks hooks;
    // The program's web services are a fake cloud on 127.0.0.1: the account
    // check of a connection probes it, and nothing reaches a real host.
    hooks.constructed = [](MainController& app) {
        auto* cloud = new FakeCloudService(&app);
        if (cloud->start())
            cloud->pointCloudHostsAt();
        else
            std::fprintf(stderr, "FAIL the fake cloud did not start\n");
    };
    hooks.beforeLoop = [&](MainController& app) {
        if (faults)
            injectFaults(app);
        run.start(app);
    };
    const int status = AppEntry::run(programArgc, programArgs, hooks);
    g_run = nullptr;

    QStringList failures = run.failures();
    if (!run.started())
        failures.append(QStringLiteral("the program ended before its event loop (another instance running?)"));
    else if (!run.finished())
        failures.append(QStringLiteral("the program ended before every state was rendered"));
    std::fflush(stdout);
    // The program's log runs between the failures as they happen: all of
    // them once more at the end.
    for (const QString& failure : std::as_const(failures))
        std::fprintf(stderr, "FAIL %s\n", qPrintable(failure));
    std::fflush(stderr);
    std::printf("%lld pictures written, %lld failures\n", qlonglong(run.written().size()), qlonglong(failures.size()));
    if (!failures.isEmpty())
        return 1;
    return status;
}
