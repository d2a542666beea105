// The SDK v1 runtime: the shared programs of singleton packages, run as real
// processes (a small script that records its arguments and launch token and
// then waits), and the runtime facade driven through the real plug-in system
// facade with the real package server, view presenter and command server, the
// fixture widget program and page in a widgets folder of the test's own.

#include "plugins/widgetpackage/LegacySdkV1.h"
#include "plugins/widgetpackage/PluginPartnerAction.h"
#include "plugins/widgetpackage/PluginViewPresenter.h"
#include "plugins/widgetpackage/SingletonProcessContext.h"
#include "plugins/widgetpackage/WidgetPackageController.h"
#include "plugins/widgetpackage/WidgetPackageSystem.h"
#include "plugins/widgetpackage/WidgetPageProfiles.h"
#include "plugins/widgetpackage/WidgetPropertyPartnerAction.h"

#include "plugins/EmptyPackageSystem.h"
#include "plugins/KxVantorPluginSystem.h"
#include "plugins/PluginSystemParts.h"
#include "plugins/packages/LocalPackageValueObject.h"
#include "plugins/packagesystem/KxWebSocketAgent.h"
#include "profiles/profileservices/IPluginInfoSource.h"
#include "profiles/profileservices/PluginInfo.h"
#include "profiles/profileservices/PluginInfoQueryService.h"
#include "remote/RemoteCommandController.h"

#include "JsonLines.h"
#include "OrvClock.h"
#include "constants/OrvKxPluginEventType.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineWidgets/QWebEngineView>

#include "ModuleFolderForTests.h"
#include "WebViewAccess.h"
#include <QtWebSockets/QWebSocket>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <cerrno>
#include <signal.h>

#include "WidgetPackageTestLog.h"

namespace {

// Upper limit for the polling waits on child processes and sockets. A wait ends as soon as its
// condition holds, so the full ten seconds are spent only when a check fails.
constexpr int kWaitMs = 10000;

// Anchored at both ends and lower case only: an id with upper-case hex digits or anything around
// it does not match.
const QRegularExpression kEntryId(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));

// The lines the recording program wrote, one per start: "<id> <port> <token>".
QStringList startsRecorded(const QString& path)
{
    // A file that does not exist yet reads as no starts, so callers can poll the size from before
    // the first program has written its line.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Each line ends in a newline, so a plain split would add an empty last piece: two starts
    // would read as three entries without SkipEmptyParts.
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// True only once QProcess itself has seen the start. A missing entry, an entry without a process
// and a process still in the Starting state all count as not running.
bool running(const SingletonProcessEntity* entity)
{
    return entity && entity->process() && entity->process()->state() == QProcess::Running;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    // QFile::open does not make missing folders, so the parent path is created first.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // Truncate drops old content, so a shorter rewrite leaves no tail behind. A partial write
    // counts as failure.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// One flat colour fills the whole picture, so the middle pixel that faceColour() samples still has
// that colour if the picture is scaled on its way to the key.
QByteArray pngBase64(const QColor& colour)
{
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes.toBase64();
}

// Signal 0 delivers nothing and only asks whether the process exists; ESRCH is the one error that
// means it does not. Ids of 0 and below count as gone without a call, because kill() would take
// them as process groups. A child that has ended but was not yet reaped still exists here, so
// callers poll after a removal.
bool processGone(qint64 pid)
{
    return pid <= 0 || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH);
}

// What the placed actions' stored records say, as the hot-key store would.
class InfoSource : public IPluginInfoSource
{
public:
    // The caller gets a copy of its own, so changing it leaves the stored record as it is. An
    // unknown id gives null.
    std::unique_ptr<PluginInfo> queryExistedPluginInfo(const QString& id) override
    {
        return records.contains(id) ? std::make_unique<PluginInfo>(records.value(id)) : nullptr;
    }
    QList<PluginInfo*> queryPluginListByCategory(const QString&) const override { return {}; }

    // Storing the same id again replaces the earlier record.
    void store(const QString& id, const QString& category, const QJsonObject& payload)
    {
        PluginInfo info;
        info.id = id;
        info.category = category;
        info.payload = payload;
        records.insert(id, info);
    }
    QMap<QString, PluginInfo> records;
};

// An SDK v2 package system that holds one package id.
class HoldingPackageSystem : public EmptyPackageSystem
{
public:
    // Answers 1 for the held id and 0 for others. import() sets `held` to make an id count as
    // taken by an SDK v2 package.
    int findPackageById(const QString& uuid) override { return uuid == held ? 1 : 0; }
    QString held;
};

// The fixture packages of the facade tests, written into a widgets folder.
// Every program copy records into one file: its arguments and token at
// start, then every frame it receives.
struct Widgets
{
    // Deleted with all its content when the struct goes. The tests declare Widgets before Runtime,
    // so the Runtime and the programs it started go first and the folder afterwards.
    QTemporaryDir root;
    // Made up front, so that a Runtime can be built on the folder before a widget has been written
    // into it, as categories() does.
    Widgets() { QDir().mkpath(folder()); }
    QString folder() const { return root.filePath(QStringLiteral("widgets")); }
    QString record() const { return root.filePath(QStringLiteral("record.jsonl")); }

    // One fixture widget of `kind` ("bin", "web", "embed", "singleton") in
    // package `package`, under `category` when given, in `base` (the widgets
    // folder unless told).
    void widget(const QString& package, const QString& kind, const QString& category = QString(),
                const QString& base = QString()) const
    {
        // `kind` names both the fixture folder that is read and the subfolder that is written, so
        // one package can hold several kinds: "pkg.e" with "bin" and "web" becomes pkg.e/bin and
        // pkg.e/web.
        const QString widget = (base.isEmpty() ? folder() : base) + QLatin1Char('/') + package + QLatin1Char('/') + kind;
        QFile manifestFile(QStringLiteral(V1_FIXTURE_WIDGETS "/") + kind + QStringLiteral("/WidgetConfig.json"));
        manifestFile.open(QIODevice::ReadOnly);
        QJsonObject manifest = QJsonDocument::fromJson(manifestFile.readAll()).object();
        // Without a category the fixture manifest keeps its own, which is why some tests place
        // "com.test.fixture.bin" without ever passing that name here.
        if (!category.isEmpty())
            manifest.insert("Widget Category", category);
        writeFile(widget + QStringLiteral("/WidgetConfig.json"), QJsonDocument(manifest).toJson());
        // A manifest that lacks one of these levels gives empty strings instead of an error, and
        // then neither format branch below writes a file.
        const QString target =
            manifest.value("Runtime Information").toObject().value("mac").toObject().value("Target").toString();
        const QString format =
            manifest.value("Runtime Information").toObject().value("mac").toObject().value("Format").toString();
        // The manifest's Format decides, not `kind`, so a kind with another name gets a program
        // too when its manifest says "bin".
        if (format == QLatin1String("bin")) {
            // Target may lie in a subfolder, and QFile::copy neither creates folders nor
            // overwrites a file that is already there.
            QDir().mkpath(QFileInfo(widget + QLatin1Char('/') + target).path());
            QFile::copy(QStringLiteral(V1_FIXTURE_PROGRAM), widget + QLatin1Char('/') + target);
            // Put next to the program copy to tell it where to record. All copies are given the
            // same file, so the lines of different programs are mixed and have to be told apart by
            // their content.
            writeFile(QFileInfo(widget + QLatin1Char('/') + target).path() + QStringLiteral("/fixture.json"),
                      QJsonDocument(QJsonObject{{"record", record()}}).toJson());
        } else if (format == QLatin1String("web")) {
            QFile page(QStringLiteral(V1_FIXTURE_PAGE));
            page.open(QIODevice::ReadOnly);
            writeFile(widget + QLatin1Char('/') + target, page.readAll());
        }
        // Separate from the format branches, so a widget of any format gets a property page when
        // its manifest names one. All of them receive the same page, stored under the name from
        // the manifest.
        if (manifest.contains("Property Path")) {
            QFile page(QStringLiteral(V1_FIXTURE_WIDGETS "/../property.html"));
            page.open(QIODevice::ReadOnly);
            writeFile(widget + QLatin1Char('/') + manifest.value("Property Path").toString(), page.readAll());
        }
    }

    QList<QJsonObject> recorded() const
    {
        return TestSupport::jsonLines(record());
    }
    // The starts recorded for `id` (the first argument).
    QList<QJsonObject> startsOf(const QString& id) const
    {
        QList<QJsonObject> starts;
        // Lines for received frames have no "args". Their empty array yields an undefined first
        // value, which converts to an empty string and so matches no widget id.
        for (const QJsonObject& line : recorded())
            if (line.value("args").toArray().first().toString() == id)
                starts.append(line);
        return starts;
    }
    // Start lines are told from frame lines by the "args" key alone. This serves where the first
    // argument is not known beforehand, as with the generated entry id of a shared program.
    QList<QJsonObject> starts() const
    {
        QList<QJsonObject> all;
        for (const QJsonObject& line : recorded())
            if (line.contains("args"))
                all.append(line);
        return all;
    }
};

// The plug-in system facade as the program makes it, with the runtime facade
// on a widgets folder of the test's own.
struct Runtime
{
    // The raw pointers here only observe: each object is handed to the facade as a unique_ptr, so
    // the pointers are good from the moment the facade has called the factory until `facade` is
    // reset.
    LegacySdkV1* legacy = nullptr;
    IPluginViewPresenter* presenter = nullptr;
    IPackageServerAgent* agent = nullptr;
    HoldingPackageSystem* packages = nullptr;
    // `info` is built on this object's address, so it is declared before `info` and `facade` and
    // is destroyed after them.
    InfoSource source;
    std::shared_ptr<PluginInfoQueryService> info;
    std::unique_ptr<KxVantorPluginSystem> facade;

    explicit Runtime(const QString& widgetsFolder)
    {
        // The four factories below are replaced; whatever else the parts contain stays as
        // standIns() supplies it. The factories keep `this`, which stays valid because the
        // unique_ptr member and the destructor leave the struct neither copyable nor implicitly
        // movable.
        PluginSystemParts parts = PluginSystemParts::standIns();
        parts.makeAgent = [this] {
            auto made = std::make_unique<KxWebSocketAgent>();
            // The pointer is taken before the move, since `made` is null afterwards. The other
            // factories do the same.
            agent = made.get();
            return std::unique_ptr<IPackageServerAgent>(std::move(made));
        };
        parts.makePresenter = [this] {
            auto made = std::make_unique<PluginViewPresenter>();
            presenter = made.get();
            return std::unique_ptr<IPluginViewPresenter>(std::move(made));
        };
        // `widgetsFolder` is captured by value, so the stored factory does not depend on the
        // constructor's reference parameter.
        parts.makeLegacySdkV1 = [this, widgetsFolder](KxVantorPluginSystem* system, IPackageServerAgent* server,
                                                      IPluginViewPresenter* views) {
            auto made = std::make_unique<LegacySdkV1>(system, server, views, widgetsFolder);
            legacy = made.get();
            return std::unique_ptr<ILegacySdkV1>(std::move(made));
        };
        parts.makePackageSystem = [this] {
            auto made = std::make_unique<HoldingPackageSystem>();
            packages = made.get();
            return std::unique_ptr<IPackageSystem>(std::move(made));
        };
        facade = std::make_unique<KxVantorPluginSystem>(parts);
        info = std::make_shared<PluginInfoQueryService>(&source);
        // Set before init(), so the facade already has the query service while it starts up.
        facade->setPluginInfoQueryService(info);
        facade->init();
    }
    ~Runtime()
    {
        // Reset by hand instead of being left to member destruction, because the steps that follow
        // have to run after the facade has released its objects and while `info` and `source`
        // still exist.
        facade.reset();
        // The service is shared and may have other holders, so it is parted from `source` before
        // that member is destroyed.
        info->detachSource(&source);
        // The released actions go now, ending their programs before the
        // test's folders go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // `request` is a copy, so creation() can pass the same object twice. "id" and "category"
    // replace members of those names, and the object that createPluginInstance() filled in is
    // returned.
    QJsonObject place(const QString& id, const QString& category, QJsonObject request = {})
    {
        request.insert("id", id);
        request.insert("category", category);
        QJsonObject result;
        facade->createPluginInstance(request, result);
        return result;
    }
    // The reply is dropped. A widget's program may end a little after this returns, so tests that
    // look at the process poll processGone().
    void remove(const QString& id)
    {
        QJsonObject result;
        facade->deletePluginInstance(id, result);
    }
    // Imports the package folder `folder`/`id` as the user would; the code.
    int install(const QString& folder, const QString& id)
    {
        // `id` is used as uuid, as name and as the name of the folder below `folder`.
        LocalPackageValueObject package;
        package.uuid = id;
        package.name = id;
        package.version = QStringLiteral("1.0");
        package.path = folder + QLatin1Char('/') + id;
        package.type = LocalPackageValueObject::WidgetV1;
        QList<LocalPackageValueObject> cloud;
        QStringList unsupported;
        // Zero stands for "no code yet". If the wait runs out, zero is returned, which the
        // callers' comparison with 200 turns into a failure.
        int result = 0;
        legacy->importV1Package(package, &cloud, &unsupported, [&result](int code) { result = code; });
        // An install is told once its record is written.
        QTest::qWaitFor([&result] { return result != 0; }, 10000);
        return result;
    }
    PluginPartnerAction* action(const QString& id) const { return legacy->widgetSystem()->requestActionPtr(id); }
    WidgetPackageController* controller() const { return legacy->widgetSystem()->controller(); }
    SingletonProcessContext* singletons() const { return legacy->singletonContext(); }
};

// A client of the package server speaking for a widget as its property page
// does: it registers for an id with the id's token, then relays scripts to
// the widget's program.
struct PropertyClient
{
    QWebSocket socket;

    // True means connected and the registration sent, not that the server accepted it. Callers
    // wait for findProperty(), or for the refusal in the log, before they rely on the outcome.
    bool open(quint16 port, const QString& id, const QString& token)
    {
        socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(port)));
        // A text message sent before the socket is connected would be lost, so the registration
        // has to wait for this state.
        if (!QTest::qWaitFor([this] { return socket.state() == QAbstractSocket::ConnectedState; }, kWaitMs))
            return false;
        // The outer "id" numbers the JSON-RPC request; the one inside "params" is the widget or
        // entry that is registered for.
        send(QJsonObject{{"jsonrpc", "2.0"},
                         {"method", "kx.register.property"},
                         {"params", QJsonObject{{"id", id}, {"token", token}}},
                         {"id", 1}});
        return true;
    }
    void send(const QJsonObject& message) { socket.sendTextMessage(compact(message)); }
    // Has the program of `id` send the requests of `script`.
    void script(const QString& id, const QJsonArray& script)
    {
        // The list travels as {"send": [...]} to the program, which then issues the requests on
        // its own connection. To the server a scripted kx.set.image therefore comes from the
        // widget's program and not from this client.
        send(QJsonObject{{"jsonrpc", "2.0"},
                         {"method", "kx.send.to.widget"},
                         {"params", QJsonObject{{"id", id}, {"payload", QJsonObject{{"send", script}}}}},
                         {"id", 2}});
    }
};

// The colour of the picture a widget's program put on its key face.
QColor faceColour(PluginPartnerAction* action)
{
    // No action or no label gives an invalid colour. That compares unequal to any real colour, so
    // a polling comparison simply goes on until the picture is there.
    auto* label = action ? action->pluginWidget()->findChild<QLabel*>(QStringLiteral("lblOSD")) : nullptr;
    if (!label)
        return QColor();
    const QPixmap shown = label->pixmap();
    // Samples the middle, away from borders and rounded corners: in a 72 by 72 picture this is
    // pixel (36, 36).
    return shown.isNull() ? QColor() : shown.toImage().pixelColor(shown.width() / 2, shown.height() / 2);
}

} // namespace

// Qt Test runs the private slots in the order of declaration, with initTestCase() first and
// cleanupTestCase() last. The tests share one script, one record file and one event list, which
// init() resets before each of them, while the command server lasts for the whole run.
class TestWidgetPackageRuntime : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Called before each test and also before each data row of creation(), so checks for exactly
    // one log line count that row's lines alone.
    void init();
    void cleanupTestCase();

    void singletonSharesOneProgram();
    void singletonBookkeeping();
    void singletonRestartsAtMostThreeTimes();
    void singletonCleanEndsEveryProgram();

    void categories();
    // Qt Test pairs this with creation() by the "_data" suffix and runs creation() once per row.
    void creation_data();
    void creation();
    void endToEnd();
    void endedProgramsTokenRefused();
    void singletonWidgets();
    void deleteAndPause();
    void import();

private:
    // Makes an entry with a recording hook set and starts its program.
    SingletonProcessEntity* startEntry(SingletonProcessContext& context, const QString& category);

    QTemporaryDir m_dir;
    QString m_program;
    QString m_record;
    // Hook calls in the order they came, as "issue <id>", "join <id> <client>", "leave <id>
    // <client>" and "revoke <id>".
    QStringList m_events;
    std::unique_ptr<RemoteCommandController> m_server;
};

void TestWidgetPackageRuntime::initTestCase()
{
    // Installed first, so that everything logged from here on reaches captureLog.
    g_previous = qInstallMessageHandler(captureLog);
    // Moves the standard data and settings locations to separate test folders, so a run does not
    // touch the user's own files.
    QStandardPaths::setTestModeEnabled(true);
    OrvClock::setScale(0.1);
    QVERIFY(m_dir.isValid());
    m_program = m_dir.filePath(QStringLiteral("singleton-program"));
    m_record = m_dir.filePath(QStringLiteral("starts.txt"));
    QFile script(m_program);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // `>>` adds a line per start, so the number of lines is the number of starts. `exec` puts
    // sleep in the place of the shell: the process id that QProcess knows is the waiting program
    // itself, and killing it leaves no child behind. The sleep outlasts each single wait of
    // kWaitMs.
    script.write("#!/bin/sh\n"
                 "printf '%s %s %s\\n' \"$1\" \"$2\" \"$ORV_LAUNCH_TOKEN\" >> \"$ORV_TEST_SINGLETON_RECORD\"\n"
                 "exec sleep 60\n");
    // Closed before its first run, so the text is on disk and the file is not open for writing;
    // Linux refuses to execute a file that is.
    script.close();
    // setPermissions() replaces the whole set, so reading and writing are named again beside the
    // execute bit. The shell needs read access to run the script.
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Child processes inherit this variable, and the script takes the path of its record from it.
    qputenv("ORV_TEST_SINGLETON_RECORD", m_record.toLocal8Bit());
    // The partner actions' clients are greeted by a real command server.
    m_server = std::make_unique<RemoteCommandController>(nullptr, nullptr, QByteArrayLiteral("runtime-run-secret"));
    QVERIFY(m_server->init());
}

void TestWidgetPackageRuntime::init()
{
    // Starts are counted by lines, so lines left by the previous test would spoil the count. A
    // missing file is fine, since startsRecorded() reads it as empty.
    QFile::remove(m_record);
    m_events.clear();
    g_log.clear();
}

void TestWidgetPackageRuntime::cleanupTestCase()
{
    // Dropped here, while the application object still exists.
    m_server.reset();
    OrvClock::setScale(1.0);
}

// Adds no client: the caller does that with insert(), which is why "issue" stands before the first
// "join" in m_events. The context owns the returned entry, so the pointer is dead once the last
// client leaves or cleanSlaves() runs.
SingletonProcessEntity* TestWidgetPackageRuntime::startEntry(SingletonProcessContext& context, const QString& category)
{
    SingletonProcessContext::Hooks hooks;
    // The first token of an entry is "token-of-<id>", each later one numbered.
    hooks.issueToken = [this](const QString& id) {
        m_events.append(QStringLiteral("issue ") + id);
        // Counted after the event is appended, so the first token of an entry sees 1 and gets no
        // suffix, while the second sees 2 and ends in "-2". The count goes by id, so a new entry
        // starts again without a suffix.
        const qsizetype issued = m_events.count(QStringLiteral("issue ") + id);
        return QStringLiteral("token-of-") + id + (issued > 1 ? QStringLiteral("-%1").arg(issued) : QString());
    };
    hooks.revokeToken = [this](const QString& id) { m_events.append(QStringLiteral("revoke ") + id); };
    hooks.clientJoined = [this](const QString& id, const QString& client) {
        m_events.append(QStringLiteral("join %1 %2").arg(id, client));
    };
    hooks.clientLeft = [this](const QString& id, const QString& client) {
        m_events.append(QStringLiteral("leave %1 %2").arg(id, client));
    };
    // Set before the entry is made and started, because the launch token the program receives
    // comes from issueToken.
    context.setHooks(hooks);
    context.makeSingletonProcess(category);
    // The script only writes the port down and never connects, so nothing has to listen on 4711.
    context.runSingletonProcess(category, m_program, 4711);
    return context.entityWithCategory(category);
}

void TestWidgetPackageRuntime::singletonSharesOneProgram()
{
    SingletonProcessContext context;
    // A category without an entry counts as empty too.
    QVERIFY(context.isEmpty(QStringLiteral("cat.a")));
    SingletonProcessEntity* entity = startEntry(context, QStringLiteral("cat.a"));
    QVERIFY(entity);
    // Copied, because the id is still needed for the checks after the entry has been destroyed.
    const QString id = entity->id();
    QVERIFY2(kEntryId.match(id).hasMatch(), qPrintable(id));
    context.insert(QStringLiteral("a"), QStringLiteral("cat.a"));
    QVERIFY(!context.isEmpty(QStringLiteral("cat.a")));

    // The second instance only joins; a second start of the entry is refused.
    context.makeSingletonProcess(QStringLiteral("cat.a"));
    context.runSingletonProcess(QStringLiteral("cat.a"), m_program, 4711);
    context.insert(QStringLiteral("b"), QStringLiteral("cat.a"));
    // The same pointer: making the category a second time kept the existing entry, and clients are
    // listed in the order they joined.
    QCOMPARE(context.entityWithCategory(QStringLiteral("cat.a")), entity);
    QCOMPARE(context.clientsWithCategory(QStringLiteral("cat.a")), QStringList({"a", "b"}));

    QTRY_COMPARE_WITH_TIMEOUT(startsRecorded(m_record).size(), 1, kWaitMs);
    // arg() fills both %1 marks at once, so the id is expected as the first field and again inside
    // the token.
    QCOMPARE(startsRecorded(m_record).first(), QStringLiteral("%1 4711 token-of-%1").arg(id));
    QCOMPARE(entity->programName(), QStringLiteral("singleton-program"));
    // The token reaches the program but no log line.
    QVERIFY(g_log.filter(QStringLiteral("token-of-")).isEmpty());
    // One line although runSingletonProcess() was called twice, so the second call got no further
    // than the refusal.
    QCOMPARE(logMatching(QStringLiteral("debug Run Process")).size(), 1);
    // The program's own record can come before its start is taken in here.
    QTRY_VERIFY_WITH_TIMEOUT(running(entity), kWaitMs);

    context.removeSlave(QStringLiteral("a"));
    QVERIFY(running(entity));
    QCOMPARE(context.clientsWithCategory(QStringLiteral("cat.a")), QStringList({"b"}));

    // A QPointer turns null when its object is destroyed. Checking it right after the removal,
    // with no event loop in between, shows that the process object is deleted within removeSlave()
    // and not later.
    QPointer<QProcess> process = entity->process();
    context.removeSlave(QStringLiteral("b"));
    QVERIFY(!process);
    QVERIFY(!context.entityWithCategory(QStringLiteral("cat.a")));
    QCOMPARE(context.findCategoryWithUuid(id), QString());
    QCOMPARE(logMatching(QStringLiteral("debug kill \"singleton-program\"")).size(), 1);
    QVERIFY(logMatching(QStringLiteral("debug kill")).first().endsWith(QStringLiteral("true")));
    // The order matters: the token exists before the first client joins, and it is revoked only
    // after the last client has left. The refused second start asked for no token.
    QCOMPARE(m_events, QStringList({"issue " + id, "join " + id + " a", "join " + id + " b", "leave " + id + " a",
                                    "leave " + id + " b", "revoke " + id}));

    // The next instance of the category gets a new entry and a new start.
    SingletonProcessEntity* next = startEntry(context, QStringLiteral("cat.a"));
    // A fresh id, so nothing that was issued or recorded for the old entry can be taken for the
    // new one.
    QVERIFY(next && next->id() != id);
    QTRY_COMPARE_WITH_TIMEOUT(startsRecorded(m_record).size(), 2, kWaitMs);
}

// No hooks are set and no program is started, so only the lookups between category, entry id and
// client are exercised. The context has to manage without hooks as well.
void TestWidgetPackageRuntime::singletonBookkeeping()
{
    SingletonProcessContext context;
    context.makeSingletonProcess(QStringLiteral("cat.a"));
    context.makeSingletonProcess(QStringLiteral("cat.b"));
    const QString idA = context.entityWithCategory(QStringLiteral("cat.a"))->id();

    // Inserting into a category without an entry is ignored: it neither creates the entry nor
    // remembers the client.
    context.insert(QStringLiteral("x"), QStringLiteral("cat.none"));
    QCOMPARE(context.findCategoryWithClientUuid(QStringLiteral("x")), QString());
    context.insert(QStringLiteral("x"), QStringLiteral("cat.a"));
    context.insert(QStringLiteral("x"), QStringLiteral("cat.a"));
    // Still one client after two inserts of "x", so a repeated insert needs only one removal.
    QCOMPARE(context.clientCountsWithCategory(QStringLiteral("cat.a")), 1);
    QCOMPARE(context.clientCountsWithCategory(QStringLiteral("cat.none")), 0);
    QCOMPARE(context.findCategoryWithClientUuid(QStringLiteral("x")), QStringLiteral("cat.a"));
    QCOMPARE(context.findCategoryWithUuid(idA), QStringLiteral("cat.a"));
    // Ids are compared with regard to case; the upper-case form of a valid id finds nothing.
    QCOMPARE(context.findCategoryWithUuid(idA.toUpper()), QString());
    QCOMPARE(context.findCategoryWithUuid(QStringLiteral("nobody")), QString());
    QVERIFY(context.isEmpty(QStringLiteral("cat.b")));
    // Same answer as for "cat.b", which has an entry but no clients. isEmpty() therefore cannot
    // tell whether an entry exists; entityWithCategory() can.
    QVERIFY(context.isEmpty(QStringLiteral("cat.none")));
    QCOMPARE(context.clientsWithCategory(QStringLiteral("cat.none")), QStringList());

    // An id nobody serves changes nothing; an entry without a program ends
    // with its last client all the same.
    context.removeSlave(QStringLiteral("y"));
    QCOMPARE(context.clientCountsWithCategory(QStringLiteral("cat.a")), 1);
    context.removeSlave(QStringLiteral("x"));
    QVERIFY(!context.entityWithCategory(QStringLiteral("cat.a")));
    QVERIFY(context.entityWithCategory(QStringLiteral("cat.b")));
    // removeSlave() ran twice, but only the call that removed the last client logs this text; the
    // one for the unknown "y" adds no such line.
    QCOMPARE(g_log.filter(QStringLiteral("removeSlave")).filter(QStringLiteral("Remain singleton entity count: 1 1")).size(),
             1);
}

void TestWidgetPackageRuntime::singletonRestartsAtMostThreeTimes()
{
    SingletonProcessContext context;
    SingletonProcessEntity* entity = startEntry(context, QStringLiteral("cat.r"));
    context.insert(QStringLiteral("a"), QStringLiteral("cat.r"));
    QTRY_COMPARE_WITH_TIMEOUT(startsRecorded(m_record).size(), 1, kWaitMs);

    // One death more than there are restarts. With three restarts that makes four deaths and four
    // starts: the first one and three repeats.
    for (int death = 1; death <= SingletonProcessEntity::kMaxRestarts + 1; ++death) {
        // processId() is 0 while nothing runs, and kill(0, SIGKILL) would hit the test's own
        // process group, so the kill must wait for a running program.
        QTRY_VERIFY_WITH_TIMEOUT(running(entity), kWaitMs);
        QCOMPARE(::kill(pid_t(entity->process()->processId()), SIGKILL), 0);
        // After death 1 the record must reach two lines, after death 3 four. The wait also keeps
        // the next round from taking the killed process for a live one, since QProcess learns of a
        // death only through the event loop.
        if (death <= SingletonProcessEntity::kMaxRestarts)
            QTRY_COMPARE_WITH_TIMEOUT(startsRecorded(m_record).size(), death + 1, kWaitMs);
    }
    QTRY_COMPARE_WITH_TIMEOUT(entity->process()->state(), QProcess::NotRunning, kWaitMs);
    // After the fourth death the program stays down and the entry keeps its
    // clients.
    QTest::qWait(200);
    QCOMPARE(startsRecorded(m_record).size(), 4);
    QCOMPARE(entity->process()->state(), QProcess::NotRunning);
    // Restarts are counted, not deaths, so the fourth death leaves the number at 3.
    QCOMPARE(entity->restarts(), 3);
    QCOMPARE(logMatching(QStringLiteral("warning [SingletonProcessEntity][Restart]")).size(), 3);
    QCOMPARE(logMatching(QStringLiteral("critical [SingletonProcessEntity][GaveUp]")).size(), 1);
    // Each start had a token of its own: an ended program's is refused.
    const QStringList starts = startsRecorded(m_record);
    // Start i carries token i + 1: the first line has no suffix, the second ends in "-2" and the
    // fourth in "-4".
    for (qsizetype i = 0; i < starts.size(); ++i)
        QCOMPARE(starts.at(i), QStringLiteral("%1 4711 token-of-%1").arg(entity->id())
                                   + (i > 0 ? QStringLiteral("-%1").arg(i + 1) : QString()));
    // The fourth death replaced the token as well, though no program is started with the fifth.
    // The token of the program that died last is thus no longer the entry's current one.
    QCOMPARE(entity->launchToken(), QStringLiteral("token-of-%1-5").arg(entity->id()));

    // The last client's removal of a dead program does not wait.
    context.removeSlave(QStringLiteral("a"));
    QVERIFY(logMatching(QStringLiteral("debug kill")).first().endsWith(QStringLiteral("true")));
}

void TestWidgetPackageRuntime::singletonCleanEndsEveryProgram()
{
    // These null themselves when the processes are deleted, so they can be read even after the
    // context is gone.
    QList<QPointer<QProcess>> processes;
    QStringList ids;
    {
        SingletonProcessContext context;
        for (const QString& category : {QStringLiteral("cat.a"), QStringLiteral("cat.b")}) {
            SingletonProcessEntity* entity = startEntry(context, category);
            context.insert(category + QStringLiteral(".client"), category);
            processes.append(entity->process());
            ids.append(entity->id());
        }
        // Both programs have written their line by now, so cleanSlaves() is tested against
        // programs that really run.
        QTRY_COMPARE_WITH_TIMEOUT(startsRecorded(m_record).size(), 2, kWaitMs);
        context.cleanSlaves();
        // Checked without a wait: cleanSlaves() has deleted the processes by the time it returns,
        // although each entry still had a client.
        QVERIFY(!processes[0] && !processes[1]);
        QVERIFY(!context.entityWithCategory(QStringLiteral("cat.a")));
        QCOMPARE(logMatching(QStringLiteral("debug SingletonProcessEntity")).size(), 2);
        QVERIFY(m_events.contains(QStringLiteral("revoke ") + ids[0]));
        QVERIFY(m_events.contains(QStringLiteral("revoke ") + ids[1]));

        // The context's end takes the entries it still has with it.
        startEntry(context, QStringLiteral("cat.c"));
        context.insert(QStringLiteral("c"), QStringLiteral("cat.c"));
        // The list is replaced, so processes[0] now watches the program of "cat.c".
        processes = {context.entityWithCategory(QStringLiteral("cat.c"))->process()};
        QTRY_COMPARE_WITH_TIMEOUT(startsRecorded(m_record).size(), 3, kWaitMs);
    }
    // The closing brace destroyed the context with a client still in its entry, and the process
    // went with it.
    QVERIFY(!processes[0]);
}

void TestWidgetPackageRuntime::categories()
{
    Widgets widgets;
    Runtime runtime(widgets.folder());
    // A stale "Partner" entry and a foreign one: with no widgets installed the refresh removes the
    // first and leaves the second, as well as the given ids, alone.
    QJsonObject list{{"Partner", QJsonArray{"stale"}}, {"built_in", QJsonArray()}};
    QStringList ids{"com.orvane.kept"};
    runtime.legacy->refreshCategoryList(list, ids);
    QVERIFY(!list.contains("Partner"));
    QVERIFY(list.contains("built_in"));
    QCOMPARE(ids, QStringList{"com.orvane.kept"});

    // A package installed during the run is in the next refresh; listed ids
    // are appended again.
    widgets.widget("pkg.a", "embed", "com.test.a", widgets.root.filePath("source"));
    // A list and not a single number, so that a callback called twice would show as a second
    // entry.
    QList<int> codes;
    QList<LocalPackageValueObject> cloud;
    QStringList unsupported;
    LocalPackageValueObject package;
    package.uuid = "pkg.a";
    package.name = "A";
    package.version = "1.0";
    package.path = widgets.root.filePath("source/pkg.a");
    package.type = LocalPackageValueObject::WidgetV1;
    runtime.legacy->importV1Package(package, &cloud, &unsupported, [&codes](int code) { codes.append(code); });
    // The code comes after the call has returned, so `codes`, `cloud` and `unsupported` have to
    // stay alive until then.
    QTRY_COMPARE(codes, QList<int>{200});
    ids = QStringList{"com.test.a"};
    runtime.legacy->refreshCategoryList(list, ids);
    QCOMPARE(list.value("Partner").toArray().size(), 1);
    // The entry in "Partner" is named after the package id, whereas `ids` receives the widget's
    // category.
    QCOMPARE(list.value("Partner").toArray().first().toObject().value("category").toString(), QStringLiteral("pkg.a"));
    QCOMPARE(ids, QStringList({"com.test.a", "com.test.a"}));
}

void TestWidgetPackageRuntime::creation_data()
{
    QTest::addColumn<QJsonObject>("request");
    // The end of the expected "icon size" log line, width before height.
    QTest::addColumn<QString>("sizeLine");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QJsonObject>("payload");

    const QJsonObject preset{{"titlelist", QJsonArray{"from preset"}}};
    // Shaped like a stored record: the widget's own payload sits one level further in, so the
    // settings are expected to hold {"n": 2} and not the outer object.
    const QJsonObject saved{{"payload", QJsonObject{{"n", 2}}}};
    // The size counts only when both members are present; a lone w of 2 falls back to 1 by 1.
    QTest::newRow("w without h") << QJsonObject{{"w", 2}} << "1 1" << "embed" << QJsonObject();
    QTest::newRow("w and h") << QJsonObject{{"w", 2}, {"h", 1}} << "2 1" << "embed" << QJsonObject();
    // With both members present the values are taken as they convert: "abc" becomes 0 and does not
    // fall back to 1.
    QTest::newRow("w not a number") << QJsonObject{{"w", "abc"}, {"h", 2}} << "0 2" << "embed" << QJsonObject();
    // With both given the preset wins: the title is taken from it and the saved payload is left
    // out altogether.
    QTest::newRow("preset and payload") << QJsonObject{{"preset", preset}, {"payload", saved}} << "1 1"
                                        << "from preset" << QJsonObject();
    // A payload alone also suppresses the default title: "embed" appears only in the rows that
    // bring neither a preset nor a payload.
    QTest::newRow("payload") << QJsonObject{{"payload", saved}} << "1 1" << "" << QJsonObject{{"n", 2}};
}

void TestWidgetPackageRuntime::creation()
{
    QFETCH(QJsonObject, request);
    QFETCH(QString, sizeLine);
    QFETCH(QString, title);
    QFETCH(QJsonObject, payload);
    Widgets widgets;
    // Written before the Runtime is made, so the package is already in the folder when the runtime
    // starts on it.
    widgets.widget("pkg.a", "embed", "com.test.a");
    Runtime runtime(widgets.folder());
    QVERIFY(runtime.legacy->isSupported("com.test.a"));

    // The reply carries nothing but the id, whatever the request asked for.
    QCOMPARE(runtime.place("A", "com.test.a", request), (QJsonObject{{"id", "A"}}));
    PluginPartnerAction* action = runtime.action("A");
    QVERIFY(action);
    QCOMPARE(logMatching("debug   icon size " + sizeLine).size(), 1);
    QCOMPARE(action->settings().titles.value(0), title);
    QCOMPARE(action->settings().payload, payload);
    QWidget* face = runtime.presenter->queryPluginView("A");
    QVERIFY(face);
    // The presenter makes the view and the action's widget is placed inside it, so the facade
    // hands out the view and not the action's own widget.
    QCOMPARE(action->pluginWidget()->parentWidget(), face);
    QCOMPARE(face->size(), action->pluginWidget()->size());
    QCOMPARE(action->propertyWidget()->parentWidget(), runtime.presenter->queryPropView("A"));
    QCOMPARE(runtime.facade->queryPluginWidget("A"), face);

    // A second creation for the attached id makes no second action.
    QCOMPARE(runtime.place("A", "com.test.a", request), (QJsonObject{{"id", "A"}}));
    QCOMPARE(runtime.action("A"), action);
    // Still one line after two calls, so the second creation stopped before it read its
    // parameters.
    QCOMPARE(logMatching("debug incoming param").size(), 1);

    // Views that exist already are the ones the action goes into.
    runtime.presenter->createViewObject("B", 2, 1);
    QWidget* existing = runtime.presenter->queryPluginView("B");
    runtime.place("B", "com.test.a", request);
    QCOMPARE(runtime.presenter->queryPluginView("B"), existing);
    QCOMPARE(runtime.action("B")->pluginWidget()->parentWidget(), existing);
    // The existing views were looked up first: asking the presenter to create them again would
    // have been logged as a duplicate.
    QVERIFY(logMatching("critical").filter("duplicated").isEmpty());
}

// Follows both directions for a widget with a program and for one with a page: a task from the
// facade down to the program, and a request from the widget up through its action to the facade's
// eventSent signal.
void TestWidgetPackageRuntime::endToEnd()
{
    Widgets widgets;
    widgets.widget("pkg.e", "bin");
    widgets.widget("pkg.e", "web");
    Runtime runtime(widgets.folder());
    // The server picks its port at run time; zero would mean that it does not listen.
    const quint16 port = runtime.agent->port();
    QVERIFY(port != 0);
    QSignalSpy sent(runtime.facade.get(), &KxInterfacePluginSystem::eventSent);

    runtime.place("X", "com.test.fixture.bin");
    QTRY_COMPARE_WITH_TIMEOUT(widgets.startsOf("X").size(), 1, kWaitMs);
    const QJsonObject start = widgets.startsOf("X").first();
    QCOMPARE(start.value("args").toArray(), QJsonArray({"X", QString::number(port)}));
    // Taken from the program's own record, since the client below has to present the very token
    // the program was started with.
    const QString token = start.value("token").toString();
    QVERIFY(!token.isEmpty());
    // The start is recorded before the program has registered. An event sent in between would have
    // no connection to go to, hence this second wait.
    QTRY_VERIFY_WITH_TIMEOUT(runtime.controller()->findPlugin(QStringLiteral("X")), kWaitMs);

    // A key-down task for the instance reaches the program.
    QJsonObject reply;
    runtime.facade->sentEvent(QJsonObject{{"target", "X"},
                                          {"event", QJsonObject{{"type", OrvKxPluginEventType::kKeyDownEvent}}}},
                              reply);
    const QJsonObject keyDown{{"jsonrpc", "2.0"}, {"method", "kx.widget.key.down"}, {"params", QJsonObject{{"id", "X"}}},
                              {"id", 0}};
    // Whole objects are compared, so a missing, changed or additional member in the frame would
    // keep this from passing.
    QTRY_VERIFY_WITH_TIMEOUT(widgets.recorded().contains(QJsonObject{{"frame", keyDown}}), kWaitMs);

    // The program's own requests reach its action through the facade: its
    // payload comes back as a set-settings event.
    PropertyClient property;
    // The token of the running program also admits the property side of the same widget.
    QVERIFY(property.open(port, "X", token));
    QTRY_VERIFY_WITH_TIMEOUT(runtime.controller()->findProperty(QStringLiteral("X")), kWaitMs);
    // Forgets the signals caused by placing the widget, so a match below can come only from the
    // script.
    sent.clear();
    property.script("X", QJsonArray{QJsonObject{{"method", "kx.set.payload"},
                                                {"params", QJsonObject{{"payload", QJsonObject{{"volume", 5}}}}}}});
    // Searches all recorded signals, because unrelated events may come before or between. The
    // value lies two levels down: the event's payload is the settings object, and the widget's own
    // payload is a member of that.
    const auto volumeSent = [&sent](const QString& id, int volume) {
        for (const QList<QVariant>& signal : std::as_const(sent)) {
            const QJsonObject event = signal.first().toJsonObject();
            if (event.value("target").toString() == id
                && event.value("event").toObject().value("type").toString() == OrvKxPluginEventType::kSetSettingsEvent
                && event.value("event").toObject().value("payload").toObject().value("payload")
                       == QJsonObject{{"volume", volume}})
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(volumeSent("X", 5), kWaitMs);
    QCOMPARE(runtime.action("X")->settings().payload, QJsonObject({{"volume", 5}}));

    // The page of a "web" widget registers the same way, and so does its
    // property page, whose requests go through its own connection.
    runtime.place("W", "com.test.fixture.web");
    QTRY_VERIFY_WITH_TIMEOUT(runtime.controller()->findPlugin(QStringLiteral("W")), kWaitMs);
    // The property page starts when it is shown.
    auto* propertyView = qobject_cast<WidgetPropertyPartnerAction*>(runtime.action("W")->propertyWidget());
    QVERIFY(propertyView);
    // Gives a page that loads too early time to appear, so that the two checks below mean
    // something.
    QTest::qWait(100);
    QVERIFY(!propertyView->pageView());
    QVERIFY(!runtime.controller()->findProperty(QStringLiteral("W")));
    // A widget is visible only when all its ancestors are, so the whole chain up to the window is
    // shown and not just the property view.
    for (QWidget* shown = propertyView; shown; shown = shown->parentWidget())
        shown->show();
    QVERIFY(propertyView->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(runtime.controller()->findProperty(QStringLiteral("W")), kWaitMs);
    QVERIFY(propertyView->pageView());
    // Runs in the page and returns at once; the request then travels over the page's connection,
    // so the result is waited for.
    engineView(propertyView->pageView())->page()->runJavaScript(
        QStringLiteral("window.sendScript([{method: 'kx.set.payload', params: {payload: {volume: 6}}}])"));
    QTRY_VERIFY_WITH_TIMEOUT(volumeSent("W", 6), kWaitMs);
}

// A widget's program that was killed takes its token with it: a connection
// that presents it afterwards is refused and hears nothing of the widget.
void TestWidgetPackageRuntime::endedProgramsTokenRefused()
{
    Widgets widgets;
    widgets.widget("pkg.k", "bin");
    Runtime runtime(widgets.folder());
    const quint16 port = runtime.agent->port();
    runtime.place("K", "com.test.fixture.bin");
    QTRY_COMPARE_WITH_TIMEOUT(widgets.startsOf("K").size(), 1, kWaitMs);
    const QJsonObject start = widgets.startsOf("K").first();
    const QString token = start.value("token").toString();
    QVERIFY(!token.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(runtime.controller()->findPlugin(QStringLiteral("K")), kWaitMs);

    // The process id comes from the program's record. SIGKILL cannot be caught, so the program
    // gets no chance to sign off and the host has to notice the end by itself.
    QVERIFY(::kill(pid_t(start.value("pid").toInteger()), SIGKILL) == 0);
    // The token is refused only once the death has been taken in, so the attempt below must not
    // start earlier.
    QTRY_VERIFY_WITH_TIMEOUT(!runtime.controller()->findPlugin(QStringLiteral("K")), kWaitMs);

    QWebSocket intruder;
    QStringList heard;
    // Connected before the socket opens, so that no message can slip by unheard.
    QObject::connect(&intruder, &QWebSocket::textMessageReceived, [&heard](const QString& text) { heard << text; });
    intruder.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(port)));
    QTRY_COMPARE_WITH_TIMEOUT(intruder.state(), QAbstractSocket::ConnectedState, kWaitMs);
    intruder.sendTextMessage(compact(QJsonObject{{"jsonrpc", "2.0"},
                                                 {"method", "kx.register.widget"},
                                                 {"params", QJsonObject{{"id", "K"}, {"token", token}}},
                                                 {"id", 1}}));
    // The refusal is read from the log because the client gets no answer: `heard` has to stay
    // empty, without even an error reply.
    QTRY_COMPARE_WITH_TIMEOUT(logMatching(QStringLiteral("warning Widget registration refused for id K")).size(), 1,
                              kWaitMs);
    QVERIFY(!runtime.controller()->findPlugin(QStringLiteral("K")));
    // A key press of the widget goes to no one, the intruder least.
    QJsonObject reply;
    runtime.facade->sentEvent(QJsonObject{{"target", "K"},
                                          {"event", QJsonObject{{"type", OrvKxPluginEventType::kKeyDownEvent}}}},
                              reply);
    QTest::qWait(200);
    QVERIFY(heard.isEmpty());
    // Nor does the dead token open the property side.
    PropertyClient stale;
    // open() succeeds because the server accepts the connection as such; what it turns down is the
    // registration that follows.
    QVERIFY(stale.open(port, "K", token));
    QTRY_COMPARE_WITH_TIMEOUT(logMatching(QStringLiteral("warning Property registration refused for id K")).size(), 1,
                              kWaitMs);
    QVERIFY(!runtime.controller()->findProperty(QStringLiteral("K")));
}

void TestWidgetPackageRuntime::singletonWidgets()
{
    Widgets widgets;
    // Both kinds lie in one package to show that a program is shared by category and not by
    // package: the "bin" widget placed later gets its own.
    widgets.widget("pkg.s", "singleton");
    widgets.widget("pkg.s", "bin");
    Runtime runtime(widgets.folder());
    const quint16 port = runtime.agent->port();

    // Two instances share one program, started with [entry id, port].
    runtime.place("S1", "com.test.fixture.singleton");
    runtime.place("S2", "com.test.fixture.singleton");
    SingletonProcessEntity* entity = runtime.singletons()->entityWithCategory("com.test.fixture.singleton");
    QVERIFY(entity);
    QCOMPARE(entity->clients(), QStringList({"S1", "S2"}));
    QTRY_COMPARE_WITH_TIMEOUT(widgets.starts().size(), 1, kWaitMs);
    const QJsonArray args = widgets.starts().first().value("args").toArray();
    QVERIFY2(kEntryId.match(args.at(0).toString()).hasMatch(), qPrintable(args.at(0).toString()));
    QCOMPARE(args.at(0).toString(), entity->id());
    QCOMPARE(args.at(1).toString(), QString::number(port));
    // The shared program registers under the entry's id; neither "S1" nor "S2" has a connection of
    // its own.
    QTRY_VERIFY_WITH_TIMEOUT(runtime.controller()->findPlugin(entity->id()), kWaitMs);
    // The program names its token on its output, which is logged without it.
    const QString sharedToken = widgets.starts().first().value("token").toString();
    QTRY_VERIFY_WITH_TIMEOUT(!logMatching("debug Singleton Process Process ready to read all").isEmpty(), kWaitMs);
    QVERIFY(!logMatching("debug Singleton Process Process ready to read all").first().contains(sharedToken));
    QVERIFY(logMatching("debug Singleton Process Process ready to read all").first().contains("<token>"));

    runtime.place("O", "com.test.fixture.bin");
    QTRY_COMPARE_WITH_TIMEOUT(widgets.startsOf("O").size(), 1, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(runtime.controller()->findPlugin(QStringLiteral("O")), kWaitMs);
    // Three widgets, two programs.
    QCOMPARE(widgets.starts().size(), 2);

    // A picture from the shared program goes to both of its widgets.
    PropertyClient shared;
    // Registering with the entry's id and the shared token makes script() address the shared
    // program.
    QVERIFY(shared.open(port, entity->id(), sharedToken));
    QTRY_VERIFY_WITH_TIMEOUT(runtime.controller()->findProperty(entity->id()), kWaitMs);
    // The picture is sent as bare base64 of the PNG bytes, with no data-URL prefix.
    const QJsonObject red{{"method", "kx.set.image"},
                          {"params", QJsonObject{{"payload", QJsonObject{{"image", QString::fromLatin1(
                                                                                        pngBase64(Qt::red))}}}}}};
    shared.script(entity->id(), QJsonArray{red});
    // Each face shows a new picture on its own refresh tick, so the two may
    // change in either order.
    QTRY_COMPARE_WITH_TIMEOUT(faceColour(runtime.action("S2")), QColor(Qt::red), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(faceColour(runtime.action("S1")), QColor(Qt::red), kWaitMs);
    QVERIFY(faceColour(runtime.action("O")) != QColor(Qt::red));

    // One from an ordinary widget reaches that widget alone.
    PropertyClient own;
    QVERIFY(own.open(port, "O", widgets.startsOf("O").first().value("token").toString()));
    QTRY_VERIFY_WITH_TIMEOUT(runtime.controller()->findProperty(QStringLiteral("O")), kWaitMs);
    // Copied for its method; only the parameters are replaced.
    QJsonObject blue = red;
    blue["params"] = QJsonObject{{"payload", QJsonObject{{"image", QString::fromLatin1(pngBase64(Qt::blue))}}}};
    own.script("O", QJsonArray{blue});
    QTRY_COMPARE_WITH_TIMEOUT(faceColour(runtime.action("O")), QColor(Qt::blue), kWaitMs);
    QCOMPARE(faceColour(runtime.action("S1")), QColor(Qt::red));

    // An empty picture from the shared program changes nothing.
    QJsonObject empty = red;
    empty["params"] = QJsonObject{{"payload", QJsonObject()}};
    shared.script(entity->id(), QJsonArray{empty});
    // The error line proves that the request has been handled, so the colour check after it does
    // not merely run too early.
    QTRY_COMPARE_WITH_TIMEOUT(logMatching("critical Received Invalid Image").size(), 1, kWaitMs);
    QCOMPARE(faceColour(runtime.action("S1")), QColor(Qt::red));

    // The first removal keeps the program, the second ends it and the entry.
    const qint64 pid = entity->process()->processId();
    runtime.remove("S1");
    QVERIFY(!processGone(pid));
    QVERIFY(!runtime.legacy->contains("S1"));
    runtime.remove("S2");
    QTRY_VERIFY_WITH_TIMEOUT(processGone(pid), kWaitMs);
    QVERIFY(!runtime.singletons()->entityWithCategory("com.test.fixture.singleton"));
}

void TestWidgetPackageRuntime::deleteAndPause()
{
    Widgets widgets;
    // Kept outside the widgets folder, so the packages get there only through install(), as they
    // would for a user.
    const QString sources = widgets.root.filePath("source");
    widgets.widget("pkg.p", "bin", "com.test.p.bin", sources);
    widgets.widget("pkg.p", "embed", "com.test.p.embed", sources);
    widgets.widget("pkg.q", "embed", "com.test.q", sources);
    Runtime runtime(widgets.folder());
    QCOMPARE(runtime.install(sources, "pkg.p"), 200);
    QCOMPARE(runtime.install(sources, "pkg.q"), 200);

    // Deleting a placed "bin" widget ends its program.
    runtime.place("D", "com.test.p.bin");
    // The action exists before its program does, so both pointers are tested in each round of the
    // wait.
    QTRY_VERIFY_WITH_TIMEOUT(runtime.action("D") && runtime.action("D")->program(), kWaitMs);
    // Copied now, because the action and its process are released by remove().
    const qint64 pid = runtime.action("D")->program()->processId();
    QTRY_VERIFY_WITH_TIMEOUT(runtime.controller()->findPlugin(QStringLiteral("D")), kWaitMs);
    runtime.remove("D");
    QVERIFY(!runtime.legacy->contains("D"));
    QTRY_VERIFY_WITH_TIMEOUT(processGone(pid), kWaitMs);

    // Pausing calls the observers in handle order with the paused ids.
    runtime.place("P2", "com.test.p.embed");
    runtime.place("P1", "com.test.p.embed");
    runtime.place("Q", "com.test.q");
    QList<QPair<int, QJsonObject>> heard;
    QMap<int, std::function<void(QVariant)>> observers;
    // Inserted as 5 and then 2, but a QMap is walked in key order, so handle 2 must be told first.
    for (int handle : {5, 2})
        observers.insert(handle, [&heard, handle](QVariant notice) { heard.append({handle, notice.toJsonObject()}); });
    runtime.legacy->pauseV1WidgetsAsUnsupported("pkg.p", observers);
    // The ids are expected in sorted order, P1 before P2, although P2 was placed first.
    const QJsonObject notice{{"task", 201}, {"payload", QJsonArray{"P1", "P2"}}};
    // No wait here: the observers have been called by the time pauseV1WidgetsAsUnsupported()
    // returns.
    QCOMPARE(heard, (QList<QPair<int, QJsonObject>>{{2, notice}, {5, notice}}));
    QVERIFY(!runtime.legacy->contains("P1") && !runtime.legacy->contains("P2"));
    QVERIFY(runtime.legacy->contains("Q"));
    // Only the actions are gone. The views stay, so a later import of the package can put new
    // actions into them.
    QVERIFY(runtime.presenter->isViewObjectExisted("P1") && runtime.presenter->isViewObjectExisted("P2"));

    heard.clear();
    runtime.legacy->pauseV1WidgetsAsUnsupported("pkg.none", observers);
    const QJsonObject none{{"task", 201}, {"payload", QJsonArray()}};
    // A package without placed widgets still notifies each observer, with an empty list instead of
    // silence.
    QCOMPARE(heard, (QList<QPair<int, QJsonObject>>{{2, none}, {5, none}}));
}

void TestWidgetPackageRuntime::import()
{
    Widgets widgets;
    const QString sources = widgets.root.filePath("source");
    widgets.widget("pkg.i", "embed", "com.test.i.one", sources);
    widgets.widget("pkg.i", "bin", "com.test.i.two", sources);
    widgets.widget("pkg.v2", "embed", "com.test.v2", sources);
    Runtime runtime(widgets.folder());
    // Name and version are chosen per call, independent of the files, so the checks can tell
    // whether a value came from here or from the cloud list.
    const auto local = [&sources](const QString& id, const QString& name, const QString& version) {
        LocalPackageValueObject package;
        package.uuid = id;
        package.name = name;
        package.version = version;
        package.path = sources + QLatin1Char('/') + id;
        package.type = LocalPackageValueObject::WidgetV1;
        return package;
    };

    // Neither installed nor listed: one cloud entry of kind 1, recorded with
    // the local name and version.
    QList<LocalPackageValueObject> cloud;
    QStringList unsupported;
    QList<int> codes;
    const auto collect = [&codes](int code) { codes.append(code); };
    runtime.legacy->importV1Package(local("pkg.i", "Local name", "1.0"), &cloud, &unsupported, collect);
    // Exactly one code per import, also further down where an installed package is first
    // uninstalled.
    QTRY_COMPARE(codes, QList<int>{200});
    QCOMPARE(cloud.size(), 1);
    QCOMPARE(cloud.first().uuid, QStringLiteral("pkg.i"));
    QCOMPARE(cloud.first().name, QStringLiteral("Local name"));
    QCOMPARE(cloud.first().type, int(LocalPackageValueObject::WidgetV1));
    QCOMPARE(runtime.legacy->queryPackageContent("pkg.i").value("title").toString(), QStringLiteral("Local name"));
    QCOMPARE(runtime.legacy->queryPackageVersion("pkg.i"), QStringLiteral("1.0"));

    // Installed: uninstalled first, one code; the store's earlier entry names it.
    cloud = {local("pkg.i", "Store name", "0.9")};
    codes.clear();
    runtime.legacy->importV1Package(local("pkg.i", "Local name", "2.0"), &cloud, &unsupported, collect);
    QTRY_COMPARE(codes, QList<int>{200});
    // The import adds its own entry and keeps the one that was there.
    QCOMPARE(cloud.size(), 2);
    QCOMPARE(runtime.legacy->queryPackageContent("pkg.i").value("title").toString(), QStringLiteral("Store name"));
    // The title is the store's, but the version is that of the imported package, 2.0 and not the
    // listed 0.9.
    QCOMPARE(runtime.legacy->queryPackageVersion("pkg.i"), QStringLiteral("2.0"));

    // An id installed as an SDK v2 package: 404, nothing installed, the cloud
    // list unchanged.
    runtime.packages->held = "pkg.v2";
    cloud.clear();
    codes.clear();
    runtime.legacy->importV1Package(local("pkg.v2", "V2", "1"), &cloud, &unsupported, collect);
    // Compared without waiting: the refusal is reported before importV1Package() returns, unlike a
    // success, which is told only after its record is written.
    QCOMPARE(codes, QList<int>{404});
    QVERIFY(cloud.isEmpty());
    QVERIFY(!runtime.legacy->isPackageExisting("pkg.v2"));
    QVERIFY(!runtime.legacy->isSupported("com.test.v2"));

    // A re-import attaches the package's unsupported widgets again: stored
    // ids of its categories leave the list, others stay.
    runtime.source.store("U1", "com.test.i.two", QJsonObject{{"payload", QJsonObject{{"n", 7}}}});
    runtime.source.store("U2", "com.test.i.one", {});
    runtime.source.store("U3", "com.test.other", {});
    // No package offers this category, so the three get views but no action, which is how
    // unsupported widgets look.
    for (const QString id : {"U1", "U2", "U3"})
        runtime.place(id, "com.test.gone");
    QCOMPARE(runtime.facade->queryPluginWidget("U1"), runtime.presenter->queryPluginView("U1"));
    // "U3" stands between the two that have to go, so a removal that skips the neighbour of a
    // removed entry would show.
    unsupported = {"U1", "U3", "U2"};
    codes.clear();
    runtime.legacy->importV1Package(local("pkg.i", "Local name", "3.0"), &cloud, &unsupported, collect);
    QTRY_COMPARE(codes, QList<int>{200});
    QCOMPARE(unsupported, QStringList{"U3"});
    QVERIFY(runtime.legacy->contains("U1") && runtime.legacy->contains("U2"));
    QVERIFY(!runtime.legacy->contains("U3"));
    // The record stores {"payload": {"n": 7}} and the inner object becomes the widget's payload,
    // just as for a payload passed at creation.
    QCOMPARE(runtime.action("U1")->settings().payload, QJsonObject({{"n", 7}}));
    // The new action went into the view that was made while the widget was still unsupported.
    QCOMPARE(runtime.action("U1")->pluginWidget()->parentWidget(), runtime.presenter->queryPluginView("U1"));
}

int main(int argc, char** argv)
{
    // Qt WebEngine needs shared OpenGL contexts, and the attribute takes effect only if it is set
    // before the application object is made.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Many checks count debug lines in the captured log, so this category's debug output has to be
    // switched on.
    QLoggingCategory::setFilterRules(QStringLiteral("orv.plugins.widgetpackage.debug=true"));
    // Declared after the application, so the test object and what it still holds are destroyed
    // first.
    TestWidgetPackageRuntime test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_widgetpackage_runtime.moc"
