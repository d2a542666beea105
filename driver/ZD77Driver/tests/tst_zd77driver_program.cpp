// The program ZD77Driver_sim as it runs on its own: a controller plugged and
// unplugged through the virtual bus's control channel starts and stops the
// driver, and SIGTERM ends it with status 0. Its socket's folder is the
// user's own: one another user made, or a socket of another user in it,
// ends the program with a clear line. At its descriptor limit it refuses
// connections one by one and serves again once descriptors are free.

#include "DriverKitWire.h"
#include "OtherUser.h"
#include "ShortTempDir.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>
#include <QtTest/QtTest>

#include <memory>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

class TestZD77DriverProgram : public QObject
{
    Q_OBJECT
private slots:
    void plugUnplugAndTerminate();
    void socketFolder_data();
    void socketFolder();
    void servesAfterDescriptorLimit();
};

namespace {

// A connection to the program's socket that does not wait for a full
// backlog, or -1.
int connectTo(const QByteArray& path)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()) + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

enum class Answer { Served, Closed, Silent };

// A registry request on `fd` and what became of it.
Answer askRegistry(int fd)
{
    const QCborMap match{{QStringLiteral("k"), QStringLiteral("match")}, {QStringLiteral("id"), 1},
                         {QStringLiteral("name"), QStringLiteral("ZD77Driver")}};
    if (!DriverKitWire::send(fd, match))
        return Answer::Closed;
    DriverKitWire::Reader reader;
    std::deque<int> fds;
    QCborMap reply;
    bool timedOut = false;
    while (reader.next(&reply, nullptr) != DriverKitWire::Reader::Message)
        if (!DriverKitWire::receive(fd, reader, fds, 5000, &timedOut))
            return timedOut ? Answer::Silent : Answer::Closed;
    return Answer::Served;
}

} // namespace

void TestZD77DriverProgram::plugUnplugAndTerminate()
{
    // A socket path has at most 107 bytes: a short folder under the test's
    // temporary folder, or under /tmp when that is too deep.
    QString base = QDir::tempPath();
    if (base.size() > 80)
        base = QStringLiteral("/tmp");
    QTemporaryDir dir(base + QStringLiteral("/zd-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("c"));
    QLocalServer server;
    QVERIFY(server.listen(path));
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZDSIM_CONTROL"), path);
    env.insert(QStringLiteral("ZDSIM_TIME_SCALE"), QStringLiteral("0.01"));
    // Its socket for other processes, apart from any other driver program.
    env.insert(QStringLiteral("ORV_DRIVERKIT_SOCKET"), dir.filePath(QStringLiteral("s")));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::SeparateChannels);
    program.start(QStringLiteral(ZD77DRIVER_SIM_EXECUTABLE), {});
    QVERIFY(program.waitForStarted(5000));
    QVERIFY(server.waitForNewConnection(10000));
    QLocalSocket* channel = server.nextPendingConnection();
    QVERIFY(channel);
    QByteArray errors;
    auto command = [&](const QByteArray& line) {
        channel->write(line + '\n');
        channel->flush();
        if (!QTest::qWaitFor([&] { return channel->canReadLine(); }, 5000))
            return QByteArray();
        return channel->readLine().trimmed();
    };
    auto waitForLine = [&](const QByteArray& text) {
        return QTest::qWaitFor(
            [&] {
                errors += program.readAllStandardError();
                return errors.contains(text);
            },
            10000);
    };
    QCOMPARE(command("plug zd77 PRG0000000001"), QByteArray("ok"));
    QVERIFY2(waitForLine("Start_ImplStart provider: "), errors.constData());
    QVERIFY2(waitForLine("DriverKitHost: published ZD77Driver"), errors.constData());
    QCOMPARE(command("audio-rate PRG0000000001"), QByteArray("ok 48000"));
    QCOMPARE(command("unplug PRG0000000001"), QByteArray("ok"));
    QVERIFY2(waitForLine("Stop provider: "), errors.constData());
    // SIGTERM with a driver running stops it first.
    QCOMPARE(command("plug zd77 PRG0000000002"), QByteArray("ok"));
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     errors += program.readAllStandardError();
                     return errors.count("DriverKitHost: published ZD77Driver") == 2;
                 },
                 10000),
             errors.constData());
    program.terminate();
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    errors += program.readAllStandardError();
    QCOMPARE(errors.count("Stop provider: "), 2);
}

void TestZD77DriverProgram::socketFolder_data()
{
    QTest::addColumn<bool>("otherUser");  // the folder is made by the other user first
    QTest::addColumn<int>("mode");        // of the folder made before the program starts
    QTest::addColumn<bool>("squatter");   // the other user listens on the socket's name
    QTest::addColumn<QString>("refusal"); // the line, %1 the folder, %2 this user's uid; empty: served
    QTest::newRow("own, open to all") << false << 0777 << false << QString();
    // Mode 0: a link in its place, to a folder of the user's own.
    QTest::newRow("a link") << false << 0 << false << "ZD77Driver: the socket folder %1 is a link or no folder";
    QTest::newRow("another user's") << true << 0755 << false
                                    << "ZD77Driver: the socket folder %1 belongs to uid 65534, not to this user "
                                       "(uid %2): refused";
    QTest::newRow("another user's, open to all")
        << true << 0777 << false
        << "ZD77Driver: the socket folder %1 belongs to uid 65534, not to this user (uid %2): refused";
    QTest::newRow("another user's socket in an own folder")
        << false << 0777 << true
        << "ZD77Driver: %1/driverkit.sock is served by uid 65534, not by this user (uid %2): refused";
}

void TestZD77DriverProgram::socketFolder()
{
    QFETCH(bool, otherUser);
    QFETCH(int, mode);
    QFETCH(bool, squatter);
    QFETCH(QString, refusal);
    if ((otherUser || squatter) && !OrvTest::canSwitchUsers())
        QSKIP("a second user needs root");
    QTemporaryDir runtime(OrvTest::shortTempTemplate(QStringLiteral("zd-run")));
    QVERIFY(runtime.isValid());
    // Open to all as /tmp is: whoever comes first makes the folder.
    QCOMPARE(chmod(QFile::encodeName(runtime.path()).constData(), 01777), 0);
    const QString folder = runtime.filePath(QStringLiteral("orvane"));
    const QByteArray folderPath = QFile::encodeName(folder);
    if (otherUser) {
        const QString made = OrvTest::makeFolderAsOtherUser(folder, mode);
        QVERIFY2(made.isEmpty(), qPrintable(made));
    } else if (mode == 0) {
        const QByteArray elsewhere = QFile::encodeName(runtime.filePath(QStringLiteral("elsewhere")));
        QCOMPARE(mkdir(elsewhere.constData(), 0700), 0);
        QCOMPARE(symlink(elsewhere.constData(), folderPath.constData()), 0);
    } else {
        QCOMPARE(mkdir(folderPath.constData(), 0700), 0);
        QCOMPARE(chmod(folderPath.constData(), mode_t(mode)), 0);
    }
    std::unique_ptr<OrvTest::OtherUserListener> listener;
    if (squatter) {
        listener = std::make_unique<OrvTest::OtherUserListener>(folder, QStringLiteral("driverkit.sock"));
        QVERIFY(listener->listening());
    }
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZDSIM_TIME_SCALE"), QStringLiteral("0.01"));
    env.insert(QStringLiteral("ORV_DRIVERKIT_SOCKET"), folder + QStringLiteral("/driverkit.sock"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(ZD77DRIVER_SIM_EXECUTABLE), {});
    QVERIFY(program.waitForStarted(5000));
    struct stat st{};
    if (refusal.isEmpty()) {
        const QByteArray socket = folderPath + "/driverkit.sock";
        QVERIFY(QTest::qWaitFor([&] { return lstat(socket.constData(), &st) == 0 && S_ISSOCK(st.st_mode); }, 10000));
        QCOMPARE(stat(folderPath.constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0700);
        program.terminate();
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitCode(), 0);
        return;
    }
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    const QByteArray errors = program.readAllStandardError();
    const QByteArray line = QString(refusal)
                                .replace(QLatin1String("%1"), folder)
                                .replace(QLatin1String("%2"), QString::number(geteuid()))
                                .toUtf8();
    QVERIFY2(errors.contains(line), errors.constData());
    if (listener) // the probe sent nothing to the other user's socket
        QCOMPARE(listener->nextClientBytes(5000), 0);
}

void TestZD77DriverProgram::servesAfterDescriptorLimit()
{
    QTemporaryDir dir(OrvTest::shortTempTemplate(QStringLiteral("zd-fd")));
    QVERIFY(dir.isValid());
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("s")));
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZDSIM_TIME_SCALE"), QStringLiteral("0.01"));
    env.insert(QStringLiteral("ORV_DRIVERKIT_SOCKET"), QString::fromLocal8Bit(path));
    program.setProcessEnvironment(env);
    program.setChildProcessModifier([] {
        const rlimit limit{64, 64};
        setrlimit(RLIMIT_NOFILE, &limit);
    });
    // A failure shows what the program wrote, up to its end.
    const auto showOutput = qScopeGuard([&] {
        if (!QTest::currentTestFailed())
            return;
        if (program.state() != QProcess::NotRunning) {
            program.terminate();
            program.waitForFinished(10000);
        }
        qInfo().noquote() << "The program's output:\n" + QString::fromLocal8Bit(program.readAllStandardError());
    });
    program.start(QStringLiteral(ZD77DRIVER_SIM_EXECUTABLE), {});
    QVERIFY(program.waitForStarted(5000));
    struct stat st{};
    QVERIFY(QTest::qWaitFor([&] { return lstat(path.constData(), &st) == 0 && S_ISSOCK(st.st_mode); }, 10000));

    // More clients than it has descriptors for, all staying.
    std::vector<int> held;
    int served = 0;
    int closed = 0;
    int silent = 0;
    for (int i = 0; i < 100; ++i) {
        const int fd = connectTo(path);
        if (fd < 0)
            continue; // the backlog was full for a moment
        held.push_back(fd);
        switch (askRegistry(fd)) {
        case Answer::Served: ++served; break;
        case Answer::Closed: ++closed; break;
        case Answer::Silent: ++silent; break;
        }
    }
    const QString counts = QStringLiteral("%1 served, %2 closed, %3 silent").arg(served).arg(closed).arg(silent);
    QVERIFY2(served >= 20 && closed >= 1 && silent == 0, qPrintable(counts));
    for (int fd : held)
        close(fd);

    // Served again once the program has seen them go.
    QVERIFY(QTest::qWaitFor(
        [&] {
            const int fd = connectTo(path);
            const bool ok = fd >= 0 && askRegistry(fd) == Answer::Served;
            if (fd >= 0)
                close(fd);
            return ok;
        },
        20000));
    program.terminate();
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestZD77DriverProgram)
#include "tst_zd77driver_program.moc"
