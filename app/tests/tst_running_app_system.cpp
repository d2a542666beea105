// The running program with the delivered system-actions library (from
// build/Frameworks), on a private X server (with-x.sh): a type-text action
// stored on function key 0 runs when the key is pressed on the virtual
// controller, and its paste reaches the focused X client as Control+V, then
// keypad Enter; a client that reads the clipboard late pastes the stored
// text, never the user's earlier copy. At a first start the default profile's function key 0 opens
// the home page the settings name, in the browser $BROWSER names; a stored
// open-application action on a desktop entry of the home's applications
// folder starts that entry's program; a stored send-hot-key action presses
// its combination in the focused X client, also after another program loaded
// another keyboard layout, with either group of a two-layout keyboard
// locked (the type-text key's paste too), and once for every press of a
// burst whose reports come a millisecond apart.

#include "RunningAppHarness.h"
#include "PanelPictureOnTheWire.h"
#include "PanelTouch.h"
#include "WindowManager.h"
#include "../../windowcontrol/tests/XClientWindows.h"
#include "../../testing/xclient/XTestClient.h"

#include "ZdSimInput.h"
#include "settings/OrvPlistFormat.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QSettings>
#include <QtCore/QThread>
#include <QtTest/QTest>

#include <algorithm>
#include <functional>

namespace {

const QString kSerial = QStringLiteral("SIMSYS0000001");
// The firmware this application was built for (ZD77): no upgrade is due.
const QString kZd77Targets =
    QStringLiteral("main=24.1.11.13 mcu=24.3.8.10 xmos=22.5.12.16 project=1.5.10.54 touch=165 vendor=0x57");
// Key presses of the X client other than the modifiers.
const QString kPaste = QStringLiteral("press 0x76 0x4");
const QString kEnter = QStringLiteral("press 0xff8d 0x0");

} // namespace

class TestRunningAppSystem : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void typeTextOnAFunctionKeyReachesTheFocusedWindow();
    void typeTextOnTheDisplayPastesTheStoredText();
    void typeTextNeverPastesWhatAnotherProgramKeepsOnTheClipboard();
    void typeTextPastesTheStoredTextHoweverLateTheWindowReads();
    void firstStartOpensTheHomePageFromKeyZero();
    void openApplicationStartsTheDesktopEntry();
    void mailAddressThatReadsAsAnOptionOpensAsMailto();
    void hotkeyOnAFunctionKeyReachesTheFocusedWindow();
    void bareKeypadHotkeysReachTheWindowAsDigits();
    void hotkeysFollowTheLayoutsLoadedBetweenPresses();
    void keysArriveAsRecordedWithEitherLayoutGroupLocked();
    void fortyHotkeysPastTheSpareKeycodesLeaveTheKeymapAsItWas();
    void reportsAMillisecondApartEachReachTheWindow();
    void windowControlMinimisesTheClientWindow();
    void onTheDisplayTheIdleProgramLoadsNoOpenGL();
    void hotkeyTapsDuringTheQuitReachNothing_data();
    void hotkeyTapsDuringTheQuitReachNothing();

private:
    // Starts the program, plugs the controller and waits for the log line
    // of the action coming up.
    bool startWithController(const QString& actionLine);
    // A type-text action with `text` on function key 0, and the program on
    // the display (xcb) at real time, its window up.
    bool startTextKeyOnTheDisplay(const QString& text);
    // Presses function key `key` (0 to 3) once and waits for done(): the
    // callers press once the program is set up and the action is up, and a
    // press the controller reported is never lost.
    bool pressKeyAndWait(int key, const std::function<bool()>& done);
    // Taps the touch cell (column, row) of the page shown once and waits for done().
    bool tapCellAndWait(int column, int row, const std::function<bool()>& done);
    // Hands the reports to the controller one after the other, `gapUs` apart.
    bool sendReports(const QList<QByteArray>& reports, int gapUs);
    // A program that appends its arguments (joined by "|") to a file of the
    // test's folder; its path.
    QString writeRecorder(const QString& name);
    QString recorded(const QString& name) const;
    QString log() const { return m_run.log(); }
    QStringList command(const QString& line) { return m_run.command(line); }
    // The client's key presses so far, modifiers left out.
    QStringList presses();
    // Reads the client's lines (key presses into the presses) and keeps its
    // last "paste" line in `pasted`; true once there is one.
    bool readPaste(QString& pasted);
    // orv_test_xclient --keys (and `more`), once it holds the focus.
    bool startKeysClient(const QStringList& more = {});
    // A managed window of the program's process is on the display.
    bool windowShown() const;
    // The program on the display (xcb) at real time, the controller plugged,
    // its stored type-text action up and its window shown.
    bool startOnTheDisplay();

    RunningAppHarness m_run;
    QProcess m_app;
    QProcess m_client;
    QStringList m_presses;
    // How long the program took to end after SIGTERM with nothing pressed
    // (-1: not measured yet).
    qint64 m_idleQuitMs = -1;
};

void TestRunningAppSystem::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs the X server of with-x.sh");
    const RunningAppHarness::SetUp ready = m_run.setUp();
    if (ready == RunningAppHarness::SetUp::NoDbus)
        QSKIP("dbus-daemon is not installed");
    QCOMPARE(ready, RunningAppHarness::SetUp::Ready);
}

void TestRunningAppSystem::cleanup()
{
    m_run.setEnvironment(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_run.setEnvironment(QStringLiteral("ZDSIM_TIME_SCALE"), QString::number(RunningAppHarness::kTimeScale));
    for (QProcess* p : {&m_app, &m_client}) {
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(LoadWait::scaled(5000));
        }
    }
}

bool TestRunningAppSystem::startWithController(const QString& actionLine)
{
    if (!m_run.start(m_app) || !m_run.acceptChannel())
        return false;
    if (command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets) != QStringList{QStringLiteral("ok")})
        return false;
    // Presses wait for the connection's start-up: its exchanges hold the
    // GUI thread, and a press made meanwhile is acted on only after them.
    // The panel's first picture comes once it is over.
    return m_run.waitForLog(actionLine, 30000) && PanelPicture::waitForFirstPicture(m_run, kSerial);
}

bool TestRunningAppSystem::startTextKeyOnTheDisplay(const QString& text)
{
    const QJsonObject payload{
        {"version", 1}, {"titlelist", QJsonArray{"Say hi"}}, {"SendText", text}, {"PressEnterStatus", "False"}};
    if (!m_run.storeActions({{QStringLiteral("run-text"), QStringLiteral("com.orvane.system.text"), payload, 0}})
        || !startOnTheDisplay())
        return false;
    LoadWait::elapse(500);
    return true;
}

bool TestRunningAppSystem::pressKeyAndWait(int key, const std::function<bool()>& done)
{
    return pressFunctionKey(m_run, kSerial, key) && LoadWait::until(done, 30000);
}

bool TestRunningAppSystem::tapCellAndWait(int column, int row, const std::function<bool()>& done)
{
    const QPoint centre = PanelPicture::cellBlock(column, row, 1, 1).center();
    return tapPanel(m_run, kSerial, centre.x(), centre.y()) && LoadWait::until(done, 30000);
}

bool TestRunningAppSystem::sendReports(const QList<QByteArray>& reports, int gapUs)
{
    const QString input = QStringLiteral("input ") + kSerial + QLatin1Char(' ');
    for (const QByteArray& report : reports) {
        if (command(input + QString::fromLatin1(report.toHex())) != QStringList{QStringLiteral("ok")})
            return false;
        QThread::usleep(gapUs);
    }
    return true;
}

QString TestRunningAppSystem::writeRecorder(const QString& name)
{
    const QString path = m_run.root() + QStringLiteral("/bin/") + name;
    QDir().mkpath(m_run.root() + QStringLiteral("/bin"));
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return QString();
    script.write("#!/bin/sh\nline=\"\"\nfor a in \"$@\"; do line=\"$line|$a\"; done\nprintf '%s\\n' \"$line\" >> \""
                 + QFile::encodeName(m_run.root() + QStringLiteral("/") + name + QStringLiteral(".txt")) + "\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QString TestRunningAppSystem::recorded(const QString& name) const
{
    QFile file(m_run.root() + QStringLiteral("/") + name + QStringLiteral(".txt"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool TestRunningAppSystem::startKeysClient(const QStringList& more)
{
    const QString fault =
        startXClient(m_client, QStringList{QStringLiteral("--keys")} + more, "ready", LoadWait::scaled(25000));
    if (!fault.isEmpty())
        qWarning().noquote() << fault;
    return fault.isEmpty();
}

bool TestRunningAppSystem::windowShown() const
{
    WindowManager wm;
    for (WindowElement w : wm.getWindows())
        if (wm.getPid(w) == m_app.processId())
            return true;
    return false;
}

bool TestRunningAppSystem::startOnTheDisplay()
{
    m_run.setEnvironment(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Real time: another program's few milliseconds are real ones.
    m_run.setEnvironment(QStringLiteral("ZDSIM_TIME_SCALE"), QStringLiteral("1"));
    if (!startWithController(QStringLiteral("[PluginInputText][Payload]"))) {
        qWarning().noquote() << m_run.logTail();
        return false;
    }
    // The program's window is up before the client takes the focus.
    return LoadWait::until([this] { return windowShown(); }, 30000);
}

QStringList TestRunningAppSystem::presses()
{
    m_client.waitForReadyRead(50);
    while (m_client.canReadLine()) {
        const QString line = QString::fromLatin1(m_client.readLine()).trimmed();
        if (line.startsWith(QLatin1String("press ")) && !line.startsWith(QLatin1String("press 0xffe")))
            m_presses.append(line);
    }
    return m_presses;
}

bool TestRunningAppSystem::readPaste(QString& pasted)
{
    m_client.waitForReadyRead(50);
    while (m_client.canReadLine()) {
        const QString line = QString::fromUtf8(m_client.readLine()).trimmed();
        if (line.startsWith(QLatin1String("press ")) && !line.startsWith(QLatin1String("press 0xffe")))
            m_presses.append(line);
        if (line.startsWith(QLatin1String("paste")))
            pasted = line;
    }
    return !pasted.isEmpty();
}

void TestRunningAppSystem::typeTextOnAFunctionKeyReachesTheFocusedWindow()
{
    const QJsonObject payload{{"version", 1},
                              {"titlelist", QJsonArray{"Say hi"}},
                              {"SendText", "hi"},
                              {"PressEnterStatus", "true"}};
    QVERIFY(m_run.storeActions({{QStringLiteral("run-text"), QStringLiteral("com.orvane.system.text"), payload, 0}}));

    QVERIFY(startKeysClient());

    // The library's action comes up on the key with its stored payload.
    QVERIFY2(startWithController(QStringLiteral("[PluginInputText][Payload]")), qPrintable(m_run.logTail()));
    QVERIFY2(pressKeyAndWait(0, [&] { return presses().contains(kPaste); }), qPrintable(m_run.logTail()));
    QVERIFY(LoadWait::until([&] { return presses().contains(kEnter); }, 5000));
    const QStringList got = presses();
    QVERIFY2(got.indexOf(kPaste) < got.indexOf(kEnter), qPrintable(got.join(QLatin1Char('\n'))));

    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
    m_client.closeWriteChannel();
    QVERIFY(m_client.waitForFinished(LoadWait::scaled(5000)));
}

// The program on the display (xcb), another program holding the clipboard
// with a text of its own: a press of the type-text key makes the focused
// client paste the stored text, read from the program's clipboard as a text
// field reads it.
void TestRunningAppSystem::typeTextOnTheDisplayPastesTheStoredText()
{
    QVERIFY(startTextKeyOnTheDisplay(QStringLiteral("hi from the key")));

    QProcess other;
    const QString otherFault =
        startXClient(other, {QStringLiteral("--own-clipboard"), QStringLiteral("the other program's text")}, "owned",
                     LoadWait::scaled(10000));
    QVERIFY2(otherFault.isEmpty(), qPrintable(otherFault));
    auto endOther = qScopeGuard([&] {
        other.closeWriteChannel();
        other.waitForFinished(LoadWait::scaled(5000));
    });
    QVERIFY(startKeysClient({QStringLiteral("--paste")}));

    QString pasted;
    QVERIFY2(pressKeyAndWait(0, [&] { return readPaste(pasted); }), qPrintable(m_run.logTail()));
    QCOMPARE(pasted, QStringLiteral("paste hi from the key"));

    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
    m_client.closeWriteChannel();
    QVERIFY(m_client.waitForFinished(LoadWait::scaled(5000)));
}

// The program on the display, and another program that takes the clipboard
// back a few milliseconds after it lost it: each press of the type-text key
// is refused in the log and no Control+V reaches the focused client, which
// pastes nothing. Once that program has ended, a press pastes the stored
// text.
void TestRunningAppSystem::typeTextNeverPastesWhatAnotherProgramKeepsOnTheClipboard()
{
    QVERIFY(startTextKeyOnTheDisplay(QStringLiteral("hi from the key")));

    QProcess keeper;
    const QString keeperFault =
        startXClient(keeper, {QStringLiteral("--keep-clipboard"), QStringLiteral("the keeper's text")}, "owned",
                     LoadWait::scaled(10000));
    QVERIFY2(keeperFault.isEmpty(), qPrintable(keeperFault));
    auto endKeeper = qScopeGuard([&] {
        keeper.closeWriteChannel();
        keeper.waitForFinished(LoadWait::scaled(5000));
    });
    QVERIFY(startKeysClient({QStringLiteral("--paste")}));
    QStringList lines;
    const auto read = [&] {
        m_client.waitForReadyRead(50);
        while (m_client.canReadLine())
            lines << QString::fromUtf8(m_client.readLine()).trimmed();
    };
    const QString refusal = QStringLiteral("another program holds the clipboard: the text was not pasted");
    for (int press = 1; press <= 3; ++press)
        QVERIFY2(pressKeyAndWait(0, [&] { return log().count(refusal) >= press; }), qPrintable(m_run.logTail()));
    read();
    QVERIFY2(lines.filter(QStringLiteral("0x76")).isEmpty() && lines.filter(QStringLiteral("paste")).isEmpty(),
             qPrintable(lines.join(QLatin1Char('\n'))));

    keeper.closeWriteChannel();
    QVERIFY(keeper.waitForFinished(LoadWait::scaled(5000)));
    QVERIFY2(pressKeyAndWait(0,
                             [&] {
                                 read();
                                 return !lines.filter(QStringLiteral("paste")).isEmpty();
                             }),
             qPrintable(m_run.logTail()));
    QCOMPARE(lines.filter(QStringLiteral("paste")), QStringList{QStringLiteral("paste hi from the key")});

    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
    m_client.closeWriteChannel();
    QVERIFY(m_client.waitForFinished(LoadWait::scaled(5000)));
}

// The user's earlier copy on the clipboard (another program holds it); the
// focused client reads the clipboard 500 ms, then 800 ms after Control+V, as
// a slow program or a busy machine does: it pastes the stored text both
// times.
void TestRunningAppSystem::typeTextPastesTheStoredTextHoweverLateTheWindowReads()
{
    QVERIFY(startTextKeyOnTheDisplay(QStringLiteral("hi from the key")));
    for (const int lateMs : {500, 800}) {
        QProcess user;
        const QString userFault =
            startXClient(user, {QStringLiteral("--own-clipboard"), QStringLiteral("the user's earlier copy")}, "owned",
                         LoadWait::scaled(10000));
        QVERIFY2(userFault.isEmpty(), qPrintable(userFault));
        auto endUser = qScopeGuard([&] {
            user.closeWriteChannel();
            user.waitForFinished(LoadWait::scaled(5000));
        });
        QVERIFY(startKeysClient(
            {QStringLiteral("--paste"), QStringLiteral("--paste-late"), QString::number(lateMs)}));
        QString pasted;
        QVERIFY2(pressKeyAndWait(0, [&] { return readPaste(pasted); }), qPrintable(m_run.logTail()));
        QVERIFY2(pasted == QStringLiteral("paste hi from the key"), qPrintable(QStringLiteral("%1 ms late: %2").arg(lateMs).arg(pasted)));
        m_client.closeWriteChannel();
        QVERIFY(m_client.waitForFinished(LoadWait::scaled(5000)));
    }
    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
}

// No hot-key store yet: the first start makes the default profile, whose
// function key 0 opens the "HomePage" link of the settings.
void TestRunningAppSystem::firstStartOpensTheHomePageFromKeyZero()
{
    QFile::remove(m_run.configFolder() + QStringLiteral("/KxHotkeyProfiles.plist"));
    {
        QSettings s(m_run.commonSettingFile(), OrvPlistFormat::format());
        s.setValue(QStringLiteral("DefaultProfileLinks/HomePage"), QStringLiteral("https://home.example.test/start?x=1"));
        s.sync();
        QCOMPARE(s.status(), QSettings::NoError);
    }
    // xdg-open outside a desktop session, with no handler of its own.
    m_run.setEnvironment(QStringLiteral("BROWSER"), writeRecorder(QStringLiteral("browser")));
    m_run.setEnvironment(QStringLiteral("XDG_CURRENT_DESKTOP"), QString());
    m_run.setEnvironment(QStringLiteral("XDG_DATA_DIRS"), m_run.root() + QStringLiteral("/share"));
    QVERIFY2(startWithController(QStringLiteral("[Plugin Open Url][Init With Params]")), qPrintable(m_run.logTail()));
    QVERIFY2(pressKeyAndWait(0, [&] { return !recorded(QStringLiteral("browser")).isEmpty(); }),
             qPrintable(m_run.logTail()));
    QCOMPARE(recorded(QStringLiteral("browser")), QStringLiteral("|https://home.example.test/start?x=1\n"));
    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
}

void TestRunningAppSystem::openApplicationStartsTheDesktopEntry()
{
    const QString program = writeRecorder(QStringLiteral("app"));
    const QString entry = m_run.home() + QStringLiteral("/.local/share/applications/orv-recorder.desktop");
    QVERIFY(QDir().mkpath(QFileInfo(entry).absolutePath()));
    QFile file(entry);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nName=Recorder\nExec=\"" + QFile::encodeName(program)
               + "\" --from-key \"two words\" %U\n");
    file.close();
    const QJsonObject payload{{"version", 1}, {"titlelist", QJsonArray{"Recorder"}}, {"FilePath", entry}};
    QVERIFY(m_run.storeActions({{QStringLiteral("run-app"), QStringLiteral("com.orvane.system.openapp"), payload, 0}}));
    QVERIFY2(startWithController(QStringLiteral("[PluginOpenFile][Payload]")), qPrintable(m_run.logTail()));
    QVERIFY2(pressKeyAndWait(0, [&] { return !recorded(QStringLiteral("app")).isEmpty(); }),
             qPrintable(m_run.logTail()));
    QCOMPARE(recorded(QStringLiteral("app")), QStringLiteral("|--from-key|two words\n"));
    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
}

// An open-website action whose address is a bare e-mail address beginning
// with "-": the opener (a recording xdg-open first on the PATH) gets one
// "mailto:" argument, never one that it would read as an option.
void TestRunningAppSystem::mailAddressThatReadsAsAnOptionOpensAsMailto()
{
    writeRecorder(QStringLiteral("xdg-open"));
    m_run.prependPath(m_run.root() + QStringLiteral("/bin"));
    const QJsonObject payload{{"version", 1}, {"titlelist", QJsonArray{"Mail"}}, {"Url", "-x@example.com"}};
    QVERIFY(m_run.storeActions({{QStringLiteral("run-mail"), QStringLiteral("com.orvane.system.openurl"), payload, 0}}));
    QVERIFY2(startWithController(QStringLiteral("[Plugin Open Url][Payload][Received]")), qPrintable(m_run.logTail()));
    QVERIFY2(pressKeyAndWait(0, [&] { return !recorded(QStringLiteral("xdg-open")).isEmpty(); }),
             qPrintable(m_run.logTail()));
    LoadWait::elapse(300);
    QCOMPARE(recorded(QStringLiteral("xdg-open")), QStringLiteral("|mailto:-x@example.com\n"));
    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
}

void TestRunningAppSystem::hotkeyOnAFunctionKeyReachesTheFocusedWindow()
{
    const QJsonObject payload{{"version", 1}, {"titlelist", QJsonArray{"Select"}}, {"SendHotkey", "Ctrl+Shift+A"}};
    QVERIFY(m_run.storeActions({{QStringLiteral("run-hotkey"), QStringLiteral("com.orvane.system.hotkey"), payload, 0}}));
    m_presses.clear();
    QVERIFY(startKeysClient());

    QVERIFY2(startWithController(QStringLiteral("[PluginInputHotkey][Payload]")), qPrintable(m_run.logTail()));
    // The A key with Control and Shift held.
    const QString pressed = QStringLiteral("press 0x61 0x5");
    QVERIFY2(pressKeyAndWait(0, [&] { return presses().contains(pressed); }), qPrintable(m_run.logTail()));

    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
    m_client.closeWriteChannel();
    QVERIFY(m_client.waitForFinished(LoadWait::scaled(5000)));
}

// The bare hot-keys "1" and "." on function keys 0 and 1: the focused
// window reads keypad 1 and the keypad's decimal point (not KP_End and
// KP_Delete, which the same keys give with Num Lock off).
void TestRunningAppSystem::bareKeypadHotkeysReachTheWindowAsDigits()
{
    QVERIFY(m_run.storeActions(
        {{QStringLiteral("run-kp-1"), QStringLiteral("com.orvane.system.hotkey"),
          QJsonObject{{"version", 1}, {"titlelist", QJsonArray{"One"}}, {"SendHotkey", "1"}}, 0},
         {QStringLiteral("run-kp-dot"), QStringLiteral("com.orvane.system.hotkey"),
          QJsonObject{{"version", 1}, {"titlelist", QJsonArray{"Dot"}}, {"SendHotkey", "."}}, 1}}));
    m_presses.clear();
    QVERIFY(startKeysClient());

    QVERIFY2(startWithController(QStringLiteral("[PluginInputHotkey][Payload]")), qPrintable(m_run.logTail()));
    const QString one = QStringLiteral("press 0xffb1 0x0");
    QVERIFY2(pressKeyAndWait(0, [&] { return presses().contains(one); }), qPrintable(m_run.logTail()));
    // Function key 1.
    const QString dot = QStringLiteral("press 0xffae 0x0");
    QVERIFY2(pressKeyAndWait(1, [&] { return presses().contains(dot); }), qPrintable(m_run.logTail()));
    // Nothing but the digit and the point reached the window.
    for (const QString& line : presses())
        QVERIFY2(line == one || line == dot, qPrintable(line));

    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
    m_client.closeWriteChannel();
    QVERIFY(m_client.waitForFinished(LoadWait::scaled(5000)));
}

// Four stored hot-keys on the function keys, each pressed with the layout
// the display started with, then after another program loaded another
// layout (A and Q swapped; an AZERTY-like one, whose digit row gives the
// digits only with Shift; setxkbmap's French one; the first again, which
// empties the keycodes that the program bound keys of its own to): the focused window reads the
// recorded key and modifiers every time.
void TestRunningAppSystem::hotkeysFollowTheLayoutsLoadedBetweenPresses()
{
    const struct
    {
        QString text;
        QString pressed;
    } keys[] = {{QStringLiteral("Ctrl+Shift+A"), QStringLiteral("press 0x61 0x5")},
                {QStringLiteral("Ctrl+Q"), QStringLiteral("press 0x71 0x4")},
                {QStringLiteral("1"), QStringLiteral("press 0xffb1 0x0")},
                {QStringLiteral("Ctrl+1"), QStringLiteral("press 0x31 0x4")}};
    QList<RunningAppHarness::KeyAction> stored;
    for (int key = 0; key < 4; ++key)
        stored.append(
            {QStringLiteral("run-layout-%1").arg(key), QStringLiteral("com.orvane.system.hotkey"),
             QJsonObject{{"version", 1}, {"titlelist", QJsonArray{keys[key].text}}, {"SendHotkey", keys[key].text}},
             key});
    QVERIFY(m_run.storeActions(stored));
    auto restore = qScopeGuard([] { loadXKeymap(QStringLiteral("us")); });
    m_presses.clear();
    QVERIFY(startKeysClient());
    QVERIFY2(startWithController(QStringLiteral("[PluginInputHotkey][Payload]")), qPrintable(m_run.logTail()));

    const QStringList layouts{QString(), QStringLiteral("swap-aq"), QStringLiteral("azerty"),
                              QStringLiteral("setxkbmap:fr"), QStringLiteral("us")};
    for (int round = 0; round < layouts.size(); ++round) {
        if (!layouts.at(round).isEmpty())
            QCOMPARE(loadXKeymap(layouts.at(round)), QString());
        for (int key = 0; key < 4; ++key) {
            const QString& pressed = keys[key].pressed;
            QVERIFY2(pressKeyAndWait(key, [&] { return presses().count(pressed) > round; }),
                     qPrintable(QStringLiteral("%1 after \"%2\": %3")
                                    .arg(keys[key].text, layouts.at(round), presses().join(QLatin1Char(' ')))));
        }
    }
    for (const QString& line : presses())
        QVERIFY2(std::any_of(std::begin(keys), std::end(keys), [&](const auto& k) { return k.pressed == line; }),
                 qPrintable(line));

    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
    m_client.closeWriteChannel();
    QVERIFY(m_client.waitForFinished(LoadWait::scaled(5000)));
}

// A keyboard with two layouts, us and ru, switched with Alt+Shift, as a
// desktop sets it up, and each of its groups locked in turn as the user's
// switch leaves it. Stored hot-keys Ctrl+C, A and Alt+Shift+A, and a
// type-text key: the focused window, reading keys as an XKB toolkit does
// (in the group the event carries), reads the recorded keys and modifiers,
// pastes the text, and the group stays the user's; once the keys are up,
// the keymap is the one before as xmodmap prints it (the keycodes lent to
// the Latin letters while ru is locked are given back).
void TestRunningAppSystem::keysArriveAsRecordedWithEitherLayoutGroupLocked()
{
    const QString texts[] = {QStringLiteral("Ctrl+C"), QStringLiteral("A"), QStringLiteral("Alt+Shift+A")};
    // The keysym and the modifiers of each key's press.
    const QString pressed[] = {QStringLiteral("0x63 0x4"), QStringLiteral("0x61 0x0"), QStringLiteral("0x61 0x1")};
    QList<RunningAppHarness::KeyAction> stored;
    for (int key = 0; key < 3; ++key)
        stored.append({QStringLiteral("run-group-%1").arg(key), QStringLiteral("com.orvane.system.hotkey"),
                       QJsonObject{{"version", 1}, {"titlelist", QJsonArray{texts[key]}}, {"SendHotkey", texts[key]}},
                       key});
    stored.append({QStringLiteral("run-group-text"), QStringLiteral("com.orvane.system.text"),
                   QJsonObject{{"version", 1}, {"titlelist", QJsonArray{"Say hi"}}, {"SendText", "hi"},
                               {"PressEnterStatus", "False"}},
                   3});
    QVERIFY(m_run.storeActions(stored));
    auto restore = qScopeGuard([] { loadFirstKeymapAgain(); });
    QVERIFY(loadTwoLayouts(0) && startOnTheDisplay());

    for (const int group : {1, 0}) {
        QVERIFY(lockXGroup(group));
        const QString keymap = xmodmapKeymap();
        QVERIFY2(keymap.contains(QLatin1String("keycode")), "xmodmap -pke printed no keymap");
        m_presses.clear();
        QVERIFY(startKeysClient({QStringLiteral("--xkb"), QStringLiteral("--paste")}));
        // A press's modifier bits, the group's bits left out.
        const auto keyPressed = [&](const QString& keysymAndModifiers) {
            for (const QString& line : presses()) {
                const QStringList words = line.split(QLatin1Char(' '));
                if (words.size() == 3
                    && QStringLiteral("%1 0x%2").arg(words.at(1)).arg(words.at(2).toUInt(nullptr, 16) & 0xffu, 0, 16)
                           == keysymAndModifiers)
                    return true;
            }
            return false;
        };
        for (int key = 0; key < 3; ++key) {
            QVERIFY2(pressKeyAndWait(key, [&] { return keyPressed(pressed[key]); }),
                     qPrintable(QStringLiteral("%1 in group %2: %3")
                                    .arg(texts[key])
                                    .arg(group)
                                    .arg(presses().join(QLatin1Char(' ')))));
            QCOMPARE(lockedXGroup(), group);
        }
        QString pasted;
        QVERIFY2(pressKeyAndWait(3, [&] { return readPaste(pasted); }),
                 qPrintable(QStringLiteral("group %1: %2").arg(group).arg(presses().join(QLatin1Char(' ')))));
        QCOMPARE(pasted, QStringLiteral("paste hi"));
        QCOMPARE(lockedXGroup(), group);
        // Nothing else reached the window.
        for (const QString& line : presses()) {
            const QString key = line.section(QLatin1Char(' '), 1, 1);
            QVERIFY2(key == QLatin1String("0x63") || key == QLatin1String("0x61") || key == QLatin1String("0x76"),
                     qPrintable(line));
        }
        QString now;
        QVERIFY2(LoadWait::until([&] { return (now = xmodmapKeymap()) == keymap; }, 10000),
                 qPrintable(QStringLiteral("group %1, before:\n%2\nnow:\n%3").arg(group).arg(keymap, now)));
        m_client.closeWriteChannel();
        QVERIFY(m_client.waitForFinished(LoadWait::scaled(5000)));
    }

    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
}

// us and ru, the second group locked, as the reproduction had it: no key
// gives a Latin letter there, and the keymap leaves some twenty keycodes
// empty. Forty stored hot-keys on the touch cells of three pages (Control
// with each letter, then Alt with the first fourteen; function keys 0 and 1
// switch to the second and third page), tapped in turn, then a type-text
// key: the focused window reads each as recorded and pastes the text, the
// log tells of no key left out, and once the keys are up the keymap is the
// one before, as xmodmap prints it.
void TestRunningAppSystem::fortyHotkeysPastTheSpareKeycodesLeaveTheKeymapAsItWas()
{
    struct Cell
    {
        int page;
        int index; // row by row
        QString text;
        QString pressed; // keysym and modifiers, the group's bits left out
    };
    QList<Cell> cells;
    for (int i = 0; i < 40; ++i) {
        const QChar letter = QLatin1Char(char('A' + i % 26));
        const bool control = i < 26;
        cells.append({2 + i / 15, i % 15, (control ? QStringLiteral("Ctrl+") : QStringLiteral("Alt+")) + letter,
                      QStringLiteral("0x%1 %2")
                          .arg(letter.toLower().unicode(), 0, 16)
                          .arg(control ? QStringLiteral("0x4") : QStringLiteral("0x8"))});
    }
    QList<RunningAppHarness::KeyAction> stored;
    for (const Cell& c : std::as_const(cells)) {
        RunningAppHarness::KeyAction a{
            QStringLiteral("run-spare-%1-%2").arg(c.page).arg(c.index), QStringLiteral("com.orvane.system.hotkey"),
            QJsonObject{{"version", 1}, {"titlelist", QJsonArray{c.text}}, {"SendHotkey", c.text}}, c.index % 5};
        a.slot = QStringLiteral("widget");
        a.y = c.index / 5;
        a.page = c.page;
        stored.append(a);
    }
    // Function keys 0 and 1 switch to pages 3 and 4.
    for (const int page : {3, 4})
        stored.append(
            {QStringLiteral("run-spare-page-%1").arg(page), QStringLiteral("com.orvane.mixer.pageswitch"),
             QJsonObject{{"version", 1}, {"titlelist", QJsonArray{QStringLiteral("P%1").arg(page)}}, {"page", page}},
             page - 3});
    stored.append(
        {QStringLiteral("run-spare-text"), QStringLiteral("com.orvane.system.text"),
         QJsonObject{
             {"version", 1}, {"titlelist", QJsonArray{"Say hi"}}, {"SendText", "typed"}, {"PressEnterStatus", "False"}},
         3});
    QVERIFY(m_run.storeActions(stored));
    auto restore = qScopeGuard([] { loadFirstKeymapAgain(); });
    QVERIFY(loadTwoLayouts(0) && startOnTheDisplay());
    QVERIFY(lockXGroup(1));
    const QString keymap = xmodmapKeymap();
    QVERIFY2(keymap.contains(QLatin1String("keycode")), "xmodmap -pke printed no keymap");
    m_presses.clear();
    QVERIFY(startKeysClient({QStringLiteral("--xkb"), QStringLiteral("--paste")}));

    // The presses as keysym and modifiers.
    const auto pressed = [&] {
        QStringList out;
        for (const QString& line : presses()) {
            const QStringList words = line.split(QLatin1Char(' '));
            if (words.size() == 3)
                out << QStringLiteral("%1 0x%2").arg(words.at(1)).arg(words.at(2).toUInt(nullptr, 16) & 0xffu, 0, 16);
        }
        return out;
    };
    PanelPicture::Watcher panel(m_run, kSerial);
    QStringList expected;
    for (const Cell& c : std::as_const(cells)) {
        if (c.index == 0 && c.page > 2) {
            // The page's cells take taps once the panel shows it and its
            // slide has settled.
            const QString settled = QStringLiteral("[WidgetMixer] page %1 settled").arg(c.page);
            const qsizetype settledBefore = log().count(settled);
            QVERIFY2(pressKeyAndWait(c.page - 3,
                                     [&] {
                                         panel.poll();
                                         return !panel.picture().isNull()
                                                && PanelPicture::pageShown(panel.picture()) == c.page
                                                && log().count(settled) > settledBefore;
                                     }),
                     qPrintable(QStringLiteral("page %1: %2").arg(c.page).arg(m_run.logTail())));
        }
        expected << c.pressed;
        QVERIFY2(tapCellAndWait(c.index % 5, c.index / 5, [&] { return pressed().size() >= expected.size(); }),
                 qPrintable(QStringLiteral("%1: %2").arg(c.text, pressed().join(QLatin1Char(' ')))));
        QCOMPARE(pressed(), expected);
    }
    // Control+V among the hot-keys pasted too (what the clipboard held).
    QString pasted;
    QVERIFY2(pressKeyAndWait(3, [&] { return readPaste(pasted) && pasted == QLatin1String("paste typed"); }),
             qPrintable(QStringLiteral("%1: %2").arg(pasted, pressed().join(QLatin1Char(' ')))));
    QCOMPARE(pressed().last(), QStringLiteral("0x76 0x4"));
    QVERIFY2(!log().contains(QLatin1String("no key for")), qPrintable(m_run.logTail()));
    QString now;
    QVERIFY2(LoadWait::until([&] { return (now = xmodmapKeymap()) == keymap; }, 10000),
             qPrintable(QStringLiteral("before:\n%1\nnow:\n%2").arg(keymap, now)));
    QCOMPARE(lockedXGroup(), 1);
    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
    m_client.closeWriteChannel();
    QVERIFY(m_client.waitForFinished(LoadWait::scaled(5000)));
}

// Hot-keys on the four function keys and on two touch cells, and bursts of
// press and release reports a millisecond apart (ten taps of one key, the
// keys in turn, two keys in one report, cells tapped quickly): every press
// reaches the focused window once, in the order of the reports.
void TestRunningAppSystem::reportsAMillisecondApartEachReachTheWindow()
{
    // Control with a, b, c, d on the function keys, j and k on the cells.
    const QString keys[] = {QStringLiteral("press 0x61 0x4"), QStringLiteral("press 0x62 0x4"),
                            QStringLiteral("press 0x63 0x4"), QStringLiteral("press 0x64 0x4")};
    const QString cells[] = {QStringLiteral("press 0x6a 0x4"), QStringLiteral("press 0x6b 0x4")};
    QList<RunningAppHarness::KeyAction> stored;
    const QString texts[] = {QStringLiteral("Ctrl+A"), QStringLiteral("Ctrl+B"), QStringLiteral("Ctrl+C"),
                             QStringLiteral("Ctrl+D"), QStringLiteral("Ctrl+J"), QStringLiteral("Ctrl+K")};
    for (int i = 0; i < 6; ++i) {
        RunningAppHarness::KeyAction a{QStringLiteral("run-burst-%1").arg(i), QStringLiteral("com.orvane.system.hotkey"),
                                       QJsonObject{{"version", 1}, {"titlelist", QJsonArray{texts[i]}},
                                                   {"SendHotkey", texts[i]}},
                                       i};
        if (i >= 4) {
            // Cells (0, 0) and (1, 0) of the page the panel shows.
            a.slot = QStringLiteral("widget");
            a.key = i - 4;
            a.page = 2;
        }
        stored.append(a);
    }
    QVERIFY(m_run.storeActions(stored));
    m_presses.clear();
    QVERIFY(startKeysClient());
    QVERIFY2(startWithController(QStringLiteral("[PluginInputHotkey][Payload]")), qPrintable(m_run.logTail()));
    // The road is up: one press of key 3 arrives.
    QVERIFY2(pressKeyAndWait(3, [&] { return presses().contains(keys[3]); }), qPrintable(m_run.logTail()));
    QCOMPARE(presses(), QStringList{keys[3]});

    const QByteArray none = ZdSim::InputReport().bytes();
    const auto key = [](int k) { return ZdSim::InputReport().keys(quint8(0x08 >> k)).bytes(); };
    const auto cell = [](int c) { return ZdSim::InputReport().touch(quint16(80 + 160 * c), 60).bytes(); };
    struct Burst
    {
        const char* name;
        QList<QByteArray> reports;
        QStringList expected;
    };
    QList<Burst> bursts;
    Burst tenTaps{"ten taps of key 0", {}, {}};
    Burst inTurn{"the keys in turn", {}, {}};
    for (int i = 0; i < 10; ++i) {
        tenTaps.reports << key(0) << none;
        tenTaps.expected << keys[0];
        inTurn.reports << key(i % 4) << none;
        inTurn.expected << keys[i % 4];
    }
    bursts << tenTaps << inTurn;
    // Keys 0 and 1 in one report, released in one report.
    bursts << Burst{"two keys in one report",
                    {ZdSim::InputReport().keys(0x08 | 0x04).bytes(), none},
                    {keys[0], keys[1]}};
    // Key 2 still held while key 1 comes and goes.
    bursts << Burst{"a key pressed while another is held",
                    {key(2), ZdSim::InputReport().keys(0x02 | 0x04).bytes(), key(2), none},
                    {keys[1], keys[2]}};
    bursts << Burst{"cells tapped quickly",
                    {cell(0), none, cell(1), none, cell(0), none, cell(0), none},
                    {cells[0], cells[1], cells[0], cells[0]}};

    QStringList expected = presses();
    for (const Burst& burst : bursts) {
        expected += burst.expected;
        QVERIFY2(sendReports(burst.reports, 1000), burst.name);
        QVERIFY2(LoadWait::until([&] { return presses().size() >= expected.size(); }, 30000),
                 qPrintable(QStringLiteral("%1: %2\n%3")
                                .arg(QLatin1String(burst.name), presses().join(QLatin1Char(' ')), m_run.logTail())));
        QCOMPARE(presses(), expected);
    }
    // Nothing more comes after the last burst: a last press of key 3 is the
    // next thing the window reads.
    expected << keys[3];
    QVERIFY(sendReports({key(3), none}, 0));
    QVERIFY(LoadWait::until([&] { return presses().size() >= expected.size(); }, 30000));
    QCOMPARE(presses(), expected);

    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
    m_client.closeWriteChannel();
    QVERIFY(m_client.waitForFinished(5000));
}

// A stored window-control action with operation 1 on function key 0: the
// press minimises the client's window (it leaves the list of visible windows).
void TestRunningAppSystem::windowControlMinimisesTheClientWindow()
{
    XClientWindows client({QStringLiteral("title=Key target;class=OrvTestClient")});
    QVERIFY(client.ready());
    auto visible = [] {
        WindowManager wm;
        for (WindowElement w : wm.getWindows())
            if (wm.getTitle(w) == QLatin1String("Key target"))
                return true;
        return false;
    };
    QVERIFY(visible());
    const QJsonObject payload{{"version", 1},
                              {"titlelist", QJsonArray{"Hide"}},
                              {"windowTitleName", "Key target"},
                              {"processNameOfWindow", "OrvTestClient"},
                              {"windowAction", "1"}};
    QVERIFY(m_run.storeActions(
        {{QStringLiteral("run-window"), QStringLiteral("com.orvane.system.windowscontrol"), payload, 0}}));
    QVERIFY2(startWithController(QStringLiteral("[PluginWindowsControl][Payload]")), qPrintable(m_run.logTail()));
    QVERIFY2(pressKeyAndWait(0, [&] { return !visible(); }), qPrintable(m_run.logTail()));
    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
}

// On the X display, as a desktop session starts it, the idle program shows its
// window without loading an OpenGL driver: the web engine's shared context
// comes with its first web view.
void TestRunningAppSystem::onTheDisplayTheIdleProgramLoadsNoOpenGL()
{
    m_run.setEnvironment(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QVERIFY(m_run.start(m_app));
    QVERIFY(m_run.acceptChannel());
    const auto mapped = [this] {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(m_app.processId()));
        return maps.open(QIODevice::ReadOnly) ? QString::fromUtf8(maps.readAll()) : QString();
    };
    // Its window is on the display (a managed window of its process) ...
    QVERIFY(LoadWait::until([&] { return windowShown(); }, 30000));
    QCOMPARE(m_app.state(), QProcess::Running);
    QVERIFY(mapped().contains(QLatin1String("/platforms/libqxcb.so")));
    // No OpenGL driver came with the display.
    static const QRegularExpression driver(
        QStringLiteral("/(\\w+_dri\\.so|libLLVM[^/\\s]*|libGLX_mesa[^/\\s]*|libEGL_mesa[^/\\s]*|libnvidia-[^/\\s]*)$"),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch found = driver.match(mapped());
    QVERIFY2(!found.hasMatch(), qPrintable(found.captured(1)));
    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QVERIFY2(exitCode == 0, qPrintable(QStringLiteral("status %1 code %2; log:\n%3")
                                           .arg(int(m_app.exitStatus()))
                                           .arg(m_app.exitCode())
                                           .arg(log().right(4000))));
}

void TestRunningAppSystem::hotkeyTapsDuringTheQuitReachNothing_data()
{
    QTest::addColumn<bool>("tapping");
    QTest::newRow("nothing pressed") << false;
    QTest::newRow("a hot-key cell tapped every 100 ms") << true;
}

// SIGTERM, and then a hot-key cell tapped every 100 ms until the program has
// ended: once the program has logged the quit no hot-key reaches the
// focused window, every one it sent came before, and it ends with 0 about
// as soon as it does with nothing pressed (the first row).
void TestRunningAppSystem::hotkeyTapsDuringTheQuitReachNothing()
{
    QFETCH(bool, tapping);
    RunningAppHarness::KeyAction cell{QStringLiteral("run-quit-hotkey"), QStringLiteral("com.orvane.system.hotkey"),
                                      QJsonObject{{"version", 1}, {"titlelist", QJsonArray{"Select"}},
                                                  {"SendHotkey", "Ctrl+Shift+A"}},
                                      0};
    cell.slot = QStringLiteral("widget");
    cell.page = 2;
    QVERIFY(m_run.storeActions({cell}));
    m_presses.clear();
    QVERIFY(startKeysClient());
    QVERIFY2(startWithController(QStringLiteral("[PluginInputHotkey][Payload]")), qPrintable(m_run.logTail()));
    // The road is up: one tap reaches the window.
    const QString pressed = QStringLiteral("press 0x61 0x5");
    QVERIFY2(tapCellAndWait(0, 0, [&] { return presses().contains(pressed); }), qPrintable(m_run.logTail()));

    const RunningAppHarness::LogMark from = m_run.logMark();
    const QString sent = QStringLiteral("try to input hotkey");
    const QString quitLine = QStringLiteral("[QuitSignals] quit requested by signal");
    QElapsedTimer clock;
    clock.start();
    QVERIFY(::kill(pid_t(m_app.processId()), SIGTERM) == 0);
    const QByteArray none = ZdSim::InputReport().bytes();
    const QPoint centre = PanelPicture::cellBlock(0, 0, 1, 1).center();
    const QByteArray touch = ZdSim::InputReport().touch(quint16(centre.x()), quint16(centre.y())).bytes();
    int taps = 0;
    const qint64 bound = m_idleQuitMs < 0 ? 20000 : 2 * m_idleQuitMs + 1000;
    while (m_app.state() != QProcess::NotRunning && clock.elapsed() < bound + 5000) {
        if (tapping) {
            // A tap the controller reports while the program still reads it.
            const QString input = QStringLiteral("input ") + kSerial + QLatin1Char(' ');
            if (command(input + QString::fromLatin1(touch.toHex())) == QStringList{QStringLiteral("ok")}
                && command(input + QString::fromLatin1(none.toHex())) == QStringList{QStringLiteral("ok")})
                ++taps;
        }
        // The exit report goes to the channel only while it is read.
        m_run.exitReport(0);
        m_app.waitForFinished(100);
    }
    const qint64 took = clock.elapsed();
    QVERIFY2(m_app.state() == QProcess::NotRunning, qPrintable(m_run.logTail()));
    QCOMPARE(m_app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_app.exitCode(), 0);
    qInfo() << "ended" << took << "ms after SIGTERM," << taps << "taps";
    if (!tapping)
        m_idleQuitMs = took;

    // Every hot-key the program sent (its line) came before its quit line,
    // and the window read those and no more.
    const QString text = m_run.log();
    const QString since = text.mid(RunningAppHarness::positionAfter(text, from));
    const qsizetype quitAt = since.indexOf(quitLine);
    QVERIFY2(quitAt >= 0, qPrintable(m_run.logTail()));
    const qsizetype after = since.mid(quitAt).count(sent);
    QVERIFY2(after == 0, qPrintable(QStringLiteral("%1 hot-keys sent after the quit in %2 taps").arg(after).arg(taps)));
    const qsizetype before = since.left(quitAt).count(sent);
    m_client.closeWriteChannel();
    QVERIFY(m_client.waitForFinished(LoadWait::scaled(5000)));
    QStringList read = presses();
    while (m_client.canReadLine())
        read = presses();
    QCOMPARE(read.size(), 1 + before);
    if (tapping && m_idleQuitMs >= 0)
        QVERIFY2(took <= 2 * m_idleQuitMs + 1000,
                 qPrintable(QStringLiteral("%1 ms with taps, %2 ms idle").arg(took).arg(m_idleQuitMs)));
}

QTEST_MAIN(TestRunningAppSystem)
#include "tst_running_app_system.moc"
