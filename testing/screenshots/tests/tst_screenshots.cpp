// orv_screenshots started as scripts/screenshots.sh starts it: offscreen, with
// a private home, temporary folder and D-Bus session. One full run writes a
// picture of each listed state at its widget's size; a run with the test
// faults names each fault and ends non-zero.

#include "ChildSanitizer.h"
#include "LoadWait.h"
#include "ProgramSession.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtTest/QTest>

class TestScreenshots : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void everyListedStateHasItsPicture();
    void faultsAreNamedAndFail();
    void unknownKeyFails();
    void missingObjectFailsTheRun();
    void zd44FirstConnectionListsTheExampleProfiles();

private:
    struct Result
    {
        int exitCode = -1;
        QString out;
        QString err;
    };
    // The whole catalogue, some 500 states, takes minutes on a busy machine.
    // `timeoutMs` is the bound on an idle machine, stretched by the load and
    // the sanitizers as the run starts. Also notes a sanitizer's report on the
    // program's output.
    Result runProgram(const QStringList& arguments, int timeoutMs = 540000);
    Result runProgramIn(ProgramSession& session, const QStringList& arguments, int timeoutMs);

    ProgramSession m_session;
    OrvTest::ChildSanitizer m_children;
};

void TestScreenshots::initTestCase()
{
    QString reason;
    bool missingBus = false;
    if (!m_session.start(&reason, &missingBus)) {
        if (missingBus)
            QSKIP(qPrintable(reason));
        QFAIL(qPrintable(reason));
    }
}

// The program's sanitizer report fails the case, whatever the case expects of
// the run, and is shown whole.
void TestScreenshots::cleanup()
{
    ORV_VERIFY_NO_CHILD_REPORT(m_children);
}

TestScreenshots::Result TestScreenshots::runProgram(const QStringList& arguments, int timeoutMs)
{
    return runProgramIn(m_session, arguments, timeoutMs);
}

TestScreenshots::Result TestScreenshots::runProgramIn(ProgramSession& session, const QStringList& arguments,
                                                      int timeoutMs)
{
    QProcessEnvironment env = session.environment();
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(ORV_SCREENSHOTS_EXECUTABLE), arguments);
    Result result;
    const int bound = LoadWait::scaled(timeoutMs);
    if (!program.waitForStarted(LoadWait::scaled(10000)) || !program.waitForFinished(bound)) {
        program.kill();
        program.waitForFinished(5000);
        result.err = QStringLiteral("did not finish in %1 ms (%2); its last output:\n%3")
                         .arg(bound)
                         .arg(LoadWait::describe(), QString::fromLocal8Bit(program.readAllStandardError().right(1500)));
        return result;
    }
    result.out = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QByteArray err = program.readAllStandardError();
    result.err = QString::fromLocal8Bit(err);
    result.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    m_children.check(arguments.join(QLatin1Char(' ')), program, err);
    return result;
}

void TestScreenshots::everyListedStateHasItsPicture()
{
    const Result listed = runProgram({QStringLiteral("--list")});
    QCOMPARE(listed.exitCode, 0);
    QStringList names;
    for (const QString& line : listed.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        names.append(line.section(QLatin1Char(' '), 0, 0));
    QVERIFY(!names.isEmpty());
    QVERIFY(names.contains(QStringLiteral("page-200-drawer--zd77-expanded")));
    QVERIFY(names.contains(QStringLiteral("page-200-drawer--zd44-collapsed")));
    for (const char* state :
         {"drawer-unfolded", "action-dragged-over-free-cell", "context-menu-open", "property-panel-action-view",
          "knob-mode-drawer-unfolded-slot-c-selected", "hotkey-mode-three-profiles"})
        QVERIFY2(names.contains(QStringLiteral("page-204-zd44panel--") + QLatin1String(state)), state);

    const QString out = m_session.root() + QStringLiteral("/pictures");
    const Result run = runProgram({QStringLiteral("--out"), out});
    // The program names each failed state on a line of its own.
    QStringList failed;
    for (const QString& line : run.err.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("FAIL ")))
            failed << line;
    // A run that did not end, or crashed, names no state: its output's end says why.
    QVERIFY2(run.exitCode == 0,
             qPrintable(QStringLiteral("exit %1: %2")
                            .arg(run.exitCode)
                            .arg(failed.isEmpty() ? run.err.right(2000) : failed.join(QLatin1String("; ")))));

    // "wrote <file> <width>x<height>": the widget's size when it was grabbed.
    const QRegularExpression wrote(QStringLiteral("^wrote (.+) (\\d+)x(\\d+)$"), QRegularExpression::MultilineOption);
    QHash<QString, QSize> sizes;
    for (auto it = wrote.globalMatch(run.out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        sizes.insert(QFileInfo(m.captured(1)).completeBaseName(), QSize(m.captured(2).toInt(), m.captured(3).toInt()));
    }
    for (const QString& name : std::as_const(names)) {
        const QImage picture(out + QLatin1Char('/') + name + QStringLiteral(".png"));
        QVERIFY2(!picture.isNull(), qPrintable(name));
        QVERIFY2(sizes.contains(name), qPrintable(name));
        QCOMPARE(picture.size(), sizes.value(name));
    }
    QCOMPARE(QDir(out).entryList({QStringLiteral("*.png")}, QDir::Files).size(), names.size());

    // Pixels of the pictures that must show what the program shows: a colour,
    // or the pixel of another picture (or of the same one) at a place. A
    // widget of its own is pictured on what it stands on in the program: a
    // key face on the panel cell's ground, a knob slot's face and a ZD77 knob
    // cell on the device picture under the editors' knob rows, a row of a
    // drawer on the drawer's list, a cell of the mixer dashboard's face on
    // the face's own picture at its place. The free page's test rings stay
    // above their titles (the face's colour between them, as beside the
    // ring), and the ZD44's new Output knob is the one a drop makes: settled
    // as the profile's Output knob B beside it, its panel's preview ring in
    // the colour the panel's colour row marks. The ZD77's knob rings show the
    // same light in the drawer's pictures as in the editor's, which come
    // after the settings dialog's light pages (each puts back the lights it
    // found).
    struct Pixel
    {
        const char* picture;
        QPoint at;
        const char* standsIn; // null: `colour`
        QPoint there;
        QColor colour;
    };
    const QColor cell(30, 30, 30);
    const char* const zd77Mixer = "page-202-zd77panel--mixer-mode-single-mix";
    const char* const zd77Page = "page-202-zd77panel--faces-full-free-page";
    const char* const zd44Knobs = "page-204-zd44panel--knob-mode-drawer-unfolded-slot-c-selected";
    const char* const dragged = "page-202-zd77panel--dragged-over-free-cell";
    const char* const advancedFace = "widget-WidgetMixerDashboardIcon--layout9-advanced-creator";
    const char* const basicFace = "widget-WidgetMixerDashboardIcon--layout9-basic";
    const Pixel pixels[] = {
        {"widget-WidgetIconTwitchChatClear--ready", {0, 0}, nullptr, {}, cell},
        {"widget-WidgetIconTwitchLiveViewer--2x1-count", {0, 0}, nullptr, {}, cell},
        {"widget-SlobsStreamDisplayView--state0", {0, 0}, nullptr, {}, cell},
        {"widget-SpotifyNextDisplayView--ready", {0, 0}, nullptr, {}, cell},
        {"widget-WidgetIconPluginOptivoEffect--on", {0, 0}, nullptr, {}, cell},
        {"widget-WidgetAudioMixerNodeCell--deck0-selected", {0, 0}, nullptr, {}, QColor(35, 35, 35)},
        {"widget-WidgetIconKnobAudioOutput--normal", {0, 0}, zd44Knobs, {484, 458}, {}},
        {"widget-WidgetIconKnobOptivoZoom--enabled", {107, 107}, zd44Knobs, {484, 458}, {}},
        {"widget-WidgetKnobCell--mic-65", {0, 0}, zd77Mixer, {367, 455}, {}},
        {"widget-WidgetKnobCell--chat-muted-hovered", {107, 123}, zd77Mixer, {367, 455}, {}},
        {"widget-WidgetHotKeyNodeCell--collapsed", {0, 0}, zd77Page, {47, 116}, {}},
        {"widget-WidgetHotKeySubCell--one-layout", {0, 0}, zd77Page, {47, 160}, {}},
        {"widget-PelkoMixerOutputKnob--creator-locked", {0, 0}, advancedFace, {64, 18}, {}},
        {"widget-PelkoMixerOutputKnob--audience-unlocked", {0, 147}, advancedFace, {64, 323}, {}},
        {"widget-PelkoMixerVolumeKnob--volume-65", {0, 0}, basicFace, {309, 18}, {}},
        {zd77Page, {682, 205}, zd77Page, {650, 205}, {}},
        {dragged, {608, 325}, dragged, {580, 325}, {}},
        {dragged, {441, 805}, dragged, {410, 805}, {}},
        {zd44Knobs, {736, 509}, zd44Knobs, {614, 509}, {}},
        {zd44Knobs, {400, 768}, zd44Knobs, {466, 852}, {}},
        {"page-200-drawer--zd77-expanded", {414, 468}, "page-202-zd77panel--connected-empty", {414, 468}, {}},
    };
    int wrong = 0;
    for (const Pixel& p : pixels) {
        const auto read = [&out](const char* name, QPoint at) {
            const QImage picture(out + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
            return picture.valid(at) ? picture.pixelColor(at) : QColor();
        };
        const QColor found = read(p.picture, p.at);
        const QColor wanted = p.standsIn ? read(p.standsIn, p.there) : p.colour;
        if (found.isValid() && found == wanted)
            continue;
        ++wrong;
        qWarning().noquote() << QStringLiteral("%1 at (%2, %3) shows %4, not %5")
                                    .arg(QLatin1String(p.picture))
                                    .arg(p.at.x())
                                    .arg(p.at.y())
                                    .arg(found.name(), wanted.name());
    }
    QVERIFY2(wrong == 0, qPrintable(QStringLiteral("%1 pixels show another colour (listed above)").arg(wrong)));

    // "page <name> <width>x<height>": the size of a page pictured in its
    // window.
    const QRegularExpression paged(QStringLiteral("^page (\\S+) (\\d+)x(\\d+)$"), QRegularExpression::MultilineOption);
    QHash<QString, QSize> pages;
    for (auto it = paged.globalMatch(run.out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        pages.insert(m.captured(1), QSize(m.captured(2).toInt(), m.captured(3).toInt()));
    }
    // Every page state pictures the main window (1124 wide) around its page.
    for (const QString& name : std::as_const(names)) {
        if (!name.startsWith(QLatin1String("page-")))
            continue;
        QVERIFY2(sizes.value(name).width() == 1124, qPrintable(name));
    }

    // The shell's windows and pages at their fixed sizes; the drawer as wide
    // as its state.
    const QList<QPair<QString, QSize>> fixed = {
        {QStringLiteral("widget-OrvMessageDialog--ok-only"), QSize(526, 268)},
        {QStringLiteral("widget-OrvMessageDialog--ok-cancel"), QSize(526, 268)},
        {QStringLiteral("widget-DialogPackageInstalledHint--shown"), QSize(526, 450)},
    };
    for (const auto& [name, size] : fixed)
        QCOMPARE(sizes.value(name), size);
    QCOMPARE(pages.value(QStringLiteral("page-207-loading--207-device")), QSize(1124, 911));
    QCOMPARE(pages.value(QStringLiteral("page-207-loading--211-firmware-progress")), QSize(1124, 911));
    QCOMPARE(
        pages.value(QStringLiteral("page-200-drawer--zd77-collapsed-as-page-202-zd77panel--connected-empty")).width(),
        44);
    QCOMPARE(pages.value(QStringLiteral("page-200-drawer--zd77-expanded")).width(), 320);
    QCOMPARE(pages.value(QStringLiteral("page-200-drawer--zd44-collapsed")).width(), 44);
    QCOMPARE(pages.value(QStringLiteral("page-200-drawer--zd44-expanded")).width(), 320);
}

void TestScreenshots::faultsAreNamedAndFail()
{
    const QString out = m_session.root() + QStringLiteral("/faults");
    const Result run = runProgram(
        {QStringLiteral("--test-faults"), QStringLiteral("--out"), out, QStringLiteral("--only"),
         QStringLiteral("dialog-MultiDeviceMessage"), QStringLiteral("--only"), QStringLiteral("widget-QLabel"),
         QStringLiteral("--only"), QStringLiteral("widget-OrvMessageDialog--ok-only"), QStringLiteral("--only"),
         QStringLiteral("page-207-loading--covered"), QStringLiteral("--only"),
         QStringLiteral("page-207-loading--light-frame"), QStringLiteral("--only"),
         QStringLiteral("page-207-loading--after-firmware"), QStringLiteral("--only"), QStringLiteral("widget-QFrame"),
         QStringLiteral("--only"), QStringLiteral("page-204-zd44panel--left-behind")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("FAIL page-210: the page id is registered but has no state")),
             qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral(
                 "FAIL dialog-MultiDeviceMessage--null-maker: the maker of MultiDeviceMessage gave no window")),
             qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("FAIL widget-QLabel--lab-x: shows the untranslated key LAB_X (QLabel)")),
             qPrintable(run.err));
    // A name that is not the form's fails the state instead of going on
    // without the click.
    QVERIFY2(run.err.contains(QStringLiteral(
                 "FAIL widget-QLabel--misspelled-button: names a missing object: QPushButton \"btnOK\"")),
             qPrintable(run.err));
    // A page under another widget, and two pictures alike under names that
    // do not say so.
    QVERIFY2(run.err.contains(QStringLiteral("FAIL page-207-loading--covered: WidgetLoading is covered by QLabel "
                                             "coverOnPurpose at its centre")),
             qPrintable(run.err));
    // The style's light window colour round the page area: the 1-pixel
    // frame's outline of 2 x (1124 + 911) - 4 pixels, all of it.
    QVERIFY2(run.err.contains(QStringLiteral("FAIL page-207-loading--light-frame: 4066 pixels round the window's "
                                             "page area have the style's light window colour")),
             qPrintable(run.err));
    // A state of the loading page without progress after one with it: the
    // page keeps its firmware bar, so it would not show what its name says.
    QVERIFY2(run.err.contains(QStringLiteral("FAIL page-207-loading--after-firmware: the loading page shows the "
                                             "firmware bar of an earlier state (at 100 %)")),
             qPrintable(run.err));
    QVERIFY(!QFileInfo::exists(out + QStringLiteral("/page-207-loading--after-firmware.png")));
    QVERIFY2(run.err.contains(QStringLiteral("FAIL widget-QLabel--alike-one, widget-QLabel--alike-two: the pictures "
                                             "are byte-identical")),
             qPrintable(run.err));
    // Alike under another key, named so: a picture of its own, no failure.
    QVERIFY2(!run.err.contains(QStringLiteral("widget-QLabel--shared")), qPrintable(run.err));
    QVERIFY(QFileInfo::exists(out + QStringLiteral("/widget-QFrame--shared-as-widget-QLabel--shared.png")));
    // Alike, both named as a third that differs: no failure.
    QVERIFY2(!run.err.contains(QStringLiteral("caught-as-")), qPrintable(run.err));
    QVERIFY(QFileInfo::exists(out + QStringLiteral("/widget-QFrame--caught-as-widget-QLabel--moving.png")));
    // A state of a connected controller that leaves the panel editor
    // otherwise than it found it: the next state would picture what it left.
    const QRegularExpression leftBehind(
        QStringLiteral("^FAIL page-204-zd44panel--left-behind: leaves the panel editor otherwise than it found it "
                       "\\((.*)\\)$"),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch left = leftBehind.match(run.err);
    QVERIFY2(left.hasMatch(), qPrintable(run.err));
    const QStringList changes = left.captured(1).split(QStringLiteral("; "));
    QVERIFY2(changes.contains(QStringLiteral("lost profile \"Hotkeys & Widgets Default\" *")), qPrintable(run.err));
    QVERIFY2(changes.contains(QStringLiteral("added profile \"Left Behind\" *")), qPrintable(run.err));
    QVERIFY2(changes.filter(QRegularExpression(
                                QStringLiteral("^added action shot-left-behind-face page 2 at 1,1( shown)?$")))
                     .size()
                 == 1,
             qPrintable(run.err));
    QVERIFY2(
        changes.filter(QRegularExpression(QStringLiteral("^added knob shot-left-behind-knob at \\d+,\\d+$"))).size()
            == 1,
        qPrintable(run.err));
    QVERIFY2(run.out.contains(QStringLiteral(" failures")), qPrintable(run.out));
    QVERIFY2(!run.out.contains(QStringLiteral(", 0 failures")), qPrintable(run.out));
    // The other states' pictures are still written, the failing label's too.
    QVERIFY(QFileInfo::exists(out + QStringLiteral("/widget-OrvMessageDialog--ok-only.png")));
    QVERIFY(QFileInfo::exists(out + QStringLiteral("/widget-QLabel--lab-x.png")));
    QVERIFY(!QFileInfo::exists(out + QStringLiteral("/dialog-MultiDeviceMessage--null-maker.png")));
}

void TestScreenshots::unknownKeyFails()
{
    const Result run = runProgram({QStringLiteral("--only"), QStringLiteral("page-999-none")}, 20000);
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.err.contains(QStringLiteral("page-999-none")));
}

void TestScreenshots::missingObjectFailsTheRun()
{
    // The same two states without and with the misspelled button name: only
    // the miss turns the run's status non-zero.
    const QStringList states{QStringLiteral("--only"), QStringLiteral("widget-OrvMessageDialog--ok-only")};
    const Result clean =
        runProgram(QStringList{QStringLiteral("--out"), m_session.root() + QStringLiteral("/clean")} + states, 120000);
    QVERIFY2(clean.exitCode == 0, qPrintable(clean.err));

    const QString out = m_session.root() + QStringLiteral("/missing");
    const Result run =
        runProgram(QStringList{QStringLiteral("--test-missing-object"), QStringLiteral("--out"), out,
                               QStringLiteral("--only"), QStringLiteral("widget-QLabel--misspelled-button")}
                       + states,
                   120000);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral(
                 "FAIL widget-QLabel--misspelled-button: names a missing object: QPushButton \"btnOK\"")),
             qPrintable(run.err));
    QVERIFY2(run.out.contains(QStringLiteral("2 pictures written, 1 failures")), qPrintable(run.out));
    QVERIFY(QFileInfo::exists(out + QStringLiteral("/widget-OrvMessageDialog--ok-only.png")));
}

void TestScreenshots::zd44FirstConnectionListsTheExampleProfiles()
{
    // A fresh home whose first controller is a ZD44: its hot-key store
    // imports the example profiles in the background, and the editor's
    // profile row must come to list them (the program waits for the row to
    // show the store's list before any state, and fails the run otherwise).
    ProgramSession fresh;
    QString reason;
    bool missingBus = false;
    QVERIFY2(fresh.start(&reason, &missingBus), qPrintable(reason));
    const Result run =
        runProgramIn(fresh,
                     {QStringLiteral("--out"), fresh.root() + QStringLiteral("/out"), QStringLiteral("--only"),
                      QStringLiteral("page-204-zd44panel--hotkey-mode-three-profiles")},
                     180000);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(QStringLiteral("connected zd44 SHOTZD4400001 (profiles \"Hotkeys & Widgets Default\", "
                                             "\"VTuber+\")")),
             qPrintable(run.out + run.err));
    QVERIFY2(run.out.contains(QStringLiteral("1 pictures written, 0 failures")), qPrintable(run.out + run.err));
}

QTEST_MAIN(TestScreenshots)
#include "tst_screenshots.moc"
