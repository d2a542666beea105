// The single-instance lock of the running program among other accounts and
// other programs on one machine, driven as a user starts the program.
//
// - What another account leaves where every account meets (its lock file in
//   the shared temporary folder, its program running with it or crashed),
//   a link or another account's file in this user's own folder, a lock file
//   a crashed run of this user's left, and a rollback lock that is not this
//   user's (another account's file, a link): the start runs and shows its
//   first page at once, with no wait for an instance that is not there.
//   So also without a runtime folder of this user's (the variable names
//   another account's, as after su): the lock is then in a folder with the
//   user in its name in the temporary folder.
// - The lock held by a process that is not this program, or no folder of
//   this user's to put it in (another account made the one with this
//   user's name first): the start ends with a failure, on a line that says
//   why, at once (no wait for a quit that nobody makes).
// - The program's working folders ("Orvane Corvalen", the diagnostics
//   folder) with those names made first by another account in the shared
//   temporary folder, closed or open to all: the system information the
//   program collects lands in the user's own folder, and nothing is written
//   into the other account's.

#include "RunningAppHarness.h"
#include "RunningAppFixtures.h"

#include "LockHolder.h"
#include "OtherUser.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using OrvTest::LockHolder;

const QString kLockName = QStringLiteral("com.orvane.CorvalenApp.lock");
const QString kFirstPage = QStringLiteral("MainController::getWidgetById");
// What a start prints while it waits for an instance, or for a rollback.
const QStringList kWaits = {QStringLiteral("this start waits"), QStringLiteral("did not end in"),
                            QStringLiteral("a rollback still holds"), QStringLiteral("pending rollback: TimedOut")};
// The bound a start may not reach: the hand-over's wait for a quitting
// instance (15 s) is what a lock taken for an instance made it wait.
constexpr qint64 kPromptMs = 15000;

// Where the rows put what the start finds.
enum class Place
{
    SharedTemp,   // the temporary folder every account meets in
    UserFolder,   // the program's folder in this user's runtime folder
    RollbackLock, // the rollback lock in this user's data folder
};

// What is put there.
enum class Kind
{
    OtherAccountsFile, // a lock file another account owns
    OtherAccountHolds, // the same, held by a process of that account
    ThisUserHolds,     // a file of this user's, held by a process that is not the program
    Link,              // a link to a file of another account's
    CrashedRun,        // a lock file of this user's naming a process that is gone
};

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// The lines of `text` about the lock and the rollback, for a failure's
// message (the test library cuts long ones).
QString lockLines(const QString& text)
{
    QStringList said;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.contains(QLatin1String("[MainController]")) || line.contains(QLatin1String("rollback")))
            said << line.right(300);
    return said.join(QLatin1Char('\n'));
}

bool chownToOther(const QString& path)
{
    return ::lchown(QFile::encodeName(path).constData(), OrvTest::kOtherUid, OrvTest::kOtherUid) == 0;
}

} // namespace

Q_DECLARE_METATYPE(Place)
Q_DECLARE_METATYPE(Kind)

class TestRunningAppInstanceLock : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void startsDespiteWhatIsNotThisUsersInstance_data();
    void startsDespiteWhatIsNotThisUsersInstance();
    void startEndsOnALockItCannotHave_data();
    void startEndsOnALockItCannotHave();
    void workFoldersAreThisUsersOwn_data();
    void workFoldersAreThisUsersOwn();
    void aQuitSignalWhileTheStartWaitsQuitsIt();

private:
    // The start's runtime folder: the session's, or another account's.
    bool useRuntimeFolder(bool othersOwn);
    QString pathOf(Place place) const;
    // Puts `kind` at `place`; the holder, when the kind has one, into `holder`.
    bool plant(Place place, Kind kind, std::unique_ptr<LockHolder>* holder);
    // Starts the program with its output to the output file: true once it
    // shows its first page; false when it ends first (or never gets there).
    bool startUntilTheFirstPage();
    QString outputFile() const { return m_run.root() + QStringLiteral("/output.txt"); }
    QString output() const;

    RunningAppHarness m_run;
    QProcess m_app;
    QStringList m_planted;
    bool m_othersRuntime = false;
};

void TestRunningAppInstanceLock::initTestCase()
{
    if (!m_run.setUpForTest())
        return;
    // Real time: the program's own waits as on a user's machine.
    m_run.setEnvironment(QStringLiteral("ZDSIM_TIME_SCALE"), QStringLiteral("1"));
}

void TestRunningAppInstanceLock::cleanup()
{
    RunningAppHarness::killIfRunning(m_app);
    for (const QString& path : std::as_const(m_planted))
        if (::unlink(QFile::encodeName(path).constData()) != 0 && errno == EISDIR)
            ::rmdir(QFile::encodeName(path).constData());
    m_planted.clear();
    useRuntimeFolder(false);
    m_run.setEnvironment(QStringLiteral("ZDSIM_TIME_SCALE"), QStringLiteral("1"));
}

bool TestRunningAppInstanceLock::useRuntimeFolder(bool othersOwn)
{
    m_othersRuntime = othersOwn;
    QString runtime = m_run.sessionEnvironment().value(QStringLiteral("XDG_RUNTIME_DIR"));
    if (othersOwn) {
        runtime += QStringLiteral("-others");
        if (!QDir().mkpath(runtime) || !chownToOther(runtime))
            return false;
    }
    m_run.setEnvironment(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    return true;
}

QString TestRunningAppInstanceLock::pathOf(Place place) const
{
    const QProcessEnvironment env = m_run.sessionEnvironment();
    switch (place) {
    case Place::SharedTemp: return env.value(QStringLiteral("TMPDIR")) + QLatin1Char('/') + kLockName;
    case Place::UserFolder:
        if (m_othersRuntime)
            return env.value(QStringLiteral("TMPDIR")) + QStringLiteral("/orvane-%1/").arg(::geteuid()) + kLockName;
        return env.value(QStringLiteral("XDG_RUNTIME_DIR")) + QStringLiteral("/orvane/") + kLockName;
    case Place::RollbackLock: return m_run.home() + QStringLiteral("/.local/share/Orvane Corvalen/rollback.lock");
    }
    return {};
}

bool TestRunningAppInstanceLock::plant(Place place, Kind kind, std::unique_ptr<LockHolder>* holder)
{
    const QString path = pathOf(place);
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    // The user's own folders, as the program makes them.
    if (place == Place::UserFolder)
        QFile::setPermissions(QFileInfo(path).path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_planted << path;
    // Another account's program writes its pid, name and host.
    const QByteArray lines = "4242\nOrvane Corvalen\nhost\n";
    switch (kind) {
    case Kind::OtherAccountsFile:
        return writeFile(path, lines) && chownToOther(path);
    case Kind::OtherAccountHolds:
        if (!writeFile(path, lines) || !chownToOther(path))
            return false;
        *holder = std::make_unique<LockHolder>(path, LockHolder::Who::ChildAs, OrvTest::kOtherUid);
        return (*holder)->held();
    case Kind::ThisUserHolds:
        *holder = std::make_unique<LockHolder>(path, LockHolder::Who::ThisProcess);
        return (*holder)->held();
    case Kind::Link: {
        const QString target = m_run.root() + QStringLiteral("/others-file");
        m_planted << target;
        return writeFile(target, lines) && chownToOther(target)
               && ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0;
    }
    case Kind::CrashedRun: {
        // A process id no process has: past the largest one the system gives.
        QFile max(QStringLiteral("/proc/sys/kernel/pid_max"));
        const qint64 gone = max.open(QIODevice::ReadOnly) ? max.readAll().trimmed().toLongLong() + 1 : 99999999;
        return writeFile(path, QByteArray::number(gone) + "\norvane_corvalen_sim\nhost\n");
    }
    }
    return false;
}

bool TestRunningAppInstanceLock::startUntilTheFirstPage()
{
    QDir(m_run.logFolder()).removeRecursively();
    QFile::remove(outputFile());
    if (!m_run.start(m_app, {}, true, outputFile()) || !m_run.acceptChannel())
        return false;
    return LoadWait::until([&] { return m_run.log().contains(kFirstPage) || m_app.state() == QProcess::NotRunning; },
                           60000)
           && m_app.state() == QProcess::Running;
}

QString TestRunningAppInstanceLock::output() const
{
    QFile file(outputFile());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void TestRunningAppInstanceLock::startsDespiteWhatIsNotThisUsersInstance_data()
{
    QTest::addColumn<bool>("othersRuntime");
    QTest::addColumn<Place>("place");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("said");
    const QString replaced = QStringLiteral("and no lock of this user's: replaced");
    const QString rollbackReplaced = QStringLiteral("and no rollback lock of this user's: replaced");
    QTest::newRow("another account's lock in the shared temporary folder, its program running")
        << false << Place::SharedTemp << Kind::OtherAccountHolds << QString();
    QTest::newRow("another account's lock in the shared temporary folder, its program crashed")
        << false << Place::SharedTemp << Kind::OtherAccountsFile << QString();
    QTest::newRow("the shared temporary folder's name held by a process of this user's")
        << false << Place::SharedTemp << Kind::ThisUserHolds << QString();
    QTest::newRow("another account's file in the user's folder")
        << false << Place::UserFolder << Kind::OtherAccountsFile << replaced;
    QTest::newRow("a link in the user's folder") << false << Place::UserFolder << Kind::Link << replaced;
    QTest::newRow("a crashed run's lock in the user's folder") << false << Place::UserFolder << Kind::CrashedRun << QString();
    QTest::newRow("another account's rollback lock") << false << Place::RollbackLock << Kind::OtherAccountsFile
                                                     << rollbackReplaced;
    QTest::newRow("a rollback lock that is a link") << false << Place::RollbackLock << Kind::Link << rollbackReplaced;
    QTest::newRow("another account's runtime folder, its lock in the shared temporary folder")
        << true << Place::SharedTemp << Kind::OtherAccountHolds << QString();
    QTest::newRow("another account's runtime folder, a link in the user's folder") << true << Place::UserFolder << Kind::Link
                                                                    << replaced;
}

// The start runs at once: nothing it finds is taken for an instance of this
// user's, nor for a rollback of this user's.
void TestRunningAppInstanceLock::startsDespiteWhatIsNotThisUsersInstance()
{
    QFETCH(bool, othersRuntime);
    QFETCH(Place, place);
    QFETCH(Kind, kind);
    QFETCH(QString, said);
    if (kind != Kind::ThisUserHolds && kind != Kind::CrashedRun && !OrvTest::canSwitchUsers())
        QSKIP("another account's file needs root");
    QVERIFY(useRuntimeFolder(othersRuntime));
    std::unique_ptr<LockHolder> holder;
    QVERIFY(plant(place, kind, &holder));

    QElapsedTimer clock;
    clock.start();
    QVERIFY2(startUntilTheFirstPage(),
             qPrintable(QStringLiteral("exit %1\n").arg(m_app.exitCode()) + lockLines(output())));
    const qint64 firstPageMs = clock.elapsed();
    const QString lines = output() + m_run.log();
    for (const QString& wait : kWaits)
        QVERIFY2(!lines.contains(wait), qPrintable(wait + QStringLiteral("\n") + lockLines(lines)));
    if (!said.isEmpty())
        QVERIFY2(lines.contains(said), qPrintable(lockLines(lines)));
    qInfo("the first page %lld ms after the start", firstPageMs);
    QVERIFY2(firstPageMs < kPromptMs, qPrintable(QString::number(firstPageMs)));
    // The program holds its own lock in the user's folder.
    const QFileInfo lock(pathOf(Place::UserFolder));
    QVERIFY(lock.isFile() && !lock.isSymLink());
    QCOMPARE(lock.ownerId(), ::geteuid());
    int exitCode = -1;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
}

void TestRunningAppInstanceLock::startEndsOnALockItCannotHave_data()
{
    QTest::addColumn<bool>("othersRuntime");
    QTest::addColumn<bool>("folderOfOthers");
    // An instance was killed before: its mailbox is left under the name.
    QTest::addColumn<bool>("crashedBefore");
    // The line the start ends on, with "%1" for the lock's path.
    QTest::addColumn<QString>("said");
    const QString notThisProgram =
        QStringLiteral("[MainController] the single-instance lock %1 is held by process %2 (%3), which is not "
                       "this program: this start ends")
            .arg(QStringLiteral("%1"), QString::number(QCoreApplication::applicationPid()),
                 QCoreApplication::applicationFilePath());
    QTest::newRow("held by a process that is not this program") << false << false << false << notThisProgram;
    QTest::newRow("held by a process that is not this program, a killed instance's mailbox left")
        << false << false << true << notThisProgram;
    QTest::newRow("another account's runtime folder, the user's folder made by another account")
        << true << true << false
        << QStringLiteral("[MainController] the single-instance lock cannot be had: the socket folder %1 belongs to "
                          "uid %2, not to this user (uid %3): refused - this start ends")
               .arg(QStringLiteral("%1"), QString::number(OrvTest::kOtherUid), QString::number(::geteuid()));
}

// A process that is not this program holds the lock (no instance is there to
// hand over to, and none will come), or the lock has no folder of this
// user's: the start ends with a failure (not a crash) on a line that says
// why, well before the wait for a quitting instance would have ended.
void TestRunningAppInstanceLock::startEndsOnALockItCannotHave()
{
    QFETCH(bool, othersRuntime);
    QFETCH(bool, folderOfOthers);
    QFETCH(bool, crashedBefore);
    QFETCH(QString, said);
    if (folderOfOthers && !OrvTest::canSwitchUsers())
        QSKIP("another account's folder needs root");
    QVERIFY(useRuntimeFolder(othersRuntime));
    std::unique_ptr<LockHolder> holder;
    const QString folder = QFileInfo(pathOf(Place::UserFolder)).path();
    if (folderOfOthers) {
        QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
        QVERIFY(QDir().mkpath(folder));
        m_planted << folder;
        QVERIFY(chownToOther(folder));
        said = said.arg(folder);
    } else {
        if (crashedBefore) {
            QVERIFY2(startUntilTheFirstPage(), qPrintable(lockLines(output())));
            m_app.kill();
            QVERIFY(m_app.waitForFinished(LoadWait::scaled(10000)));
        }
        QVERIFY(plant(Place::UserFolder, Kind::ThisUserHolds, &holder));
        said = said.arg(pathOf(Place::UserFolder));
    }
    QElapsedTimer clock;
    clock.start();
    QFile::remove(outputFile());
    QVERIFY(m_run.start(m_app, {}, false, outputFile()));
    QVERIFY2(LoadWait::until([&] { return m_app.state() == QProcess::NotRunning || m_app.waitForFinished(20); },
                             30000),
             qPrintable(lockLines(output())));
    const qint64 endedMs = clock.elapsed();
    const QString lines = output();
    QCOMPARE(m_app.exitStatus(), QProcess::NormalExit);
    QVERIFY2(m_app.exitCode() == 1, qPrintable(QStringLiteral("exit %1\n").arg(m_app.exitCode()) + lockLines(lines)));
    QVERIFY2(lines.contains(said), qPrintable(said + QStringLiteral("\n") + lockLines(lines)));
    QVERIFY2(!lines.contains(QStringLiteral("did not end in")), qPrintable(lockLines(lines)));
    QVERIFY2(!lines.contains(kFirstPage), qPrintable(lockLines(lines)));
    qInfo("the start ended %lld ms after it began", endedMs);
    QVERIFY2(endedMs < kPromptMs, qPrintable(QString::number(endedMs)));
    if (crashedBefore) {
        // Once the other program lets go, a start runs (and takes the
        // killed instance's mailbox over).
        holder.reset();
        QVERIFY2(startUntilTheFirstPage(), qPrintable(lockLines(output())));
        int exitCode = -1;
        QVERIFY(m_run.stop(m_app, &exitCode));
        QCOMPARE(exitCode, 0);
    }
}

void TestRunningAppInstanceLock::workFoldersAreThisUsersOwn_data()
{
    QTest::addColumn<bool>("othersRuntime");
    QTest::addColumn<int>("mode"); // of the other account's folders
    QTest::newRow("another account's folders closed to others") << false << 0700;
    QTest::newRow("another account's folders open to all") << false << 0777;
    QTest::newRow("another account's runtime folder, its folders open to all") << true << 0777;
}

// The program collects the system information (a connection starts it) into
// its diagnostics folder: the user's own, whatever another account made
// under the working folders' names in the shared temporary folder.
void TestRunningAppInstanceLock::workFoldersAreThisUsersOwn()
{
    QFETCH(bool, othersRuntime);
    QFETCH(int, mode);
    if (!OrvTest::canSwitchUsers())
        QSKIP("another account's folder needs root");
    QVERIFY(useRuntimeFolder(othersRuntime));
    // The collection's wait after the connection, shortened.
    m_run.setEnvironment(QStringLiteral("ZDSIM_TIME_SCALE"), QStringLiteral("0.02"));
    const QProcessEnvironment env = m_run.sessionEnvironment();
    const QString shared = env.value(QStringLiteral("TMPDIR"));
    QStringList others;
    const auto removing = qScopeGuard([&others] {
        for (const QString& folder : std::as_const(others))
            QDir(folder).removeRecursively();
    });
    for (const QString& name : {QStringLiteral("Orvane Corvalen"), QStringLiteral("CorvalenAppSystemAndLog")}) {
        const QString folder = shared + QLatin1Char('/') + name;
        QVERIFY(QDir().mkpath(folder));
        others << folder;
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), mode_t(mode)) == 0);
        QVERIFY(chownToOther(folder));
    }
    const QString own = QFileInfo(pathOf(Place::UserFolder)).path() + QStringLiteral("/CorvalenAppSystemAndLog");

    QVERIFY2(startUntilTheFirstPage(), qPrintable(lockLines(output())));
    QCOMPARE(m_run.command(QStringLiteral("plug zd77 SIMLOCK0000001 main=24.1.11.13 mcu=24.3.8.10 xmos=22.5.12.16 "
                                          "project=1.5.10.54 touch=165 vendor=0x57")),
             QStringList{QStringLiteral("ok")});
    const QString saved = QStringLiteral("[SoftwareScannerThread][Save softwares_version.txt]");
    const QString notSaved = QStringLiteral("[SoftwareScannerThread][Could not open softwares_version.txt]");
    LoadWait::until(
        [&] {
            const QString log = m_run.log();
            return log.contains(saved) || log.contains(notSaved) || m_app.state() == QProcess::NotRunning;
        },
        60000);
    const QString log = m_run.log();
    QStringList said;
    for (const QString& line : log.split(QLatin1Char('\n')))
        if (line.contains(QLatin1String("softwares_version")) || line.contains(QLatin1String("not our folder"))
            || line.contains(QLatin1String("[OrvPaths]")))
            said << line.right(300);
    for (const QString& folder : std::as_const(others))
        QVERIFY2(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty(),
                 qPrintable(folder + QStringLiteral("\n") + said.join(QLatin1Char('\n'))));
    QVERIFY2(log.contains(saved), qPrintable(said.join(QLatin1Char('\n'))));
    const QFileInfo list(own + QStringLiteral("/softwares_version.txt"));
    QVERIFY2(list.isFile(), qPrintable(list.filePath() + QStringLiteral("\n") + said.join(QLatin1Char('\n'))));
    QCOMPARE(list.ownerId(), ::geteuid());
    struct stat st{};
    QVERIFY(::lstat(QFile::encodeName(own).constData(), &st) == 0);
    QVERIFY(S_ISDIR(st.st_mode));
    QCOMPARE(st.st_uid, ::geteuid());
    QCOMPARE(int(st.st_mode & 07777), 0700);
    int exitCode = -1;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
}

// Whether process `pid` has a handler of its own for `signal` (the kernel's
// record of the signals it catches).
bool catches(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1U;
    return false;
}

// A quit signal that comes while the start still waits for this user's
// rollback, long before the program is up: it is not the end of a crash (the
// default action) but a quit, taken up once the program is: the start goes
// on when the rollback lets go and the program quits as on any quit signal,
// with status 0.
void TestRunningAppInstanceLock::aQuitSignalWhileTheStartWaitsQuitsIt()
{
    std::unique_ptr<LockHolder> holder;
    QVERIFY(plant(Place::RollbackLock, Kind::ThisUserHolds, &holder));
    QFile::remove(outputFile());
    QVERIFY(m_run.start(m_app, {}, false, outputFile()));
    const qint64 pid = m_app.processId();
    // The handler is in place; the start still waits (the wait is 30 s and
    // says how it ended when it ends).
    QVERIFY2(LoadWait::until([&] { return catches(pid, SIGTERM) || m_app.state() == QProcess::NotRunning; }, 30000),
             qPrintable(lockLines(output())));
    QCOMPARE(m_app.state(), QProcess::Running);
    QVERIFY2(!output().contains(QStringLiteral("pending rollback")), qPrintable(lockLines(output())));
    ::kill(pid_t(pid), SIGTERM);
    holder.reset();
    QVERIFY2(LoadWait::until([&] { return m_app.state() == QProcess::NotRunning || m_app.waitForFinished(20); }, 60000),
             qPrintable(lockLines(output())));
    const QString lines = output();
    QCOMPARE(m_app.exitStatus(), QProcess::NormalExit);
    QVERIFY2(m_app.exitCode() == 0, qPrintable(QStringLiteral("exit %1\n").arg(m_app.exitCode()) + lockLines(lines)));
    QVERIFY2(lines.contains(QStringLiteral("pending rollback: \"Released\"")), qPrintable(lockLines(lines)));
    QVERIFY2(lines.contains(QStringLiteral("[QuitSignals] quit requested by signal")), qPrintable(lines.right(3000)));
    QVERIFY2(lines.contains(QStringLiteral("Corvalen int main() last line")), qPrintable(lines.right(3000)));
}

QTEST_GUILESS_MAIN(TestRunningAppInstanceLock)

#include "tst_running_app_instance_lock.moc"
