// The driver installer: ExtensionManager's command word, lines and exit
// statuses over a scripted request service; and the program ZD77Installer
// with the systemd service over the build's real payload, under a prefix of
// the test's own whose name holds a space, with recording systemctl and
// udevadm programs first on PATH.

#include "ExtensionManager.h"
#include "SystemdDriverService.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDirIterator>
#include <QtCore/QJsonArray>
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
    void failingSteps_data();
    void failingSteps();
    void refusedRecordIsKept_data();
    void refusedRecordIsKept();

private:
    struct Run
    {
        int exitCode = -1;
        QStringList lines;
    };
    // `statuses`: the exit status of each stand-in by its variable.
    Run runInstaller(const QString& prefix, const QStringList& args, const QMap<QString, QString>& statuses = {});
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
    // Recording stand-ins of systemctl, udevadm and pkexec: one line per
    // call, the status from the environment (ORV_TEST_<NAME>_STATUS).
    for (const QString& name : {QStringLiteral("systemctl"), QStringLiteral("udevadm"), QStringLiteral("pkexec")}) {
        QFile f(m_bin + QLatin1Char('/') + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        const QString var = QStringLiteral("ORV_TEST_%1_STATUS").arg(name.toUpper());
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
                                               const QMap<QString, QString>& statuses)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORV_INSTALL_PREFIX"), prefix);
    env.insert(QStringLiteral("HOME"), prefix + QStringLiteral("/home"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), prefix + QStringLiteral("/home/.config"));
    env.insert(QStringLiteral("PATH"), m_bin + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    env.insert(QStringLiteral("ORV_TEST_COMMAND_LOG"), m_log);
    for (auto it = statuses.cbegin(); it != statuses.cend(); ++it)
        env.insert(it.key(), it.value());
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
    // The login item starts the helper beside the installer.
    QFile entry(prefix + QStringLiteral("/home/.config/autostart/com.orvane.ZD77Helper.desktop"));
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QByteArray entryText = entry.readAll();
    QVERIFY2(entryText.contains("\nExec=" + QFileInfo(QStringLiteral(ZD77_INSTALLER)).path().toUtf8() + "/ZD77Helper"),
             entryText.constData());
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
        // A file the old version put down and the new one does not have.
        const QString stale = lib + QStringLiteral("/HAL/ZD77PlugIn.driver/Contents/old-version-only");
        {
            QFile f(stale);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QJsonArray files = o.value(QStringLiteral("files")).toArray();
        files.append(stale);
        o.insert(QStringLiteral("files"), files);
        QVERIFY(record.open(QIODevice::WriteOnly | QIODevice::Truncate));
        record.write(QJsonDocument(o).toJson());
        record.close();
        const Run replaced = runInstaller(prefix, {QStringLiteral("activate")});
        QCOMPARE(replaced.exitCode, 0);
        QVERIFY2(replaced.lines.contains(
                     QStringLiteral("com.orvane.ZD77Driver will be replaced to %1 from 0.0.1").arg(version)),
                 qPrintable(replaced.lines.join(QLatin1Char('\n'))));
        QCOMPARE(commands().first(), QStringLiteral("systemctl --user disable --now orv-zd77-driver.service"));
        QVERIFY(!QFileInfo::exists(stale));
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

void TestInstaller::failingSteps_data()
{
    QTest::addColumn<QString>("variable"); // the stand-in that answers 1
    QTest::addColumn<bool>("rulesBlocked"); // the rules folder cannot be made: pkexec puts the rule down
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("last");
    const QString req = QStringLiteral("request of com.orvane.ZD77Driver ");
    QTest::newRow("systemctl") << "ORV_TEST_SYSTEMCTL_STATUS" << false << 1
                               << req + "is failed with error: systemctl --user daemon-reload failed with status 1";
    QTest::newRow("udevadm") << "ORV_TEST_UDEVADM_STATUS" << false << 0 << req + "requires reboot";
    QTest::newRow("approval given") << "" << true << 0 << req + "is completed";
    QTest::newRow("approval refused") << "ORV_TEST_PKEXEC_STATUS" << true << 1
                                      << req + "is failed with error: pkexec install -D -m 0644 "
                                             + QFileInfo(QStringLiteral(ZD77_INSTALLER)).path()
                                             + "/70-orvane-zd77.rules %1/etc/udev/rules.d/70-orvane-zd77.rules "
                                               "failed with status 1";
}

// A step that fails leaves what was put down before it on the record, so a
// deactivation then takes the prefix back to what it was.
void TestInstaller::failingSteps()
{
    QFETCH(QString, variable);
    QFETCH(bool, rulesBlocked);
    QFETCH(int, exitCode);
    QFETCH(QString, last);
    const QString prefix = m_dir.filePath(QStringLiteral("failing ") + QLatin1String(QTest::currentDataTag()));
    // The autostart folder is there already: the login item's entry comes and goes in it.
    QVERIFY(QDir().mkpath(prefix + QStringLiteral("/home/.config/autostart")));
    if (rulesBlocked) {
        QFile etc(prefix + QStringLiteral("/etc")); // a file where the rules folder's parent would go
        QVERIFY(etc.open(QIODevice::WriteOnly));
    }
    const QMap<QString, QByteArray> before = snapshot(prefix);
    commands();
    QMap<QString, QString> statuses;
    if (!variable.isEmpty())
        statuses.insert(variable, QStringLiteral("1"));
    const Run r = runInstaller(prefix, {QStringLiteral("activate")}, statuses);
    QCOMPARE(r.exitCode, exitCode);
    QCOMPARE(r.lines.last(), last.contains(QLatin1String("%1")) ? last.arg(prefix) : last);
    QCOMPARE(r.lines.contains(QStringLiteral("request of com.orvane.ZD77Driver requires user approval")),
             rulesBlocked);
    if (rulesBlocked)
        QVERIFY(commands().first().startsWith(QStringLiteral("pkexec install -D -m 0644 ")));
    QVERIFY(snapshot(prefix) != before);

    const Run d = runInstaller(prefix, {QStringLiteral("deactivate")});
    QCOMPARE(d.exitCode, 0);
    QCOMPARE(d.lines.last(), QStringLiteral("request of com.orvane.ZD77Driver is completed"));
    QCOMPARE(snapshot(prefix), before);
}

void TestInstaller::refusedRecordIsKept_data()
{
    QTest::addColumn<QByteArray>("record"); // %1: the install folder
    QTest::addColumn<QString>("reason");
    QTest::newRow("cut short") << QByteArray(R"({"version":"1.0","files":["%1/ZD77Driver")")
                               << "is malformed";
    QTest::newRow("a file elsewhere")
        << QByteArray(R"({"version":"1.0","files":["%1/../../../keep"],"folders":[]})")
        << "outside the install folders";
    QTest::newRow("a relative path") << QByteArray(R"({"version":"1.0","files":["keep"],"folders":[]})")
                                     << "outside the install folders";
}

// A damaged or tampered record never makes the installer delete a file
// outside its own folders: both words fail with the reason, run nothing and
// change nothing.
void TestInstaller::refusedRecordIsKept()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, reason);
    const QString prefix = m_dir.filePath(QStringLiteral("refused ") + QLatin1String(QTest::currentDataTag()));
    const QString lib = prefix + QStringLiteral("/home/.local/lib/orvane-corvalen");
    QVERIFY(QDir().mkpath(lib));
    {
        QFile keep(prefix + QStringLiteral("/home/.local/keep"));
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.write("the user's");
        QFile f(lib + QStringLiteral("/install-record.json"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QString::fromUtf8(record).replace(QLatin1String("%1"), lib).toUtf8());
    }
    // The folder of the record and of the user's file; the login item's
    // entry comes and goes beside it.
    const QString local = prefix + QStringLiteral("/home/.local");
    QDir::setCurrent(local);
    const QMap<QString, QByteArray> before = snapshot(local);
    commands();
    for (const QString& word : {QStringLiteral("deactivate"), QStringLiteral("activate")}) {
        const Run r = runInstaller(prefix, {word});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.lines.last().contains(reason), qPrintable(r.lines.last()));
        QCOMPARE(snapshot(local), before);
        QVERIFY(commands().isEmpty());
    }
    QDir::setCurrent(m_dir.path());
}

QTEST_GUILESS_MAIN(TestInstaller)
#include "tst_installer.moc"
