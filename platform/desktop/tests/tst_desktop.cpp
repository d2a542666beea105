// The desktop session's stand-ins: activity levels, privacy answers and
// panes, the autostart entry and its quoting, the web-debug switch, and sleep
// and wake from a PrepareForSleep signal on the private test bus; the
// companion installer's start, refused here, with its quoted path.

#include "OrvInstallerLaunch.h"
#include "OrvLoginItem.h"
#include "OrvPrivacyAccess.h"
#include "OrvProcessActivity.h"
#include "OrvSleepWatcher.h"
#include "OrvWebDebug.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

class TestDesktop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void activityLevels_data();
    void activityLevels();
    void privacyAnswersAndPanes();
    void loginItemEntry_data();
    void loginItemEntry();
    void loginItemRefusesAnIdentifierThatIsNoName();
    void loginItemNotThroughALink_data();
    void loginItemNotThroughALink();
    void loginItemWhereTheSystemOpensTheConfigurationFolder();
    void webDebugOffInANormalBuild();
    void installerPathQuoting_data();
    void installerPathQuoting();
    void installerLaunchRefusedAndRecorded();
    void sleepAndWakeFromLogind();
    void sleepSignalFromAnotherSenderIsIgnored();

private:
    QTemporaryDir m_home;
};

void TestDesktop::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
    QCoreApplication::setOrganizationName(QStringLiteral("OrvTest"));
    QCoreApplication::setApplicationName(QStringLiteral("desktop"));
}

void TestDesktop::activityLevels_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<quint64>("options");
    QTest::newRow("user initiated") << 0 << quint64(0xFFFFFF);
    QTest::newRow("idle sleep allowed") << 1 << quint64(0xEFFFFF);
    QTest::newRow("background") << 2 << quint64(0xFF);
    QTest::newRow("latency critical") << 3 << quint64(0xFF00000000ull);
    QTest::newRow("out of range") << 4 << quint64(0);
    QTest::newRow("negative") << -1 << quint64(0);
}

void TestDesktop::activityLevels()
{
    QFETCH(int, level);
    QFETCH(quint64, options);
    OrvProcessActivity::end();
    QCOMPARE(OrvProcessActivity::begin(level), options != 0);
    QCOMPARE(OrvProcessActivity::options(), options);
    QCOMPARE(OrvProcessActivity::level(), options ? level : -1);
    OrvProcessActivity::end();
    QVERIFY(!OrvProcessActivity::isActive());
}

void TestDesktop::privacyAnswersAndPanes()
{
    OrvPrivacyAccess::resetAnswers();
    OrvPrivacyAccess::clearOpenedPages();
    // Linux answers authorised and trusted.
    QCOMPARE(OrvPrivacyAccess::canAccessAudioDevice(), int(OrvPrivacyAccess::Authorized));
    QCOMPARE(OrvPrivacyAccess::canAccessVideoDevice(), int(OrvPrivacyAccess::Authorized));
    QVERIFY(OrvPrivacyAccess::isProcessTrusted());
    QVERIFY(OrvPrivacyAccess::canCaptureScreen());

    OrvPrivacyAccess::setAudioStatus(OrvPrivacyAccess::Denied);
    OrvPrivacyAccess::setProcessTrusted(false);
    QCOMPARE(OrvPrivacyAccess::canAccessAudioDevice(), int(OrvPrivacyAccess::Denied));
    QVERIFY(!OrvPrivacyAccess::isProcessTrusted());

    QVERIFY(OrvPrivacyAccess::openPreferencePage(OrvPrivacyAccess::Microphone));
    QVERIFY(OrvPrivacyAccess::openPreferencePage(OrvPrivacyAccess::Accessibility));
    QVERIFY(!OrvPrivacyAccess::openPreferencePage(7));
    QCOMPARE(
        OrvPrivacyAccess::openedPages(),
        QStringList({QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Microphone"),
                     QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility")}));
    OrvPrivacyAccess::resetAnswers();
}

void TestDesktop::loginItemEntry_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("exec");
    QTest::newRow("blank in the name") << "/opt/app/Orvane Corvalen"
                                       << "Exec=\"/opt/app/Orvane Corvalen\" --run-from-launchd";
    QTest::newRow("plain") << "/usr/bin/corvalen"
                           << "Exec=/usr/bin/corvalen --run-from-launchd";
    // Quote, dollar and backslash are escaped inside the quotes, then the
    // backslashes once more as the entry's string escapes; '%' is doubled.
    QTest::newRow("reserved characters") << "/tmp/a\"b$c\\d%e"
                                         << "Exec=\"/tmp/a\\\\\"b\\\\$c\\\\\\\\d%%e\" --run-from-launchd";
    QTest::newRow("line break cannot add a key") << "/tmp/a\nExec=evil"
                                                 << "Exec=\"/tmp/a\\nExec=evil\" --run-from-launchd";
}

void TestDesktop::loginItemEntry()
{
    QFETCH(QString, program);
    QFETCH(QString, exec);
    const QString id = QStringLiteral("com.orvane.Orvane-Corvalen-Helper");
    QVERIFY(OrvLoginItem::setLoginItemEnabled(id, true, program));
    const QString path = OrvLoginItem::entryPath(id);
    QCOMPARE(path, m_home.filePath(QStringLiteral("config/autostart/com.orvane.Orvane-Corvalen-Helper.desktop")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    QCOMPARE(lines.first(), QStringLiteral("[Desktop Entry]"));
    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^Exec="))), QStringList{exec});
    file.close();

    QVERIFY(OrvLoginItem::setLoginItemEnabled(id, false, program));
    QVERIFY(!QFile::exists(path));
}

void TestDesktop::loginItemRefusesAnIdentifierThatIsNoName()
{
    for (const QString& id : {QStringLiteral("../evil"), QStringLiteral("a/b"), QString(), QStringLiteral("a..b")}) {
        QVERIFY2(!OrvLoginItem::setLoginItemEnabled(id, true, QStringLiteral("/bin/true")), qPrintable(id));
        QVERIFY(OrvLoginItem::entryPath(id).isEmpty());
    }
}

void TestDesktop::loginItemNotThroughALink_data()
{
    QTest::addColumn<bool>("folderLink"); // the autostart folder a link, else the entry
    QTest::newRow("the entry a link to a file of the user's") << false;
    QTest::newRow("the autostart folder a link") << true;
}

// Neither switch writes or removes through a link: an entry that is a link
// stays with the file it leads to untouched (switched off, the link goes as
// itself); an autostart folder that is a link gets nothing written in its
// target.
void TestDesktop::loginItemNotThroughALink()
{
    QFETCH(bool, folderLink);
    const QString id = QStringLiteral("com.orvane.Orvane-Corvalen-Helper");
    const QString autostart = m_home.filePath(QStringLiteral("config/autostart"));
    const QString entry = OrvLoginItem::entryPath(id);
    const QString mine = m_home.filePath(QStringLiteral("mine"));
    QDir(autostart).removeRecursively();
    QVERIFY(QDir().mkpath(mine));
    const auto removing = qScopeGuard([&] {
        QFile::remove(folderLink ? autostart : entry);
        QDir(mine).removeRecursively();
    });
    const QString own = mine + QStringLiteral("/entry.desktop");
    QFile f(own);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[Desktop Entry]\nName=mine\n");
    f.close();
    if (folderLink) {
        QVERIFY(QDir().mkpath(QFileInfo(autostart).path()));
        QVERIFY(QFile::link(mine, autostart));
    } else {
        QVERIFY(QDir().mkpath(autostart));
        QVERIFY(QFile::link(own, entry));
    }
    const QStringList before = QDir(mine).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^Failed to enabled helper: .* is reached through a link: "
                                                           "it is one$")));
    QVERIFY(!OrvLoginItem::setLoginItemEnabled(id, true, QStringLiteral("/bin/true")));
    QCOMPARE(QDir(mine).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    QFile read(own);
    QVERIFY(read.open(QIODevice::ReadOnly));
    QCOMPARE(read.readAll(), QByteArray("[Desktop Entry]\nName=mine\n"));
    read.close();
    QVERIFY(QFileInfo(folderLink ? autostart : entry).isSymLink());
    if (folderLink) {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Failed to disable helper: .*link")));
        QVERIFY(!OrvLoginItem::setLoginItemEnabled(id, false));
        QVERIFY(QFileInfo::exists(own));
    } else {
        QVERIFY(OrvLoginItem::setLoginItemEnabled(id, false));
        QVERIFY(!QFileInfo(entry).isSymLink() && !QFileInfo::exists(entry));
        QVERIFY(QFileInfo::exists(own));
    }
}

// XDG_CONFIG_HOME spelled with a link and ".." after it: the entry goes
// into the folder the system opens there (where the desktop looks for it),
// not into the one the letters spell once cleaned, and is removed from there.
void TestDesktop::loginItemWhereTheSystemOpensTheConfigurationFolder()
{
    const QString id = QStringLiteral("com.orvane.Orvane-Corvalen-Helper");
    const QString root = QFileInfo(m_home.path()).canonicalFilePath();
    QVERIFY(QDir().mkpath(root + QStringLiteral("/real/inner")));
    QVERIFY(QFile::link(root + QStringLiteral("/real/inner"), root + QStringLiteral("/cfglink")));
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    const auto restoring = qScopeGuard([&] {
        qputenv("XDG_CONFIG_HOME", saved);
        QFile::remove(root + QStringLiteral("/cfglink"));
        QDir(root + QStringLiteral("/real")).removeRecursively();
        QDir(root + QStringLiteral("/autostart")).removeRecursively();
    });
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/cfglink/..")));
    const QString entry = root + QStringLiteral("/real/autostart/") + id + QStringLiteral(".desktop");
    QVERIFY(OrvLoginItem::setLoginItemEnabled(id, true, QStringLiteral("/bin/true")));
    QVERIFY(!QFileInfo::exists(root + QStringLiteral("/autostart")));
    QVERIFY(QFileInfo(entry).isFile());
    QCOMPARE(OrvLoginItem::entryPath(id), entry);
    QVERIFY(OrvLoginItem::setLoginItemEnabled(id, false));
    QVERIFY(!QFileInfo::exists(entry));
}

void TestDesktop::webDebugOffInANormalBuild()
{
    QSettings defaults;
    defaults.setValue(QLatin1String(OrvWebDebug::kSwitchKey), true);
    defaults.sync();
    QCOMPARE(OrvWebDebug::isEnableDebugMode(), OrvWebDebug::isHonoured());
#if !defined(ORV_DEVELOPER_WEB_DEBUG)
    QVERIFY(!OrvWebDebug::isEnableDebugMode());
#endif
    defaults.remove(QLatin1String(OrvWebDebug::kSwitchKey));
    defaults.sync();
    QVERIFY(!OrvWebDebug::isEnableDebugMode());
}

void TestDesktop::installerPathQuoting_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("literal");
    QTest::newRow("plain") << "/d/Setup.exe" << "'/d/Setup.exe'";
    QTest::newRow("blank") << "/d/My Setup.exe" << "'/d/My Setup.exe'";
    QTest::newRow("quote ends nothing") << "/d/a'; Remove-Item x; '.exe" << "'/d/a''; Remove-Item x; ''.exe'";
    QTest::newRow("typographic quote") << QString::fromUtf8("/d/a\u2019b.exe") << QString::fromUtf8("'/d/a\u2019\u2019b.exe'");
    QTest::newRow("dollar and backtick stay literal") << "/d/$(x)`y.exe" << "'/d/$(x)`y.exe'";
}

void TestDesktop::installerPathQuoting()
{
    QFETCH(QString, path);
    QFETCH(QString, literal);
    QCOMPARE(OrvInstallerLaunch::powerShellLiteral(path), literal);
    const OrvInstallerLaunch::Request r = OrvInstallerLaunch::describe(path, QStringLiteral("Maker"));
    QCOMPARE(r.program, QStringLiteral("powershell"));
    QCOMPARE(r.workingDirectory, QStringLiteral("/d"));
    QCOMPARE(r.arguments, (QStringList{QStringLiteral("-Command"), QStringLiteral("Start-Process -FilePath ") + literal
                                                                        + QStringLiteral(" -Verb runAs")}));
}

void TestDesktop::installerLaunchRefusedAndRecorded()
{
    OrvInstallerLaunch::clearRequests();
    QVERIFY(!OrvInstallerLaunch::launchElevated(QStringLiteral("/d/Setup.exe"), QStringLiteral("Maker")));
    const QList<OrvInstallerLaunch::Request> made = OrvInstallerLaunch::requests();
    QCOMPARE(made.size(), 1);
    QCOMPARE(made.first().installerPath, QStringLiteral("/d/Setup.exe"));
    QCOMPARE(made.first().expectedPublisher, QStringLiteral("Maker"));
    OrvInstallerLaunch::clearRequests();
    QVERIFY(OrvInstallerLaunch::requests().isEmpty());
}

namespace {

// Emits PrepareForSleep as logind would, from a connection of its own that
// owns `name` on the private bus.
class FakeLogind
{
public:
    FakeLogind(const QString& address, const QString& name)
        : m_bus(QDBusConnection::connectToBus(address, QStringLiteral("orv.test.fakelogind.") + name))
    {
        m_owned = m_bus.isConnected() && m_bus.registerService(name);
    }
    ~FakeLogind() { QDBusConnection::disconnectFromBus(m_bus.name()); }
    bool isReady() const { return m_owned; }
    void prepareForSleep(bool sleeping)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QLatin1String(OrvSleepWatcher::kPath),
                                                         QLatin1String(OrvSleepWatcher::kInterface),
                                                         QLatin1String(OrvSleepWatcher::kSignal));
        signal << sleeping;
        m_bus.send(signal);
    }

private:
    QDBusConnection m_bus;
    bool m_owned = false;
};

QString privateBus()
{
    return qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
}

} // namespace

void TestDesktop::sleepAndWakeFromLogind()
{
    if (privateBus().isEmpty())
        QSKIP("no private bus (run through scripts/test.sh)");
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", privateBus().toUtf8());
    FakeLogind logind(privateBus(), QLatin1String(OrvSleepWatcher::kService));
    QVERIFY(logind.isReady());

    OrvSleepWatcher watcher;
    QVERIFY(watcher.start());
    QSignalSpy sleeps(&watcher, &OrvSleepWatcher::willSleep);
    QSignalSpy wakes(&watcher, &OrvSleepWatcher::didWake);
    logind.prepareForSleep(true);
    QTRY_COMPARE(sleeps.count(), 1);
    logind.prepareForSleep(false);
    QTRY_COMPARE(wakes.count(), 1);
    QCOMPARE(sleeps.count(), 1);
}

void TestDesktop::sleepSignalFromAnotherSenderIsIgnored()
{
    if (privateBus().isEmpty())
        QSKIP("no private bus (run through scripts/test.sh)");
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", privateBus().toUtf8());
    OrvSleepWatcher watcher;
    QVERIFY(watcher.start());
    QSignalSpy sleeps(&watcher, &OrvSleepWatcher::willSleep);
    FakeLogind impostor(privateBus(), QStringLiteral("org.example.impostor"));
    QVERIFY(impostor.isReady());
    impostor.prepareForSleep(true);
    // A real notice afterwards arrives; the impostor's before it never does.
    FakeLogind logind(privateBus(), QLatin1String(OrvSleepWatcher::kService));
    QVERIFY(logind.isReady());
    QSignalSpy wakes(&watcher, &OrvSleepWatcher::didWake);
    logind.prepareForSleep(false);
    QTRY_COMPARE(wakes.count(), 1);
    QCOMPARE(sleeps.count(), 0);
}

QTEST_GUILESS_MAIN(TestDesktop)
#include "tst_desktop.moc"
