// The program entry and the link hand-over. The test process is the first
// instance (the program's own key, in its private temporary folder); the real
// program is started as a second instance; the mailbox's message forms are
// written by a process-local writer, as any local process could. Whole start-up
// runs, with their permission answers, run this program again as a child
// (ORV_ENTRY_CHILD=<mode>) with the arguments the case names.

#include "HubTestSupport.h"

#include "base/InstanceMailboxSegment.h"

#include "base/UrlSchemeCodecUtility.h"
#include "hub/AppEntry.h"
#include "records/AppEventIds.h"
#include "settings/CommonSettingController.h"
#include "ui/MainWindow.h"
#include "ui/UiPopupFactory.h"
#include "ui/shell/DialogPrivacy.h"
#include "ui/store/WidgetStoreMainPage.h"
#include "ui/testsupport/DialogTestSupport.h"

#include "OrvClock.h"
#include "StoreWrites.h"
#include "OrvLoginItem.h"
#include "OrvPrivacyAccess.h"
#include "OrvProcessActivity.h"
#include "OrvWebDebug.h"
#include "StoreWrites.h"

#include <QtCore/QDirIterator>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtGui/QFileOpenEvent>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>


using namespace HubTest;

namespace {

const QString kLink = QStringLiteral("corvalen://package/install/abc");

// Flushed line by line, so what a child has said reaches the parent even if the process ends
// abruptly afterwards.
void say(const QString& line)
{
    std::fprintf(stdout, "%s\n", qPrintable(line));
    std::fflush(stdout);
}

// A dialog maker whose dialog answers at once.
UiPopupFactory::Maker answering(int answer, QStringList* styles)
{
    // The maker notes the number of the request and then builds the dialog. The list is written
    // through a pointer each time the maker is called, so it must outlive the factory that holds
    // the maker.
    return [answer, styles](const UiPopupFactory::Request& request) {
        *styles << QString::number(request.number);
        auto* dialog = new QDialog;
        // The zero timer fires once events are processed, so the answer is given after the maker
        // has returned the dialog. With the dialog as its context, the timer is dropped if the
        // dialog is deleted first.
        QTimer::singleShot(0, dialog, [dialog, answer] { dialog->done(answer); });
        return dialog;
    };
}

// The data of the first raised event `id` (the hub's own handler of 103
// raises 65 before this test's recorder sees the 103).
QVariant dataOf(const RaisedEvents& raised, int id)
{
    for (const auto& e : raised.events)
        if (e.first == id)
            return e.second;
    // A text that no case expects, so a missing event is not taken for one that carries 0 or a
    // link.
    return QVariant(QStringLiteral("<none>"));
}

// ---- child side -----------------------------------------------------------

// Once the program's permission dialog shows, says what it shows and clicks
// the named button.
void clickPrivacyButton(QObject& context, const char* button)
{
    // Arranged before start-up reaches the dialog, since the dialog holds up its caller. The
    // lambda keeps the bare pointer to the button name, so the name must be a literal or live as
    // long.
    DialogTest::whenModal<DialogPrivacy>(&context, [button](DialogPrivacy& dialog) {
        using DialogTest::part;
        // Printed before the click, because the click ends the dialog. startUp() compares this
        // line with the expected title, heading and button texts.
        say(QStringLiteral("dialog %1|%2|%3|%4")
                .arg(dialog.windowTitle(), part<QLabel>(dialog, "lblTitle")->text(),
                     part<QPushButton>(dialog, "btnOK")->text(), part<QPushButton>(dialog, "btnCancel")->text()));
        QTest::mouseClick(part<QPushButton>(dialog, button), Qt::LeftButton);
    });
}

// Global because the exit handler takes no arguments. It is built before runChild() registers that
// handler, so it is destroyed after the handler has run and can still be read there.
QStringList g_styles;

void sayWindowsAtExit()
{
    // Windows: the main window, made or not, and any shown top-level widget.
    int windows = 0;
    // Once the application object is gone there are no widgets to ask, and the count stays 0.
    if (QCoreApplication::instance())
        for (QWidget* w : QApplication::topLevelWidgets())
            windows += qobject_cast<MainWindow*>(w) != nullptr || w->isVisible();
    say(QStringLiteral("exit windows=%1 dialogs=%2").arg(windows).arg(g_styles.join(QLatin1Char('/'))));
}

// A child that ends at once, without its clean-up (the refused-privacy exit),
// would leave its mailbox segment behind under the name of its temporary
// home: it is removed at exit.
void releaseMailboxAtExit()
{
    InstanceMailboxSegment::remove(QString::fromLatin1(MainController::kSingleInstanceKey));
}

// Plays one whole start-up in the child process. The first hook sets the permission states and
// answers before start-up asks for them; the second reports what start-up has led to and arranges
// the end. What is printed on the way, line by line and in order, is what startUp() compares, so a
// new line here changes the expected lists.
int runChild(const QByteArray& mode, int argc, char** argv)
{
    // The mark file tells the two runs apart. The first run writes "first" and goes on to the real
    // start-up; the run that the program starts finds the file, adds its line and returns before
    // an application exists. Without that return the program would go on restarting itself.
    if (mode == "restart") {
        // The restarted program finds the mark of the first run and ends.
        QFile mark(qEnvironmentVariable("ORV_ENTRY_MARK"));
        // Must be asked before the file is opened, because opening it for appending creates it.
        const bool restarted = mark.exists();
        if (!mark.open(QIODevice::Append))
            return 3;
        mark.write(restarted ? "restarted argc=" + QByteArray::number(argc) + "\n" : QByteArray("first\n"));
        mark.close();
        if (restarted)
            return 0;
    }
    useTemporaryHome();
    // At this scale the 12 000 ms until the window is hidden take 12 ms, and a permission granted
    // after 3000 ms comes after 3 ms.
    OrvClock::setScale(0.001);
    // Exit handlers run in reverse order of their registration: the mailbox is removed first and
    // the window count is printed after it.
    std::atexit(sayWindowsAtExit);
    std::atexit(releaseMailboxAtExit);
    // The switch is stored after useTemporaryHome(), so it lands in the child's own settings.
    if (mode == "settings") {
        // The switch is on; a default build still leaves web debugging off.
        QSettings().setValue(QLatin1String(OrvWebDebug::kSwitchKey), true);
    }

    AppEntry::Hooks hooks;
    hooks.constructed = [mode](MainController& app) {
        UiPopupFactory& popups = app.startupPopups();
        if (mode == "settings") {
            CommonSettingController::getInstance()->setVersion(qEnvironmentVariable("ORV_ENTRY_VERSION"));
        } else if (mode == "micDeclined") {
            OrvPrivacyAccess::setAudioStatus(OrvPrivacyAccess::Denied);
            // Answer 0 declines the dialog. The modes below that answer 1 agree to turn the
            // permission on and then wait for it.
            popups.setMaker(UiPopupFactory::PrivacyDialog, answering(0, &g_styles));
        } else if (mode == "micNoDialog") {
            // A factory without the dialog counts the permission as declined.
            OrvPrivacyAccess::setAudioStatus(OrvPrivacyAccess::Denied);
            popups.setMaker(UiPopupFactory::PrivacyDialog, nullptr);
        } else if (mode == "micLater" || mode == "micNever") {
            // Both modes agree in the dialog and differ in what follows: with micLater the
            // permission arrives 3000 scaled milliseconds later and start-up goes on, with
            // micNever it stays refused and the program ends before its loop.
            OrvPrivacyAccess::setAudioStatus(OrvPrivacyAccess::Denied);
            popups.setMaker(UiPopupFactory::PrivacyDialog, answering(1, &g_styles));
            if (mode == "micLater")
                OrvClock::singleShot(3000, &app,
                                     [] { OrvPrivacyAccess::setAudioStatus(OrvPrivacyAccess::Authorized); });
        } else if (mode == "micPrompt") {
            // The system's prompt is answered two (scaled) seconds later.
            OrvPrivacyAccess::setAudioStatus(OrvPrivacyAccess::NotDetermined);
            OrvClock::singleShot(2000, &app, [] { OrvPrivacyAccess::setAudioStatus(OrvPrivacyAccess::Authorized); });
        } else if (mode == "micPromptUnanswered") {
            // Then the program's dialog asks, and is declined.
            OrvPrivacyAccess::setAudioStatus(OrvPrivacyAccess::NotDetermined);
            clickPrivacyButton(app, "btnCancel");
        } else if (mode == "micRealNotNow" || mode == "micRealTurnOn") {
            // The program's own dialog answers: its button is clicked once it shows.
            OrvPrivacyAccess::setAudioStatus(OrvPrivacyAccess::Denied);
            // The same real dialog with either button. After "btnOK" the permission is also
            // granted a little later, as a user would do on the system's page.
            clickPrivacyButton(app, mode == "micRealNotNow" ? "btnCancel" : "btnOK");
            if (mode == "micRealTurnOn")
                OrvClock::singleShot(3000, &app,
                                     [] { OrvPrivacyAccess::setAudioStatus(OrvPrivacyAccess::Authorized); });
        } else if (mode == "accessibility") {
            // Declining this permission does not stop the start. The request is number 0, where
            // the microphone's is number 1, so the printed dialogs=0 names the dialog and is not a
            // count.
            OrvPrivacyAccess::setProcessTrusted(false);
            popups.setMaker(UiPopupFactory::PrivacyDialog, answering(0, &g_styles));
        }
    };
    hooks.beforeLoop = [mode](MainController& app) {
        // This line appears only if start-up got as far as the loop. The runs that end on a
        // refused microphone show their exit line without it.
        say(QStringLiteral("loop panes=%1 dialogs=%2")
                .arg(OrvPrivacyAccess::openedPages().size())
                .arg(g_styles.join(QLatin1Char('/'))));
        if (mode == "settings") {
            // The numbers are the results of the default start-up steps. Truth values print as 0
            // or 1, and the activity options are written in base 16, hence "efffff" in the
            // expected line.
            say(QStringLiteral("autostart=%1 version=%2 webdebug=%3 activity=%4 tipdelay=%5")
                    .arg(StoreWrites::fileExists(OrvLoginItem::entryPath(QString::fromLatin1(AppEntry::kLoginHelperId))))
                    .arg(CommonSettingController::getInstance()->getVersion())
                    .arg(qEnvironmentVariableIsSet(OrvWebDebug::kEnvironmentVariable))
                    .arg(OrvProcessActivity::options(), 0, 16)
                    .arg(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay)));
        }
        // Kept to the modes that use the real dialog, so the expected lists of the others have no
        // such line.
        if (mode.startsWith("micReal"))
            say(QStringLiteral("pages %1").arg(OrvPrivacyAccess::openedPages().join(QLatin1Char(' '))));
        MainWindow* window = app.mainWindow();
        say(QStringLiteral("shown=%1").arg(window && window->isVisible()));
        if (mode == "store") {
            // The drawer's store entry.
            app.eventReceived(&app, EVENT_OPEN_WIDGET_STORE, 0);
            // Asks for a store window that already exists instead of making one, so a null result
            // means that the event has opened none.
            const QWidget* store = WidgetStoreMainPage::existingInstance();
            say(store ? QStringLiteral("store shown=%1 size=%2x%3 title=%4")
                            .arg(store->isVisible())
                            .arg(store->width())
                            .arg(store->height())
                            .arg(store->windowTitle())
                      : QStringLiteral("no store"));
            if (store)
                const_cast<QWidget*>(store)->hide();
        }
        if (mode == "restart") {
            // Sent by a zero timer, so that the restart is asked for inside the running loop. The
            // return skips the common exit below: this run has to be ended by the restart itself.
            QTimer::singleShot(0, &app, [&app] { app.eventReceived(&app, EVENT_REBOOT_AP, 0); });
            return;
        }
        if (mode == "link") {
            // The link of the start reaches the store flow once the first
            // look for controllers (none here) has settled; the program ends
            // then, or at once for a start the program takes no link from.
            QObject::connect(&app, &MainController::eventDidDispatch, &app, [](QObject*, int id, const QVariant& data) {
                // Other events pass here during start-up too; the one that opens the store ends
                // the run.
                if (id != EVENT_OPEN_STORE_AND_SELECT_ITEM)
                    return;
                say(QStringLiteral("store link ") + data.toString());
                QCoreApplication::exit(0);
            });
            // Without an acceptable link there is nothing to wait for, and the run ends as soon as
            // the loop turns. The expected list then has no "store link" line.
            if (!AppEntry::launchLink(QCoreApplication::arguments()))
                QMetaObject::invokeMethod(
                    &app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
            else
                QTimer::singleShot(60000, &app, [] {
                    say(QStringLiteral("no store link"));
                    QCoreApplication::exit(0);
                });
            return;
        }
        if (mode != "launchd") {
            // QCoreApplication::exit() has no effect before the loop runs, so the call is put off
            // until the loop handles its first timers.
            QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
            return;
        }
        // Hidden 12 000 ms (scaled) after start-up; watched for 200 ms scaled
        // seconds beyond that.
        auto* poll = new QTimer(&app);
        // Held by the watch itself: freed with its connection.
        auto since = std::make_shared<QElapsedTimer>();
        since->start();
        QObject::connect(poll, &QTimer::timeout, &app, [window, since] {
            // Hidden is tested before the time limit, so a window that disappears late but is seen
            // in the same tick still counts as hidden.
            if (!window->isVisible()) {
                say(QStringLiteral("hidden"));
                QCoreApplication::exit(0);
            } else if (since->elapsed() > OrvClock::scaled(200000)) {
                // 200 000 ms at the scale of 0.001 are 200 ms, well beyond the 12 ms after which a
                // start at login hides the window.
                say(QStringLiteral("still shown"));
                QCoreApplication::exit(0);
            }
        });
        poll->start(1);
    };
    // The exit code of the real entry becomes that of the child, and the parent checks it.
    return AppEntry::run(argc, argv, hooks);
}

} // namespace

// Tests the entry at three depths. Its pure functions are called with made-up arguments; the
// hand-over is tried on the mailbox segment and then with a real second process; whole starts run
// as children of this binary, judged by their output. The cases in this process share one
// application with its main window, so the recorders for events are made anew in each case.
class TestHubEntry : public QObject
{
    Q_OBJECT

public:
    explicit TestHubEntry(MainController& app) : m_app(app) {}

private slots:
    void initTestCase();
    void startedAtLogin_data();
    void startedAtLogin();
    void secondInstanceMessage_data();
    void secondInstanceMessage();
    void messageBytesAreBoundedAndTerminated_data();
    void messageBytesAreBoundedAndTerminated();
    void mailboxMessages_data();
    void mailboxMessages();
    void handOverBetweenProcesses();
    void fileOpen_data();
    void fileOpen();
    void startUp_data();
    void startUp();
    void restartStartsTheProgramAgain();

private:
    QStringList childRun(const QString& mode, const QStringList& arguments, int* exitCode,
                         const QMap<QString, QString>& extraEnv = {});
    MainController& m_app;
};

void TestHubEntry::initTestCase()
{
    // This process must be the first instance; otherwise the messages written in the cases below
    // would belong to another program.
    QVERIFY(!m_app.isRunning());
    QVERIFY(m_app.isPollingNotifications());
    m_app.eventReceived(&m_app, EVENT_INIT_COMMON_SETTING, 0);
    // The main UI is needed for more than its window: from then on the application's own events
    // are handled by the hub, so that a raised 103 with a link leads to 65.
    m_app.initMainUi();
    QVERIFY(m_app.mainWindow());
}

void TestHubEntry::startedAtLogin_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("atLogin");
    QTest::newRow("exact") << QStringList{"app", "--run-from-launchd"} << true;
    // Only the beginning of the word is compared, so a longer word passes and "--run-from-launch"
    // does not. The number of arguments, on the other hand, must be exactly two, as the next row
    // shows.
    QTest::newRow("longer word") << QStringList{"app", "--run-from-launchdX"} << true;
    QTest::newRow("three arguments") << QStringList{"app", "--run-from-launchd", "x"} << false;
    QTest::newRow("shorter") << QStringList{"app", "--run-from-launch"} << false;
    QTest::newRow("none") << QStringList{"app"} << false;
    QTest::newRow("link") << QStringList{"app", "--url_protocol=corvalen://package/install/abc"} << false;
}

void TestHubEntry::startedAtLogin()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, atLogin);
    // Owns the UTF-8 text that the pointer list refers to, so it has to live until the call below
    // is over.
    QList<QByteArray> bytes;
    QList<const char*> argv;
    for (const QString& a : arguments)
        bytes << a.toUtf8();
    for (const QByteArray& b : bytes)
        argv << b.constData();
    // Ends the list with a null pointer, as main() receives it. The count passed below does not
    // include it.
    argv << nullptr;
    QCOMPARE(AppEntry::isStartedAtLogin(int(arguments.size()), argv.constData()), atLogin);
}

void TestHubEntry::secondInstanceMessage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // The full stop marks a message without a link; with a link there is a comma on either side of
    // it. A refused link therefore still sends a message, which brings the first instance to the
    // front.
    const QString bare = QStringLiteral("message from other instance.");
    QTest::newRow("package link") << QStringList{"app", "--url_protocol=" + kLink}
                                  << "message from other instance," + kLink + ",";
    QTest::newRow("hot-key profile link") << QStringList{"app", "--url_protocol=corvalen://profile/hotkey/install/p-1"}
                                          << "message from other instance,corvalen://profile/hotkey/install/p-1,";
    QTest::newRow("no argument") << QStringList{"app"} << bare;
    QTest::newRow("other scheme") << QStringList{"app", "--url_protocol=https://example.com/x"} << bare;
    // The escapes stand for "..", which is not accepted as a package id, so the link is dropped as
    // a whole.
    QTest::newRow("percent-encoded dots")
        << QStringList{"app", "--url_protocol=corvalen://package/install/%2e%2e"} << bare;
    QTest::newRow("too long") << QStringList{"app", "--url_protocol=" + kLink + QString(3000, QLatin1Char('a'))}
                              << bare;
    // The comma ends the link field in the message, so a link that contains one cannot be sent
    // unharmed and is refused here.
    QTest::newRow("comma inside") << QStringList{"app", "--url_protocol=" + kLink + ",x"} << bare;
    QTest::newRow("launchd") << QStringList{"app", "--run-from-launchd"} << bare;
    // The desktop entry's "%u" gives the bare link.
    QTest::newRow("bare package link") << QStringList{"app", kLink} << "message from other instance," + kLink + ",";
    QTest::newRow("bare link of another kind") << QStringList{"app", "corvalen://settings/open"} << bare;
    // A Corvalen link somewhere inside another address does not count: the argument must begin
    // with the scheme.
    QTest::newRow("bare link of another scheme")
        << QStringList{"app", "https://example.com/corvalen://package/install/a"} << bare;
}

void TestHubEntry::secondInstanceMessage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QCOMPARE(AppEntry::secondInstanceMessage(arguments), message);
}

void TestHubEntry::messageBytesAreBoundedAndTerminated_data()
{
    QTest::addColumn<QString>("text");
    // The capacity covers everything written: the leading "1", the text and the closing zero. With
    // 8 bytes that leaves 6 for the text.
    QTest::addColumn<int>("capacity");
    QTest::addColumn<QByteArray>("expected");
    // The expected arrays are given their length, because they contain the closing zero; otherwise
    // they would end in front of it. Here that is 1 + 2 + 1 = 4 bytes.
    QTest::newRow("fits") << "ab" << 8 << QByteArray("1ab\0", 4);
    QTest::newRow("exactly") << "abcdef" << 8 << QByteArray("1abcdef\0", 8);
    // Eight letters against room for six: "gh" is lost, and the closing zero still fits.
    QTest::newRow("cut") << "abcdefgh" << 8 << QByteArray("1abcdef\0", 8);
    // "é" is two bytes: it is not split.
    QTest::newRow("cut at a character boundary")
        << QString::fromUtf8("abcde\xc3\xa9") << 8 << QByteArray("1abcde\0", 7);
    // The text is cut at its own zero byte, since a reader would stop there anyway.
    QTest::newRow("zero inside ends it") << QString::fromLatin1("ab\0cd", 5) << 8 << QByteArray("1ab\0", 4);
    // One byte cannot hold both the mark and the closing zero, so the result is empty instead of
    // unterminated.
    QTest::newRow("no room") << "ab" << 1 << QByteArray();
}

void TestHubEntry::messageBytesAreBoundedAndTerminated()
{
    QFETCH(QString, text);
    QFETCH(int, capacity);
    QFETCH(QByteArray, expected);
    QCOMPARE(MainController::notificationBytes(text, capacity), expected);
}

void TestHubEntry::mailboxMessages_data()
{
    QTest::addColumn<QStringList>("messages");
    // The payload that 103 must carry: the link as a text, or the integer 0 when the message has
    // no usable link.
    QTest::addColumn<QVariant>("data");
    const QString withLink = QStringLiteral("message from other instance,") + kLink + QLatin1Char(',');
    const QString bare = QStringLiteral("message from other instance.");
    QTest::newRow("link") << QStringList{withLink} << QVariant(kLink);
    QTest::newRow("bare") << QStringList{bare} << QVariant(0);
    // The segment holds a single message, so a second one written before the poll replaces the
    // first. One event is raised, and its payload is that of the later message.
    QTest::newRow("two within one poll: the later") << QStringList{bare, withLink} << QVariant(kLink);
    QTest::newRow("two within one poll: the later bare") << QStringList{withLink, bare} << QVariant(0);
    // The bare message is shorter: the older link behind its zero byte is not read.
    QTest::newRow("stale tail") << QStringList{withLink + QString(40, QLatin1Char('z')), QStringLiteral("x")}
                                << QVariant(0);
    // The writer cuts the text to the segment, but the link stands near the front with both of its
    // commas, so it survives the cut.
    QTest::newRow("longer than the segment")
        << QStringList{withLink + QString(MainController::kSegmentSize * 2, QLatin1Char('y'))} << QVariant(kLink);
    // Written past secondInstanceMessage(), which would have refused the link. The receiving side
    // checks it again and raises the window without it.
    QTest::newRow("percent-encoded dots")
        << QStringList{QStringLiteral("message from other instance,corvalen://package/install/%2e%2e,")} << QVariant(0);
    QTest::newRow("link field missing") << QStringList{QStringLiteral("x") + kLink} << QVariant(0);
    // The link field ends at the next comma, so ".../abc" is taken and "evil" behind it is
    // ignored.
    QTest::newRow("comma inside the link")
        << QStringList{QStringLiteral("message from other instance,") + kLink + QStringLiteral(",evil,")}
        << QVariant(kLink);
}

void TestHubEntry::mailboxMessages()
{
    QFETCH(QStringList, messages);
    QFETCH(QVariant, data);
    // Attaches to the segment that the application object made under the same key; it does not
    // create one, and fails if there is none.
    InstanceMailboxSegment writer(QString::fromLatin1(MainController::kSingleInstanceKey));
    QVERIFY(writer.attach());
    for (const QString& m : messages) {
        // Each message is written under the segment's lock, and the lock is given back before the
        // application looks at the mailbox.
        QVERIFY(writer.lock());
        // Bounded by the size of the segment, which is what lets the copy below take the whole
        // array.
        const QByteArray bytes = MainController::notificationBytes(m, writer.size());
        QVERIFY(bytes.size() <= writer.size());
        memcpy(writer.data(), bytes.constData(), size_t(bytes.size()));
        writer.unlock();
    }
    // Made after the writes and just before the check, so it records the events of this row alone.
    RaisedEvents raised(m_app);
    // Called directly, so the case does not have to wait for the next poll.
    m_app.checkForNotifycation();
    QCOMPARE(raised.count(EVENT_RAISE_MAIN_WINDOW), 1);
    QCOMPARE(dataOf(raised, EVENT_RAISE_MAIN_WINDOW), data);
    // Taken: the next poll finds nothing.
    m_app.checkForNotifycation();
    QCOMPARE(raised.count(EVENT_RAISE_MAIN_WINDOW), 1);
}

QStringList TestHubEntry::childRun(const QString& mode, const QStringList& arguments, int* exitCode,
                                   const QMap<QString, QString>& extraEnv)
{
    // The child gets a temporary folder of its own. Instance lock and mailbox lie there, so the
    // child becomes a first instance and does not hand over to this process.
    QTemporaryDir tmp;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORV_ENTRY_CHILD"), mode);
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    // Inserted last, so a case can also replace one of the variables set above.
    for (auto it = extraEnv.begin(); it != extraEnv.end(); ++it)
        env.insert(it.key(), it.value());
    child.setProcessEnvironment(env);
    // Starts this same test binary; the variable ORV_ENTRY_CHILD makes its main() take the child's
    // path.
    child.start(QCoreApplication::applicationFilePath(), arguments);
    // A hanging child is killed and then waited for, so that the process object is not destroyed
    // while it runs. The codes -1 for the time limit and -2 for a crash can never pass the
    // callers' comparison with 0.
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
        *exitCode = -1;
        return {QStringLiteral("timeout")};
    }
    *exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -2;
    // Trimmed first, because the newline of the last line would otherwise give an empty extra
    // entry.
    return QString::fromUtf8(child.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
}

void TestHubEntry::handOverBetweenProcesses()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Home, settings and data of the second instance point to an empty folder, so that whatever it
    // leaves behind can be looked for there afterwards.
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("TMPDIR"), QDir::tempPath()); // this instance's lock and mailbox
    second.setProcessEnvironment(env);

    RaisedEvents raised(m_app);
    second.start(QStringLiteral(ORV_APP_EXECUTABLE), {QStringLiteral("--url_protocol=") + kLink});
    // Waits for the other process without running this application's event loop. The message stays
    // in the mailbox until the polling check below lets the loop turn.
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);

    // At the next poll (every 500 ms): 103 with the link, then 65 for package
    // "abc". The bound here is generous: a busy machine delays the poll.
    QTRY_VERIFY_WITH_TIMEOUT(raised.count(EVENT_OPEN_STORE_AND_SELECT_ITEM) == 1, 5000);
    // Exactly the two events: the link must not be handled a second time at a later poll.
    QCOMPARE(raised.events.size(), 2);
    QCOMPARE(dataOf(raised, EVENT_RAISE_MAIN_WINDOW), QVariant(kLink));
    QCOMPARE(UrlSchemeCodecUtility::getPackageIdFromUrlSchemeData(
                 dataOf(raised, EVENT_OPEN_STORE_AND_SELECT_ITEM).toString()),
             std::optional<QString>(QStringLiteral("abc")));

    // The second instance made no login item, asked no permission, showed no window.
    QVERIFY(
        !QFile::exists(home.filePath(QStringLiteral("config/autostart/com.orvane.Orvane-Corvalen-Helper.desktop"))));
    // The logs are gathered first and must not be empty, or the missing words below would prove
    // nothing.
    QString log;
    QDirIterator logs(home.path(), {QStringLiteral("*.log")}, QDir::Files, QDirIterator::Subdirectories);
    while (logs.hasNext()) {
        QFile f(logs.next());
        if (f.open(QIODevice::ReadOnly))
            log += QString::fromUtf8(f.readAll());
    }
    QVERIFY(!log.isEmpty());
    QVERIFY(!log.contains(QLatin1String("microphone")));
    QVERIFY(!log.contains(QLatin1String("Html debug option")));

    // A second instance without a link: 103 with 0 only.
    raised.events.clear();
    // The same process object is started again and keeps its environment, so this run also finds
    // the first instance.
    second.start(QStringLiteral(ORV_APP_EXECUTABLE), QStringList());
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(raised.count(EVENT_RAISE_MAIN_WINDOW) == 1, 2000);
    // Leaves the loop running a little longer, so that a store event raised by mistake would be
    // recorded before the count is compared.
    QTest::qWait(100);
    QCOMPARE(raised.events.size(), 1);
    QCOMPARE(dataOf(raised, EVENT_RAISE_MAIN_WINDOW), QVariant(0));
}

void TestHubEntry::fileOpen_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("raised");
    QTest::newRow("install link") << kLink << 1;
    QTest::newRow("other scheme") << "https://example.com/package/install/abc" << 0;
    QTest::newRow("empty") << QString() << 0;
}

void TestHubEntry::fileOpen()
{
    QFETCH(QString, url);
    QFETCH(int, raised);
    RaisedEvents events(m_app);
    // The braces matter: with round ones this would declare a function and not an event.
    QFileOpenEvent open{QUrl(url)};
    // Delivered inside the call, so the result can be compared without waiting.
    QCoreApplication::sendEvent(&m_app, &open);
    QCOMPARE(events.count(EVENT_RAISE_MAIN_WINDOW), raised);
    if (raised)
        QCOMPARE(dataOf(events, EVENT_RAISE_MAIN_WINDOW), QVariant(url));
}

void TestHubEntry::startUp_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("version");
    // The lines the child must print, in order. Rows whose run reaches the loop leave out the exit
    // line, and startUp() then removes it from the output; rows that end earlier state it, because
    // it shows that no window was left.
    QTest::addColumn<QStringList>("expected");
    const QStringList none;
    QTest::newRow("first launch") << "settings" << none << ""
                                  << QStringList{"loop panes=0 dialogs=",
                                                 "autostart=1 version=1.1.2.73 webdebug=0 activity=efffff tipdelay=100",
                                                 "shown=1"};
    QTest::newRow("stored version stays")
        << "settings" << none << "1.0.9.1"
        << QStringList{"loop panes=0 dialogs=", "autostart=1 version=1.0.9.1 webdebug=0 activity=efffff tipdelay=100",
                       "shown=1"};
    // The longer word still counts as a start at login, so the window is shown first and hidden
    // after the scaled delay. With a third argument, in the next row, it has to stay.
    QTest::newRow("launchd with a longer word") << "launchd" << QStringList{"--run-from-launchdX"} << ""
                                                << QStringList{"loop panes=0 dialogs=", "shown=1", "hidden"};
    QTest::newRow("launchd with a third argument") << "launchd" << QStringList{"--run-from-launchd", "x"} << ""
                                                   << QStringList{"loop panes=0 dialogs=", "shown=1", "still shown"};
    const QString micDialog = QStringLiteral("dialog Microphone Access|Microphone Access|Enable Privacy|Not Now");
    QTest::newRow("microphone refused, declined")
        << "micDeclined" << none << "" << QStringList{"exit windows=0 dialogs=1"};
    QTest::newRow("microphone refused, no dialog")
        << "micNoDialog" << none << "" << QStringList{"exit windows=0 dialogs="};
    // One settings page was opened after the dialog's answer, and start-up went on once the
    // permission had changed.
    QTest::newRow("microphone granted while waiting")
        << "micLater" << none << "" << QStringList{"loop panes=1 dialogs=1", "shown=1"};
    QTest::newRow("microphone never granted") << "micNever" << none << "" << QStringList{"exit windows=0 dialogs=1"};
    QTest::newRow("microphone prompt answered")
        << "micPrompt" << none << "" << QStringList{"loop panes=0 dialogs=", "shown=1"};
    // The system's prompt stays open, so after its waiting time the program asks with its own
    // dialog. No maker was replaced in this mode, hence the empty list of dialogs.
    QTest::newRow("microphone prompt never answered")
        << "micPromptUnanswered" << none << "" << QStringList{micDialog, "exit windows=0 dialogs="};
    QTest::newRow("microphone refused, the program's dialog, Not Now")
        << "micRealNotNow" << none << "" << QStringList{micDialog, "exit windows=0 dialogs="};
    QTest::newRow("microphone refused, the program's dialog, turned on")
        << "micRealTurnOn" << none << ""
        << QStringList{micDialog, "loop panes=1 dialogs=",
                       "pages x-apple.systempreferences:com.apple.preference.security?Privacy_Microphone", "shown=1"};
    QTest::newRow("store window") << "store" << none << ""
                                  << QStringList{"loop panes=0 dialogs=", "shown=1",
                                                 "store shown=1 size=880x760 title=Corvalen"};
    QTest::newRow("accessibility refused")
        << "accessibility" << none << "" << QStringList{"loop panes=0 dialogs=0", "shown=1"};
    // A first instance started with a link acts on it as on a handed-over
    // one: the bare link (a desktop entry's "%u") or the launch parameter.
    const QStringList shown{"loop panes=0 dialogs=", "shown=1"};
    QTest::newRow("first instance, a bare link")
        << "link" << QStringList{kLink} << "" << shown + QStringList{"store link " + kLink};
    QTest::newRow("first instance, the launch parameter")
        << "link" << QStringList{"--url_protocol=corvalen://profile/hotkey/install/p-1"} << ""
        << shown + QStringList{"store link corvalen://profile/hotkey/install/p-1"};
    // No link is taken from these arguments, so the run shows its window and ends without a store
    // line. The start itself must not fail because of a bad argument.
    QTest::newRow("first instance, another scheme") << "link" << QStringList{"https://example.com/x"} << "" << shown;
    QTest::newRow("first instance, an unsafe id")
        << "link" << QStringList{"corvalen://package/install/..%2fx"} << "" << shown;
    // A link counts as the first argument only; here "-x" stands in its place.
    QTest::newRow("first instance, a link as the second argument") << "link" << QStringList{"-x", kLink} << "" << shown;
}

void TestHubEntry::startUp()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, arguments);
    QFETCH(QString, version);
    QFETCH(QStringList, expected);
    int exitCode = -1;
    // The version is passed in each mode, but only "settings" reads it.
    QStringList lines = childRun(mode, arguments, &exitCode, {{QStringLiteral("ORV_ENTRY_VERSION"), version}});
    // Also holds for the runs in which the microphone was declined: giving up is a normal end with
    // code 0.
    QCOMPARE(exitCode, 0);
    // The last line is the exit line of every run.
    QVERIFY2(!lines.isEmpty() && lines.last().startsWith(QLatin1String("exit windows=")), qPrintable(lines.join('|')));
    // For "first launch" four lines arrive and the exit line is removed, which leaves the three
    // expected ones. For a declined microphone the exit line is itself expected and stays.
    if (!expected.last().startsWith(QLatin1String("exit")))
        lines.removeLast();
    QCOMPARE(lines, expected);
}

void TestHubEntry::restartStartsTheProgramAgain()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString mark = dir.filePath(QStringLiteral("mark"));
    int exitCode = -1;
    const QStringList lines =
        childRun(QStringLiteral("restart"), {}, &exitCode, {{QStringLiteral("ORV_ENTRY_MARK"), mark}});
    // Belongs to the first run alone. The restarted program is detached, so its own end can only
    // be seen through the mark file.
    QCOMPARE(exitCode, 0);
    QVERIFY2(lines.contains(QStringLiteral("shown=1")), qPrintable(lines.join('|')));
    // The program is started again, detached, after this one has ended.
    auto read = [&mark] {
        // A file that cannot be opened gives an empty text, so the polling below goes on instead
        // of failing.
        QFile file(mark);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    QTRY_VERIFY_WITH_TIMEOUT(read().contains(QLatin1String("restarted")), 20000);
    // Compares the whole file: one line from each run means a single restart, and argc=1 means
    // that the program was started again without arguments.
    QCOMPARE(read(), QStringLiteral("first\nrestarted argc=1\n"));
}

int main(int argc, char** argv)
{
    // Asked before anything else is set up: a child prepares its own home and clock, and must not
    // create this process's application.
    const QByteArray mode = qgetenv("ORV_ENTRY_CHILD");
    if (!mode.isEmpty())
        return runChild(mode, argc, argv);
    useTemporaryHome();
    // Uses the program's real instance key, unlike the other tests here, so that the real program
    // started as a second instance finds this process.
    MainController app(argc, argv, QString::fromLatin1(MainController::kSingleInstanceKey), false);
    TestHubEntry test(app);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hub_entry.moc"
