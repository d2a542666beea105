// Links of the program's URL scheme as the desktop hands them over, on a
// private X server (with-x.sh) with a private home and XDG folders: the first
// start puts down the program's own application entry and makes it the
// scheme's default, as xdg-mime reads it; xdg-open of an install link with
// no program running starts the program, and the link reaches its store
// flow once the first look for controllers has settled (past the device
// check with a controller plugged from the start, stopped there without
// one); gio open of another link while it runs starts a second instance,
// which hands the link over and ends, one program staying; the uninstaller
// takes the entry and its default away and leaves the other lines of
// mimeapps.list as they were. A display where no OpenGL context can be made
// (a virtual machine, a remote X session) gets the store page drawn all the
// same, by the software renderer, and the program goes on.

#include "RunningAppHarness.h"

#include "Uninstaller.h"

#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtTest/QTest>

#include <csignal>

namespace {

const QString kEntryName = QStringLiteral("com.orvane.Corvalen.desktop");
const QString kPackageLink = QStringLiteral("corvalen://package/install/com.orvane.widget.clock");
const QString kProfileLink = QStringLiteral("corvalen://profile/hotkey/install/scheme-profile-2");
const QString kStoreFlow = QStringLiteral("[Open Widget Store and select item]");
// A built-in package: the store flow, past its device check, opens the
// store page on it and says it is not removable (no install dialog).
const QString kBuiltInLink = QStringLiteral("corvalen://package/install/com.orvane.system");
const QString kNotConnected = QStringLiteral("[Open Widget Store and select item][Device is not connected, finished]");
const QString kNotRemovable =
    QStringLiteral("[Open Widget Store and select item][package is not removable, maybe is built in type]");
const QString kSettled = QStringLiteral("[MainController] the first look for controllers has settled");
const QString kZd77Plug = QStringLiteral("zd77 SCHEME77 main=24.1.11.13 mcu=24.3.8.10 xmos=22.5.12.16 "
                                         "project=1.5.10.54 touch=165 vendor=0x57");
const QString kLastLine = QStringLiteral("Corvalen int main() last line");
const QString kSoftwareRenderer = QStringLiteral("the web views are drawn by the software renderer");
// The store page of the fake cloud: once the page has been drawn twice it
// asks for kDrawnPath, which only a view that draws does.
const QString kStorePagePath = QStringLiteral("/en/widgetstore/corvalen/widget_detail_web.html");
const QString kDrawnPath = QStringLiteral("/store-page-drawn");
const QByteArray kStorePage = "<!DOCTYPE html><html><head><title>Store</title></head>"
                              "<body style=\"background:#0b5cad;color:#fff\"><h1>Store</h1><script>"
                              "requestAnimationFrame(() => requestAnimationFrame(() => fetch('/store-page-drawn')));"
                              "</script></body></html>";

// The user's own lines of mimeapps.list, there before the first start.
const QByteArray kOwnLines = "# the user's\n[Default Applications]\ntext/html=firefox.desktop;\n\n"
                             "[Added Associations]\nimage/png=viewer.desktop;\n";

} // namespace

class TestRunningAppScheme : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void firstStartMakesTheEntryTheSchemesDefault();
    void xdgOpenStartsTheProgramWithTheLink_data();
    void xdgOpenStartsTheProgramWithTheLink();
    void gioOpenHandsTheLinkToTheRunningProgram();
    void uninstallerTakesTheEntryAndItsDefault();
    void aLinkWaitingAtTheQuitIsDropped();

private:
    QString entryPath() const { return m_run.home() + QStringLiteral("/.local/share/applications/") + kEntryName; }
    QString mimeAppsPath() const { return m_run.home() + QStringLiteral("/.config/mimeapps.list"); }
    static QByteArray readAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The environment the desktop's launchers run in: the program's, no
    // desktop named (xdg-open uses its own launcher).
    QProcessEnvironment launcherEnvironment() const
    {
        QProcessEnvironment env = m_run.programEnvironment(false);
        for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "BROWSER"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("DISPLAY"), qEnvironmentVariable("DISPLAY"));
        return env;
    }
    // The lines of the log after `mark` that hold `text`.
    QStringList linesSince(const RunningAppHarness::LogMark& mark, const QString& text) const
    {
        const QString log = m_run.log();
        QStringList out;
        for (const QString& line : log.mid(RunningAppHarness::positionAfter(log, mark)).split(QLatin1Char('\n')))
            if (line.contains(text))
                out << line;
        return out;
    }
    // SIGTERM to the one program of this home; waits for its end (and for
    // what started it, which waits for it).
    bool endTheProgram(QProcess& starter)
    {
        const QList<qint64> running = programs();
        if (running.size() != 1)
            return false;
        const qsizetype ended = m_run.log().count(kLastLine);
        ::kill(pid_t(running.first()), SIGTERM);
        return LoadWait::until([&] { return programs().isEmpty() && starter.state() == QProcess::NotRunning; },
                               30000)
               && m_run.log().count(kLastLine) == ended + 1;
    }
    // A tool run to its end in that environment: its output, its status.
    QString runTool(const QString& tool, const QStringList& arguments, int* status) const
    {
        QProcess p;
        p.setProcessEnvironment(launcherEnvironment());
        p.start(tool, arguments);
        if (!p.waitForFinished(LoadWait::scaled(30000))) {
            p.kill();
            p.waitForFinished();
        }
        *status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
    }
    // The processes of the program of this home, however they were started
    // (by the test, by a launcher).
    QList<qint64> programs() const;

    RunningAppHarness m_run;
    QProcess m_app;
    QProcess m_launcher; // xdg-open, which waits for the program it started
};

void TestRunningAppScheme::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs the X server of with-x.sh");
    for (const char* tool : {"xdg-open", "xdg-mime", "gio"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed (scripts/setup.sh installs it)").arg(tool)));
    if (!m_run.setUpForTest())
        return;
    m_run.setEnvironment(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QVERIFY(QDir().mkpath(QFileInfo(mimeAppsPath()).path()));
    QFile own(mimeAppsPath());
    QVERIFY(own.open(QIODevice::WriteOnly) && own.write(kOwnLines) == kOwnLines.size());
    LoopbackHttpServer::Route page;
    page.body = kStorePage;
    page.contentType = "text/html; charset=utf-8";
    QVERIFY(m_run.cloud().setReply(kStorePagePath, page));
    LoopbackHttpServer::Route drawn;
    drawn.contentType = "text/plain";
    QVERIFY(m_run.cloud().setReply(kDrawnPath, drawn));
}

void TestRunningAppScheme::cleanup()
{
    if (QTest::currentTestFailed()) {
        for (qint64 pid : programs())
            ::kill(pid_t(pid), SIGKILL);
        RunningAppHarness::killIfRunning(m_app);
        RunningAppHarness::killIfRunning(m_launcher);
    }
}

QList<qint64> TestRunningAppScheme::programs() const
{
    const QString program = QFileInfo(QStringLiteral(ORV_SIM_EXECUTABLE)).canonicalFilePath();
    const QByteArray home = "HOME=" + QFile::encodeName(m_run.home());
    QList<qint64> out;
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = name.toLongLong(&number);
        if (!number || QFileInfo(QStringLiteral("/proc/%1/exe").arg(name)).canonicalFilePath() != program)
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(name));
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(home))
            out << pid;
    }
    return out;
}

// After a first start the entry starts this program with the link, and
// xdg-mime names it as the scheme's default; the user's lines stay.
void TestRunningAppScheme::firstStartMakesTheEntryTheSchemesDefault()
{
    QVERIFY(m_run.start(m_app, {}, false));
    QVERIFY2(m_run.waitForLog(QStringLiteral("MainController::getWidgetById"), 60000), qPrintable(m_run.logTail()));
    const QByteArray ours = "x-scheme-handler/corvalen=" + kEntryName.toUtf8() + ';';
    QVERIFY2(LoadWait::until([&] { return QFileInfo::exists(entryPath()) && readAll(mimeAppsPath()).contains(ours); },
                             20000),
             qPrintable(QStringLiteral("entry: %1\nmimeapps.list:\n%2\n%3")
                            .arg(QFileInfo::exists(entryPath()))
                            .arg(QString::fromUtf8(readAll(mimeAppsPath())), m_run.logTail())));
    const QByteArray entry = readAll(entryPath());
    QVERIFY2(entry.contains("\nExec=" + QFile::encodeName(QStringLiteral(ORV_SIM_EXECUTABLE)) + " %u\n"),
             entry.constData());
    QVERIFY2(entry.contains("\nMimeType=x-scheme-handler/corvalen;\n"), entry.constData());
    QVERIFY2(entry.contains("\nName=Orvane Corvalen\n"), entry.constData());
    int status = -1;
    QCOMPARE(runTool(QStringLiteral("xdg-mime"),
                     {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/corvalen")},
                     &status),
             kEntryName);
    QCOMPARE(status, 0);
    if (const QString validate = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        !validate.isEmpty()) {
        QCOMPARE(runTool(validate, {entryPath()}, &status), QString());
        QCOMPARE(status, 0);
    } else {
        qWarning("desktop-file-validate is not installed (scripts/setup.sh installs it): the entry is not validated");
    }
    // The user's lines, each as it was.
    QByteArray without = readAll(mimeAppsPath());
    without.replace(ours + '\n', QByteArray());
    QCOMPARE(without, kOwnLines);

    int exitCode = -1;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
}

void TestRunningAppScheme::xdgOpenStartsTheProgramWithTheLink_data()
{
    QTest::addColumn<QString>("plug");    // ZDSIM_PLUG: the controller there at the start, if any
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("settled"); // how the first look settled
    QTest::addColumn<QString>("outcome"); // the store flow's line for the link
    QTest::addColumn<QString>("never");   // a line of the store flow that must not come
    QTest::addColumn<bool>("page");       // whether the store page opens
    QTest::addColumn<bool>("openGl");     // whether the display lets the program make OpenGL contexts
    // The link comes long before the controller's set-up is done: it waits
    // for it, and the store flow goes past its device check and opens the
    // store page.
    QTest::newRow("a ZD77 plugged from the start")
        << kZd77Plug << kBuiltInLink << "(a controller is connected)" << kNotRemovable << kNotConnected << true << true;
    // The same where no OpenGL context can be made: the page is drawn by
    // the software renderer.
    QTest::newRow("a ZD77 plugged, no OpenGL") << kZd77Plug << kBuiltInLink << "(a controller is connected)"
                                               << kNotRemovable << kNotConnected << true << false;
    // No controller: the link goes on once the first look found none.
    QTest::newRow("no controller") << "" << kPackageLink << "(no controller is connected)" << kNotConnected
                                   << kNotRemovable << false << true;
}

// With no program running, the desktop's xdg-open of an install link starts
// the program through its entry; the link reaches the store flow once, when
// the first look for controllers has settled.
void TestRunningAppScheme::xdgOpenStartsTheProgramWithTheLink()
{
    QFETCH(QString, plug);
    QFETCH(QString, link);
    QFETCH(QString, settled);
    QFETCH(QString, outcome);
    QFETCH(QString, never);
    QFETCH(bool, page);
    QFETCH(bool, openGl);
    QVERIFY(programs().isEmpty());
    const RunningAppHarness::LogMark before = m_run.logMark();
    const int drawnBefore = m_run.cloud().requests(kDrawnPath).size();
    QProcessEnvironment env = launcherEnvironment();
    if (!plug.isEmpty())
        env.insert(QStringLiteral("ZDSIM_PLUG"), plug);
    // Qt's X platform without its OpenGL integrations: no GLX, no EGL.
    if (!openGl)
        env.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
    m_launcher.setProcessEnvironment(env);
    m_launcher.setProcessChannelMode(QProcess::ForwardedChannels);
    m_launcher.start(QStringLiteral("xdg-open"), {link});
    QVERIFY(m_launcher.waitForStarted(LoadWait::scaled(10000)));
    // The store flow's first line names the link; the outcome follows it.
    auto reached = [&] {
        const QString log = m_run.log();
        const QStringList lines = log.mid(RunningAppHarness::positionAfter(log, before)).split(QLatin1Char('\n'));
        bool opened = false;
        for (const QString& line : lines) {
            opened = opened || (line.contains(kStoreFlow) && line.contains(link));
            if (opened && line.contains(outcome))
                return true;
        }
        return false;
    };
    auto said = [&] {
        return QStringLiteral("xdg-open %1 (status %2)\n%3\n%4\n%5")
            .arg(m_launcher.state() == QProcess::NotRunning ? QStringLiteral("ended") : QStringLiteral("runs"))
            .arg(m_launcher.exitCode())
            .arg(linesSince(before, QStringLiteral("[MainController]")).join(QLatin1Char('\n')),
                 linesSince(before, kStoreFlow).join(QLatin1Char('\n')), m_run.logTail());
    };
    QVERIFY2(LoadWait::until([&] { return reached() || m_launcher.state() == QProcess::NotRunning; }, 60000)
                 && reached(),
             qPrintable(said()));
    QCOMPARE(programs().size(), 1);
    // Held until the first look settled, so; then handed on once.
    const QStringList settledLines = linesSince(before, kSettled);
    QVERIFY2(settledLines.size() == 1 && settledLines.first().contains(settled), qPrintable(said()));
    // With a controller plugged the link always comes while it is being
    // opened; without one the first look may have settled before.
    const qsizetype waited = linesSince(before, QStringLiteral("[MainController] a link waits until the first look")).size();
    QVERIFY2(plug.isEmpty() ? waited <= 1 : waited == 1, qPrintable(said()));
    QVERIFY2(linesSince(before, never).isEmpty(), qPrintable(said()));
    int opened = 0;
    for (const QString& line : linesSince(before, kStoreFlow))
        opened += line.contains(link) ? 1 : 0;
    QVERIFY2(opened == 1, qPrintable(said()));
    // The store page is drawn, with or without OpenGL, and the program goes
    // on (a view without a renderer crashed the program at its first draw).
    if (page) {
        QVERIFY2(
            LoadWait::until(
                [&] { return m_run.cloud().requests(kDrawnPath).size() > drawnBefore || programs().isEmpty(); }, 60000),
            qPrintable(said()));
        QVERIFY2(m_run.cloud().requests(kDrawnPath).size() > drawnBefore, qPrintable(said()));
        QCOMPARE(programs().size(), 1);
    }
    if (!openGl)
        QVERIFY2(!linesSince(before, kSoftwareRenderer).isEmpty(), qPrintable(said()));

    // The next row starts afresh; the last one leaves the program running
    // for the hand-over below.
    if (QTest::currentDataTag() != QLatin1String("no controller"))
        QVERIFY2(endTheProgram(m_launcher), qPrintable(m_run.logTail()));
}

// While it runs, gio open of another link starts a second instance through
// the same entry: it hands the link over and ends; the running program's
// store flow gets it, and one program stays.
void TestRunningAppScheme::gioOpenHandsTheLinkToTheRunningProgram()
{
    const QList<qint64> running = programs();
    QCOMPARE(running.size(), 1);
    const qsizetype handedBefore = m_run.log().count(QStringLiteral("[MainController] handed over to the running"));
    // gio's output and the second instance's (it inherits gio's) in a file:
    // a pipe of the test's would be closed under the second instance, which
    // its next log line would end.
    const QString output = m_run.root() + QStringLiteral("/gio.out");
    QProcess gio;
    gio.setProcessEnvironment(launcherEnvironment());
    gio.setStandardOutputFile(output);
    gio.setStandardErrorFile(output, QIODevice::Append);
    gio.start(QStringLiteral("gio"), {QStringLiteral("open"), kProfileLink});
    QVERIFY(gio.waitForFinished(LoadWait::scaled(30000)));
    QVERIFY2(gio.exitStatus() == QProcess::NormalExit && gio.exitCode() == 0, readAll(output).constData());
    auto said = [&] { return QString::fromUtf8(readAll(output)); };
    auto reached = [&] {
        for (const QString& line : m_run.log().split(QLatin1Char('\n')))
            if (line.contains(kStoreFlow) && line.contains(kProfileLink))
                return true;
        return false;
    };
    // What each start said of the link and the hand-over, for a failure.
    auto handOverLines = [&] {
        QStringList lines;
        for (const QString& line : m_run.log().split(QLatin1Char('\n')))
            if (line.contains(QLatin1String("argv[1]")) || line.contains(QLatin1String("[MainController]"))
                || line.contains(kStoreFlow) || line.contains(QLatin1String("Another application instance")))
                lines << line;
        QStringList pids;
        for (qint64 pid : programs())
            pids << QString::number(pid);
        return QStringLiteral("gio and the second instance: %1\nprograms of this home: %2\n")
                   .arg(said(), pids.join(' '))
               + lines.join(QLatin1Char('\n'));
    };
    if (!LoadWait::until(reached, 60000))
        qWarning().noquote() << handOverLines();
    QVERIFY(reached());
    QVERIFY2(LoadWait::until(
                 [&] {
                     return m_run.log().count(QStringLiteral("[MainController] handed over to the running"))
                            == handedBefore + 1;
                 },
                 30000),
             qPrintable(handOverLines()));
    QVERIFY2(LoadWait::until([&] { return programs() == running; }, 30000),
             qPrintable(QStringLiteral("%1 programs\n%2").arg(programs().size()).arg(m_run.logTail())));
    QCOMPARE(m_launcher.state(), QProcess::Running);

    // SIGTERM to the program xdg-open started; xdg-open ends with it.
    QVERIFY2(endTheProgram(m_launcher), qPrintable(m_run.logTail()));
}

// The uninstaller, keeping the settings, removes the entry and the scheme's
// default naming it, and leaves every other line of mimeapps.list.
void TestRunningAppScheme::uninstallerTakesTheEntryAndItsDefault()
{
    QVERIFY(QFileInfo::exists(entryPath()));
    const QString install = m_run.root() + QStringLiteral("/install/Orvane Corvalen");
    QVERIFY(QDir().mkpath(install + QStringLiteral("/app")));
    const QProcessEnvironment env = m_run.programEnvironment(false);
    const QByteArray home = qgetenv("HOME");
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    const QByteArray data = qgetenv("XDG_DATA_HOME");
    qputenv("HOME", env.value(QStringLiteral("HOME")).toUtf8());
    qputenv("XDG_CONFIG_HOME", env.value(QStringLiteral("XDG_CONFIG_HOME")).toUtf8());
    qputenv("XDG_DATA_HOME", env.value(QStringLiteral("XDG_DATA_HOME")).toUtf8());
    QStringList kept;
    const QStringList failures = Uninstaller::removeInstallation(install, false, &kept);
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", config);
    qputenv("XDG_DATA_HOME", data);
    QCOMPARE(failures, QStringList());
    QVERIFY(!QFileInfo::exists(entryPath()));
    QCOMPARE(readAll(mimeAppsPath()), kOwnLines);
    int status = -1;
    QCOMPARE(runTool(QStringLiteral("xdg-mime"),
                     {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/corvalen")},
                     &status),
             QString());
    // The settings were kept.
    QVERIFY(QFileInfo::exists(m_run.commonSettingFile()));
}

// A quit asked while the start's link still waits for the controller's
// set-up: the link is dropped, never opened, and the program ends with
// status 0. The signal goes once the program says its quit handler is in
// place and that the link waits; the lines are this start's own (its error
// output), so that no line of an earlier start is taken for them.
void TestRunningAppScheme::aLinkWaitingAtTheQuitIsDropped()
{
    QVERIFY(programs().isEmpty());
    m_run.setEnvironment(QStringLiteral("ZDSIM_PLUG"), kZd77Plug);
    const QString output = m_run.root() + QStringLiteral("/quit-while-held.out");
    QFile::remove(output);
    QVERIFY(m_run.start(m_app, {kBuiltInLink}, false, output));
    auto lines = [&](const QString& text) {
        QStringList out;
        for (const QString& line : QString::fromUtf8(readAll(output)).split(QLatin1Char('\n')))
            if (line.contains(text))
                out << line;
        return out;
    };
    const QString handled = QStringLiteral("[QuitSignals] SIGTERM and SIGINT quit the program");
    const QString waits = QStringLiteral("[MainController] a link waits until the first look");
    QVERIFY2(LoadWait::until(
                 [&] {
                     return (!lines(handled).isEmpty() && !lines(waits).isEmpty())
                            || m_app.state() == QProcess::NotRunning;
                 },
                 60000),
             readAll(output).right(3000).constData());
    QCOMPARE(m_app.state(), QProcess::Running);
    QVERIFY2(lines(kSettled).isEmpty(), readAll(output).right(3000).constData());
    int exitCode = -1;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
    QVERIFY2(lines(QStringLiteral("[MainController] quitting: the links waiting for a controller are dropped")).size()
                 == 1,
             readAll(output).right(3000).constData());
    QVERIFY2(lines(kStoreFlow).isEmpty(), readAll(output).right(3000).constData());
    QCOMPARE(lines(kLastLine).size(), 1);
}

QTEST_GUILESS_MAIN(TestRunningAppScheme)
#include "tst_running_app_scheme.moc"
