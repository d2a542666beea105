// VantorLoginHelper, a copy of it beside a recording program named
// "Orvane Corvalen" in a folder of the test's own: the program is started
// with exactly "--run-from-launchd", clients get the greeting, and at SIGTERM
// the connected ones get the shutdown notice, also after clients that left
// before their greeting and after the helper ran out of descriptors; a
// client that sends without reading is dropped past a bound. Its
// socket folder lies in a runtime folder of the test's own (XDG_RUNTIME_DIR);
// one that another user made first is refused.

#include "ByteEnvironment.h"
#include "ChildSanitizer.h"
#include "ControlCharacters.h"
#include "OtherUser.h"
#include "ShortTempDir.h"

#include "LoginHelper.h"

#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QLocalSocket>
#include <QtTest/QtTest>

#include <memory>
#include <vector>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A helper copied beside a recording "Orvane Corvalen", with a runtime
// folder of its own; `folder` and `runtime` name folders inside the two.
class HelperRun
{
public:
    explicit HelperRun(const QString& folder = QString(), const QString& runtime = QString())
        : m_runtime(OrvTest::shortTempTemplate(QStringLiteral("orv-login")))
    {
        m_folder = folder.isEmpty() ? m_dir.path() : m_dir.filePath(folder);
        m_runtimeFolder = runtime.isEmpty() ? m_runtime.path() : m_runtime.filePath(runtime);
        m_ok = m_dir.isValid() && m_runtime.isValid() && QDir().mkpath(m_folder) && QDir().mkpath(m_runtimeFolder)
            && QFile::copy(QStringLiteral(LOGIN_HELPER), file(QStringLiteral("VantorLoginHelper")))
            && QFile::setPermissions(file(QStringLiteral("VantorLoginHelper")),
                                     QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QFile recorder(file(QStringLiteral("Orvane Corvalen")));
        m_ok = m_ok && recorder.open(QIODevice::WriteOnly)
            && recorder.write("#!/bin/sh\nd=$(dirname \"$0\")\nprintf '%s\\n' \"$#\" \"$@\" > \"$d/launched.tmp\" && "
                              "mv \"$d/launched.tmp\" \"$d/launched.txt\"\n")
                > 0;
        recorder.close();
        m_ok = m_ok
            && recorder.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // A failed test shows what the helper wrote, up to its end.
    ~HelperRun()
    {
        if (!QTest::currentTestFailed())
            return;
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            m_process.waitForFinished(20000);
        }
        qInfo().noquote() << "The helper's output:\n" + QString::fromLocal8Bit(errors());
    }

    bool ok() const { return m_ok; }
    QString runtime() const { return m_runtimeFolder; }
    QString socketFolder() const { return m_runtimeFolder + QStringLiteral("/orvane"); }
    QString socketPath() const { return socketFolder() + QLatin1Char('/') + QLatin1String(LoginHelper::kServerName); }
    QString launchedFile() const { return file(QStringLiteral("launched.txt")); }
    QString file(const QString& name) const { return m_folder + QLatin1Char('/') + name; }

    // Starts the helper, with at most `descriptors` open files when not 0;
    // `runtimeBytes`, when given, is its runtime folder instead (bytes that
    // need not be UTF-8).
    bool start(int descriptors = 0, const QByteArray& runtimeBytes = QByteArray())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        if (descriptors > 0)
            m_process.setChildProcessModifier([descriptors] {
                const rlimit limit{rlim_t(descriptors), rlim_t(descriptors)};
                setrlimit(RLIMIT_NOFILE, &limit);
            });
        if (runtimeBytes.isEmpty())
            m_process.start(file(QStringLiteral("VantorLoginHelper")), {});
        else
            m_process.start(QStringLiteral("/bin/sh"),
                            OrvTest::withByteVariables({{"XDG_RUNTIME_DIR", runtimeBytes}},
                                                       file(QStringLiteral("VantorLoginHelper"))));
        return m_process.waitForStarted(10000);
    }

    bool launched() { return QTest::qWaitFor([&] { return QFile::exists(launchedFile()); }, 20000); }

    QByteArray errors()
    {
        m_errors += m_process.readAllStandardError();
        return m_errors;
    }

    // SIGTERM; true when the helper then ends with status 0 and no
    // sanitizer's report.
    bool terminate()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(20000))
                return false;
        }
        errors();
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0
               && OrvTest::ChildSanitizer::reportIn(m_errors, m_process.exitStatus(), m_process.exitCode()).isEmpty();
    }

    QProcess& process() { return m_process; }

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_runtime;
    QString m_folder;
    QString m_runtimeFolder;
    QProcess m_process;
    QByteArray m_errors;
    bool m_ok = false;
};

// A client of the helper's socket, connected when the helper accepted it.
std::unique_ptr<QLocalSocket> connectClient(const QString& path)
{
    auto socket = std::make_unique<QLocalSocket>();
    // The helper may still be starting its server.
    for (int i = 0; i < 200 && socket->state() != QLocalSocket::ConnectedState; ++i) {
        socket->connectToServer(path);
        if (!socket->waitForConnected(100))
            QTest::qWait(50);
    }
    return socket;
}

bool readUntil(QLocalSocket& s, QByteArray& got, qsizetype size)
{
    return QTest::qWaitFor(
        [&] {
            got += s.readAll();
            return got.size() >= size || s.state() == QLocalSocket::UnconnectedState;
        },
        20000)
        && (got += s.readAll()).size() >= size;
}

// A connected raw socket of the helper's socket path, or -1.
int rawConnect(const QByteArray& p)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, p.constData(), size_t(p.size()) + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The resident memory of process `pid` in bytes, or -1.
qint64 residentBytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// What the helper sent on `fd` before it closed or `timeoutMs` ran out.
QByteArray rawRead(int fd, qsizetype size, int timeoutMs)
{
    QByteArray got;
    char buffer[256];
    pollfd p{fd, POLLIN, 0};
    while (got.size() < size && poll(&p, 1, timeoutMs) == 1) {
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        got.append(buffer, n);
    }
    return got;
}

int rawConnect(const QString& path)
{
    return rawConnect(QFile::encodeName(path));
}

} // namespace

class TestLoginHelper : public QObject
{
    Q_OBJECT
private slots:
    void messages();
    void applicationBundle_data();
    void applicationBundle();
    void launchGreetAndShutDown();
    void liveClientToldAfter_data();
    void liveClientToldAfter();
    void socketFolder_data();
    void socketFolder();
    void socketFolderLink();
    void unreadInputIsBounded_data();
    void unreadInputIsBounded();
    void pathsStayInTheirLines_data();
    void pathsStayInTheirLines();
    void runtimeFolderNotUtf8();
    void programFolderNotUtf8();
};

void TestLoginHelper::messages()
{
    QCOMPARE(LoginHelper::greeting(), QByteArray(R"({"jsonrpc":"2.0","method":"connected","params":{}})"));
    QCOMPARE(LoginHelper::greeting().size(), 50);
    QCOMPARE(LoginHelper::shutdownNotice(), QByteArray(R"({"jsonrpc":"2.0","method":"Shut Down","params":{}})"));
    QCOMPARE(LoginHelper::shutdownNotice().size(), 50);
}

void TestLoginHelper::applicationBundle_data()
{
    QTest::addColumn<QString>("helper");
    QTest::addColumn<QString>("application");
    QTest::newRow("in the application") << "/Applications/X.app/Contents/Library/LoginItems/H.app"
                                        << "/Applications/X.app";
    QTest::newRow("anywhere") << "/Users/me/Some Folder/X.app/Contents/Library/LoginItems/H.app"
                              << "/Users/me/Some Folder/X.app";
    QTest::newRow("too short") << "a/b/c/d" << "";
}

void TestLoginHelper::applicationBundle()
{
    QFETCH(QString, helper);
    QFETCH(QString, application);
    QCOMPARE(LoginHelper::applicationBundleOf(helper), application);
}

void TestLoginHelper::launchGreetAndShutDown()
{
    HelperRun helper;
    QVERIFY(helper.ok());
    // A stale socket file of an earlier run.
    QVERIFY(QDir().mkpath(helper.socketFolder()));
    QVERIFY(QFile::setPermissions(helper.socketFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                             | QFileDevice::ExeOwner));
    {
        QFile stale(helper.socketPath());
        QVERIFY(stale.open(QIODevice::WriteOnly));
    }
    QVERIFY(helper.start());
    QVERIFY(helper.launched());
    QFile launched(helper.launchedFile());
    QVERIFY(launched.open(QIODevice::ReadOnly));
    QCOMPARE(launched.readAll(), QByteArray("1\n--run-from-launchd\n"));

    std::unique_ptr<QLocalSocket> first = connectClient(helper.socketPath());
    QCOMPARE(first->state(), QLocalSocket::ConnectedState);
    QByteArray firstGot;
    QVERIFY(readUntil(*first, firstGot, 50));
    QCOMPARE(firstGot, LoginHelper::greeting());
    std::unique_ptr<QLocalSocket> second = connectClient(helper.socketPath());
    QByteArray secondGot;
    QVERIFY(readUntil(*second, secondGot, 50));
    QCOMPARE(secondGot, LoginHelper::greeting());
    std::unique_ptr<QLocalSocket> leaver = connectClient(helper.socketPath());
    QByteArray leaverGot;
    QVERIFY(readUntil(*leaver, leaverGot, 50));
    leaver->disconnectFromServer();

    helper.process().terminate();
    QVERIFY(readUntil(*first, firstGot, 100));
    QVERIFY(readUntil(*second, secondGot, 100));
    // The greeting, then the shutdown notice, and nothing else.
    QCOMPARE(firstGot, LoginHelper::greeting() + LoginHelper::shutdownNotice());
    QCOMPARE(secondGot, LoginHelper::greeting() + LoginHelper::shutdownNotice());
    QVERIFY(QTest::qWaitFor([&] { return first->state() == QLocalSocket::UnconnectedState; }, 20000));
    QVERIFY2(helper.terminate(), helper.errors().constData());
    // The server's socket went with it.
    QVERIFY(!QFileInfo::exists(helper.socketPath()));
}

// Whatever came before, a client connected at the end gets its greeting and,
// at SIGTERM, the shutdown notice, and the helper ends with status 0: after
// clients that connected and left together before their greeting was
// written, and after more clients than the helper has descriptors for (those
// beyond its limit are refused one by one; the server listens on).
void TestLoginHelper::liveClientToldAfter_data()
{
    QTest::addColumn<int>("leavers");
    QTest::addColumn<int>("descriptors");
    QTest::addColumn<int>("held");
    QTest::newRow("three early leavers") << 3 << 0 << 0;
    QTest::newRow("twenty early leavers") << 20 << 0 << 0;
    QTest::newRow("descriptor limit") << 0 << 40 << 60;
}

void TestLoginHelper::liveClientToldAfter()
{
    QFETCH(int, leavers);
    QFETCH(int, descriptors);
    QFETCH(int, held);
    HelperRun helper;
    QVERIFY(helper.ok());
    QVERIFY(helper.start(descriptors));
    QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(helper.socketPath()); }, 20000));

    // Connected and closed at once, all of them before the helper has written
    // a greeting.
    std::vector<int> left;
    for (int i = 0; i < leavers; ++i)
        left.push_back(rawConnect(helper.socketPath()));
    for (int fd : left) {
        QVERIFY(fd >= 0);
        close(fd);
    }

    // Clients that stay: the first get their greeting, those beyond the
    // helper's descriptors are closed without a word.
    std::vector<int> stay;
    for (int i = 0; i < held; ++i) {
        stay.push_back(rawConnect(helper.socketPath()));
        QVERIFY(stay.back() >= 0);
    }
    int greeted = 0;
    int refused = 0;
    for (int fd : stay) {
        const QByteArray got = rawRead(fd, 50, 10000);
        if (got == LoginHelper::greeting())
            ++greeted;
        else if (got.isEmpty())
            ++refused;
    }
    QCOMPARE(greeted + refused, held);
    if (held > 0) {
        const QString counts = QStringLiteral("%1 greeted, %2 refused").arg(greeted).arg(refused);
        QVERIFY2(greeted >= 20 && refused >= 1, qPrintable(counts));
        QVERIFY(QTest::qWaitFor(
            [&] { return helper.errors().contains("out of descriptors: a connection was refused"); }, 20000));
    }
    for (int fd : stay)
        close(fd);

    // Descriptors come free as the helper sees the clients go.
    std::unique_ptr<QLocalSocket> live;
    QByteArray got;
    QVERIFY(QTest::qWaitFor(
        [&] {
            got.clear();
            live = connectClient(helper.socketPath());
            return live->state() == QLocalSocket::ConnectedState && readUntil(*live, got, 50);
        },
        20000));
    QCOMPARE(got, LoginHelper::greeting());
    helper.process().terminate();
    QVERIFY(readUntil(*live, got, 100));
    QCOMPARE(got, LoginHelper::greeting() + LoginHelper::shutdownNotice());
    QVERIFY2(helper.terminate(), helper.errors().constData());
}

// The socket's folder in the runtime folder: one the helper makes, or one of
// the user's own that is open to others (closed to 0700), is served; one that
// another user made first, whatever its mode, is refused with a clear line,
// and the application is started all the same.
void TestLoginHelper::socketFolder_data()
{
    QTest::addColumn<bool>("otherUser");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("served");
    QTest::newRow("made by the helper") << false << 0 << true;
    QTest::newRow("own, open to all") << false << 0777 << true;
    QTest::newRow("another user's") << true << 0755 << false;
    QTest::newRow("another user's, open to all") << true << 0777 << false;
}

void TestLoginHelper::socketFolder()
{
    QFETCH(bool, otherUser);
    QFETCH(int, mode);
    QFETCH(bool, served);
    if (otherUser && !OrvTest::canSwitchUsers())
        QSKIP("a second user needs root");
    HelperRun helper;
    QVERIFY(helper.ok());
    const QByteArray folder = QFile::encodeName(helper.socketFolder());
    if (otherUser) {
        // The runtime folder open to all as /tmp is: the other user is first.
        QCOMPARE(chmod(QFile::encodeName(helper.runtime()).constData(), 01777), 0);
        const QString made = OrvTest::makeFolderAsOtherUser(helper.socketFolder(), mode);
        QVERIFY2(made.isEmpty(), qPrintable(made));
    } else if (mode != 0) {
        QCOMPARE(mkdir(folder.constData(), 0700), 0);
        QCOMPARE(chmod(folder.constData(), mode_t(mode)), 0);
    }
    QVERIFY(helper.start());
    QVERIFY(helper.launched());
    struct stat st{};
    if (served) {
        std::unique_ptr<QLocalSocket> client = connectClient(helper.socketPath());
        QByteArray got;
        QVERIFY(readUntil(*client, got, 50));
        QCOMPARE(got, LoginHelper::greeting());
        QCOMPARE(stat(folder.constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0700);
        QCOMPARE(st.st_uid, geteuid());
    } else {
        const QByteArray line = "[Orvane VANTOR Helper][Init Local Server Failed] the socket folder " + folder
            + " belongs to uid 65534, not to this user (uid " + QByteArray::number(geteuid()) + "): refused";
        QVERIFY2(QTest::qWaitFor([&] { return helper.errors().contains(line); }, 20000), helper.errors().constData());
        QVERIFY(!QFileInfo::exists(helper.socketPath()));
        QCOMPARE(stat(folder.constData(), &st), 0);
        QCOMPARE(st.st_uid, OrvTest::kOtherUid);
    }
    QVERIFY2(helper.terminate(), helper.errors().constData());
}

// The socket folder replaced by a link to a folder of the user's own: the
// helper refuses it on one line and goes on without a server (the
// application is started all the same); nothing goes into the link's target.
void TestLoginHelper::socketFolderLink()
{
    HelperRun helper;
    QVERIFY(helper.ok());
    const QString target = helper.runtime() + QStringLiteral("/elsewhere");
    QVERIFY(QDir().mkpath(target));
    QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QVERIFY(QFile::link(target, helper.socketFolder()));
    QVERIFY(helper.start());
    QVERIFY(helper.launched());
    const QByteArray line = "[Orvane VANTOR Helper][Init Local Server Failed] the socket folder "
                            + QFile::encodeName(helper.socketFolder()) + " is a link or no folder (";
    QVERIFY2(QTest::qWaitFor([&] { return helper.errors().contains(line); }, 20000), helper.errors().constData());
    QVERIFY2(helper.terminate(), helper.errors().constData());
    QCOMPARE(helper.errors().count("Init Local Server Failed"), 1);
    QVERIFY(helper.errors().mid(helper.errors().indexOf(line)).contains("): refused\n"));
    QVERIFY(QFileInfo(helper.socketFolder()).isSymLink());
    QVERIFY(QDir(target).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
}

// A client that sends and never reads: the helper keeps what it sent unread
// up to its bound, and one that sends more is dropped with a warning line
// while the helper's memory stays where it was; a client that sent less is
// kept. Another client is served all along and a new one after.
void TestLoginHelper::unreadInputIsBounded_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<bool>("dropped");
    QTest::newRow("60 KiB, under the bound") << qint64(60 * 1024) << false;
    QTest::newRow("64 MiB") << qint64(64) * 1024 * 1024 << true;
}

void TestLoginHelper::unreadInputIsBounded()
{
    QFETCH(qint64, bytes);
    QFETCH(bool, dropped);
    const QByteArray warning = "[Orvane VANTOR Helper] a client sent more than 65536 bytes unread: dropped";
    HelperRun helper;
    QVERIFY(helper.ok());
    QVERIFY(helper.start());
    std::unique_ptr<QLocalSocket> other = connectClient(helper.socketPath());
    QByteArray otherGot;
    QVERIFY(readUntil(*other, otherGot, 50));

    const int fd = rawConnect(helper.socketPath());
    QVERIFY(fd >= 0);
    const auto closeFd = qScopeGuard([fd] { close(fd); });
    QCOMPARE(rawRead(fd, 50, 10000), LoginHelper::greeting());
    const qint64 pid = helper.process().processId();
    const qint64 before = residentBytes(pid);
    QVERIFY(before > 0);

    QVERIFY(fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) == 0);
    const QByteArray chunk(64 * 1024, 'x');
    qint64 sent = 0;
    qint64 most = before;
    int refusedWith = 0;
    while (sent < bytes) {
        pollfd p{fd, POLLOUT, 0};
        // A helper that neither reads nor drops leaves the client waiting.
        if (poll(&p, 1, 10000) != 1)
            break;
        const ssize_t n =
            send(fd, chunk.constData(), size_t(std::min<qint64>(chunk.size(), bytes - sent)), MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            refusedWith = errno;
            break;
        }
        sent += std::max<ssize_t>(n, 0);
        most = std::max(most, residentBytes(pid));
    }
    const QString figures = QStringLiteral("sent %1 bytes; resident %2 → at most %3 bytes; %4")
                                .arg(sent)
                                .arg(before)
                                .arg(most)
                                .arg(QString::fromLocal8Bit(std::strerror(refusedWith)));
    // Far below what was sent, whatever the machine's socket buffers hold.
    QVERIFY2(most - before < 16 * 1024 * 1024, qPrintable(figures));
    if (dropped) {
        QVERIFY2(refusedWith == EPIPE || refusedWith == ECONNRESET, qPrintable(figures));
        QVERIFY(sent < bytes);
        QVERIFY(QTest::qWaitFor([&] { return helper.errors().contains(warning); }, 20000));
    } else {
        QCOMPARE(sent, bytes);
    }

    // Served still: the other client, and one that comes now.
    std::unique_ptr<QLocalSocket> late = connectClient(helper.socketPath());
    QByteArray lateGot;
    QVERIFY(readUntil(*late, lateGot, 50));
    QCOMPARE(lateGot, LoginHelper::greeting());
    helper.process().terminate();
    QVERIFY(readUntil(*other, otherGot, 100));
    QCOMPARE(otherGot, LoginHelper::greeting() + LoginHelper::shutdownNotice());
    QVERIFY(readUntil(*late, lateGot, 100));
    QCOMPARE(lateGot, LoginHelper::greeting() + LoginHelper::shutdownNotice());
    // The client that stayed under the bound is told too.
    QCOMPARE(rawRead(fd, 50, 20000), dropped ? QByteArray() : LoginHelper::shutdownNotice());
    QVERIFY2(helper.terminate(), helper.errors().constData());
    QCOMPARE(helper.errors().contains(warning), dropped);
}

void TestLoginHelper::pathsStayInTheirLines_data()
{
    ControlCharacters::addRows();
}

// The helper's folder (from the disk) and its runtime folder (from the
// environment) with a control character: the helper works as ever, and
// each of its log lines is one line with the paths escaped in full.
void TestLoginHelper::pathsStayInTheirLines()
{
    QFETCH(QString, control);
    QFETCH(QString, escaped);
    const QString forged = QStringLiteral("[LoginHelper][Launch Main Bundle App Path] forged");
    HelperRun helper(QStringLiteral("app") + control + forged + control + QStringLiteral("x"),
                     QStringLiteral("r") + control + QStringLiteral("x"));
    QVERIFY(helper.ok());
    QVERIFY(helper.start());
    QVERIFY(helper.launched());
    std::unique_ptr<QLocalSocket> client = connectClient(helper.socketPath());
    QByteArray got;
    QVERIFY(readUntil(*client, got, 50));
    QVERIFY2(helper.terminate(), helper.errors().constData());
    const QList<QByteArray> lines = helper.errors().split('\n');
    QVERIFY(lines.last().isEmpty());
    bool launchLine = false;
    for (const QByteArray& line : lines.mid(0, lines.size() - 1)) {
        QVERIFY2(ControlCharacters::noneIn(line), line.toHex().constData());
        QVERIFY2(!line.startsWith(forged.toUtf8()), line.constData());
        if (line.startsWith("[LoginHelper][Launch Main Bundle App Path]")) {
            launchLine = true;
            QVERIFY2(line.endsWith(("app" + escaped + forged + escaped + "x/Orvane Corvalen").toUtf8()), line.constData());
        }
    }
    QVERIFY2(launchLine, helper.errors().constData());
}

// A runtime folder whose name is not UTF-8: the socket lies in it, by its
// bytes as the clients name it, and in no folder named with U+FFFD beside it.
void TestLoginHelper::runtimeFolderNotUtf8()
{
    HelperRun helper;
    QVERIFY(helper.ok());
    const QByteArray runtime = QFile::encodeName(helper.runtime()) + "/r\xffs";
    QCOMPARE(mkdir(runtime.constData(), 0700), 0);
    // Removed by its bytes: a listing read as text cannot name it.
    const auto removing = qScopeGuard([&] {
        unlink((runtime + "/orvane/" + LoginHelper::kServerName).constData());
        rmdir((runtime + "/orvane").constData());
        rmdir(runtime.constData());
    });
    QVERIFY(helper.start(0, runtime));
    QVERIFY(helper.launched());
    int fd = -1;
    QVERIFY2(QTest::qWaitFor([&] { return (fd = rawConnect(runtime + "/orvane/" + LoginHelper::kServerName)) >= 0; },
                             20000),
             helper.errors().constData());
    const auto closing = qScopeGuard([fd] { close(fd); });
    QCOMPARE(rawRead(fd, 50, 20000), LoginHelper::greeting());
    QByteArrayList names;
    if (DIR* dir = opendir(QFile::encodeName(helper.runtime()).constData())) {
        while (const dirent* entry = readdir(dir))
            names << QByteArray(entry->d_name);
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    QCOMPARE(names, QByteArrayList({".", "..", "r\xffs"}));
    QVERIFY2(helper.terminate(), helper.errors().constData());
    QVERIFY2(!helper.errors().contains("Failed"), helper.errors().constData());
}

// The helper in a folder whose name is not UTF-8: the application it starts
// would be the one in the folder of that name read as text (U+FFFD), here a
// recording program. The helper ends on one line and starts nothing.
void TestLoginHelper::programFolderNotUtf8()
{
    HelperRun helper;
    QVERIFY(helper.ok());
    const QString base = QFileInfo(helper.file(QStringLiteral("VantorLoginHelper"))).path();
    const QString lookalike = base + QStringLiteral("/a\uFFFDb");
    QVERIFY(QDir().mkpath(lookalike));
    QVERIFY(
        QFile::copy(helper.file(QStringLiteral("Orvane Corvalen")), lookalike + QStringLiteral("/Orvane Corvalen")));
    QVERIFY(QFile::setPermissions(lookalike + QStringLiteral("/Orvane Corvalen"),
                                  QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QByteArray folder = QFile::encodeName(base) + "/a\xff" + 'b';
    const QByteArray program = folder + "/VantorLoginHelper";
    QCOMPARE(mkdir(folder.constData(), 0755), 0);
    const auto removing = qScopeGuard([&] {
        unlink(program.constData());
        rmdir(folder.constData());
    });
    QCOMPARE(link(QFile::encodeName(helper.file(QStringLiteral("VantorLoginHelper"))).constData(), program.constData()),
             0);
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), helper.runtime());
    run.setProcessEnvironment(env);
    run.start(QStringLiteral("/bin/sh"), OrvTest::withByteProgram(program));
    QVERIFY(run.waitForStarted(10000));
    const auto ending = qScopeGuard([&] {
        run.kill();
        run.waitForFinished(5000);
    });
    // It ends, or starts the program it must not.
    const QString launched = lookalike + QStringLiteral("/launched.txt");
    // (What the wait found is read below.)
    static_cast<void>(
        QTest::qWaitFor([&] { return run.state() == QProcess::NotRunning || QFile::exists(launched); }, 20000));
    const QByteArray errors = run.readAllStandardError();
    QVERIFY2(run.state() == QProcess::NotRunning, errors.constData());
    QVERIFY2(OrvTest::ChildSanitizer::reportIn(errors, run.exitStatus(), run.exitCode()).isEmpty(), errors.constData());
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(errors),
             QStringLiteral("VantorLoginHelper does not start: the program runs from %1/a\\xFFb/VantorLoginHelper, "
                            "whose name is not UTF-8 text: nothing is read or started from there\n")
                 .arg(base));
    QVERIFY(!QFile::exists(launched));
    QVERIFY(!QFileInfo::exists(helper.socketFolder()));
}

QTEST_GUILESS_MAIN(TestLoginHelper)
#include "tst_loginhelper.moc"
