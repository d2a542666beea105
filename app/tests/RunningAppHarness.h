#pragma once
// The whole application over the virtual controller, started offscreen as a
// user would start it, with a private home, temporary folder and D-Bus
// session, and debug logging switched on through the "log_level" file. The
// test plays the simulator's control channel (ZDSIM_CONTROL) and reads the
// application's log. The program's web services are a fake cloud on
// 127.0.0.1, served from a thread of its own (the test blocks on the channel
// at times), to which every host of the home's settings points.
//
// Every wait of these tests goes through LoadWait (testing/LoadWait.h): it
// ends on the condition it means (a line in the log, a frame on the wire, a
// request at a fake), or on a bound given as what an idle machine may take at
// most, which stretches with the load the wait measures. A test that must
// see nothing happen for a while uses LoadWait::elapse(), a blocking call
// LoadWait::scaled(). waitForLog() and the panel's own waits below use it.

#include "FakeCloudService.h"
#include "LoadWait.h"
#include "ProgramSession.h"
#include "settings/OrvPlistFormat.h"

#include <algorithm>

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>
#include <QtCore/QSemaphore>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>
#include <QtTest/QTest>

#include <csignal>
#include <functional>

#include <sys/stat.h>

// A fake service (a class with start()) living in a thread of its own, so
// that it answers while the test blocks on the control channel. call() runs
// a function on the fake in its thread and waits for it.
template <typename Fake>
class FakeThread : public QThread
{
public:
    ~FakeThread() override
    {
        quit();
        wait();
    }
    // Starts the thread, makes the fake there and starts it.
    bool begin()
    {
        start();
        m_ready.acquire();
        return m_started;
    }
    bool call(const std::function<bool(Fake&)>& f) const
    {
        bool result = false;
        if (m_fake)
            QMetaObject::invokeMethod(
                m_fake, [&] { result = f(*m_fake); }, Qt::BlockingQueuedConnection);
        return result;
    }

protected:
    void run() override
    {
        Fake fake;
        m_started = fake.start();
        m_fake = &fake;
        started(fake);
        m_ready.release();
        exec();
        m_fake = nullptr;
    }
    // In the fake's thread, once it started.
    virtual void started(Fake&) {}

private:
    Fake* m_fake = nullptr;
    QSemaphore m_ready;
    bool m_started = false;
};

// A fake service's answer: the object as compact JSON.
inline LoopbackHttpServer::Route jsonReply(const QJsonObject& body)
{
    LoopbackHttpServer::Route r;
    r.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    r.contentType = "application/json";
    return r;
}

// The fake cloud of every running program.
class FakeCloudThread : public FakeThread<FakeCloudService>
{
public:
    QString baseUrl() const { return m_base; }
    bool writeCloudHosts(const QString& commonSettingFile) const
    {
        return call([&](FakeCloudService& c) { return c.writeCloudHosts(commonSettingFile); });
    }
    bool setReply(const QString& path, const LoopbackHttpServer::Route& route) const
    {
        return call([&](FakeCloudService& c) {
            c.setReply(path, route);
            return true;
        });
    }
    // The record of a creator's account linked to the member: its id, user
    // name, provider and, when given, its assets.
    static QJsonObject linkedAccount(const QString& id, const QString& username, const QString& provider,
                                     const QJsonObject& assets = {})
    {
        QJsonObject account{{"id", id},
                            {"email", "creator@example.com"},
                            {"username", username},
                            {"provider", provider},
                            {"login_account", false},
                            {"provider_version", 1}};
        if (!assets.isEmpty())
            account.insert(QStringLiteral("assets"), assets);
        return account;
    }
    // The member's tokens renewed as renewedAccess and renewedRefresh, and
    // the accounts (linkedAccount records) linked to the member.
    bool linkAccounts(const QString& renewedAccess, const QString& renewedRefresh, const QJsonArray& accounts) const
    {
        return setReply(FakeCloudService::refreshPath(),
                        jsonReply({{"access_token", renewedAccess}, {"refresh_token", renewedRefresh}}))
               && setReply(FakeCloudService::accountsAllPath(), jsonReply({{"accounts", accounts}}));
    }
    // The same with one account of a creator.
    bool linkOneAccount(const QString& renewedAccess, const QString& renewedRefresh, const QString& id,
                        const QString& username, const QString& provider, const QJsonObject& assets = {}) const
    {
        return linkAccounts(renewedAccess, renewedRefresh, QJsonArray{linkedAccount(id, username, provider, assets)});
    }
    QList<LoopbackHttpServer::Request> requests(const QString& path) const
    {
        QList<LoopbackHttpServer::Request> out;
        call([&](FakeCloudService& c) {
            out = c.requests(path);
            return true;
        });
        return out;
    }
    // The requests to path that a held reply keeps unanswered, and their
    // answer (LoopbackHttpServer::releaseHeld): how many were answered.
    int heldCount(const QString& path) const
    {
        int n = 0;
        call([&](FakeCloudService& c) {
            n = c.server().heldCount(path);
            return true;
        });
        return n;
    }
    int releaseHeld(const QString& path) const
    {
        int n = 0;
        call([&](FakeCloudService& c) {
            n = c.server().releaseHeld(path);
            return true;
        });
        return n;
    }

protected:
    void started(FakeCloudService& cloud) override { m_base = cloud.baseUrl(); }

private:
    QString m_base;
};

class RunningAppHarness
{
public:
    enum class SetUp
    {
        Ready,
        NoDbus,
        Failed
    };

    // The folders, the log level, a private D-Bus session and the control
    // channel's socket.
    SetUp setUp()
    {
        QString reason;
        bool missingBus = false;
        if (!m_session.start(&reason, &missingBus)) {
            qWarning().noquote() << "the program's session did not start:" << reason;
            return missingBus ? SetUp::NoDbus : SetUp::Failed;
        }
        if (!QDir().mkpath(configFolder()))
            return SetUp::Failed;
        QFile level(configFolder() + QStringLiteral("/log_level"));
        if (!level.open(QIODevice::WriteOnly) || level.write("debug_info_warning_critical_fatal") < 0)
            return SetUp::Failed;
        level.close();
        if (!m_control.listen(root() + QStringLiteral("/control")))
            return SetUp::Failed;
        if (!m_cloud.begin() || !m_cloud.writeCloudHosts(commonSettingFile()))
            return SetUp::Failed;
        return SetUp::Ready;
    }

    // For a test's initTestCase: sets up; skips the whole test when no
    // D-Bus daemon is installed and fails it when the set-up failed, false
    // then (the caller returns).
    bool setUpForTest()
    {
        const SetUp ready = setUp();
        if (ready == SetUp::NoDbus) {
            QTest::qSkip("dbus-daemon is not installed", __FILE__, __LINE__);
            return false;
        }
        return QTest::qCompare(ready, SetUp::Ready, "ready", "RunningAppHarness::SetUp::Ready", __FILE__, __LINE__);
    }

    // For a test's cleanup: a program (or client) left running is killed.
    static void killIfRunning(QProcess& process)
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(LoadWait::scaled(5000));
        }
    }

    QString commonSettingFile() const { return configFolder() + QStringLiteral("/CommonSetting.plist"); }
    const FakeCloudThread& cloud() const { return m_cloud; }

    // An unlocked Secret Service (gnome-keyring) on the session's bus, its
    // keyrings in the private home. A program that ran in the session before
    // made the bus start one on demand, without a password and so without a
    // login collection: this one replaces it. False when it cannot start.
    bool startKeyring()
    {
        QProcess daemon;
        daemon.setProcessEnvironment(m_session.environment());
        daemon.start(QStringLiteral("gnome-keyring-daemon"),
                     {QStringLiteral("--replace"), QStringLiteral("--daemonize"), QStringLiteral("--unlock"),
                      QStringLiteral("--components=secrets")});
        if (!daemon.waitForStarted(LoadWait::scaled(5000)))
            return false;
        daemon.write("orv-running-app-keyring");
        daemon.closeWriteChannel();
        return daemon.waitForFinished(LoadWait::scaled(10000)) && daemon.exitCode() == 0;
    }

    // Writes entries into the program's keychain (its service name) through
    // the helper program on the session's bus.
    bool putSecrets(const QStringList& keysAndValues)
    {
        const QProcessEnvironment env = m_session.environment();
        // The keyring makes its login collection a moment after it started:
        // tried again (a moment apart) for at most a minute of an idle
        // machine, so that a keyring that never answers fails the test.
        return LoadWait::until(
            [&] {
                QProcess helper;
                helper.setProcessEnvironment(env);
                helper.setProcessChannelMode(QProcess::ForwardedChannels);
                helper.start(QStringLiteral(ORV_KEYCHAIN_PUT), keysAndValues);
                const bool ended = helper.waitForFinished(LoadWait::scaled(20000));
                if (ended && helper.exitStatus() == QProcess::NormalExit && helper.exitCode() == 0)
                    return true;
                if (!ended) {
                    helper.kill();
                    helper.waitForFinished(LoadWait::scaled(5000));
                }
                LoadWait::elapse(500);
                return false;
            },
            60000);
    }

    // A member logged in at the fake cloud: its tokens in the private
    // keyring (started before) and its record in the common settings.
    bool storeMemberLogin(const QString& accessToken, const QString& refreshToken)
    {
        return putMemberTokens(accessToken, refreshToken) && storeMemberRecord();
    }
    // For a test function: a member logged in (storeMemberLogin) in a
    // keyring started for it. Skips the test when the keyring does not
    // start and fails it when the login was not stored, false then (the
    // caller returns).
    bool logInMember(const QString& accessToken, const QString& refreshToken)
    {
        if (!startKeyring()) {
            QTest::qSkip("gnome-keyring-daemon did not start on the private bus", __FILE__, __LINE__);
            return false;
        }
        return QTest::qVerify(storeMemberLogin(accessToken, refreshToken), "storeMemberLogin",
                              "the member's login was not stored", __FILE__, __LINE__);
    }
    // The member's tokens in the private keyring (started before).
    bool putMemberTokens(const QString& accessToken, const QString& refreshToken)
    {
        return putSecrets(
            {QStringLiteral("TOKEN/accessToken"), accessToken, QStringLiteral("TOKEN/refreshToken"), refreshToken});
    }
    // The logged-in member's record in the common settings.
    bool storeMemberRecord() const
    {
        QSettings s(commonSettingFile(), OrvPlistFormat::format());
        s.beginGroup(QStringLiteral("TOKEN"));
        s.setValue(QStringLiteral("userId"), QStringLiteral("4711"));
        s.setValue(QStringLiteral("email"), QStringLiteral("member@example.com"));
        s.setValue(QStringLiteral("expireOn"), QStringLiteral("2030-01-01T00:00:00"));
        s.setValue(QStringLiteral("loginType"), QStringLiteral("Orvane"));
        s.endGroup();
        s.sync();
        return s.status() == QSettings::NoError;
    }

    QString root() const { return m_session.root(); }
    // The private session's environment (its bus, home and runtime folder).
    QProcessEnvironment sessionEnvironment() const { return m_session.environment(); }
    QString home() const { return m_session.home(); }
    QString configFolder() const { return home() + QStringLiteral("/.config/Orvane Vantor"); }
    QString logFolder() const { return home() + QStringLiteral("/.local/share/Orvane Vantor/Logs"); }

    // Added to the environment of every program started afterwards.
    void setEnvironment(const QString& name, const QString& value) { m_extra.insert(name, value); }
    // The programs started from now on write their error output to the end
    // of this file instead of the test's (empty: the test's again).
    void setErrorFile(const QString& path) { m_errorFile = path; }
    // Left out of the environment of every program started afterwards.
    void unsetEnvironment(const QString& name) { m_removed.append(name); }

    // The program started (timing programs compare another build of it).
    void setProgram(const QString& path) { m_program = path; }

    // Puts folder first on the PATH of every program started afterwards (a
    // test's recording programs in place of the system's).
    void prependPath(const QString& folder)
    {
        const QString path =
            m_extra.value(QStringLiteral("PATH"), m_session.environment().value(QStringLiteral("PATH")));
        m_extra.insert(QStringLiteral("PATH"), folder + QLatin1Char(':') + path);
    }

    // One action stored on a function key, or, with the slot "widget", on
    // the touch cells of page `page` from column `key`, row `y`, w x h cells wide
    // and high, in the layout of that number.
    struct KeyAction
    {
        QString id;
        QString category;
        QJsonObject payload;
        int key = 0; // function key 0 to 3, or the first column
        QString slot = QStringLiteral("function_key");
        int y = 0;
        int w = 1;
        int h = 1;
        int layout = 0;
        QString type = QStringLiteral("hotkey");
        int page = 0; // the panel shows page 2 first

        // A widget on the first page the panel shows, w x h cells from
        // (column, row), in the layout of that number.
        static KeyAction widget(const QString& id, const QString& category, const QJsonObject& payload, int column,
                                int row, int w, int h, int layout)
        {
            KeyAction a{id, category, payload, column};
            a.slot = QStringLiteral("widget");
            a.type = QStringLiteral("widgets");
            a.y = row;
            a.w = w;
            a.h = h;
            a.layout = layout;
            a.page = 2;
            return a;
        }
    };

    // The home's hot-key store with one profile, current, whose function
    // keys hold the actions (the program reads it at its start). The
    // profile opens on the page the panel shows first (2), not on the one an
    // earlier run left it on (the common settings keep that by profile).
    bool storeActions(const QList<KeyAction>& actions) const
    {
        return storeProfiles({{QStringLiteral("run-keys"), QStringLiteral("Keys"), actions}});
    }

    // A hot-key profile: its id, title and actions.
    struct Profile
    {
        QString id;
        QString title;
        QList<KeyAction> actions;
    };

    // The home's hot-key store with these profiles, the first current; each
    // opens on the page the panel shows first.
    bool storeProfiles(const QList<Profile>& profiles) const
    {
        QSettings common(commonSettingFile(), OrvPlistFormat::format());
        for (const Profile& profile : profiles)
            common.remove(QStringLiteral("PROPERTY/") + profile.id);
        common.sync();
        if (common.status() != QSettings::NoError || profiles.isEmpty())
            return false;
        QSettings s(configFolder() + QStringLiteral("/KxHotkeyProfiles.plist"), OrvPlistFormat::format());
        s.clear();
        s.beginGroup(QStringLiteral("App Info"));
        s.setValue(QStringLiteral("RecentUsedHotkeyProfileId"), profiles.first().id);
        s.setValue(QStringLiteral("HotkeyProfileVersion"), 103);
        s.endGroup();
        s.beginGroup(QStringLiteral("ProfileGroup"));
        s.beginWriteArray(QStringLiteral("ProfileArray"), int(profiles.size()));
        for (int p = 0; p < profiles.size(); ++p) {
            const Profile& profile = profiles.at(p);
            s.setArrayIndex(p);
            s.setValue(QStringLiteral("profile_id"), profile.id);
            s.setValue(QStringLiteral("title"), profile.title);
            s.setValue(QStringLiteral("type"), QStringLiteral("widgets"));
            s.beginWriteArray(QStringLiteral("plugins"), int(profile.actions.size()));
            for (int i = 0; i < profile.actions.size(); ++i) {
                const KeyAction& a = profile.actions.at(i);
                s.setArrayIndex(i);
                s.setValue(QStringLiteral("id"), a.id);
                s.setValue(QStringLiteral("category"), a.category);
                s.setValue(QStringLiteral("packageId"), QString());
                s.setValue(QStringLiteral("type"), a.type);
                s.setValue(QStringLiteral("slot"), a.slot);
                s.setValue(QStringLiteral("groupId"), QString());
                s.setValue(QStringLiteral("page"), a.page);
                // The four function keys are a 2 x 2 block: A (0, 0), B (1, 0),
                // C (0, 1), D (1, 1).
                const bool functionKey = a.slot == QLatin1String("function_key");
                s.setValue(QStringLiteral("x"), functionKey ? a.key % 2 : a.key);
                s.setValue(QStringLiteral("y"), functionKey ? a.key / 2 : a.y);
                s.setValue(QStringLiteral("w"), a.w);
                s.setValue(QStringLiteral("h"), a.h);
                s.setValue(QStringLiteral("layout"), a.layout);
                s.setValue(QStringLiteral("payload"), QJsonDocument(a.payload).toJson(QJsonDocument::Compact));
            }
            s.endArray();
        }
        s.endArray();
        s.endGroup();
        s.sync();
        return s.status() == QSettings::NoError;
    }

    // The panel of the idle measures: "panel off" on the first function
    // key and, with `animated`, the mixer's Mute on the first touch cell of
    // the page shown (its face while not muted is an animated GIF).
    static QList<KeyAction> idlePanel(const QString& idPrefix, bool animated)
    {
        QList<KeyAction> actions = {{idPrefix + QStringLiteral("-panel-off"),
                                     QStringLiteral("com.orvane.system.panel.off"),
                                     QJsonObject{{"version", 1}, {"titlelist", QJsonArray{"Dark"}}}, 0}};
        if (animated) {
            KeyAction mute{idPrefix + QStringLiteral("-mute"),
                           QStringLiteral("com.orvane.orvaneMixer.muteAudioChannel"),
                           QJsonObject{{"version", 2},
                                       {"titlelist", QJsonArray{"Unmute", "Mute"}},
                                       {"iconlist", QJsonArray{":/images/mainpage_btn_kx_mute_on.png",
                                                               ":/images/mainpage_btn_kx_mute_off.gif"}}},
                           0};
            mute.slot = QStringLiteral("widget");
            mute.page = 2;
            actions << mute;
        }
        return actions;
    }

    // What a member logged in (storeMemberLogin) needs to see the panel
    // editor, as on a user's machine: the cloud renews its tokens and links
    // no account, and the first-run tutorials count as seen
    // (storeTutorialsSeen). Without a login the main window shows the login
    // page over the editor.
    bool letMemberSeeTheEditor(const QString& idPrefix)
    {
        return m_cloud.setReply(FakeCloudService::refreshPath(),
                                jsonReply({{"access_token", idPrefix + QStringLiteral("-access-2")},
                                           {"refresh_token", idPrefix + QStringLiteral("-refresh-2")}}))
               && m_cloud.setReply(FakeCloudService::accountsAllPath(), jsonReply({{"accounts", QJsonArray()}}))
               && storeTutorialsSeen();
    }

    // The first-run tutorials of both models counted as seen, as on the
    // machine of a user who closed them once: the editor then shows without
    // a dialog over it.
    bool storeTutorialsSeen() const
    {
        QSettings s(commonSettingFile(), OrvPlistFormat::format());
        s.beginGroup(QStringLiteral("PROPERTY"));
        s.setValue(QStringLiteral("firstRun"), false);
        s.setValue(QStringLiteral("forceRun"), false);
        s.setValue(QStringLiteral("tutorialPage"), 14);
        s.setValue(QStringLiteral("zd44FirstRun"), false);
        s.endGroup();
        s.sync();
        return s.status() == QSettings::NoError;
    }

    // Keys of the "CloudHosts" group of the home's common settings (a
    // service's host pointed at a fake of the test).
    bool setCloudHosts(const QMap<QString, QString>& hosts) const
    {
        QSettings s(commonSettingFile(), OrvPlistFormat::format());
        s.beginGroup(QStringLiteral("CloudHosts"));
        for (auto it = hosts.cbegin(); it != hosts.cend(); ++it)
            s.setValue(it.key(), it.value());
        s.endGroup();
        s.sync();
        return s.status() == QSettings::NoError;
    }

    // The program's time scale (its OrvClock waits and periods).
    static constexpr double kTimeScale = 0.02;

    // A program started without the channel never connects to it. Its
    // output (its log lines) goes to the test's, or to outputFile.
    bool start(QProcess& app, const QStringList& arguments = {}, bool withChannel = true,
               const QString& outputFile = QString())
    {
        app.setProcessEnvironment(programEnvironment(withChannel));
        // The program's error output (its log lines): the test's own, or the
        // file this start names, or the one set for every start (appended).
        if (!outputFile.isEmpty()) {
            app.setProcessChannelMode(QProcess::SeparateChannels);
            app.setStandardErrorFile(outputFile);
        } else if (!m_errorFile.isEmpty()) {
            app.setProcessChannelMode(QProcess::SeparateChannels);
            app.setStandardErrorFile(m_errorFile, QIODevice::Append);
        } else {
            app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            app.setStandardErrorFile(QString());
        }
        app.setStandardOutputFile(QProcess::nullDevice());
        app.start(m_program, arguments);
        const bool started = app.waitForStarted(LoadWait::scaled(30000));
        m_pid = started ? app.processId() : 0;
        m_stacksPrinted = false;
        m_plugged.clear();
        return started;
    }

    // The environment of a program started (by start(), or by a program
    // such as the desktop's launcher that passes it on).
    QProcessEnvironment programEnvironment(bool withChannel) const
    {
        QProcessEnvironment env = m_session.environment();
        if (withChannel)
            env.insert(QStringLiteral("ZDSIM_CONTROL"), root() + QStringLiteral("/control"));
        env.insert(QStringLiteral("ZDSIM_TIME_SCALE"), QString::number(kTimeScale));
        env.insert(m_extra);
        for (const QString& name : m_removed)
            env.remove(name);
        return env;
    }

    // The program's simulator connects to the control channel at load time.
    bool acceptChannel()
    {
        // Loading the program's libraries from a cold disk while the whole
        // suite runs takes many seconds.
        if (!LoadWait::until([&] { return m_control.hasPendingConnections() || m_control.waitForNewConnection(1); },
                             30000))
            return false;
        delete m_channel;
        m_channel = m_control.nextPendingConnection();
        return m_channel != nullptr;
    }
    QLocalSocket* channel() const { return m_channel; }
    void dropChannel()
    {
        delete m_channel;
        m_channel = nullptr;
    }

    // The text of every log file: a second instance renumbers the files at
    // its start while the first goes on writing into its own. The renumbering
    // renames the files and removes the oldest while they are read here: a
    // read whose files were not the same ones (each name the same file)
    // before and after it is done again, so that no file's text is missed
    // (and with it a LogMark's line) or read twice.
    QString log() const
    {
        const QDir folder(logFolder());
        auto files = [&] {
            QList<QPair<QString, quint64>> out;
            for (const QString& name :
                 folder.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Time | QDir::Reversed)) {
                struct stat st = {};
                const bool there = ::stat(QFile::encodeName(folder.filePath(name)).constData(), &st) == 0;
                out.append({name, there ? quint64(st.st_ino) : 0});
            }
            return out;
        };
        auto sorted = [](QList<QPair<QString, quint64>> list) {
            std::sort(list.begin(), list.end());
            return list;
        };
        QString text;
        for (int attempt = 0; attempt < 50; ++attempt) {
            // Oldest first, so that the end of the text is the newest program's.
            const QList<QPair<QString, quint64>> before = files();
            text.clear();
            for (const auto& file : before) {
                QFile f(folder.filePath(file.first));
                if (f.open(QIODevice::ReadOnly))
                    text += QString::fromUtf8(f.readAll());
            }
            if (sorted(files()) == sorted(before))
                break;
        }
        return text;
    }

    // The end of the log, for failure messages (the test library cuts long
    // messages, and the start of the log rarely explains a failure).
    QString logTail(qsizetype chars = 3000) const
    {
        const QString text = log();
        return text.size() > chars ? text.right(chars) : text;
    }

    // Waits until the log holds `text` (LoadWait::until: `idleMs` is the
    // bound on an idle machine).
    // A long wait (20 s or more) that runs out while the program still runs
    // prints the stacks of its threads once: what it was stuck in.
    bool waitForLog(const QString& text, int idleMs)
    {
        return stacksUnless(LoadWait::until([&] { return log().contains(text); }, idleMs), idleMs);
    }
    // Waits until the log holds `text` more than `before` times.
    bool waitForLogCount(const QString& text, qsizetype before, int idleMs)
    {
        return stacksUnless(LoadWait::until([&] { return log().count(text) > before; }, idleMs), idleMs);
    }

    // A place in the log that a later read finds again: its last line then.
    // The program renumbers its log files at each start and removes the
    // oldest, so a place is not a count of characters; when the file that
    // held the line is gone, all that is left came after it.
    struct LogMark
    {
        QString lastLine;
    };
    // The line is the last one that begins with its time: the further lines
    // of a message that spans several ("}" of an indented JSON text) come
    // again and again, and a later copy would be taken for the place.
    LogMark logMark() const
    {
        const QString text = log().trimmed();
        qsizetype end = text.size();
        while (end > 0) {
            const qsizetype start = text.lastIndexOf(QLatin1Char('\n'), end - 1) + 1;
            const QStringView line = QStringView(text).mid(start, end - start);
            if (line.size() > 1 && line.front() == QLatin1Char('[') && line.at(1).isDigit())
                return {line.toString()};
            end = start > 0 ? start - 1 : 0;
        }
        return {text.mid(text.lastIndexOf(QLatin1Char('\n')) + 1)};
    }
    // Where the text after `mark` begins in `text` (the log as read now).
    static qsizetype positionAfter(const QString& text, const LogMark& mark)
    {
        if (mark.lastLine.isEmpty())
            return 0;
        const qsizetype at = text.lastIndexOf(mark.lastLine);
        return at < 0 ? 0 : at + mark.lastLine.size();
    }
    // The log's lines since `mark` without the command engine's transfer
    // and frame-rate lines (they fill a tail within seconds): what the
    // input reader and the rest of the program did, for a failure that must
    // say where a press went.
    QString logSinceWithoutTransfers(const LogMark& mark, qsizetype chars = 12000) const
    {
        static const QStringList kTransferMarks{QStringLiteral("[MCU] "), QStringLiteral("[MCORE] "),
                                                QStringLiteral("[ISP] "), QStringLiteral("[SDK] received fps")};
        const QString text = log();
        QStringList kept;
        for (const QString& line : text.mid(positionAfter(text, mark)).split(QLatin1Char('\n')))
            if (std::none_of(kTransferMarks.cbegin(), kTransferMarks.cend(),
                             [&](const QString& m) { return line.contains(m); }))
                kept << line;
        const QString out = kept.join(QLatin1Char('\n'));
        return out.size() > chars ? out.right(chars) : out;
    }

    // What a press of a key does, as the newest of the action's lines after
    // `from` says ("[<class>] <who>: a press acts", PressOutcomeNote): the
    // text after "<key>: ", where key is "[<class>] <who>"; empty when there
    // is none.
    QString pressOutcome(const QString& key, const LogMark& from = {}) const
    {
        const QString text = log();
        const QString marker = key + QStringLiteral(": ");
        const qsizetype at = text.lastIndexOf(marker);
        if (at < 0 || at < positionAfter(text, from))
            return QString();
        const qsizetype start = at + marker.size();
        const qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        return text.mid(start, end < 0 ? -1 : end - start).trimmed();
    }
    // Waits until that outcome begins with `outcome` ("a press acts").
    bool waitForPressOutcome(const QString& key, const QString& outcome, const LogMark& from = {}, int idleMs = 60000)
    {
        return LoadWait::until([&] { return pressOutcome(key, from).startsWith(outcome); }, idleMs);
    }

    // Sends one command and returns its answer lines ("log" answers until "end").
    QStringList command(const QString& line)
    {
        QStringList answer;
        if (!m_channel)
            return answer;
        m_channel->write(line.toUtf8() + '\n');
        m_channel->flush();
        const bool many = line.startsWith(QLatin1String("log ")) || line.startsWith(QLatin1String("log-timed "))
                          || line.startsWith(QLatin1String("log-take "))
                          || line.startsWith(QLatin1String("log-take-timed "))
                          || line.startsWith(QLatin1String("input-trail "));
        if (line.startsWith(QLatin1String("plug ")))
            m_plugged.insert(line.section(QLatin1Char(' '), 2, 2));
        // The simulator answers on a thread of its own, whatever the program
        // does; a long answer comes in many pieces, read as they come. An
        // answer that does not come is said: an input report whose line was
        // not answered may never have been queued.
        const bool answered = LoadWait::until(
            [&] {
                do {
                    while (m_channel->canReadLine()) {
                        const QString got = QString::fromUtf8(m_channel->readLine()).trimmed();
                        answer.append(got);
                        if (!many || got == QLatin1String("end") || got.startsWith(QLatin1String("error")))
                            return true;
                    }
                } while (m_channel->waitForReadyRead(LoadWait::kPollMs));
                // A channel the program closed (it ended) answers no more.
                return m_channel->state() != QLocalSocket::ConnectedState;
            },
            10000);
        if (!answered)
            qWarning().noquote() << "the control channel did not answer" << line.left(80) << "within"
                                 << LoadWait::scaled(10000) << "ms; it answered" << answer;
        return answer;
    }

    // SIGTERM, then waits for the end while it reads the channel: the exit
    // report is large. What came is in exitReport(). A program that has not
    // ended after 20 s of an idle machine has the stacks of its threads
    // printed (when gdb is installed) and is killed, so that the next start
    // is not refused as a second instance.
    bool stop(QProcess& app, int* exitCode)
    {
        m_exitReport.clear();
        // A program that has already ended has no id: kill(0) would signal
        // the whole process group, the test runner with it.
        const qint64 pid = app.processId();
        if (pid <= 0) {
            app.waitForFinished(LoadWait::scaled(1000));
            *exitCode = app.exitStatus() == QProcess::NormalExit ? app.exitCode() : -1;
            return app.state() == QProcess::NotRunning;
        }
        ::kill(pid_t(pid), SIGTERM);
        const bool ended = LoadWait::until(
            [&] {
                // The test's event loop may have seen the end first, and
                // waitForFinished() is false for a program that has ended.
                if (app.state() == QProcess::NotRunning || app.waitForFinished(20))
                    return true;
                drainChannel();
                return false;
            },
            20000);
        if (!ended) {
            qWarning().noquote() << "the program did not end after SIGTERM";
            printStacks(app.processId());
            app.kill();
            app.waitForFinished(LoadWait::scaled(5000));
            return false;
        }
        *exitCode = app.exitStatus() == QProcess::NormalExit ? app.exitCode() : -1;
        return true;
    }

    // The exit report, read until its "end" (at most `idleMs` of an idle
    // machine; 0 reads what has come).
    QStringList exitReport(int idleMs = 5000)
    {
        drainChannel();
        if (idleMs > 0)
            LoadWait::until(
                [&] {
                    if (!m_channel || m_exitReport.contains(QStringLiteral("end")))
                        return true;
                    m_channel->waitForReadyRead(5);
                    drainChannel();
                    return false;
                },
                idleMs);
        return m_exitReport;
    }

    // What became of the input reports of every controller plugged through
    // the channel (the simulator's input trail): each one queued and each one
    // the program's reader took, with their bus times. A press that did not
    // reach the program shows as queued and never read, or as never queued.
    QString inputTrails()
    {
        QString out;
        for (const QString& serial : std::as_const(m_plugged)) {
            const QStringList trail = command(QStringLiteral("input-trail ") + serial);
            out += QStringLiteral("input reports of %1:\n%2\n").arg(serial, trail.join(QLatin1Char('\n')));
        }
        return out;
    }

private:
    bool stacksUnless(bool came, int idleMs)
    {
        if (!came && idleMs >= 20000 && !m_stacksPrinted && m_pid > 0 && ::kill(pid_t(m_pid), 0) == 0) {
            m_stacksPrinted = true;
            qWarning().noquote() << "a wait of" << idleMs << "ms ran out while the program runs";
            qWarning().noquote() << inputTrails();
            printStacks(m_pid);
        }
        return came;
    }

    static void printStacks(qint64 pid)
    {
        const QString gdb = QStandardPaths::findExecutable(QStringLiteral("gdb"));
        if (gdb.isEmpty())
            return;
        QProcess dump;
        dump.start(gdb, {QStringLiteral("-p"), QString::number(pid), QStringLiteral("-batch"), QStringLiteral("-ex"),
                         QStringLiteral("thread apply all bt 30")});
        if (!dump.waitForFinished(LoadWait::scaled(60000)))
            dump.kill();
        qWarning().noquote() << "the program's threads:\n" << QString::fromLocal8Bit(dump.readAllStandardOutput());
    }

    void drainChannel()
    {
        if (!m_channel)
            return;
        m_channel->waitForReadyRead(0);
        while (m_channel->canReadLine())
            m_exitReport.append(QString::fromUtf8(m_channel->readLine()).trimmed());
    }

    ProgramSession m_session;
    FakeCloudThread m_cloud;
    QLocalServer m_control;
    QLocalSocket* m_channel = nullptr;
    QProcessEnvironment m_extra;
    QString m_errorFile;
    QStringList m_removed;
    QStringList m_exitReport;
    QString m_program = QStringLiteral(ORV_SIM_EXECUTABLE);
    qint64 m_pid = 0; // of the last start
    bool m_stacksPrinted = false;
    QSet<QString> m_plugged; // serials plugged through the channel since the last start
};
