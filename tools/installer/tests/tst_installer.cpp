// The driver installer: ExtensionManager's command word, lines and exit
// statuses over a scripted request service; and the program ZD77Installer
// with the systemd service over the build's real payload, under a prefix of
// the test's own whose name holds a space, with recording systemctl and
// udevadm programs first on PATH.

#include "ExtensionManager.h"
#include "SystemdDriverService.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDirIterator>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

namespace {

// The system's side, scripted by the test: it records the submissions and
// the test answers for the system through the delegate.
class ScriptedService : public ExtensionRequestService
{
public:
    QStringList submissions;
    ExtensionRequestDelegate* delegate = nullptr;
    void submitActivation(const QString& id, ExtensionRequestDelegate* d) override
    {
        submissions << QStringLiteral("activate ") + id;
        delegate = d;
    }
    void submitDeactivation(const QString& id, ExtensionRequestDelegate* d) override
    {
        submissions << QStringLiteral("deactivate ") + id;
        delegate = d;
    }
};

struct Harness
{
    ScriptedService* service = nullptr;
    std::unique_ptr<ExtensionManager> manager;
    QStringList lines;
    QList<int> exits;
    QList<bool> loginItem;

    explicit Harness(bool replaceSupported = true)
    {
        auto s = std::make_unique<ScriptedService>();
        service = s.get();
        ExtensionManager::Hooks hooks;
        hooks.print = [this](const QString& l) { lines << l; };
        hooks.exit = [this](int status) { exits << status; };
        hooks.setLoginItem = [this](bool on) {
            loginItem << on;
            return true;
        };
        manager = std::make_unique<ExtensionManager>(std::move(s), replaceSupported, std::move(hooks));
    }
};

const QString kId = QStringLiteral("com.orvane.ZD77Driver");

} // namespace

class TestInstaller : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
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
    void systemctlFailing();

private:
    struct Run
    {
        int exitCode = -1;
        QStringList lines;
    };
    Run runInstaller(const QString& prefix, const QStringList& args, const QString& systemctlStatus = "0");
    static QMap<QString, QByteArray> snapshot(const QString& root);
    QStringList commands();

    QTemporaryDir m_dir;
    QString m_bin;
    QString m_log;
};

void TestInstaller::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_bin = m_dir.filePath(QStringLiteral("bin"));
    m_log = m_dir.filePath(QStringLiteral("commands.log"));
    QVERIFY(QDir().mkpath(m_bin));
    // Recording stand-ins of systemctl and udevadm: one line per call, the
    // status from the environment.
    for (const QString& name : {QStringLiteral("systemctl"), QStringLiteral("udevadm")}) {
        QFile f(m_bin + QLatin1Char('/') + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        const QString var = name == QLatin1String("systemctl") ? QStringLiteral("ORV_TEST_SYSTEMCTL_STATUS")
                                                               : QStringLiteral("ORV_TEST_UDEVADM_STATUS");
        f.write(QStringLiteral("#!/bin/sh\necho \"%1 $*\" >> \"$ORV_TEST_COMMAND_LOG\"\nexit ${%2:-0}\n")
                    .arg(name, var)
                    .toUtf8());
        f.close();
        QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }
}

void TestInstaller::usage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no argument") << QStringList{QStringLiteral("/x/ZD77Installer")};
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
    QCOMPARE(h.exits, QList<int>{0});
    QVERIFY(h.service->submissions.isEmpty());
}

void TestInstaller::firstWordWins()
{
    Harness h;
    h.manager->dispatch({QStringLiteral("/x/ZD77Installer"), QStringLiteral("foo"), QStringLiteral("deactivate"),
                         QStringLiteral("activate")});
    QCOMPARE(h.service->submissions, QStringList{QStringLiteral("deactivate ") + kId});
    QCOMPARE(h.manager->mode(), ExtensionManager::Mode::Deactivation);
    // The login item goes off in the same call, before any answer.
    QCOMPARE(h.loginItem, QList<bool>{false});
    QCOMPARE(h.lines, QStringList({QStringLiteral("login item of com.orvane.ZD77Helper is disabled"),
                                   QStringLiteral("deactivation of com.orvane.ZD77Driver is requested")}));
    QVERIFY(h.exits.isEmpty());
}

void TestInstaller::replacement_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("replaceSupported");
    QTest::addColumn<QString>("installed");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("exitOnCancel");
    QTest::newRow("newer 1.10 over 1.9") << "activate" << true << "1.9" << "1.10" << true
                                         << "com.orvane.ZD77Driver will be replaced to 1.10 from 1.9" << -1;
    QTest::newRow("same version") << "activate" << true << "2.0.1" << "2.0.1" << false
                                  << "request of com.orvane.ZD77Driver is canceled because newer version (2.0.1) is "
                                     "already installed"
                                  << 2;
    QTest::newRow("older offered") << "activate" << true << "1.10" << "1.9" << false
                                   << "request of com.orvane.ZD77Driver is canceled because newer version (1.10) is "
                                      "already installed"
                                   << 2;
    QTest::newRow("replacing not supported") << "activate" << false << "1.0" << "1.1" << false
                                             << "request of com.orvane.ZD77Driver is canceled because replacing is "
                                                "not support"
                                             << 1;
    QTest::newRow("forced over newer") << "forceActivate" << true << "3.0" << "1.0" << true
                                       << "com.orvane.ZD77Driver will be force replaced to 1.0 forcely" << -1;
}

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
    h.lines.clear();
    const auto action = h.service->delegate->actionForReplacing(kId, installed, offered);
    QCOMPARE(action == ExtensionRequestDelegate::ReplacementAction::Replace, replace);
    QCOMPARE(h.lines, QStringList{line});
    if (!replace) {
        // The system reports a cancelled replacement as a failed request.
        h.service->delegate->didFailWithError(kId, ExtensionRequestDelegate::kErrorRequestCanceled,
                                              QStringLiteral("canceled"));
        QCOMPARE(h.lines.last(), QStringLiteral("request of com.orvane.ZD77Driver is failed with error: canceled"));
        QCOMPARE(h.exits, QList<int>{exitOnCancel});
    }
}

void TestInstaller::results_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("result");   // -1: failure with error `code`
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("exitStatus");
    const QString f = QStringLiteral("request of com.orvane.ZD77Driver is finished");
    QTest::newRow("completed") << "activate" << 0 << 0
                               << QStringList{f, QStringLiteral("request of com.orvane.ZD77Driver is completed")} << 0;
    QTest::newRow("reboot") << "activate" << 1 << 0
                            << QStringList{f, QStringLiteral("request of com.orvane.ZD77Driver requires reboot")} << 0;
    QTest::newRow("other result") << "activate" << 7 << 0 << QStringList{f} << 0;
    QTest::newRow("activation failed") << "activate" << -1 << 3
                                       << QStringList{QStringLiteral(
                                              "request of com.orvane.ZD77Driver is failed with error: boom")}
                                       << 1;
    QTest::newRow("deactivation not found") << "deactivate" << -1 << 4
                                            << QStringList{QStringLiteral(
                                                   "request of com.orvane.ZD77Driver is failed with error: boom")}
                                            << 0;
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
    h.manager->dispatch({word});
    h.lines.clear();
    h.service->delegate->needsUserApproval(kId);
    QCOMPARE(h.lines, QStringList{QStringLiteral("request of com.orvane.ZD77Driver requires user approval")});
    QVERIFY(h.exits.isEmpty());
    h.lines.clear();
    if (result >= 0)
        h.service->delegate->didFinishWithResult(kId, result);
    else
        h.service->delegate->didFailWithError(kId, code, QStringLiteral("boom"));
    QCOMPARE(h.lines, lines);
    QCOMPARE(h.exits, QList<int>{exitStatus});
}

void TestInstaller::versionCompare_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");
    QTest::newRow("1.10 > 1.9") << "1.10" << "1.9" << 1;
    QTest::newRow("equal") << "1.2.3" << "1.2.3" << 0;
    QTest::newRow("longer") << "1.2.1" << "1.2" << 1;
    QTest::newRow("leading zero") << "1.02" << "1.2" << 0;
    QTest::newRow("letters") << "1.2a" << "1.2b" << -1;
}

void TestInstaller::versionCompare()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    QCOMPARE(ExtensionManager::compareVersions(a, b), order);
    QCOMPARE(ExtensionManager::compareVersions(b, a), -order);
}

void TestInstaller::systemdQuoting()
{
    QCOMPARE(SystemdDriverService::quoteForSystemd(QStringLiteral("/a b/100% \"x\\y\" $HOME")),
             QStringLiteral("\"/a b/100%% \\\"x\\\\y\\\" $$HOME\""));
}

TestInstaller::Run TestInstaller::runInstaller(const QString& prefix, const QStringList& args,
                                               const QString& systemctlStatus)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORV_INSTALL_PREFIX"), prefix);
    env.insert(QStringLiteral("HOME"), prefix + QStringLiteral("/home"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), prefix + QStringLiteral("/home/.config"));
    env.insert(QStringLiteral("PATH"), m_bin + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    env.insert(QStringLiteral("ORV_TEST_COMMAND_LOG"), m_log);
    env.insert(QStringLiteral("ORV_TEST_SYSTEMCTL_STATUS"), systemctlStatus);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZD77_INSTALLER), args);
    Run r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(5000);
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return r;
}

QMap<QString, QByteArray> TestInstaller::snapshot(const QString& root)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QByteArray value = "dir";
        if (it.fileInfo().isFile()) {
            QFile f(path);
            value = f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                                : QByteArray("unreadable");
        }
        out.insert(QDir(root).relativeFilePath(path), value);
    }
    return out;
}

QStringList TestInstaller::commands()
{
    QFile f(m_log);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    f.close();
    QFile::remove(m_log);
    return lines;
}

void TestInstaller::systemdActivateAndDeactivate()
{
    const QString prefix = m_dir.filePath(QStringLiteral("install prefix"));
    // A home with a configuration of its own already.
    QVERIFY(QDir().mkpath(prefix + QStringLiteral("/home/.config/autostart")));
    {
        QFile rc(prefix + QStringLiteral("/home/.asoundrc"));
        QVERIFY(rc.open(QIODevice::WriteOnly));
        rc.write("# the user's own\npcm.mine { type null }\n");
    }
    const QMap<QString, QByteArray> before = snapshot(prefix);
    commands();

    const Run activated = runInstaller(prefix, {QStringLiteral("activate")});
    QCOMPARE(activated.exitCode, 0);
    QCOMPARE(activated.lines,
             QStringList({QStringLiteral("login item of com.orvane.ZD77Helper is enabled"),
                          QStringLiteral("activation of com.orvane.ZD77Driver is requested"),
                          QStringLiteral("request of com.orvane.ZD77Driver is finished"),
                          QStringLiteral("request of com.orvane.ZD77Driver is completed")}));
    const QString lib = prefix + QStringLiteral("/home/.local/lib/orvane-corvalen");
    for (const QString& file :
         {lib + QStringLiteral("/ZD77Driver"), lib + QStringLiteral("/ZD77Driver.version"),
          lib + QStringLiteral("/install-record.json"),
          lib + QStringLiteral("/HAL/ZD77PlugIn.driver/Contents/Info.plist"),
          lib + QStringLiteral("/HAL/ZD77PlugIn.driver/Contents/Linux/ZD77PlugIn.so"),
          lib + QStringLiteral("/alsa/libasound_module_pcm_zd77.so"), lib + QStringLiteral("/alsa/zd77.conf"),
          prefix + QStringLiteral("/etc/udev/rules.d/70-orvane-zd77.rules"),
          prefix + QStringLiteral("/home/.config/autostart/com.orvane.ZD77Helper.desktop")})
        QVERIFY2(QFileInfo::exists(file), qPrintable(file));
    QVERIFY(QFileInfo(lib + QStringLiteral("/ZD77Driver")).isExecutable());
    QFile unit(prefix + QStringLiteral("/home/.config/systemd/user/orv-zd77-driver.service"));
    QVERIFY(unit.open(QIODevice::ReadOnly));
    const QString unitText = QString::fromUtf8(unit.readAll());
    QVERIFY2(unitText.contains(QStringLiteral("ExecStart=\"%1/ZD77Driver\"\n").arg(lib)), qPrintable(unitText));
    QVERIFY(unitText.contains(QLatin1String("Restart=on-failure\n")));
    QVERIFY(unitText.contains(QLatin1String("WantedBy=default.target\n")));
    QFile conf(lib + QStringLiteral("/alsa/zd77.conf"));
    QVERIFY(conf.open(QIODevice::ReadOnly));
    QVERIFY(conf.readAll().startsWith(
        QStringLiteral("pcm_type.zd77 { lib \"%1/alsa/libasound_module_pcm_zd77.so\" }\n").arg(lib).toUtf8()));
    QFile rc(prefix + QStringLiteral("/home/.asoundrc"));
    QVERIFY(rc.open(QIODevice::ReadOnly));
    QCOMPARE(rc.readAll(), QStringLiteral("# the user's own\npcm.mine { type null }\n<%1/alsa/zd77.conf> %2\n")
                               .arg(lib, QLatin1String(SystemdDriverService::kAsoundrcMarker))
                               .toUtf8());
    rc.close();
    const QString vendor = QStringLiteral("%1").arg(QString::fromLatin1(ZD77_VENDOR_HEX).toUShort(nullptr, 16), 4, 16,
                                                    QLatin1Char('0'));
    QCOMPARE(commands(), QStringList({QStringLiteral("systemctl --user daemon-reload"),
                                      QStringLiteral("systemctl --user enable --now orv-zd77-driver.service"),
                                      QStringLiteral("udevadm control --reload-rules"),
                                      QStringLiteral("udevadm trigger --action=add --subsystem-match=usb "
                                                     "--attr-match=idVendor=")
                                          + vendor}));

    // The ALSA clients of that home see the six PCMs.
    if (!QStandardPaths::findExecutable(QStringLiteral("aplay")).isEmpty()) {
        QProcess aplay;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), prefix + QStringLiteral("/home"));
        aplay.setProcessEnvironment(env);
        aplay.start(QStringLiteral("aplay"), {QStringLiteral("-L")});
        QVERIFY(aplay.waitForFinished(30000));
        const QByteArray listed = aplay.readAllStandardOutput();
        QVERIFY2(listed.contains("zd77_system\n"), listed.constData());
    }

    // The same version again: nothing changes, "already up to date".
    const QMap<QString, QByteArray> installed = snapshot(prefix);
    const Run again = runInstaller(prefix, {QStringLiteral("activate")});
    QCOMPARE(again.exitCode, 2);
    QVERIFY(again.lines.contains(QStringLiteral("request of com.orvane.ZD77Driver is failed with error: The request "
                                                "was canceled")));
    QVERIFY(again.lines.filter(QStringLiteral("is canceled because newer version (")).size() == 1);
    QCOMPARE(snapshot(prefix), installed);
    QVERIFY(commands().isEmpty());

    // An older version installed: replaced, and the replacement is what a
    // deactivation then removes.
    {
        QFile record(lib + QStringLiteral("/install-record.json"));
        QVERIFY(record.open(QIODevice::ReadOnly));
        QJsonObject o = QJsonDocument::fromJson(record.readAll()).object();
        record.close();
        const QString version = o.value(QStringLiteral("version")).toString();
        o.insert(QStringLiteral("version"), QStringLiteral("0.0.1"));
        QVERIFY(record.open(QIODevice::WriteOnly | QIODevice::Truncate));
        record.write(QJsonDocument(o).toJson());
        record.close();
        const Run replaced = runInstaller(prefix, {QStringLiteral("activate")});
        QCOMPARE(replaced.exitCode, 0);
        QVERIFY2(replaced.lines.contains(
                     QStringLiteral("com.orvane.ZD77Driver will be replaced to %1 from 0.0.1").arg(version)),
                 qPrintable(replaced.lines.join(QLatin1Char('\n'))));
        QCOMPARE(commands().first(), QStringLiteral("systemctl --user disable --now orv-zd77-driver.service"));
        QCOMPARE(snapshot(prefix).keys(), installed.keys());
    }

    const Run deactivated = runInstaller(prefix, {QStringLiteral("deactivate")});
    QCOMPARE(deactivated.exitCode, 0);
    QCOMPARE(deactivated.lines,
             QStringList({QStringLiteral("login item of com.orvane.ZD77Helper is disabled"),
                          QStringLiteral("deactivation of com.orvane.ZD77Driver is requested"),
                          QStringLiteral("request of com.orvane.ZD77Driver is finished"),
                          QStringLiteral("request of com.orvane.ZD77Driver is completed")}));
    QCOMPARE(commands(), QStringList({QStringLiteral("systemctl --user disable --now orv-zd77-driver.service"),
                                      QStringLiteral("systemctl --user daemon-reload")}));
    QCOMPARE(snapshot(prefix), before);

    const Run nothing = runInstaller(prefix, {QStringLiteral("deactivate")});
    QCOMPARE(nothing.exitCode, 0);
    QCOMPARE(nothing.lines.last(), QStringLiteral("request of com.orvane.ZD77Driver is failed with error: not found"));
}

void TestInstaller::systemctlFailing()
{
    const QString prefix = m_dir.filePath(QStringLiteral("failing prefix"));
    QVERIFY(QDir().mkpath(prefix + QStringLiteral("/home")));
    commands();
    const Run r = runInstaller(prefix, {QStringLiteral("activate")}, QStringLiteral("1"));
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.lines.last(), QStringLiteral("request of com.orvane.ZD77Driver is failed with error: systemctl --user "
                                            "daemon-reload failed with status 1"));
}

QTEST_GUILESS_MAIN(TestInstaller)
#include "tst_installer.moc"
