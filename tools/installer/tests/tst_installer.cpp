// The driver installer: ExtensionManager's command word, lines and exit
// statuses over a scripted request service; and the program ZD77Installer
// with the systemd service over the build's real payload, run as a user runs
// it under a prefix of the test's own (and a home outside it that must stay
// untouched), with recording systemctl, udevadm and pkexec programs first on
// PATH. Every file, mode and link of the prefix is hashed before and after.

#include "ByteEnvironment.h"
#include "ChildSanitizer.h"
#include "ExtensionManager.h"
#include "SystemdDriverService.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDirIterator>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The system's side, scripted by the test: it records the submissions and
// the test answers for the system through the delegate.
class ScriptedService : public ExtensionRequestService
{
public:
    // Each entry is the verb, a space and the identifier, such as "deactivate
    // com.orvane.ZD77Driver", so comparing the whole list checks what was asked, for which driver,
    // how often and in which order.
    QStringList submissions;
    // Not owned, and null until a dispatch has submitted something. A test therefore has to
    // dispatch a valid word before it answers through this pointer.
    ExtensionRequestDelegate* delegate = nullptr;
    void submitActivation(const QString& id, ExtensionRequestDelegate* d) override
    {
        // The request is only noted, never answered from here. It stays pending after dispatch
        // returns, which lets a test look at the lines and the login item as they stand before the
        // system says anything.
        submissions << QStringLiteral("activate ") + id;
        delegate = d;
    }
    void submitDeactivation(const QString& id, ExtensionRequestDelegate* d) override
    {
        submissions << QStringLiteral("deactivate ") + id;
        delegate = d;
    }
};

// Puts an ExtensionManager over a Scriptedservice and turns its three hooks into lists, so a test
// needs no process and no event loop. The exit hook only records the status, so code after an exit
// request goes on running in the test. The hooks hold `this`, so a Harness must stay where it was
// built and must not be moved.
struct Harness
{
    // Owned by `manager` once the constructor is through, so it is valid only as long as that
    // manager lives.
    ScriptedService* service = nullptr;
    std::unique_ptr<ExtensionManager> manager;
    QStringList lines;
    // Every status asked for, in order. A comparison with a list of one entry also shows that the
    // manager asked to exit exactly once, and an empty list that the request is still open.
    QList<int> exits;
    QList<bool> loginItem;

    explicit Harness(bool replaceSupported = true)
    {
        auto s = std::make_unique<ScriptedService>();
        // Taken before the std::move below hands the service to the manager. After that move `s`
        // is null and could no longer give the address.
        service = s.get();
        ExtensionManager::Hooks hooks;
        hooks.print = [this](const QString& l) { lines << l; };
        hooks.exit = [this](int status) { exits << status; };
        hooks.setLoginItem = [this](bool on) {
            loginItem << on;
            // Tells the manager that the switch worked, which is the case the expected lines
            // "login item of ... is enabled" and "... is disabled" belong to.
            return true;
        };
        manager = std::make_unique<ExtensionManager>(std::move(s), replaceSupported, std::move(hooks));
    }
};

// The identifier the manager is expected to submit. Tests hand the same one back in each answer,
// since the printed lines are built around it.
const QString kId = QStringLiteral("com.orvane.ZD77Driver");

// A file or folder that refuses writes for the length of one test row. Modes
// do not stop root, so as root a folder is filled by a small tmpfs mounted on
// it or made read-only by a read-only bind mount of itself; otherwise the
// mode loses its write permission (a full folder is then one that cannot be
// written at all).
class Blocker
{
public:
    // Undoes the blocks when the object goes out of scope, also when a failed check or a skip
    // returns early from the test. A mount left behind would keep the temporary folder from being
    // removed and would outlive the test program.
    ~Blocker()
    {
        // Newest first: a mount that lies on or below an earlier one has to go before it, or the
        // earlier one is still busy.
        for (auto it = m_mounts.crbegin(); it != m_mounts.crend(); ++it)
            run(QStringLiteral("umount"), {*it});
        // Gives back exactly the permissions found, not a fixed mode, so that a snapshot taken
        // before the block matches one taken after it is lifted.
        for (auto it = m_modes.cbegin(); it != m_modes.cend(); ++it)
            QFile::setPermissions(it.key(), it.value());
    }
    // `room`: the bytes a full folder has; 0 makes `path` read-only. Empty
    // when done, else why it cannot be done here.
    QString block(const QString& path, qint64 room)
    {
        if (::geteuid() != 0) {
            // The old mode is saved before it is changed. Blocking the same path twice with one
            // Blocker would save the already reduced mode over the real one, so a path should be
            // given only once.
            m_modes.insert(path, QFile::permissions(path));
            const bool folder = QFileInfo(path).isDir();
            // A folder keeps its execute bits because without them nothing below it could even be
            // looked up. The installer would then fail on finding its files instead of on writing
            // them. A plain file gets read permission alone.
            QFile::setPermissions(path,
                                  QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther
                                      | (folder ? QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther
                                                : QFileDevice::Permissions()));
            return QString();
        }
        if (room > 0) {
            // The new tmpfs hides whatever the folder held until it is unmounted, and its own mode
            // replaces the folder's. A snapshot meant for comparison must therefore be taken after
            // the block, not before.
            if (!run(QStringLiteral("mount"),
                     {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                      QStringLiteral("size=%1,mode=0755").arg(room), QStringLiteral("tmpfs"), path}))
                return QStringLiteral("a tmpfs cannot be mounted here");
            m_mounts << path;
            return QString();
        }
        // Binding the path onto itself makes it a mount of its own, so the read-only flag set next
        // applies to this path alone and not to the whole file system that holds the temporary
        // folder.
        if (!run(QStringLiteral("mount"), {QStringLiteral("--bind"), path, path}))
            return QStringLiteral("a bind mount cannot be made here");
        // Noted before the second mount call, so the destructor also removes the bind mount when
        // making it read-only is refused.
        m_mounts << path;
        // A second step is needed because the kernel does not take the read-only flag in the call
        // that creates a bind mount; it takes it when that mount is remounted.
        if (!run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), path}))
            return QStringLiteral("a bind mount cannot be made read-only here");
        return QString();
    }

private:
    // True only for a program that started, ended by itself within 30 seconds and returned 0. A
    // missing mount program or a missing privilege gives false as well, which `block` turns into a
    // reason for skipping the row.
    static bool run(const QString& program, const QStringList& arguments)
    {
        QProcess p;
        p.start(program, arguments);
        return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    // The mount points in the order they were made; the destructor walks the list from its end.
    QStringList m_mounts;
    // Each path whose mode was reduced, with the permissions it had before.
    QMap<QString, QFileDevice::Permissions> m_modes;
};

// Replaces the whole content and makes missing folders above the file, so a test can name a file
// in a folder that does not exist yet. An existing file keeps its mode, and a path that is a link
// is written through to its target.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    // The result is not looked at: without the folder the open below fails, and the caller gets
    // false from there.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A file that is missing or cannot be read gives the same empty result as an empty file. Callers
// that must tell these apart ask QFileInfo::exists first, as the checks of the system's rules
// folder do; `commands` relies on a missing log being empty.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The record of an install with one field set anew.
bool editRecord(const QString& prefix, const QString& key, const QJsonValue& value)
{
    // An install must already be there. With no record the object read is empty, and the file
    // written would hold nothing but the one field.
    const QString path = prefix + QStringLiteral("/home/.local/lib/orvane-corvalen/install-record.json");
    QJsonObject o = QJsonDocument::fromJson(readFile(path)).object();
    // Replaces the value of a key that is present and leaves the other fields as the installer
    // wrote them, so a refusal can be put down to this one change.
    o.insert(key, value);
    return writeFile(path, QJsonDocument(o).toJson());
}

// Ends with a space, so an ending such as "is completed" is appended directly to form a full
// output line.
const QString kRequest = QStringLiteral("request of com.orvane.ZD77Driver ");

using OrvTest::rawSnapshot;

} // namespace

class TestInstaller : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void usage_data();
    void usage();
    void firstWordWins();
    void replacement_data();
    void replacement();
    void results_data();
    void results();
    void versionCompare_data();
    void versionCompare();
    void systemdQuoting();

    void systemdActivateAndDeactivate();
    void ordinaryHomes_data();
    void ordinaryHomes();
    void activationTakenBack_data();
    void activationTakenBack();
    void failedDeactivationKeepsAll_data();
    void failedDeactivationKeepsAll();
    void refusedRecordIsKept_data();
    void refusedRecordIsKept();
    void linkOnTheWay_data();
    void linkOnTheWay();
    void linkSwappedBeforeTakeBack_data();
    void linkSwappedBeforeTakeBack();
    void loginEntryALink_data();
    void loginEntryALink();
    void outsideTextStaysInItsLine_data();
    void outsideTextStaysInItsLine();
    void folderNameNotUtf8_data();
    void folderNameNotUtf8();
    void programFolderNotUtf8();

private:
    struct Run
    {
        // Stays -1 when the run timed out or crashed, so a test that expects status 1 cannot take
        // a crash for a refusal.
        int exitCode = -1;
        QByteArray output; // standard output as it came
        // Without empty lines. Tests compare its size with the number of line feeds in `output`,
        // and the two agree only when no line was empty.
        QStringList lines;
        // Gives an empty text for a run that printed nothing, because QStringList::last must not
        // be called on an empty list. The comparison then fails in the normal way.
        QString last() const { return lines.isEmpty() ? QString() : lines.last(); }
    };
    // `environment`: NAME=value pairs for the stand-ins; `bytes`: variables
    // set to bytes that need not be UTF-8 (OrvTest::withByteVariables).
    // `program`: the installer run from there (a path of any bytes).
    Run runInstaller(const QString& prefix, const QStringList& args, const QStringList& environment = {},
                     const QList<QPair<QByteArray, QByteArray>>& bytes = {}, const QByteArray& program = {});
    // A prefix of the test's own with a user's ~/.asoundrc in its home.
    QString makePrefix(const QString& name);
    // Every entry below `root`: its mode and the hash of a file, the target of a link.
    static QMap<QString, QByteArray> snapshot(const QString& root);
    QStringList commands();

    QTemporaryDir m_dir;
    QString m_bin;
    QString m_log;
    QString m_outside; // HOME and XDG_CONFIG_HOME of every run: never written under a prefix
    // Taken once, at the end of initTestCase, and compared after every single row. Nothing may
    // write to `m_outside` on purpose after that.
    QMap<QString, QByteArray> m_outsideBefore;
    // Gets the error output of each finished run and keeps what it finds there until cleanup asks
    // for it.
    OrvTest::ChildSanitizer m_children;
};

void TestInstaller::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_bin = m_dir.filePath(QStringLiteral("bin"));
    m_log = m_dir.filePath(QStringLiteral("commands.log"));
    QVERIFY(QDir().mkpath(m_bin));
    // Recording stand-ins of systemctl, udevadm and pkexec: one line per
    // call; status 1 when an argument is the word ORV_TEST_<NAME>_FAILS
    // names, else ORV_TEST_<NAME>_STATUS (0 by default). Before failing, the
    // folder ORV_TEST_<NAME>_SWAP names (when set) is swapped for a link to
    // a copy of it, "<folder>.copy", with another copy beside as it was.
    for (const QString& name : {QStringLiteral("systemctl"), QStringLiteral("udevadm"), QStringLiteral("pkexec")}) {
        // The name goes into the logged line and the upper-case form into the variable names:
        // systemctl is steered by ORV_TEST_SYSTEMCTL_FAILS, _STATUS and _SWAP.
        const QString upper = name.toUpper();
        // The call is logged before anything can fail, so failed calls show in `commands` too.
        // With ORV_TEST_SYSTEMCTL_FAILS=enable, the call "--user enable --now X" passes over
        // "--user", meets "enable" and exits 1, while "--user daemon-reload" matches nothing and
        // ends with status 0. Status 3 marks a swap that itself went wrong, so it cannot pass for
        // the planned failure.
        QVERIFY(writeFile(m_bin + QLatin1Char('/') + name,
                          QStringLiteral("#!/bin/sh\necho \"%1 $*\" >> \"$ORV_TEST_COMMAND_LOG\"\n"
                                         "swap=\"${ORV_TEST_%2_SWAP:-}\"\n"
                                         "for a in \"$@\"; do [ \"$a\" = \"$ORV_TEST_%2_FAILS\" ] || continue\n"
                                         "  if [ -n \"$swap\" ]; then cp -a \"$swap\" \"$swap.copy\" && "
                                         "cp -a \"$swap\" \"$swap.as it was\" && rm -rf \"$swap\" && "
                                         "ln -s \"$swap.copy\" \"$swap\" || exit 3; fi\n"
                                         "  exit 1\ndone\n"
                                         "exit ${ORV_TEST_%2_STATUS:-0}\n")
                              .arg(name, upper)
                              .toUtf8()));
        QVERIFY(QFile::setPermissions(m_bin + QLatin1Char('/') + name,
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }
    m_outside = m_dir.filePath(QStringLiteral("outside home"));
    // A file and a folder that the installer would also use in a real home, so a run that took
    // HOME instead of its prefix would have something here to change.
    QVERIFY(writeFile(m_outside + QStringLiteral("/.asoundrc"), "pcm.outside { type null }\n"));
    QVERIFY(QDir().mkpath(m_outside + QStringLiteral("/.local")));
    m_outsideBefore = snapshot(m_outside);
}

// Called after every data row, whether it passed, failed or was skipped, so a stray write or a
// report from a child process is pinned on the row that caused it.
void TestInstaller::cleanup()
{
    // A report of the installer fails the case, also one that expects it to fail.
    ORV_VERIFY_NO_CHILD_REPORT(m_children);
    // Under a prefix nothing reaches the home outside it.
    QCOMPARE(snapshot(m_outside), m_outsideBefore);
}

void TestInstaller::usage_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The first entry stands for the program's own path, which is no command word.
    QTest::newRow("no argument") << QStringList{QStringLiteral("/x/ZD77Installer")};
    // Words are matched exactly, so a capital letter makes an unknown word and ends in the usage
    // text like any other.
    QTest::newRow("capital A") << QStringList{QStringLiteral("/x/ZD77Installer"), QStringLiteral("Activate")};
    QTest::newRow("other words") << QStringList{QStringLiteral("/x/ZD77Installer"), QStringLiteral("foo")};
}

void TestInstaller::usage()
{
    QFETCH(QStringList, arguments);
    Harness h;
    h.manager->dispatch(arguments);
    QCOMPARE(h.lines, QStringList({QStringLiteral("Usage:"),
                                   QStringLiteral("    ZD77Installer activate|forceActivate|deactivate")}));
    // The usage text counts as success, and nothing reaches the service, so a wrong word cannot
    // start half a request.
    QCOMPARE(h.exits, QList<int>{0});
    QVERIFY(h.service->submissions.isEmpty());
}

// Unknown words are passed over until a known one is found, and the words after that one are
// ignored: "foo" is skipped, "deactivate" is taken, "activate" has no effect.
void TestInstaller::firstWordWins()
{
    Harness h;
    h.manager->dispatch({QStringLiteral("/x/ZD77Installer"), QStringLiteral("foo"), QStringLiteral("deactivate"),
                         QStringLiteral("activate")});
    QCOMPARE(h.service->submissions, QStringList{QStringLiteral("deactivate ") + kId});
    QCOMPARE(h.manager->mode(), ExtensionManager::Mode::Deactivation);
    // The login item goes off in the same call, before any answer.
    QCOMPARE(h.loginItem, QList<bool>{false});
    // The login item is reported before the request itself, so the order of the two lines follows
    // the order of the two steps.
    QCOMPARE(h.lines, QStringList({QStringLiteral("login item of com.orvane.ZD77Helper is disabled"),
                                   QStringLiteral("deactivation of com.orvane.ZD77Driver is requested")}));
    // Submitting is not an end: the exit status is set only when the delegate hears how the
    // request went.
    QVERIFY(h.exits.isEmpty());
}

void TestInstaller::replacement_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("replaceSupported");
    // `installed` and `offered` are passed to the manager in this order, the version in place
    // first and the new one second.
    QTest::addColumn<QString>("installed");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QString>("line");
    // The status after a cancelled replacement. It is -1 in the rows that replace, where it is not
    // read.
    QTest::addColumn<int>("exitOnCancel");
    // The parts are compared as numbers: 10 is greater than 9, although as plain text "1.10" sorts
    // before "1.9".
    QTest::newRow("newer 1.10 over 1.9") << "activate" << true << "1.9"
                                         << "1.10" << true << "com.orvane.ZD77Driver will be replaced to 1.10 from 1.9"
                                         << -1;
    // An equal version is not put down again. It gives the same line and the same status 2 as an
    // older offer, so a caller can tell "already up to date" from a failure, which is status 1.
    QTest::newRow("same version") << "activate" << true << "2.0.1"
                                  << "2.0.1" << false
                                  << "request of com.orvane.ZD77Driver is canceled because newer version (2.0.1) is "
                                     "already installed"
                                  << 2;
    QTest::newRow("older offered") << "activate" << true << "1.10"
                                   << "1.9" << false
                                   << "request of com.orvane.ZD77Driver is canceled because newer version (1.10) is "
                                      "already installed"
                                   << 2;
    // The offer is newer here, so the version is no reason to cancel. The manager refuses because
    // it was built without support for replacing, and that gives status 1, not 2.
    QTest::newRow("replacing not supported") << "activate" << false << "1.0"
                                             << "1.1" << false
                                             << "request of com.orvane.ZD77Driver is canceled because replacing is "
                                                "not support"
                                             << 1;
    // The forced word replaces without regard to the versions, here 3.0 by 1.0, and says so with a
    // line that leaves out the installed version.
    QTest::newRow("forced over newer") << "forceActivate" << true << "3.0"
                                       << "1.0" << true << "com.orvane.ZD77Driver will be force replaced to 1.0 forcely"
                                       << -1;
}

// Plays the system's part in an activation that finds a driver in place: it asks the manager what
// to do, and when the answer is to cancel, reports the request as failed, as the real service
// does.
void TestInstaller::replacement()
{
    QFETCH(QString, word);
    QFETCH(bool, replaceSupported);
    QFETCH(QString, installed);
    QFETCH(QString, offered);
    QFETCH(bool, replace);
    QFETCH(QString, line);
    QFETCH(int, exitOnCancel);
    Harness h(replaceSupported);
    h.manager->dispatch({QStringLiteral("ZD77Installer"), word});
    QCOMPARE(h.loginItem, QList<bool>{true});
    QCOMPARE(h.lines, QStringList({QStringLiteral("login item of com.orvane.ZD77Helper is enabled"),
                                   QStringLiteral("activation of com.orvane.ZD77Driver is requested")}));
    QCOMPARE(h.manager->forceReplace(), word == QLatin1String("forceActivate"));
    // Drops the lines already checked, so the next comparison sees only what the replacement
    // question prints.
    h.lines.clear();
    // The answer is the return value of the call, so the decision is known at once and no event
    // loop has to run.
    const auto action = h.service->delegate->actionForReplacing(kId, installed, offered);
    QCOMPARE(action == ExtensionRequestDelegate::ReplacementAction::Replace, replace);
    QCOMPARE(h.lines, QStringList{line});
    if (!replace) {
        // The system reports a cancelled replacement as a failed request.
        h.service->delegate->didFailWithError(kId, ExtensionRequestDelegate::kErrorRequestCanceled,
                                              QStringLiteral("canceled"));
        // Only the last line is compared, since the line with the reason for cancelling is still
        // in the list before it.
        QCOMPARE(h.lines.last(), QStringLiteral("request of com.orvane.ZD77Driver is failed with error: canceled"));
        // The error code is the same in all cancelled rows, so the difference between 2 and 1
        // comes from the reason the manager gave earlier. It has to remember that reason until the
        // failure is reported.
        QCOMPARE(h.exits, QList<int>{exitOnCancel});
    }
}

void TestInstaller::results_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("result"); // -1: failure with error `code`
    // Passed to didFailWithError and read only when `result` is -1; the rows that succeed carry 0
    // there.
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("exitStatus");
    const QString f = QStringLiteral("request of com.orvane.ZD77Driver is finished");
    QTest::newRow("completed") << "activate" << 0 << 0
                               << QStringList{f, QStringLiteral("request of com.orvane.ZD77Driver is completed")} << 0;
    QTest::newRow("reboot") << "activate" << 1 << 0
                            << QStringList{f, QStringLiteral("request of com.orvane.ZD77Driver requires reboot")} << 0;
    // A result the manager has no line for still counts as finished: only the first line is
    // printed, and the status stays 0.
    QTest::newRow("other result") << "activate" << 7 << 0 << QStringList{f} << 0;
    QTest::newRow("activation failed") << "activate" << -1 << 3
                                       << QStringList{QStringLiteral(
                                              "request of com.orvane.ZD77Driver is failed with error: boom")}
                                       << 1;
    // Code 4 on a deactivation gives status 0, while the row below with code 1 gives 1. The
    // printed line is the same in both, so a caller has to look at the status and not at the text.
    QTest::newRow("deactivation not found")
        << "deactivate" << -1 << 4
        << QStringList{QStringLiteral("request of com.orvane.ZD77Driver is failed with error: boom")} << 0;
    QTest::newRow("deactivation failed") << "deactivate" << -1 << 1
                                         << QStringList{QStringLiteral(
                                                "request of com.orvane.ZD77Driver is failed with error: boom")}
                                         << 1;
}

void TestInstaller::results()
{
    QFETCH(QString, word);
    QFETCH(int, result);
    QFETCH(int, code);
    QFETCH(QStringList, lines);
    QFETCH(int, exitStatus);
    Harness h;
    // The word stands alone, in the place where the program's path would be. The request is still
    // made, so dispatch looks at the first entry as well.
    h.manager->dispatch({word});
    h.lines.clear();
    h.service->delegate->needsUserApproval(kId);
    QCOMPARE(h.lines, QStringList{QStringLiteral("request of com.orvane.ZD77Driver requires user approval")});
    // A request for approval is a message in between. The manager must go on waiting, because the
    // final answer comes through the same delegate later.
    QVERIFY(h.exits.isEmpty());
    h.lines.clear();
    if (result >= 0)
        h.service->delegate->didFinishWithResult(kId, result);
    else
        h.service->delegate->didFailWithError(kId, code, QStringLiteral("boom"));
    QCOMPARE(h.lines, lines);
    // Exactly one status, asked for by the final answer and not by the approval message before it.
    QCOMPARE(h.exits, QList<int>{exitStatus});
}

void TestInstaller::versionCompare_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");
    QTest::newRow("1.10 > 1.9") << "1.10"
                                << "1.9" << 1;
    QTest::newRow("equal") << "1.2.3"
                           << "1.2.3" << 0;
    // When all common parts are equal, the version with more parts is the greater one.
    QTest::newRow("longer") << "1.2.1"
                            << "1.2" << 1;
    // Shows the comparison by value: "02" and "2" are the same part, so the two versions are equal
    // and would not be replaced by one another.
    QTest::newRow("leading zero") << "1.02"
                                  << "1.2" << 0;
    // Parts that are not plain numbers still have an order, here a before b.
    QTest::newRow("letters") << "1.2a"
                             << "1.2b" << -1;
}

void TestInstaller::versionCompare()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    QCOMPARE(ExtensionManager::compareVersions(a, b), order);
    // Swapping the two versions must turn the sign and leave 0 as it is. Otherwise an upgrade and
    // a downgrade could both look like an upgrade.
    QCOMPARE(ExtensionManager::compareVersions(b, a), -order);
}

void TestInstaller::systemdQuoting()
{
    // The leading colon switches variable substitution off, so $HOME stays as written. The percent
    // sign becomes two, each quote and each backslash gets a backslash before it, and the space
    // and the é pass unchanged inside the quotes.
    QCOMPARE(SystemdDriverService::quoteForSystemd(QStringLiteral("/a b/100% \"x\\y\" $HOME é")),
             QStringLiteral(":\"/a b/100%% \\\"x\\\\y\\\" $HOME é\""));
}

TestInstaller::Run TestInstaller::runInstaller(const QString& prefix, const QStringList& args,
                                               const QStringList& environment,
                                               const QList<QPair<QByteArray, QByteArray>>& bytes,
                                               const QByteArray& program)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORV_INSTALL_PREFIX"), prefix);
    // HOME and XDG_CONFIG_HOME point away from the prefix on purpose: an installer that read them
    // although a prefix is given would write there, and cleanup would see it.
    env.insert(QStringLiteral("HOME"), m_outside);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_outside + QStringLiteral("/.config"));
    env.insert(QStringLiteral("PATH"), m_bin + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    env.insert(QStringLiteral("ORV_TEST_COMMAND_LOG"), m_log);
    // Splits at the first equals sign only, so a value may hold more of them. A pair such as
    // "ORV_INSTALL_PREFIX=" sets an empty value and so takes back the prefix set above.
    for (const QString& pair : environment)
        env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    p.setProcessEnvironment(env);
    // The folder must exist before the run. It also gives a relative path a meaning: the record
    // entry "keep" would name the user's file in this home if the installer accepted it.
    p.setWorkingDirectory(prefix + QStringLiteral("/home"));
    // QProcess takes its program as a QString, which cannot carry bytes that are not UTF-8. The
    // shell gets the path in the arguments that OrvTest::withByteProgram builds.
    if (!program.isEmpty())
        p.start(QStringLiteral("/bin/sh"), OrvTest::withByteProgram(program, args, bytes));
    else if (bytes.isEmpty())
        p.start(QStringLiteral(ZD77_INSTALLER), args);
    else
        p.start(QStringLiteral("/bin/sh"), OrvTest::withByteVariables(bytes, QStringLiteral(ZD77_INSTALLER), args));
    Run r;
    if (!p.waitForFinished(60000)) {
        // After a minute the run is given up. The second wait lets the killed process be
        // collected, and the untouched Run with status -1 and no lines is returned.
        p.kill();
        p.waitForFinished(5000);
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // The raw bytes are kept beside the decoded lines, since a stray control byte or an empty line
    // can be seen only in them.
    r.output = p.readAllStandardOutput();
    r.lines = QString::fromUtf8(r.output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The words of the call serve as the label in a report, so a finding can be traced to
    // "activate" or "deactivate".
    m_children.check(args.join(QLatin1Char(' ')), p, p.readAllStandardError());
    return r;
}

// Starts each test from the same state: nothing but a home with one ~/.asoundrc of two lines. Its
// name must differ from row to row, because a folder of that name left by an earlier row is
// deleted first.
QString TestInstaller::makePrefix(const QString& name)
{
    const QString prefix = m_dir.filePath(name);
    QDir(prefix).removeRecursively();
    writeFile(prefix + QStringLiteral("/home/.asoundrc"), "# the user's own\npcm.mine { type null }\n");
    // Called only to empty the log, so the first `commands` of a test does not return the calls of
    // the one before.
    commands();
    return prefix;
}

// The keys are relative to `root`, so two separate trees can be compared with each other. A file's
// value is its type and mode in octal and its SHA-256, such as "100644 " and the hash; a folder
// has its mode alone. Times are not part of it, and links are listed but not entered. A root that
// does not exist gives an empty map, just like an empty folder.
QMap<QString, QByteArray> TestInstaller::snapshot(const QString& root)
{
    QMap<QString, QByteArray> out;
    // Hidden brings in names with a leading dot, such as .asoundrc and .config, and System brings
    // in links whose target is missing. Without these flags such leftovers would go unnoticed.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st;
        QByteArray value = "gone";
        // lstat describes the link itself. With stat, a link and the file it points to would look
        // the same, and a folder swapped for a link would not show.
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0) {
            value = QByteArray::number(st.st_mode, 8) + ' ';
            if (S_ISLNK(st.st_mode))
                value += QFile::encodeName(it.fileInfo().symLinkTarget());
            else if (S_ISREG(st.st_mode))
                value += QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256).toHex();
        }
        out.insert(QDir(root).relativeFilePath(path), value);
    }
    return out;
}

// Reading also deletes the log, so each call returns only what ran since the previous one. A test
// must call it once per step and keep the result if it needs it twice. Without any call there is
// no log, and the list is empty.
QStringList TestInstaller::commands()
{
    const QStringList lines = QString::fromUtf8(readFile(m_log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QFile::remove(m_log);
    return lines;
}

// One install is followed through its whole life: put down, offered again, replaced, removed, and
// asked to be removed once more. Each stage starts from the state the one before it left, and two
// snapshots serve as fixed points: `before` for the empty home and `installed` for the finished
// install.
void TestInstaller::systemdActivateAndDeactivate()
{
    // A prefix that systemd and ALSA must read as it is: no variable, no specifier.
    const QString prefix = makePrefix(QStringLiteral("install prefix %n $HOME é"));
    const QMap<QString, QByteArray> before = snapshot(prefix);

    const Run activated = runInstaller(prefix, {QStringLiteral("activate")});
    QCOMPARE(activated.exitCode, 0);
    QCOMPARE(activated.lines, QStringList({QStringLiteral("login item of com.orvane.ZD77Helper is enabled"),
                                           QStringLiteral("activation of com.orvane.ZD77Driver is requested"),
                                           QStringLiteral("request of com.orvane.ZD77Driver is finished"),
                                           QStringLiteral("request of com.orvane.ZD77Driver is completed")}));
    const QString lib = prefix + QStringLiteral("/home/.local/lib/orvane-corvalen");
    const QString entryPath = prefix + QStringLiteral("/home/.config/autostart/com.orvane.ZD77Helper.desktop");
    // Looks at the names on disk and not at the record, so a file that was recorded but never
    // copied is found out.
    for (const QString& file :
         {lib + QStringLiteral("/ZD77Driver"), lib + QStringLiteral("/ZD77Driver.version"),
          lib + QStringLiteral("/install-record.json"),
          lib + QStringLiteral("/HAL/ZD77PlugIn.driver/Contents/Info.plist"),
          lib + QStringLiteral("/HAL/ZD77PlugIn.driver/Contents/Linux/ZD77PlugIn.so"),
          lib + QStringLiteral("/alsa/libasound_module_pcm_zd77.so"), lib + QStringLiteral("/alsa/zd77.conf"),
          prefix + QStringLiteral("/etc/udev/rules.d/70-orvane-zd77.rules"), entryPath})
        QVERIFY2(QFileInfo::exists(file), qPrintable(file));
    // The copy has to carry the execute permission, or systemd could not start the program.
    QVERIFY(QFileInfo(lib + QStringLiteral("/ZD77Driver")).isExecutable());
    // The login item lies under the prefix and starts the helper beside the installer.
    const QByteArray entryText = readFile(entryPath);
    // The helper is started from the folder of the installer and not from the install folder, so
    // the expected path is taken from the installer's own.
    QVERIFY2(entryText.contains("\nExec=" + QFileInfo(QStringLiteral(ZD77_INSTALLER)).path().toUtf8() + "/ZD77Helper"),
             entryText.constData());
    const QString unitPath = prefix + QStringLiteral("/home/.config/systemd/user/orv-zd77-driver.service");
    const QString unitText = QString::fromUtf8(readFile(unitPath));
    QString execLib = lib;
    // The prefix holds "%n", which systemd would replace in a unit. The unit must therefore show
    // "%%n", while files that systemd does not read keep the single sign.
    execLib.replace(QLatin1Char('%'), QLatin1String("%%"));
    QVERIFY2(unitText.contains(QStringLiteral("ExecStart=:\"%1/ZD77Driver\"\n").arg(execLib)), qPrintable(unitText));
    QVERIFY(unitText.contains(QLatin1String("Restart=on-failure\n")));
    QVERIFY(unitText.contains(QLatin1String("WantedBy=default.target\n")));
    // systemd itself reads the unit and finds the program.
    const QString analyze = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
    if (!analyze.isEmpty()) {
        // An empty runtime folder of its own keeps the check away from the session of whoever runs
        // the tests. HOME and the configuration folder are pointed into the prefix for the same
        // reason.
        QTemporaryDir runtime;
        QProcess verify;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("HOME"), prefix + QStringLiteral("/home"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), prefix + QStringLiteral("/home/.config"));
        verify.setProcessEnvironment(env);
        verify.start(analyze, {QStringLiteral("verify"), QStringLiteral("--user"), unitPath});
        QVERIFY(verify.waitForFinished(60000));
        const QByteArray said = verify.readAllStandardError() + verify.readAllStandardOutput();
        // The status alone is not enough, so the text is searched as well for the remark that the
        // program cannot be executed.
        QVERIFY2(verify.exitCode() == 0 && !said.contains("not executable"), said.constData());
    } else {
        qInfo("systemd-analyze is not installed: the unit is checked by its text only");
    }
    // The file names the module by its full installed path. That path depends on the home, so the
    // line must be written at install time; here the percent sign stays single, unlike in the
    // unit.
    QVERIFY(
        readFile(lib + QStringLiteral("/alsa/zd77.conf"))
            .startsWith(
                QStringLiteral("pcm_type.zd77 { lib \"%1/alsa/libasound_module_pcm_zd77.so\" }\n").arg(lib).toUtf8()));
    // The user's two lines stay first and unchanged. The include line comes after them and ends
    // with the marker, which lets a later run recognise it as the installer's own.
    QCOMPARE(readFile(prefix + QStringLiteral("/home/.asoundrc")),
             QStringLiteral("# the user's own\npcm.mine { type null }\n<%1/alsa/zd77.conf> %2\n")
                 .arg(lib, QLatin1String(SystemdDriverService::kAsoundrcMarker))
                 .toUtf8());
    // Brings the hexadecimal text to four lower-case digits with leading zeros: "1A2" would become
    // "01a2". The trigger compares text, so the number of digits and their case matter.
    const QString vendor =
        QStringLiteral("%1").arg(QString::fromLatin1(ZD77_VENDOR_HEX).toUShort(nullptr, 16), 4, 16, QLatin1Char('0'));
    // The order counts. systemd must reread its units before it can enable a new one, and udev
    // must reread its rules before the trigger, or devices already plugged in would be handled by
    // the old rules. pkexec is absent because the rules folder under the prefix can be written
    // directly.
    QCOMPARE(commands(), QStringList({QStringLiteral("systemctl --user daemon-reload"),
                                      QStringLiteral("systemctl --user enable --now orv-zd77-driver.service"),
                                      QStringLiteral("udevadm control --reload-rules"),
                                      QStringLiteral("udevadm trigger --action=add --subsystem-match=usb "
                                                     "--attr-match=idVendor=")
                                          + vendor}));

    // The ALSA clients of that home see the six PCMs.
    if (!QStandardPaths::findExecutable(QStringLiteral("aplay")).isEmpty()) {
        // Runs the real ALSA tool with the home of the prefix, so the include line, zd77.conf and
        // the PCM names are read by ALSA's own parser. This part is left out where aplay is not
        // installed.
        QProcess aplay;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), prefix + QStringLiteral("/home"));
        OrvTest::ChildSanitizer::prepare(&env, OrvTest::ChildSanitizer::Program::NotOurs);
        aplay.setProcessEnvironment(env);
        aplay.start(QStringLiteral("aplay"), {QStringLiteral("-L")});
        QVERIFY(aplay.waitForFinished(30000));
        m_children.check(QStringLiteral("aplay -L"), aplay, aplay.readAllStandardError());
        const QByteArray listed = aplay.readAllStandardOutput();
        QVERIFY2(listed.contains("zd77_system\n"), listed.constData());
    }

    // The same version again: nothing changes, "already up to date".
    const QMap<QString, QByteArray> installed = snapshot(prefix);
    const Run again = runInstaller(prefix, {QStringLiteral("activate")});
    // Status 2 is the manager's "already up to date", although the request itself is reported as
    // failed.
    QCOMPARE(again.exitCode, 2);
    QVERIFY(again.lines.contains(kRequest + QStringLiteral("is failed with error: The request was canceled")));
    QVERIFY(again.lines.filter(QStringLiteral("is canceled because newer version (")).size() == 1);
    QCOMPARE(snapshot(prefix), installed);
    // The comparison of versions comes before any step, so the running driver is not stopped for
    // nothing.
    QVERIFY(commands().isEmpty());

    // An older version installed: replaced, and the replacement is what a
    // deactivation then removes.
    {
        // Makes an older install out of the current one by editing its record. The real version is
        // read first, because the expected line names it after the record says 0.0.1.
        const QJsonObject o = QJsonDocument::fromJson(readFile(lib + QStringLiteral("/install-record.json"))).object();
        const QString version = o.value(QStringLiteral("version")).toString();
        // A file the old version put down and the new one does not have.
        const QString stale = lib + QStringLiteral("/HAL/ZD77PlugIn.driver/Contents/old-version-only");
        QVERIFY(writeFile(stale, "old"));
        QJsonArray files = o.value(QStringLiteral("files")).toArray();
        files.append(stale);
        // Only a recorded file may be deleted by the replacement. Without this entry the installer
        // would have no right to touch the extra file, and it would stay.
        QVERIFY(editRecord(prefix, QStringLiteral("files"), files));
        QVERIFY(editRecord(prefix, QStringLiteral("version"), QStringLiteral("0.0.1")));
        const Run replaced = runInstaller(prefix, {QStringLiteral("activate")});
        QCOMPARE(replaced.exitCode, 0);
        QVERIFY2(replaced.lines.contains(
                     QStringLiteral("com.orvane.ZD77Driver will be replaced to %1 from 0.0.1").arg(version)),
                 qPrintable(replaced.lines.join(QLatin1Char('\n'))));
        // The old driver is stopped before its files are exchanged, so the first call is the
        // disable and not a reload.
        QCOMPARE(commands().first(), QStringLiteral("systemctl --user disable --now orv-zd77-driver.service"));
        QVERIFY(!QFileInfo::exists(stale));
        // The record is part of this snapshot, so it too must equal that of a first install. The
        // new record has to take over the folders the earlier install made, although the
        // replacement found them already there; otherwise a deactivation would leave them behind.
        QCOMPARE(snapshot(prefix), installed);
    }

    const Run deactivated = runInstaller(prefix, {QStringLiteral("deactivate")});
    QCOMPARE(deactivated.exitCode, 0);
    QCOMPARE(deactivated.lines, QStringList({QStringLiteral("login item of com.orvane.ZD77Helper is disabled"),
                                             QStringLiteral("deactivation of com.orvane.ZD77Driver is requested"),
                                             QStringLiteral("request of com.orvane.ZD77Driver is finished"),
                                             QStringLiteral("request of com.orvane.ZD77Driver is completed")}));
    // The unit is stopped while systemd still knows it, and the reload comes once its file is
    // gone. udevadm is not called at all.
    QCOMPARE(commands(), QStringList({QStringLiteral("systemctl --user disable --now orv-zd77-driver.service"),
                                      QStringLiteral("systemctl --user daemon-reload")}));
    // ~/.config and ~/.config/autostart, made for the login item, went too.
    QCOMPARE(snapshot(prefix), before);

    const Run nothing = runInstaller(prefix, {QStringLiteral("deactivate")});
    // Nothing to remove counts as success for the caller, so a deactivation can be repeated
    // without harm; only the text says "not found".
    QCOMPARE(nothing.exitCode, 0);
    QCOMPARE(nothing.last(), kRequest + QStringLiteral("is failed with error: not found"));
}

void TestInstaller::ordinaryHomes_data()
{
    QTest::addColumn<QByteArray>("asoundrc"); // the user's ~/.asoundrc; "-": none
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("dotfiles");    // ~/.asoundrc a link into a dotfiles folder
    QTest::addColumn<bool>("autostart");   // ~/.config/autostart holds an entry of the user's
    QTest::addColumn<QString>("spelling"); // appended to the prefix as ORV_INSTALL_PREFIX gives it
    // No line feed at the end, so the include line would run on into "pcm.yours" unless one is
    // added. That added byte has to be taken away again later.
    const QByteArray noFinalFeed = "# the user's own configuration, its last line without a line feed\n"
                                   "pcm.mine { type null }\npcm.yours { type null }";
    // "-" stands for no file at all, since an empty QByteArray is needed for the row with an empty
    // file. Here the installer makes ~/.asoundrc itself and must delete it again.
    QTest::newRow("no asoundrc, no config") << QByteArray("-") << 0644 << false << false << "";
    QTest::newRow("no final line feed") << noFinalFeed << 0644 << false << false << "";
    // The last byte is a line feed, so none is added after the CRLF. The mode 0600 must survive
    // both rewrites, and the user's own autostart entry keeps that folder from being removed.
    QTest::newRow("CRLF, 0600, autostart")
        << QByteArray("pcm.mine {\r\n  type null\r\n}\r\n") << 0600 << false << true << "";
    // The text must be changed in the target while ~/.asoundrc stays a link. Replacing the name
    // with a new file would cut the user's dotfiles off.
    QTest::newRow("link into dotfiles") << noFinalFeed << 0644 << true << false << "";
    // After the deactivation the file must be there again and empty. It was the user's, so it may
    // not be deleted only because nothing is left in it.
    QTest::newRow("empty") << QByteArray() << 0644 << false << false << "";
    // The record names the paths cleaned, as a deactivation requires them.
    QTest::newRow("prefix with ./ and a final slash") << noFinalFeed << 0644 << false << false << "/./";
}

// activate + deactivate give the home back byte for byte.
void TestInstaller::ordinaryHomes()
{
    QFETCH(QByteArray, asoundrc);
    QFETCH(int, mode);
    QFETCH(bool, dotfiles);
    QFETCH(bool, autostart);
    QFETCH(QString, spelling);
    // makePrefix is not used here, because it always writes an ~/.asoundrc and one row needs a
    // home without any.
    const QString prefix = m_dir.filePath(QStringLiteral("home ") + QLatin1String(QTest::currentDataTag()));
    QDir(prefix).removeRecursively();
    const QString home = prefix + QStringLiteral("/home");
    QVERIFY(QDir().mkpath(home));
    const QString rc = home + QStringLiteral("/.asoundrc");
    if (asoundrc != "-") {
        const QString file = dotfiles ? home + QStringLiteral("/dotfiles/asoundrc") : rc;
        QVERIFY(writeFile(file, asoundrc));
        QVERIFY(::chmod(QFile::encodeName(file).constData(), mode_t(mode)) == 0);
        // The link is relative, as such links often are, so it has to be resolved from the home
        // and not from the installer's folder.
        if (dotfiles)
            QVERIFY(QFile::link(QStringLiteral("dotfiles/asoundrc"), rc));
    }
    if (autostart)
        QVERIFY(writeFile(home + QStringLiteral("/.config/autostart/mine.desktop"), "[Desktop Entry]\n"));
    commands();
    const QMap<QString, QByteArray> before = snapshot(prefix);

    // The last row passes "<prefix>/./", while the line expected below is built from the clean
    // path. The installer must clean the path before it writes it anywhere.
    const Run activated = runInstaller(prefix + spelling, {QStringLiteral("activate")});
    QCOMPARE(activated.exitCode, 0);
    const QByteArray line = QStringLiteral("<%1/.local/lib/orvane-corvalen/alsa/zd77.conf> %2\n")
                                .arg(home, QLatin1String(SystemdDriverService::kAsoundrcMarker))
                                .toUtf8();
    const QByteArray user = asoundrc == "-" ? QByteArray() : asoundrc;
    // A line feed goes in only when the user's text is not empty and does not end with one:
    // "pcm.yours { type null }" gets one before the include line, the CRLF text and the empty file
    // do not.
    QCOMPARE(readFile(rc), user + (user.isEmpty() || user.endsWith('\n') ? "" : "\n") + line);
    QCOMPARE(QFileInfo(rc).isSymLink(), dotfiles);
    QVERIFY(QFileInfo::exists(home + QStringLiteral("/.config/autostart/com.orvane.ZD77Helper.desktop")));

    const Run deactivated = runInstaller(prefix + spelling, {QStringLiteral("deactivate")});
    QCOMPARE(deactivated.exitCode, 0);
    QCOMPARE(deactivated.last(), kRequest + QStringLiteral("is completed"));
    // Includes content, modes, link targets and folders, so a line feed left over, a changed mode
    // or an empty folder that stayed would each show.
    QCOMPARE(snapshot(prefix), before);
}

void TestInstaller::activationTakenBack_data()
{
    QTest::addColumn<QString>("block"); // what refuses writes: "lib full", "units", "asoundrc", "rules"
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<bool>("earlier"); // an older install is being replaced
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error");         // in the failed line (%1: the prefix)
    QTest::addColumn<QStringList>("systemctl"); // the systemctl calls, "--user" left out
    const QString reload = QStringLiteral("daemon-reload");
    const QString enable = QStringLiteral("enable --now orv-zd77-driver.service");
    const QString disable = QStringLiteral("disable --now orv-zd77-driver.service");
    const QStringList failEnable{QStringLiteral("ORV_TEST_SYSTEMCTL_FAILS=enable")};
    // The failure comes before the unit is known to systemd, so no systemctl call is expected,
    // neither forward nor for taking back.
    QTest::newRow("full lib") << "lib full" << QStringList() << false << 1 << "%1/home/.local/lib/orvane-corvalen"
                              << QStringList();
    QTest::newRow("read-only units") << "units" << QStringList() << false << 1
                                     << "cannot make the folder %1/home/.config/systemd/user" << QStringList();
    QTest::newRow("read-only asoundrc") << "asoundrc" << QStringList() << false << 1 << "cannot write %1/home/.asoundrc"
                                        << QStringList();
    // Two calls: the first fails and ends the activation, the second belongs to the take-back,
    // which removes the unit file and has systemd reread its units. The second fails as well, and
    // the home must still come out clean.
    QTest::newRow("reload fails") << "" << QStringList{QStringLiteral("ORV_TEST_SYSTEMCTL_FAILS=daemon-reload")}
                                  << false << 1 << "systemctl --user daemon-reload failed with status 1"
                                  << QStringList{reload, reload};
    // The reload and the failed enable are followed by a disable and a second reload, because a
    // failed "enable --now" may have done part of its work.
    QTest::newRow("enable fails") << "" << failEnable << false << 1
                                  << "systemctl --user enable --now orv-zd77-driver.service failed with status 1"
                                  << QStringList{reload, enable, disable, reload};
    // No systemctl call at all, so the rule goes down before the unit is touched. A user who
    // refuses the approval has not had a driver started in the meantime.
    QTest::newRow("approval refused") << "rules" << QStringList{QStringLiteral("ORV_TEST_PKEXEC_STATUS=1")} << false
                                      << 1 << "pkexec install -D -m 0644 " << QStringList();
    QTest::newRow("approval given, enable fails")
        << "rules" << failEnable << false << 1 << "enable --now" << QStringList{reload, enable, disable, reload};
    // The quote reaches the path through the row's name, from which the prefix is built. Renaming
    // this row without a quote would take away what it tests.
    QTest::newRow("a quote \" in the path")
        << "" << QStringList() << false << 1 << "systemd cannot start a program in" << QStringList();
    QTest::newRow("replacing, enable fails") << "" << failEnable << true << 1 << "enable --now"
                                             << QStringList{disable, reload, enable, disable, reload, enable};
    // A udev failure does not fail the activation. The install is kept, and the error column stays
    // empty.
    QTest::newRow("udevadm fails") << "" << QStringList{QStringLiteral("ORV_TEST_UDEVADM_STATUS=1")} << false << 0 << ""
                                   << QStringList{reload, enable};
    QTest::newRow("approval given") << "rules" << QStringList() << false << 0 << "" << QStringList{reload, enable};
}

// An activation that fails leaves the home as it was, or as the earlier
// install left it, and says what failed; a deactivation after it succeeds
// and leaves the home as it was before any install.
void TestInstaller::activationTakenBack()
{
    QFETCH(QString, block);
    QFETCH(QStringList, environment);
    QFETCH(bool, earlier);
    QFETCH(int, exitCode);
    QFETCH(QString, error);
    QFETCH(QStringList, systemctl);
    const QString prefix = makePrefix(QStringLiteral("failing ") + QLatin1String(QTest::currentDataTag()));
    const QString home = prefix + QStringLiteral("/home");
    if (block == QLatin1String("rules")) // a file where the rules folder's parent would go
        QVERIFY(writeFile(prefix + QStringLiteral("/etc"), "not a folder"));
    // The home before any install. A second snapshot, `before`, is taken later, with the earlier
    // install and the block in place; the failed activation is measured against that one.
    const QMap<QString, QByteArray> original = snapshot(prefix);
    if (earlier) {
        QCOMPARE(runInstaller(prefix, {QStringLiteral("activate")}).exitCode, 0);
        // Without the lower version the next activation would stop as already up to date and never
        // reach the step that should fail.
        QVERIFY(editRecord(prefix, QStringLiteral("version"), QStringLiteral("0.0.1")));
        commands();
    }
    // Lives to the end of the test, so the block also holds during the deactivation further down
    // and is lifted only after the last snapshot.
    Blocker blocker;
    QString cannot;
    if (block == QLatin1String("lib full")) {
        // Room for the driver program and half the bundle.
        QVERIFY(QDir().mkpath(home + QStringLiteral("/.local/lib")));
        // The limit is chosen so that copying stops in the middle. Some files are then already
        // down, and the take-back has something to remove; with no room at all it would have
        // nothing to do.
        const qint64 room =
            QFileInfo(QFileInfo(QStringLiteral(ZD77_INSTALLER)).path() + QStringLiteral("/ZD77Driver")).size()
            + 512 * 1024;
        cannot = blocker.block(home + QStringLiteral("/.local/lib"), room);
    } else if (block == QLatin1String("units")) {
        // The folder above is made and blocked, so the installer fails when it tries to make
        // "user" inside it.
        QVERIFY(QDir().mkpath(home + QStringLiteral("/.config/systemd")));
        cannot = blocker.block(home + QStringLiteral("/.config/systemd"), 0);
    } else if (block == QLatin1String("asoundrc")) {
        cannot = blocker.block(home + QStringLiteral("/.asoundrc"), 0);
    }
    if (!cannot.isEmpty())
        QSKIP(qPrintable(cannot));
    // Taken after the block, because the block itself may change a mode or hide a folder's
    // content.
    const QMap<QString, QByteArray> before = snapshot(prefix);

    const Run r = runInstaller(prefix, {QStringLiteral("activate")}, environment);
    QCOMPARE(r.exitCode, exitCode);
    QStringList called;
    // Keeps the systemctl calls only and cuts off "systemctl --user ", which is 17 characters
    // long: "systemctl --user daemon-reload" becomes "daemon-reload". Calls of udevadm and pkexec
    // are left out.
    for (const QString& c : commands())
        if (c.startsWith(QLatin1String("systemctl --user ")))
            called << c.mid(17);
    QCOMPARE(called, systemctl);
    // The rows that succeed end here with a deactivation, which must lead back to the home as it
    // was before any install.
    if (exitCode == 0) {
        QCOMPARE(runInstaller(prefix, {QStringLiteral("deactivate")}).last(),
                 kRequest + QStringLiteral("is completed"));
        QCOMPARE(snapshot(prefix), original);
        return;
    }
    // arg is used only where the text has a place for it, since QString warns about an argument it
    // cannot place.
    QVERIFY2(r.last().startsWith(kRequest + QStringLiteral("is failed with error: "))
                 && r.last().contains(error.contains(QLatin1String("%1")) ? error.arg(prefix) : error),
             qPrintable(r.last()));
    QCOMPARE(snapshot(prefix), before);

    const Run d = runInstaller(prefix, {QStringLiteral("deactivate")});
    QCOMPARE(d.exitCode, 0);
    QCOMPARE(d.last(),
             kRequest + (earlier ? QStringLiteral("is completed") : QStringLiteral("is failed with error: not found")));
    // With an earlier install the deactivation removes it, and the first state returns. Without
    // one there is nothing to remove, and the home must still be as it was before the failed
    // activation, including folders made for the block.
    QCOMPARE(snapshot(prefix), earlier ? original : before);
}

void TestInstaller::failedDeactivationKeepsAll_data()
{
    QTest::addColumn<QString>("block"); // "units", "lib", "asoundrc"
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("error");
    // Disabling comes before any removal, so when it fails the files, the record and the include
    // line must all still be there.
    QTest::newRow("disable fails") << "" << QStringList{QStringLiteral("ORV_TEST_SYSTEMCTL_FAILS=disable")}
                                   << "systemctl --user disable --now orv-zd77-driver.service failed with status 1";
    QTest::newRow("read-only units") << "units" << QStringList()
                                     << "cannot remove %1/home/.config/systemd/user/orv-zd77-driver.service";
    // One folder deep in the bundle is blocked while the others could be emptied. An installer
    // that deleted as it went would already have lost files when it came to this one.
    QTest::newRow("read-only bundle") << "bundle" << QStringList()
                                      << "cannot remove %1/home/.local/lib/orvane-corvalen/HAL/";
    QTest::newRow("read-only asoundrc") << "asoundrc" << QStringList() << "cannot write %1/home/.asoundrc";
}

// A deactivation that cannot finish removes nothing; once the cause is gone
// it succeeds.
void TestInstaller::failedDeactivationKeepsAll()
{
    QFETCH(QString, block);
    QFETCH(QStringList, environment);
    QFETCH(QString, error);
    const QString prefix = makePrefix(QStringLiteral("not removed ") + QLatin1String(QTest::currentDataTag()));
    const QString home = prefix + QStringLiteral("/home");
    const QMap<QString, QByteArray> original = snapshot(prefix);
    QCOMPARE(runInstaller(prefix, {QStringLiteral("activate")}).exitCode, 0);
    commands();
    {
        // The inner scope ends the block before the second deactivation, which must then succeed.
        // In the same scope as the rest, the Blocker would last until the end of the test.
        Blocker blocker;
        // The last choice is also taken by the row without a block, where the path is not used.
        const QString path =
            block == QLatin1String("units") ? home + QStringLiteral("/.config/systemd/user")
            : block == QLatin1String("bundle")
                ? home + QStringLiteral("/.local/lib/orvane-corvalen/HAL/ZD77PlugIn.driver/Contents/Linux")
                : home + QStringLiteral("/.asoundrc");
        if (!block.isEmpty()) {
            const QString cannot = blocker.block(path, 0);
            if (!cannot.isEmpty())
                QSKIP(qPrintable(cannot));
        }
        // Taken with the block in place, since without root the block shows as a changed mode.
        const QMap<QString, QByteArray> installed = snapshot(prefix);
        const Run r = runInstaller(prefix, {QStringLiteral("deactivate")}, environment);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.last().contains(error.contains(QLatin1String("%1")) ? error.arg(prefix) : error),
                 qPrintable(r.last()));
        QCOMPARE(snapshot(prefix), installed);
    }
    // A failed deactivation has to leave an install that can still be removed in full, with a
    // record that is still readable.
    QCOMPARE(runInstaller(prefix, {QStringLiteral("deactivate")}).exitCode, 0);
    QCOMPARE(snapshot(prefix), original);
}

void TestInstaller::refusedRecordIsKept_data()
{
    QTest::addColumn<QString>("tamper");
    QTest::addColumn<QString>("reason");
    QTest::newRow("cut short") << "cut short"
                               << "is malformed";
    QTest::newRow("a file elsewhere") << "file elsewhere"
                                      << "outside the install folders";
    QTest::newRow("a relative path") << "relative file"
                                     << "outside the install folders";
    QTest::newRow("bundle folder a link") << "HAL link"
                                          << "reached through a link";
    QTest::newRow("an outside folder") << "outside folder"
                                       << "which the installer does not make";
    QTest::newRow("a line of the user") << "user's line"
                                        << "not the installer's include line";
    // Paths whose text, cleaned, is the installer's own but which the kernel
    // resolves elsewhere: "lnk/.." is the folder holding the link's target.
    const char* const plain = "a path with an empty, \".\" or \"..\" component";
    // "home/lnk/../.local" cleaned as text is "home/.local", a folder the installer makes. The
    // kernel follows lnk first and arrives at the empty .local beside the target, which an rmdir
    // would delete.
    QTest::newRow("a folder through a link and ..") << "folder lnk/.." << plain;
    QTest::newRow("a file through a link and ..") << "file lnk/.." << plain;
    QTest::newRow("a folder with an empty component") << "folder //" << plain;
    QTest::newRow("a folder with a final slash") << "folder /" << plain;
    QTest::newRow("a file with a . component") << "file ./" << plain;
}

// A damaged or tampered record never makes the installer delete a file or a
// line that is not its own: both words fail with the reason, run nothing
// and change nothing.
void TestInstaller::refusedRecordIsKept()
{
    QFETCH(QString, tamper);
    QFETCH(QString, reason);
    const QString prefix = makePrefix(QStringLiteral("refused ") + QLatin1String(QTest::currentDataTag()));
    const QString home = prefix + QStringLiteral("/home");
    const QString lib = home + QStringLiteral("/.local/lib/orvane-corvalen");
    QCOMPARE(runInstaller(prefix, {QStringLiteral("activate")}).exitCode, 0);
    // The file that two of the tampered records point at. It lies in the home, outside the install
    // folders, so its disappearance would show in the snapshot.
    QVERIFY(writeFile(home + QStringLiteral("/keep"), "the user's"));
    // An empty folder is the dangerous case: rmdir refuses a filled one by itself, but would
    // remove this one if the record were believed.
    QVERIFY(QDir().mkpath(home + QStringLiteral("/Documents/empty")));
    const QString record = lib + QStringLiteral("/install-record.json");
    // Beside the prefix: O/deep/er, the target of the links below, with an
    // empty O/deep/.local and a file O/deep/x beside it.
    const QString beside = m_dir.filePath(QStringLiteral("beside ") + QLatin1String(QTest::currentDataTag()));
    QDir(beside).removeRecursively();
    // The links below point at deep/er, so ".." after the link leads to deep, where the empty
    // .local and the file x wait to be deleted by mistake.
    QVERIFY(QDir().mkpath(beside + QStringLiteral("/deep/er")));
    QVERIFY(QDir().mkpath(beside + QStringLiteral("/deep/.local")));
    QVERIFY(writeFile(beside + QStringLiteral("/deep/x"), "beside the home"));
    const QString units = home + QStringLiteral("/.config/systemd/user");
    // Reads the list as it is and adds one path at its end. All genuine entries stay, so the
    // refusal must come from the added one, and must come before any of the genuine ones is
    // removed.
    auto append = [&](const char* key, const QString& path) {
        QJsonArray list = QJsonDocument::fromJson(readFile(record)).object().value(QLatin1String(key)).toArray();
        list.append(path);
        return editRecord(prefix, QLatin1String(key), list);
    };
    if (tamper == QLatin1String("folder lnk/..")) {
        QVERIFY(QFile::link(beside + QStringLiteral("/deep/er"), home + QStringLiteral("/lnk")));
        QVERIFY(append("folders", home + QStringLiteral("/lnk/../.local")));
    } else if (tamper == QLatin1String("file lnk/..")) {
        QVERIFY(QFile::link(beside + QStringLiteral("/deep/er"), units + QStringLiteral("/lnk")));
        QVERIFY(append("files", units + QStringLiteral("/lnk/../x")));
    } else if (tamper == QLatin1String("folder //")) {
        QVERIFY(append("folders", home + QStringLiteral("/.config//systemd")));
    } else if (tamper == QLatin1String("folder /")) {
        QVERIFY(append("folders", units + QLatin1Char('/')));
    } else if (tamper == QLatin1String("file ./")) {
        QVERIFY(append("files", lib + QStringLiteral("/./ZD77Driver.version")));
    } else if (tamper == QLatin1String("cut short")) {
        // The first 40 bytes are not a complete JSON text, as after a write that was broken off.
        QVERIFY(writeFile(record, readFile(record).left(40)));
    } else if (tamper == QLatin1String("file elsewhere") || tamper == QLatin1String("relative file")) {
        // The relative entry "keep" would be resolved from the working folder, which is the home.
        // The other one climbs three folders up from .local/lib/orvane-corvalen and so arrives at
        // the same file.
        QVERIFY(
            editRecord(prefix, QStringLiteral("files"),
                       QJsonArray{tamper == QLatin1String("relative file") ? QStringLiteral("keep")
                                                                           : lib + QStringLiteral("/../../../keep")}));
    } else if (tamper == QLatin1String("HAL link")) {
        // The bundle's folder is now a link to a copy the user keeps.
        QVERIFY(QDir().rename(lib + QStringLiteral("/HAL"), home + QStringLiteral("/copy of HAL")));
        QVERIFY(QFile::link(home + QStringLiteral("/copy of HAL"), lib + QStringLiteral("/HAL")));
    } else if (tamper == QLatin1String("outside folder")) {
        QVERIFY(append("folders", home + QStringLiteral("/Documents/empty")));
    } else if (tamper == QLatin1String("user's line")) {
        // If this were accepted, a deactivation would take a line out of ~/.asoundrc that the user
        // wrote.
        QVERIFY(editRecord(prefix, QStringLiteral("asoundrcLine"), QStringLiteral("pcm.mine { type null }")));
    }
    commands();
    const QMap<QString, QByteArray> before = snapshot(prefix);
    const QMap<QString, QByteArray> besideBefore = snapshot(beside);
    // An activation reads the record too, in order to replace what it names, so it must refuse as
    // well. The first word leaves everything as it was, so the second one meets the same record.
    for (const QString& word : {QStringLiteral("deactivate"), QStringLiteral("activate")}) {
        const Run r = runInstaller(prefix, {word});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.last().contains(reason), qPrintable(r.last()));
        QCOMPARE(snapshot(prefix), before);
        // The folder beside the prefix is checked on its own, since the snapshot of the prefix
        // does not go through links.
        QCOMPARE(snapshot(beside), besideBefore);
        QVERIFY(commands().isEmpty());
    }
}

void TestInstaller::linkOnTheWay_data()
{
    QTest::addColumn<QString>("component"); // below the prefix, replaced by a link to a copy
    QTest::addColumn<QString>("word");      // "activate", "activate again" (over an install), "deactivate"
    QTest::addColumn<bool>("refused");
    const char* const lib = "home/.local/lib/orvane-corvalen";
    // Covers the folders the installer writes into and those above them, up to the home or, for
    // the rules folder, up to the prefix. A link higher up is as harmful as one at the end,
    // because every path below it is led elsewhere.
    const QStringList refusedOnes{QLatin1String(lib),
                                  QStringLiteral("home/.local"),
                                  QStringLiteral("home/.local/lib"),
                                  QLatin1String(lib) + QStringLiteral("/HAL"),
                                  QLatin1String(lib) + QStringLiteral("/HAL/ZD77PlugIn.driver/Contents"),
                                  QLatin1String(lib) + QStringLiteral("/alsa"),
                                  QStringLiteral("home/.config"),
                                  QStringLiteral("home/.config/systemd"),
                                  QStringLiteral("home/.config/systemd/user"),
                                  QStringLiteral("home/.config/autostart"),
                                  QStringLiteral("etc/udev/rules.d"),
                                  QStringLiteral("etc")};
    for (const QString& word :
         {QStringLiteral("activate"), QStringLiteral("activate again"), QStringLiteral("deactivate")}) {
        for (const QString& component : refusedOnes)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(word, component))) << component << word << true;
        // The home is where the walk starts: taken as it is, as a home
        // often is a link.
        QTest::newRow(qPrintable(QStringLiteral("%1, the home").arg(word))) << "home" << word << false;
    }
}

// A link in place of one of the installer's folders, or of a folder above one
// below the home (or below the prefix, for the rules folder): activate and
// deactivate each refuse on one failed line, run nothing, and leave the prefix
// and the link's target as they were (every mode, size and time); with the
// folder back in its place, the install is whole and a deactivation gives the
// home back.
void TestInstaller::linkOnTheWay()
{
    QFETCH(QString, component);
    QFETCH(QString, word);
    QFETCH(bool, refused);
    // The row names hold slashes, which cannot be part of a folder name, so the hash of the name
    // is used.
    const QString tag = QString::number(qHash(QLatin1String(QTest::currentDataTag())), 16);
    const QString prefix = makePrefix(QStringLiteral("link ") + tag);
    const QString beside = m_dir.filePath(QStringLiteral("link target ") + tag);
    QDir(beside).removeRecursively();
    QVERIFY(QDir().mkpath(beside));
    const QMap<QString, QByteArray> original = snapshot(prefix);
    // Only the plain "activate" starts from an empty home; the two other words need an install to
    // work on.
    const bool installed = word != QLatin1String("activate");
    if (installed)
        QCOMPARE(runInstaller(prefix, {QStringLiteral("activate")}).exitCode, 0);
    // The folder moves aside; a copy of it with a file of the user's takes
    // its place through a link.
    const QString path = prefix + QLatin1Char('/') + component;
    const QString moved = beside + QStringLiteral("/moved");
    const QString copy = beside + QStringLiteral("/copy");
    // Does nothing when an install has made the folder. Without one it makes the folder, so that
    // there is something to move away; the end of the test removes it again.
    QVERIFY(QDir().mkpath(path));
    QVERIFY(QDir().rename(path, moved));
    // The -a option keeps modes, times and links, so apart from the added note the copy looks like
    // the real folder. The installer can refuse it only because of the link.
    QCOMPARE(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), moved, copy}), 0);
    // A file that no record names. It proves later that the target was not emptied or replaced.
    QVERIFY(writeFile(copy + QStringLiteral("/notes.txt"), "mine\n"));
    QVERIFY(QFile::link(copy, path));
    commands();
    const QMap<QString, QByteArray> before = snapshot(prefix);
    // `snapshot` stops at the link, so the target needs a look of its own, and this one also
    // covers sizes and times.
    const QMap<QByteArray, QByteArray> target = rawSnapshot(QFile::encodeName(copy));

    // Takes the first word, so that "activate again" is run as "activate".
    const Run r = runInstaller(prefix, {word.section(QLatin1Char(' '), 0, 0)});
    if (!refused) {
        // The same version again is already up to date.
        QCOMPARE(r.exitCode, word == QLatin1String("activate again") ? 2 : 0);
        // In the deactivate row the run above already was the deactivation; a second one would
        // only report "not found".
        const Run d = word == QLatin1String("deactivate") ? r : runInstaller(prefix, {QStringLiteral("deactivate")});
        QCOMPARE(d.last(), kRequest + QStringLiteral("is completed"));
        // What the installer did went through the link into the copy, so the copy and not the
        // folder moved aside is put in the home's place. QFile::remove takes away the link itself
        // and leaves its target alone.
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().rename(copy, path));
        QVERIFY(QFile::remove(path + QStringLiteral("/notes.txt")));
        QCOMPARE(snapshot(prefix), original);
        return;
    }
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.output.endsWith('\n'), r.output.constData());
    QCOMPARE(qsizetype(r.output.count('\n')), r.lines.size());
    // Every line but the last is one of the two kinds printed before the answer, so the failure
    // itself takes up exactly one line.
    for (const QString& line : r.lines.mid(0, r.lines.size() - 1))
        QVERIFY2(line.startsWith(QLatin1String("login item of ")) || line.endsWith(QLatin1String(" is requested")),
                 qPrintable(line));
    QVERIFY2(r.last().startsWith(kRequest + QStringLiteral("is failed with error: "))
                 && r.last().contains(QStringLiteral("reached through a link")),
             qPrintable(r.last()));
    QVERIFY(commands().isEmpty());
    QCOMPARE(snapshot(prefix), before);
    QCOMPARE(rawSnapshot(QFile::encodeName(copy)), target);
    QCOMPARE(readFile(copy + QStringLiteral("/notes.txt")), QByteArray("mine\n"));

    // The folder back: what was installed is all there.
    QVERIFY(QFile::remove(path));
    // The folder that was moved aside returns untouched. Had the refused run removed the record or
    // some file, the deactivation below could not complete or the last snapshot would differ.
    QVERIFY(QDir().rename(moved, path));
    if (installed) {
        const Run d = runInstaller(prefix, {QStringLiteral("deactivate")});
        QCOMPARE(d.last(), kRequest + QStringLiteral("is completed"));
    }
    QDir emptied(path);
    // Without an install the test itself made the folder, so it goes again, with each folder above
    // it that is then empty. The climb ends at the first rmdir that fails, for example at the home
    // with its .asoundrc, or at the prefix.
    if (!installed && emptied.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        // The folder made for the link goes with it.
        for (QString f = path; f != prefix && QDir().rmdir(f);)
            f = QFileInfo(f).path();
    }
    QCOMPARE(snapshot(prefix), original);
}

void TestInstaller::linkSwappedBeforeTakeBack_data()
{
    QTest::addColumn<QString>("component"); // below the prefix, swapped while the unit is enabled
    const char* const lib = "home/.local/lib/orvane-corvalen";
    for (const QString& component :
         QStringList{QLatin1String(lib), QLatin1String(lib) + QStringLiteral("/HAL"),
          QLatin1String(lib) + QStringLiteral("/HAL/ZD77PlugIn.driver/Contents"),
          QLatin1String(lib) + QStringLiteral("/alsa"), QStringLiteral("home/.config/systemd/user")})
        QTest::newRow(qPrintable(component)) << component;
}

// A folder the activation has written into is swapped for a link to a copy
// of it while the unit is being enabled, which then fails: the take-back
// removes nothing through the link (the copy stays whole), and the failed
// line says what failure it was and what was left, on one line.
void TestInstaller::linkSwappedBeforeTakeBack()
{
    QFETCH(QString, component);
    const QString prefix =
        makePrefix(QStringLiteral("swapped ") + QString::number(qHash(QLatin1String(QTest::currentDataTag())), 16));
    const QString folder = prefix + QLatin1Char('/') + component;
    const Run r = runInstaller(prefix, {QStringLiteral("activate")},
                               {QStringLiteral("ORV_TEST_SYSTEMCTL_FAILS=enable"),
                                QStringLiteral("ORV_TEST_SYSTEMCTL_SWAP=") + folder});
    QCOMPARE(r.exitCode, 1);
    // Shows that the swap took place, and that the take-back did not remove the link itself.
    QVERIFY(QFileInfo(folder).isSymLink());
    // Guards the next comparison: two folders that do not exist both give an empty map and would
    // count as equal.
    QVERIFY(!snapshot(folder + QStringLiteral(".as it was")).isEmpty());
    // The two copies were equal when they were made. A difference now would mean that the
    // take-back deleted something through the link.
    QCOMPARE(snapshot(folder + QStringLiteral(".copy")), snapshot(folder + QStringLiteral(".as it was")));
    QCOMPARE(qsizetype(r.output.count('\n')), r.lines.size());
    // The first failure stays in front, so the cause is not hidden by the trouble that followed.
    // What was left is added after "; not taken back: " on the same line.
    QVERIFY2(r.last().startsWith(kRequest
                                 + QStringLiteral("is failed with error: systemctl --user enable --now "
                                                  "orv-zd77-driver.service failed with status 1; not taken back: "))
                 && r.last().contains(QStringLiteral("is reached through a link: %1 is one").arg(folder)),
             qPrintable(r.last()));
}

void TestInstaller::loginEntryALink_data()
{
    // "activate"; "deactivate" (over an install); "failed deactivate" (the
    // unit cannot be disabled, so the entry comes back).
    QTest::addColumn<QString>("word");
    for (const char* word : {"activate", "deactivate", "failed deactivate"})
        QTest::newRow(word) << word;
}

// The helper's login entry is a link to a file of the user's: an activation
// refuses on one line and changes nothing; a deactivation removes the link
// as itself, and one that fails puts the same link back. The user's file
// stays as it was.
void TestInstaller::loginEntryALink()
{
    QFETCH(QString, word);
    const QString prefix = makePrefix(QStringLiteral("entry link ") + word);
    const QString entry = prefix + QStringLiteral("/home/.config/autostart/com.orvane.ZD77Helper.desktop");
    const QString own = prefix + QStringLiteral("/home/dotfiles/helper.desktop");
    if (word != QLatin1String("activate"))
        QCOMPARE(runInstaller(prefix, {QStringLiteral("activate")}).exitCode, 0);
    QVERIFY(writeFile(own, "[Desktop Entry]\nName=mine\n"));
    QVERIFY(QDir().mkpath(QFileInfo(entry).path()));
    // Takes away the entry the install wrote. In the plain "activate" row there is none yet, so
    // the result is not checked.
    QFile::remove(entry);
    QVERIFY(QFile::link(own, entry));
    commands();
    const QMap<QString, QByteArray> before = snapshot(prefix);

    const bool failing = word == QLatin1String("failed deactivate");
    const Run r = runInstaller(prefix, {word.section(QLatin1Char(' '), -1)},
                               failing ? QStringList{QStringLiteral("ORV_TEST_SYSTEMCTL_FAILS=disable")} : QStringList());
    QCOMPARE(readFile(own), QByteArray("[Desktop Entry]\nName=mine\n"));
    if (word == QLatin1String("activate")) {
        QCOMPARE(r.exitCode, 1);
        // The path appears twice in the message, as the file that cannot be written and as the one
        // found to be a link.
        QCOMPARE(r.last(), kRequest + QStringLiteral("is failed with error: cannot write %1: %1 is reached through a "
                                                     "link: it is one")
                                          .arg(entry));
        QVERIFY(commands().isEmpty());
        QCOMPARE(snapshot(prefix), before);
    } else if (failing) {
        QCOMPARE(r.exitCode, 1);
        // A link's snapshot holds its target, so an entry put back as a plain file with the same
        // text would not pass.
        QCOMPARE(snapshot(prefix), before);
    } else {
        QCOMPARE(r.last(), kRequest + QStringLiteral("is completed"));
        // Both questions are needed: exists follows a link and is false for one whose target is
        // missing, so isSymLink has to rule out a link that was left.
        QVERIFY(!QFileInfo(entry).isSymLink() && !QFileInfo::exists(entry));
    }
}

void TestInstaller::outsideTextStaysInItsLine_data()
{
    // Where the text lies: "file outside", "file inside" (the install
    // folder), "folder" (all three in the record's lists), "version" (the
    // record's), "prefix" (ORV_INSTALL_PREFIX), "home" (HOME and
    // XDG_CONFIG_HOME, no prefix).
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("escaped"); // how the messages write it
    const struct
    {
        const char* name;
        QString control;
        const char* escaped;
    } controls[] = {{"line feed", QStringLiteral("\n"), "\\n"},        {"carriage return", QStringLiteral("\r"), "\\r"},
                    {"escape", QStringLiteral("\x1b[2K"), "\\x1B[2K"}, {"tab", QStringLiteral("\t"), "\\t"},
                    {"SOH", QStringLiteral("\x01"), "\\x01"},          {"DEL", QStringLiteral("\x7f"), "\\x7F"},
                    {"C1 CSI", QString(QChar(0x9b)), "\\u009B"}};
    for (const auto& c : controls)
        for (const char* where : {"file outside", "prefix"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(where), QLatin1String(c.name))))
                << where << c.control << c.escaped;
    for (const char* where : {"file inside", "folder", "version", "home"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, line feed").arg(QLatin1String(where))))
            << where << QStringLiteral("\n") << "\\n";
        QTest::newRow(qPrintable(QStringLiteral("%1, escape").arg(QLatin1String(where))))
            << where << QStringLiteral("\x1b]0;x\x07") << "\\x1B]0;x\\x07";
    }
    // Not control characters, but they move or break the line as shown.
    QTest::newRow("file outside, line separator") << "file outside" << QString(QChar(0x2028)) << "\\u2028";
    QTest::newRow("file outside, right-to-left override") << "file outside" << QString(QChar(0x202e)) << "\\u202E";
    // The text is a backslash and an n, not a line feed. The backslash must be doubled in the
    // message, or this text would look the same as an escaped line feed.
    QTest::newRow("file outside, a backslash") << "file outside" << QStringLiteral("\\n") << "\\\\n";
}

// Text from the record, the environment or the disk with control characters
// in it: every message is one line of its own (the caller reads the output
// line by line), with the text escaped and nothing of it dropped; a record
// path with one is refused, as an install folder with one is, and nothing is
// run or removed.
void TestInstaller::outsideTextStaysInItsLine()
{
    QFETCH(QString, where);
    QFETCH(QString, control);
    QFETCH(QString, escaped);
    // Built so that a text printed as it is would forge an answer. With a line feed, the output
    // would gain a line "request of ... is completed", which a caller reading line by line would
    // take for success, and after it a line "x".
    const QString forged = control + kRequest + QStringLiteral("is completed") + control + QStringLiteral("x");
    const QString shown = escaped + kRequest + QStringLiteral("is completed") + escaped + QStringLiteral("x");
    const QString tag = QString::number(qHash(QLatin1String(QTest::currentDataTag())), 16);
    const bool fromEnvironment = where == QLatin1String("prefix") || where == QLatin1String("home");
    // For the environment cases the forged text is part of the folder's own name, so every path
    // below it holds the control character. In the other cases the prefix is an ordinary one and
    // only the record is changed.
    const QString base = fromEnvironment ? m_dir.filePath(where + QLatin1Char(' ') + tag + QLatin1Char(' ') + forged)
                                         : makePrefix(QStringLiteral("outside text ") + tag);
    const QString home = base + QStringLiteral("/home");
    const QString lib = home + QStringLiteral("/.local/lib/orvane-corvalen");
    const QString record = lib + QStringLiteral("/install-record.json");
    QStringList environment;
    // An empty prefix switches the installer to HOME and XDG_CONFIG_HOME. These pairs replace the
    // values runInstaller sets first.
    if (where == QLatin1String("home"))
        environment = QStringList{QStringLiteral("ORV_INSTALL_PREFIX="), QStringLiteral("HOME=") + home,
                                  QStringLiteral("XDG_CONFIG_HOME=") + home + QStringLiteral("/.config")};
    // Without a prefix the rules folder is the system's: it must not change.
    const QString systemRule = QStringLiteral("/etc/udev/rules.d/70-orvane-zd77.rules");
    const QByteArray systemRuleBefore = QFileInfo::exists(systemRule) ? readFile(systemRule) : QByteArray("none");

    // Each message one line: no control character inside a line, every line
    // one of the installer's own.
    const auto oneLineEach = [&](const Run& r) {
        // Checks made inside a lambda return from the lambda only. The callers therefore ask
        // QTest::currentTestFailed before they go on.
        QVERIFY2(r.output.endsWith('\n'), r.output.constData());
        // The final line feed is cut off first, because split would otherwise add an empty entry.
        // Empty entries are kept on purpose, so a blank line within the output fails the checks
        // below.
        const QList<QByteArray> lines = r.output.chopped(1).split('\n');
        for (const QByteArray& line : lines) {
            // The cast matters where char is signed: bytes of UTF-8 characters such as é would
            // otherwise be negative and count as less than 0x20.
            QVERIFY2(std::none_of(line.cbegin(), line.cend(), [](char c) { return uchar(c) < 0x20 || uchar(c) == 0x7f; }),
                     line.toHex().constData());
            const QString text = QString::fromUtf8(line);
            QVERIFY2(!text.contains(QChar(0x9b)) && !text.contains(QChar(0x2028)) && !text.contains(QChar(0x202e)),
                     qPrintable(text));
            // A forged "request of ..." line would pass this test by its beginning. The "x" that
            // follows it on a line of its own fits none of these beginnings, and that gives the
            // forgery away.
            QVERIFY2(text.startsWith(kRequest) || text.startsWith(QLatin1String("login item of "))
                         || text.startsWith(QLatin1String("activation of "))
                         || text.startsWith(QLatin1String("deactivation of "))
                         || text.startsWith(QLatin1String("com.orvane.ZD77Driver will be ")),
                     qPrintable(text));
        }
        QCOMPARE(qsizetype(lines.size()), r.lines.size());
    };
    // A refused request: status 1 (no crash), the failed line last with the
    // text in full, nothing changed and nothing run.
    const auto refused = [&](const QString& word) {
        // With HOME alone the installer works directly in the home; with a prefix, the rules
        // folder beside the home belongs to the picture as well.
        const QString root = where == QLatin1String("home") ? home : base;
        const QMap<QString, QByteArray> before = snapshot(root);
        commands();
        const Run r = runInstaller(base, {word}, environment);
        QCOMPARE(r.exitCode, 1);
        oneLineEach(r);
        if (QTest::currentTestFailed())
            return;
        // The complete escaped text must be in the message, so cutting it off at the first control
        // character would not pass either.
        QVERIFY2(r.last().startsWith(kRequest + QStringLiteral("is failed with error: ")) && r.last().contains(shown),
                 qPrintable(r.last()));
        QVERIFY(!r.lines.contains(kRequest + QStringLiteral("is completed")));
        QCOMPARE(snapshot(root), before);
        QVERIFY(commands().isEmpty());
    };

    if (fromEnvironment) {
        // Also makes the home, which runInstaller needs as its working folder.
        QVERIFY(writeFile(home + QStringLiteral("/.asoundrc"), "# the user's own\n"));
        // An install folder with a control character is refused.
        refused(QStringLiteral("activate"));
        if (QTest::currentTestFailed())
            return;
        // And so is a record in it: all its paths hold the character.
        QVERIFY(writeFile(record, QJsonDocument(QJsonObject{{QStringLiteral("version"), QStringLiteral("1")},
                                                            {QStringLiteral("files"), QJsonArray{lib + QStringLiteral("/ZD77Driver")}},
                                                            {QStringLiteral("folders"), QJsonArray()}})
                                          .toJson()));
        // A real file under the recorded path, so that a deactivation that believed the record
        // would have something to delete.
        QVERIFY(writeFile(lib + QStringLiteral("/ZD77Driver"), "the installed driver"));
        refused(QStringLiteral("deactivate"));
        QCOMPARE(QFileInfo::exists(systemRule) ? readFile(systemRule) : QByteArray("none"), systemRuleBefore);
        return;
    }

    const QMap<QString, QByteArray> original = snapshot(base);
    QCOMPARE(runInstaller(base, {QStringLiteral("activate")}).exitCode, 0);
    const auto append = [&](const char* key, const QString& path) {
        QJsonArray list = QJsonDocument::fromJson(readFile(record)).object().value(QLatin1String(key)).toArray();
        list.append(path);
        return editRecord(base, QLatin1String(key), list);
    };
    if (where == QLatin1String("file outside")) {
        const QString outside = m_dir.filePath(QStringLiteral("O ") + tag);
        QVERIFY(writeFile(outside + QStringLiteral("/victim.txt"), "the user's"));
        QVERIFY(append("files", outside + QStringLiteral("/victim.txt") + forged));
    } else if (where == QLatin1String("file inside")) {
        // Lies in the install folder, so its place gives no reason to refuse it. Only the control
        // character does.
        QVERIFY(append("files", lib + QStringLiteral("/victim.txt") + forged));
    } else if (where == QLatin1String("folder")) {
        QVERIFY(append("folders", home + QStringLiteral("/.config/systemd/user") + forged));
    } else if (where == QLatin1String("version")) {
        // The installed version is only told: the replacement goes on.
        QVERIFY(editRecord(base, QStringLiteral("version"), QStringLiteral("0.0.1") + forged));
        const Run r = runInstaller(base, {QStringLiteral("activate")});
        QCOMPARE(r.exitCode, 0);
        oneLineEach(r);
        // value(0) gives an empty text when no such line was printed, so the check fails in the
        // normal way instead of reading past an empty list.
        QVERIFY2(r.lines.filter(QStringLiteral(" will be replaced to ")).value(0).endsWith(QStringLiteral(" from 0.0.1") + shown),
                 qPrintable(r.lines.join(QLatin1Char('|'))));
        QCOMPARE(r.last(), kRequest + QStringLiteral("is completed"));
        QCOMPARE(runInstaller(base, {QStringLiteral("deactivate")}).exitCode, 0);
        QCOMPARE(snapshot(base), original);
        return;
    }
    for (const QString& word : {QStringLiteral("deactivate"), QStringLiteral("activate")}) {
        refused(word);
        if (QTest::currentTestFailed())
            return;
    }
}

void TestInstaller::folderNameNotUtf8_data()
{
    // The variable whose folder's name holds the bytes: HOME (no prefix,
    // the configuration folder ~/.config), ORV_INSTALL_PREFIX, or
    // XDG_CONFIG_HOME (no prefix, an ordinary home).
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown"); // how the failed line writes them
    for (const char* variable : {"HOME", "ORV_INSTALL_PREFIX", "XDG_CONFIG_HOME"})
        QTest::newRow(qPrintable(QStringLiteral("%1, a stray byte").arg(QLatin1String(variable))))
            << QByteArray(variable) << QByteArray("\xff") << QStringLiteral("\\xFF");
    // C0 AF is a two-byte form of the slash that UTF-8 forbids. A decoder that accepted it would
    // see a folder separator in the middle of a name.
    QTest::newRow("HOME, an overlong slash") << QByteArray("HOME") << QByteArray("\xc0\xaf")
                                              << QStringLiteral("\\xC0\\xAF");
    // ED A0 80 is the three-byte form of U+D800, half of a UTF-16 pair. UTF-8 does not allow it,
    // although it has the shape of a valid sequence.
    QTest::newRow("HOME, an encoded surrogate") << QByteArray("HOME") << QByteArray("\xed\xa0\x80")
                                                 << QStringLiteral("\\xED\\xA0\\x80");
    // E2 82 begins a three-byte character whose last byte is missing; the b that follows in the
    // folder's name cannot complete it.
    QTest::newRow("HOME, a cut sequence") << QByteArray("HOME") << QByteArray("\xe2\x82") << QStringLiteral("\\xE2\\x82");
}

// A folder whose name is not UTF-8 would be read as another one, each stray
// byte as U+FFFD: the request fails on one line, with the name's bytes shown,
// and nothing is written anywhere (no such other folder beside it) or run.
void TestInstaller::folderNameNotUtf8()
{
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    const QString parent = m_dir.filePath(QStringLiteral("not utf8 %1").arg(QTest::currentDataTag()));
    QDir(parent).removeRecursively();
    QVERIFY(QDir().mkpath(parent + QStringLiteral("/home")));
    // The odd bytes stand between two ordinary letters, so the expected text shows that they are
    // written in their place and that nothing around them is lost.
    const QByteArray folder = QFile::encodeName(parent) + "/a" + bytes + 'b';
    // Made by the system call, because QDir takes a QString and would make a folder with another
    // name.
    QVERIFY(::mkdir(folder.constData(), 0755) == 0);
    // The user's own ~/.asoundrc in the home the variable names.
    const QByteArray home = variable == "ORV_INSTALL_PREFIX" ? folder + "/home" : folder;
    QVERIFY(variable == "XDG_CONFIG_HOME" || home == folder || ::mkdir(home.constData(), 0755) == 0);
    const QByteArray rc = (variable == "XDG_CONFIG_HOME" ? QFile::encodeName(parent) + "/home" : home) + "/.asoundrc";
    const int fd = ::open(rc.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, "# the user's own\n", 17), ssize_t(17));
    ::close(fd);

    QStringList environment;
    // The variable under test is set to raw bytes through the shell, over the value runInstaller
    // gives it. The pairs below empty or redirect the others, so that it alone decides where the
    // installer would go.
    QList<QPair<QByteArray, QByteArray>> set{{variable, folder}};
    if (variable == "HOME")
        environment = {QStringLiteral("ORV_INSTALL_PREFIX="), QStringLiteral("XDG_CONFIG_HOME=")};
    else if (variable == "XDG_CONFIG_HOME")
        environment = {QStringLiteral("ORV_INSTALL_PREFIX="), QStringLiteral("HOME=") + parent + QStringLiteral("/home")};
    const QString systemRule = QStringLiteral("/etc/udev/rules.d/70-orvane-zd77.rules");
    const QByteArray systemRuleBefore = QFileInfo::exists(systemRule) ? readFile(systemRule) : QByteArray("none");
    const QString failed = kRequest + QStringLiteral("is failed with error: ") + QLatin1String(variable)
                           + QStringLiteral(" names the folder ") + parent + QStringLiteral("/a") + shown
                           + QStringLiteral("b, whose name is not UTF-8 text: nothing is written or removed there");
    // Keyed by bytes, as names that are not UTF-8 would not survive as QString keys. It covers the
    // folder above, so a second folder with U+FFFD in its name would show up as a new entry.
    const QMap<QByteArray, QByteArray> before = rawSnapshot(QFile::encodeName(parent));
    commands();
    for (const char* word : {"activate", "deactivate"}) {
        const Run r = runInstaller(parent, {QLatin1String(word)}, environment, set);
        QCOMPARE(r.exitCode, 1);
        // Two lines in all: no login item line appears, so the item is not reported as switched
        // when the folder cannot be named.
        QCOMPARE(r.lines, QStringList({QStringLiteral("%1 of com.orvane.ZD77Driver is requested")
                                           .arg(QLatin1String(word == QByteArrayView("activate") ? "activation"
                                                                                                 : "deactivation")),
                                       failed}));
        QCOMPARE(rawSnapshot(QFile::encodeName(parent)), before);
        QVERIFY(commands().isEmpty());
        QCOMPARE(QFileInfo::exists(systemRule) ? readFile(systemRule) : QByteArray("none"), systemRuleBefore);
    }
}

// The installer in a folder whose name is not UTF-8: its payload, and the
// helper its login item starts, would be another folder's (the name read as
// text). Both requests fail on one line, and nothing is written or run.
void TestInstaller::programFolderNotUtf8()
{
    const QString parent = m_dir.filePath(QStringLiteral("program not utf8"));
    QDir(parent).removeRecursively();
    // The prefix lies in the same parent as the program's folder, so one snapshot of the parent
    // covers both.
    const QString prefix = makePrefix(QStringLiteral("program not utf8/prefix"));
    // The b is added separately because a hexadecimal escape takes in every hex digit after it:
    // "\xffb" would be read as a single value and not as a byte and a letter.
    const QByteArray folder = QFile::encodeName(parent) + "/a\xff" + 'b';
    const QByteArray program = folder + "/ZD77Installer";
    QCOMPARE(::mkdir(folder.constData(), 0755), 0);
    // Runs on every way out of the test, also after a failed check. The file goes first, since
    // rmdir removes only an empty folder.
    const auto removing = qScopeGuard([&] {
        ::unlink(program.constData());
        ::rmdir(folder.constData());
    });
    // Only the installer itself is copied, without payload or helper beside it. The refusal has to
    // come before either is looked for, or the message would be about a missing file.
    QVERIFY(OrvTest::copyFileToBytes(QStringLiteral(ZD77_INSTALLER), program));
    const QMap<QByteArray, QByteArray> before = rawSnapshot(QFile::encodeName(parent));
    for (const char* word : {"activate", "deactivate"}) {
        const Run r = runInstaller(prefix, {QLatin1String(word)}, {}, {}, program);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.last(), kRequest + QStringLiteral("is failed with error: the program runs from ") + parent
                               + QStringLiteral("/a\\xFFb/ZD77Installer, whose name is not UTF-8 text: nothing is "
                                                "read or started from there"));
        QCOMPARE(r.lines.size(), 2);
        QCOMPARE(rawSnapshot(QFile::encodeName(parent)), before);
        QVERIFY(commands().isEmpty());
    }
}

// Runs the tests with a QCoreApplication, which gives QProcess what it needs and works without a
// display.
QTEST_GUILESS_MAIN(TestInstaller)
#include "tst_installer.moc"
