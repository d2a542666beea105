// The application object's life: start waits, the single-instance lock
// between processes, language and font, and the teardown's rollback. Cases
// that need a fresh construction run this program again as a child
// ("--child <mode>") with a temporary folder of their own.

#include "HubTestSupport.h"

#include "base/InstanceMailboxSegment.h"

#include "device/DeviceController.h"
#include "profiles/RollbackKxSettings.h"
#include "records/AppEventIds.h"
#include "records/KxDeviceType.h"
#include "settings/CommonSettingController.h"

#include "OrvClock.h"
#include "UserSocket.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QLoggingCategory>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <atomic>
#include <cstdio>
#include <unistd.h>

namespace {

const char* const kChildKey = "orv.hub.test.lifecycle.child";
std::atomic<int> g_launchWaits{0};
std::atomic<bool> g_tearingDown{false};
QString g_lockPath;

void childMessages(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    const QByteArray category(context.category ? context.category : "");
    if (category == "orv.hub" && text.contains(QLatin1String("launch wait")))
        ++g_launchWaits;
    // The rollback's lines during teardown tell whether the single-instance
    // lock is free by then.
    if (g_tearingDown && category == "orv.profiles")
        std::printf("rollback-line lock=%d\n", int(QFile::exists(g_lockPath)));
}

// One construction in a child process; prints what the parent checks.
int runChild(int argc, char** argv, const QByteArray& mode)
{
    QStandardPaths::setTestModeEnabled(true);
    OrvClock::setScale(0.001);
    QLoggingCategory::setFilterRules(QStringLiteral("orv.*.debug=true"));
    qInstallMessageHandler(childMessages);
    g_lockPath = QFile::decodeName(QByteArray::fromStdString(UserSocket::userFolder())) + QLatin1Char('/')
                 + QString::fromLatin1(MainController::kLockFileName);
    {
        MainController app(argc, argv, QString::fromLatin1(kChildKey), mode == "launchd");
        DeviceController* device = app.deviceController();
        std::printf("waits=%d running=%d zd77=%d zd44=%d poll=%d\n", int(g_launchWaits), int(app.isRunning()),
                    int(device->getKxDeviceDealer(DEVICE_ZD77) != nullptr),
                    int(device->getKxDeviceDealer(DEVICE_ZD44) != nullptr), int(app.isPollingNotifications()));
        std::fflush(stdout);
        if (mode == "hold") {
            // Until the parent kills it: lock and mailbox stay behind.
            return app.exec();
        }
        if (mode == "reboot") {
            // 55 arrives while the loop runs, as from a window.
            QTimer::singleShot(0, &app, [&app] { app.eventReceived(&app, EVENT_REBOOT_AP, 0); });
            QTimer::singleShot(50000, &app, [] { QCoreApplication::exit(99); });
            const int rc = app.exec();
            std::printf("restart=%d rc=%d connected=%d\n", int(app.restartRequested()), rc,
                        int(device->hasDeviceInterface()));
        }
        if (mode == "rollback")
            app.rollbackSettings()->setRollbackSlot(2);
        g_tearingDown = true;
    }
    std::printf("ended lock=%d\n", int(QFile::exists(g_lockPath)));
    std::fflush(stdout);
    return 0;
}

} // namespace

class TestHubLifecycle : public QObject
{
    Q_OBJECT

public:
    explicit TestHubLifecycle(MainController& app) : m_app(app) {}

private slots:
    void startWaits_data();
    void startWaits();
    void secondInstanceWhileTheFirstLives();
    void restartLeavesTheLoop();
    void mailboxPolled_data();
    void mailboxPolled();
    void teardownRollback_data();
    void teardownRollback();
    void language_data();
    void language();
    void font_data();
    void font();

private:
    // A child on a machine that runs the whole suite may take many seconds.
    QString runChild(const QString& mode, const QString& tmp, int timeoutMs = 60000);
    MainController& m_app;
};

QString TestHubLifecycle::runChild(const QString& mode, const QString& tmp, int timeoutMs)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmp);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), mode});
    if (!child.waitForFinished(timeoutMs)) {
        child.kill();
        child.waitForFinished();
        return QStringLiteral("timeout");
    }
    return QString::fromUtf8(child.readAllStandardOutput()).trimmed();
}

void TestHubLifecycle::startWaits_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("expected");
    QTest::newRow("started by launchd") << "launchd"
                                        << "waits=6 running=0 zd77=1 zd44=1 poll=1";
    QTest::newRow("started normally") << "normal"
                                      << "waits=0 running=0 zd77=1 zd44=1 poll=1";
}

void TestHubLifecycle::startWaits()
{
    QFETCH(QString, mode);
    QFETCH(QString, expected);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    QCOMPARE(runChild(mode, tmp.path()).split(QLatin1Char('\n')).first(), expected);
}

void TestHubLifecycle::secondInstanceWhileTheFirstLives()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    QProcess first;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    first.setProcessEnvironment(env);
    first.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), QStringLiteral("hold")});
    QVERIFY(first.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(first.canReadLine(), 60000);
    QCOMPARE(QString::fromUtf8(first.readLine()).trimmed(), QStringLiteral("waits=0 running=0 zd77=1 zd44=1 poll=1"));

    // A second start while the first lives: still both dealers, no poll timer.
    QCOMPARE(runChild(QStringLiteral("normal"), tmp.path()).split(QLatin1Char('\n')).first(),
             QStringLiteral("waits=0 running=1 zd77=1 zd44=1 poll=0"));

    // The first one crashes: its lock file and its segment stay behind and do
    // not stop the next start from being first.
    first.kill();
    QVERIFY(first.waitForFinished());
    // The child's folder of the lock: no runtime folder, its own TMPDIR.
    QVERIFY(QFile::exists(tmp.filePath(QStringLiteral("orvane-%1/").arg(::geteuid())
                                       + QString::fromLatin1(MainController::kLockFileName))));
    const QStringList next = runChild(QStringLiteral("normal"), tmp.path()).split(QLatin1Char('\n'));
    QCOMPARE(next.first(), QStringLiteral("waits=0 running=0 zd77=1 zd44=1 poll=1"));
    // The lock is released at the end.
    QCOMPARE(next.last(), QStringLiteral("ended lock=0"));
}

void TestHubLifecycle::restartLeavesTheLoop()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QStringList lines = runChild(QStringLiteral("reboot"), tmp.path()).split(QLatin1Char('\n'));
    QVERIFY2(lines.size() >= 3, qPrintable(lines.join(QLatin1Char('|'))));
    QCOMPARE(lines.at(1), QStringLiteral("restart=1 rc=0 connected=0"));
    // The restarted instance finds the lock free once this one is gone.
    QCOMPARE(lines.last(), QStringLiteral("ended lock=0"));
}

void TestHubLifecycle::mailboxPolled_data()
{
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("received");
    QTest::newRow("link") << "message from other instance,corvalen://package/install/x,"
                          << "message from other instance,corvalen://package/install/x,";
    QTest::newRow("wake-up") << "message from other instance."
                             << "message from other instance.";
    // Longer than the mailbox: cut, never written past its end (the marker
    // and the zero byte take two bytes).
    QTest::newRow("too long") << QString(5000, QLatin1Char('x'))
                              << QString(MainController::kSegmentSize - 2, QLatin1Char('x'));
}

void TestHubLifecycle::mailboxPolled()
{
    QFETCH(QString, sent);
    QFETCH(QString, received);
    QVERIFY(!m_app.isRunning());
    QVERIFY(m_app.isPollingNotifications());
    QSignalSpy spy(&m_app, &MainController::notificationReceived);
    // A first instance never writes its own mailbox; a later instance does.
    QVERIFY(!m_app.sendNotifycation(sent));
    InstanceMailboxSegment writer(QStringLiteral("orv.hub.test.lifecycle"));
    QVERIFY(writer.attach());
    QVERIFY(writer.lock());
    const QByteArray bytes = MainController::notificationBytes(sent, writer.size());
    memcpy(writer.data(), bytes.constData(), size_t(bytes.size()));
    writer.unlock();
    QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 1, 20000);
    QCOMPARE(spy.first().first().toString(), received);
    // Read once: the mailbox is back to "0".
    QTest::qWait(int(OrvClock::scaled(3 * MainController::kNotificationPollMs)) + 20);
    QCOMPARE(spy.size(), 1);
}

void TestHubLifecycle::teardownRollback_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("no rollback requested") << "normal";
    QTest::newRow("rollback requested") << "rollback";
}

void TestHubLifecycle::teardownRollback()
{
    QFETCH(QString, mode);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QStringList lines = runChild(mode, tmp.path()).split(QLatin1Char('\n'));
    const QStringList rollbackLines = lines.filter(QStringLiteral("rollback-line"));
    if (mode == QLatin1String("normal")) {
        QVERIFY2(rollbackLines.isEmpty(), qPrintable(lines.join(QLatin1Char('|'))));
    } else {
        // The rollback ran (its slot is missing, so it reports and keeps
        // everything), and only after the single-instance lock was released.
        QVERIFY2(!rollbackLines.isEmpty(), qPrintable(lines.join(QLatin1Char('|'))));
        QCOMPARE(rollbackLines.filter(QStringLiteral("lock=1")), QStringList());
    }
    QCOMPARE(lines.last(), QStringLiteral("ended lock=0"));
}

void TestHubLifecycle::language_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("storedAfter");
    QTest::addColumn<QString>("appFile");
    QTest::addColumn<QString>("qtFile");
    // Index 5 last: a base translation once loaded stays installed.
    QTest::newRow("never set, unknown locale") << -1 << "fr_FR" << 1 << ":/languages/language_en_US.qm"
                                               << "";
    QTest::newRow("never set, known locale") << -1 << "ja_JP" << 2 << ":/languages/language_ja_JP.qm"
                                             << ":/languages/qtbase_ja_JP.qm";
    QTest::newRow("out of the table") << 9 << "fr_FR" << 1 << ":/languages/language_en_US.qm"
                                      << ":/languages/qtbase_ja_JP.qm";
    QTest::newRow("German") << 5 << "fr_FR" << 5 << ":/languages/language_de_DE.qm"
                            << ":/languages/qtbase_de_DE.qm";
}

void TestHubLifecycle::language()
{
    QFETCH(int, stored);
    QFETCH(QString, locale);
    QFETCH(int, storedAfter);
    QFETCH(QString, appFile);
    QFETCH(QString, qtFile);
    CommonSettingController* store = CommonSettingController::getInstance();
    store->setLanguage(stored);
    QLocale::setDefault(QLocale(locale));
    m_app.initLanguage();
    QCOMPARE(store->getLanguage(), storedAfter);
    QCOMPARE(m_app.translationFile(), appFile);
    QCOMPARE(m_app.qtTranslationFile(), qtFile);
    QCOMPARE(MainController::getLanguageFile(storedAfter), appFile);
}

void TestHubLifecycle::font_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("family");
    QTest::newRow("traditional Chinese") << 0 << "Apple LiGothic";
    QTest::newRow("English") << 1 << "Arial";
    QTest::newRow("German") << 5 << "Arial";
}

void TestHubLifecycle::font()
{
    QFETCH(int, language);
    QFETCH(QString, family);
    CommonSettingController::getInstance()->setLanguage(language);
    m_app.initFont();
    QCOMPARE(QApplication::font().family(), family);
}

int main(int argc, char** argv)
{
    if (argc >= 3 && qstrcmp(argv[1], "--child") == 0)
        return runChild(argc, argv, QByteArray(argv[2]));
    useTemporaryHome();
    OrvClock::setScale(0.001);
    MainController app(argc, argv, QStringLiteral("orv.hub.test.lifecycle"), false);
    TestHubLifecycle test(app);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hub_lifecycle.moc"
