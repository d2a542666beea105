// The multi-action, Spotify, sound and file routines behind a real command
// server on 127.0.0.1, with the real modal open-file dialog answered by the
// test, and the copy of a chosen file into the icon folder.

#include "HandlerTestSupport.h"
#include "NeighbourFakes.h"
#include "TestHome.h"

#include "base/OrvCredentialStore.h"
#include "remotehandlers/CommandRoutines.h"
#include "remotehandlers/IconFolderFilePicker.h"
#include "settings/CommonSettingController.h"
#include "tasks/PluginTaskCommand.h"

#include "OrvPaths.h"

#include <QtCore/QDir>
#include <QtCore/QMutex>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>

#include <memory>

using namespace HandlerTest;

namespace {

const QString kSoundSubject = QStringLiteral("remote.subject.sound.output.list");
const QString kDialogSubject = QStringLiteral("remote.subject.file.dialog.path");
const QString kCheckSubject = QStringLiteral("remote.subject.file.list.check");

// Types the path into the dialog's file name field and accepts it, as a
// user would.
void choose(QFileDialog* dialog, const QString& path)
{
    if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        edit->setText(path);
    QMetaObject::invokeMethod(dialog, "accept");
}

QMutex g_logMutex;
QStringList g_log;
void captureLog(QtMsgType, const QMessageLogContext&, const QString& text)
{
    QMutexLocker lock(&g_logMutex);
    g_log << text;
}

bool writeFile(const QString& path, const QByteArray& data = "x")
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

} // namespace

class TestRoutines : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void multiAction_data();
    void multiAction();
    void manipulateRunsKeyPressThenStep_data();
    void manipulateRunsKeyPressThenStep();
    void spotify_data();
    void spotify();
    void soundRoutines();
    void paramsGuard_data();
    void paramsGuard();
    void fileListCheck();
    void fileDialogCancelAndChoose();
    void copyIntoIconFolder();
    void debugLinesNameCommandAndId();

private:
    QStringList run(const QJsonObject& request);
    QStringList pushes();

    OrvMemoryCredentialStore m_credentials;
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<RemoteCommandController> m_rcc;
    std::unique_ptr<Dispatcher> m_dispatcher;
    std::unique_ptr<Host> m_host;
    std::unique_ptr<Ui> m_ui;
    QStringList m_log;
    std::unique_ptr<NeighbourFakes::Cloud> m_cloud;
    std::unique_ptr<NeighbourFakes::MultiAction> m_steps;
    std::unique_ptr<NeighbourFakes::Sound> m_sound;
    std::unique_ptr<NeighbourFakes::Tasks> m_tasks;
    std::unique_ptr<CommandRoutines> m_routines;
    std::unique_ptr<Client> m_requester;
    std::unique_ptr<Client> m_subscriber;
};

void TestRoutines::initTestCase()
{
    OrvCredentialStore::setInstance(&m_credentials);
    m_rcc = std::make_unique<RemoteCommandController>(nullptr, nullptr, kSecret);
    QVERIFY(m_rcc->init());
    m_dispatcher = std::make_unique<Dispatcher>();
    m_rcc->attachDispatcher(m_dispatcher.get());
}

void TestRoutines::cleanupTestCase()
{
    m_rcc.reset();
    m_dispatcher.reset();
    OrvCredentialStore::setInstance(nullptr);
}

void TestRoutines::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(useTemporaryHome(*m_home));
    m_log.clear();
    m_host = std::make_unique<Host>();
    m_host->server = m_rcc.get();
    m_ui = std::make_unique<Ui>();
    m_host->uiFacade = m_ui.get();
    m_cloud = std::make_unique<NeighbourFakes::Cloud>(m_log);
    m_steps = std::make_unique<NeighbourFakes::MultiAction>(m_log);
    m_sound = std::make_unique<NeighbourFakes::Sound>(m_log);
    m_tasks = std::make_unique<NeighbourFakes::Tasks>(m_log);
    m_host->cloud = m_cloud.get();
    m_host->multiAction = m_steps.get();
    m_host->sound = m_sound.get();
    m_host->tasks = m_tasks.get();
    // The current profile: the multi-action "ma" and its steps.
    m_tasks->stored.insert("ma", QJsonObject{{"id", "ma"}, {"category", "com.orvane.system.multiaction"}});
    for (const char* step : {"s1", "s2", "a", "b", "st-1"})
        m_tasks->stored.insert(step, QJsonObject{{"id", step}, {"category", "c.step"}, {"groupId", "ma"}});
    m_host->support = QStringList{"c.step"};
    m_routines = std::make_unique<CommandRoutines>(*m_host);
    m_routines->install(m_dispatcher->routines);
    QCOMPARE(m_dispatcher->routines.size(), 12);
    m_requester = std::make_unique<Client>();
    m_subscriber = std::make_unique<Client>();
    QVERIFY(m_requester->open(m_rcc->listeningPort()));
    QVERIFY(m_subscriber->open(m_rcc->listeningPort()));
    for (const QString& s : {kSoundSubject, kDialogSubject, kCheckSubject})
        QVERIFY(m_subscriber->subscribe(s));
}

void TestRoutines::cleanup()
{
    m_requester.reset();
    m_subscriber.reset();
    m_dispatcher->routines.clear();
    m_routines.reset();
    m_host.reset();
    m_ui.reset();
    m_cloud.reset();
    m_steps.reset();
    m_sound.reset();
    m_tasks.reset();
    m_home.reset();
}

QStringList TestRoutines::run(const QJsonObject& request)
{
    m_requester->send(request);
    if (!m_requester->sync())
        return {QStringLiteral("<no sync>")};
    return m_requester->take();
}

QStringList TestRoutines::pushes()
{
    if (!m_subscriber->sync())
        return {QStringLiteral("<no sync>")};
    return m_subscriber->take();
}

void TestRoutines::multiAction_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QStringList>("hostCalls");
    QTest::newRow("launch editor")
        << R"({"task":"remote.command.launch.multiaction.editor","params":{"plugin id":"ma-1"}})" << QStringList()
        << QStringList{"showMultiActionEditor(ma-1)"};
    QTest::newRow("launch editor with pluginId")
        << R"({"task":"remote.command.launch.multiaction.editor","params":{"pluginId":"ma-1"}})" << QStringList()
        << QStringList{"showMultiActionEditor()"};
    QTest::newRow("create")
        << R"({"task":"remote.command.multiaction.create.instance","params":{"pluginId":"ma","actionId":"s1","index":2,"category":"c.step"}})"
        << QStringList{R"(insertAction({"actionId":"s1","category":"c.step","index":2,"pluginId":"ma"}))"} << QStringList();
    QTest::newRow("delete") << R"({"task":"remote.command.multiaction.delete.instance","params":{"actionId":"s1"}})"
                            << QStringList{R"(deleteAction({"actionId":"s1"}))"} << QStringList();
    QTest::newRow("reindex")
        << R"({"task":"remote.command.multiaction.query.multiaction.reindex","params":{"pluginId":"ma","actionList":["b","a"]}})"
        << QStringList{R"(reIndexActions({"actionList":["b","a"],"pluginId":"ma"}))"} << QStringList();
    QTest::newRow("property view")
        << R"({"task":"remote.command.multiaction.query.property.view","params":{"actionId":"s2"}})"
        << QStringList{R"(queryProertyView({"actionId":"s2"}))"} << QStringList();
    // Refused: no multi-action, a category outside the support list, no step.
    QTest::newRow("create without params") << R"({"task":"remote.command.multiaction.create.instance"})"
                                           << QStringList() << QStringList();
    QTest::newRow("create of an unsupported category")
        << R"({"task":"remote.command.multiaction.create.instance","params":{"pluginId":"ma","actionId":"s9","category":"c.other"}})"
        << QStringList() << QStringList();
    QTest::newRow("create for a step, not a multi-action")
        << R"({"task":"remote.command.multiaction.create.instance","params":{"pluginId":"s1","actionId":"s9","category":"c.step"}})"
        << QStringList() << QStringList();
    QTest::newRow("delete with params not an object")
        << R"({"task":"remote.command.multiaction.delete.instance","params":"s1"})" << QStringList() << QStringList();
    QTest::newRow("delete of the multi-action itself")
        << R"({"task":"remote.command.multiaction.delete.instance","params":{"actionId":"ma"}})" << QStringList()
        << QStringList();
    QTest::newRow("reindex of another group's action")
        << R"({"task":"remote.command.multiaction.query.multiaction.reindex","params":{"pluginId":"ma","actionList":["b","x"]}})"
        << QStringList{R"(reIndexActions({"actionList":["b",""],"pluginId":"ma"}))"} << QStringList();
}

void TestRoutines::multiAction()
{
    QFETCH(QString, request);
    QFETCH(QStringList, log);
    QFETCH(QStringList, hostCalls);
    QCOMPARE(run(parse(request)), QStringList());
    QCOMPARE(m_log, log);
    QCOMPARE(m_host->calls, hostCalls);

    // Without the sequencer nothing is called.
    m_log.clear();
    m_host->multiAction = nullptr;
    QCOMPARE(run(parse(request)), QStringList());
    QCOMPARE(m_log, QStringList());
}

void TestRoutines::manipulateRunsKeyPressThenStep_data()
{
    QTest::addColumn<QString>("params");
    QTest::addColumn<QString>("actionId");
    QTest::newRow("with actionId") << R"({"actionId":"s1"})"
                                   << "s1";
}

void TestRoutines::manipulateRunsKeyPressThenStep()
{
    QFETCH(QString, params);
    QFETCH(QString, actionId);
    QJsonObject request{{"task", "remote.command.manipulate.multiaction"}, {"params", parse(params)}};
    QCOMPARE(run(request), QStringList());
    PluginTaskCommand tasks;
    QCOMPARE(m_log, (QStringList{"executeTask(" + compact(tasks.keyDownEvent(actionId)) + ")",
                                 "executeTask(" + compact(tasks.keyUpEvent(actionId)) + ")",
                                 "executeAction(" + params + ")"}));

    // An id that is no step of a stored multi-action gets no key press.
    m_log.clear();
    for (const char* other : {R"({})", R"({"actionId":"ma"})", R"({"actionId":"unknown"})"}) {
        QCOMPARE(run(QJsonObject{{"task", "remote.command.manipulate.multiaction"}, {"params", parse(other)}}),
                 QStringList());
    }
    QCOMPARE(m_log, QStringList());
}

void TestRoutines::spotify_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QStringList>("ui");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("throttled") << R"({"task":"SpotifyThrottledWarning","spotifyThrottled":true})"
                               << QStringList{"updateSpotifyWarning(true)"} << QStringList();
    QTest::newRow("throttled missing") << R"({"task":"SpotifyThrottledWarning"})"
                                       << QStringList{"updateSpotifyWarning(false)"} << QStringList();
    QTest::newRow("login ui: refresh, warning missing")
        << R"({"task":"remote.command.spotify.login.ui.update","should_refresh_cdn_list":true})"
        << QStringList{"updateSpotifyWarning(false)"} << QStringList{"doRequestCdnList()"};
    QTest::newRow("login ui: warning, no refresh")
        << R"({"task":"remote.command.spotify.login.ui.update","ui_show_spotify_warning":true,"should_refresh_cdn_list":"yes"})"
        << QStringList{"updateSpotifyWarning(true)"} << QStringList();
}

void TestRoutines::spotify()
{
    QFETCH(QString, request);
    QFETCH(QStringList, ui);
    QFETCH(QStringList, log);
    // The Spotify service hands these over in-process.
    m_rcc->dispatchEvent(parse(request));
    QCOMPARE(m_ui->calls, ui);
    QCOMPARE(m_log, log);

    // Without the UI and the member account nothing is touched.
    m_ui->calls.clear();
    m_log.clear();
    m_host->uiFacade = nullptr;
    m_host->cloud = nullptr;
    m_rcc->dispatchEvent(parse(request));
    QCOMPARE(m_ui->calls, QStringList());
    QCOMPARE(m_log, QStringList());
}

void TestRoutines::soundRoutines()
{
    m_sound->devices = parse(R"({"total":1,"devices":[{"deviceId":"d1","deviceName":"Speakers"}]})");
    QCOMPARE(run(parse(R"({"task":"remote.command.sound.control","params":{"id":"a","controlType":1}})")),
             QStringList());
    QCOMPARE(m_log, QStringList{R"(control(a,{"controlType":1,"id":"a"}))"});
    QCOMPARE(pushes(), QStringList());

    // Two requesters, each answer carries its id.
    Client second;
    QVERIFY(second.open(m_rcc->listeningPort()));
    QVERIFY(second.subscribe(kSoundSubject));
    QCOMPARE(run(parse(R"({"task":"remote.command.sound.output.list","params":{"id":"first"}})")), QStringList());
    second.send(parse(R"({"task":"remote.command.sound.output.list","params":{"id":"second"}})"));
    QVERIFY(second.sync());
    auto answer = [](const char* id) {
        return QStringLiteral(
                   R"({"params":{"id":"%1","payload":{"devices":[{"deviceId":"d1","deviceName":"Speakers"}],"total":1}},"task":"remote.subject.sound.output.list"})")
            .arg(QLatin1String(id));
    };
    QCOMPARE(second.take(), (QStringList{answer("first"), answer("second")}));
    QCOMPARE(pushes(), (QStringList{answer("first"), answer("second")}));

    // Without the player nothing is played or listed.
    m_host->sound = nullptr;
    m_log.clear();
    QCOMPARE(run(parse(R"({"task":"remote.command.sound.control","params":{"id":"a","controlType":0}})")),
             QStringList());
    QCOMPARE(run(parse(R"({"task":"remote.command.sound.output.list","params":{"id":"x"}})")), QStringList());
    QCOMPARE(pushes(), QStringList());
    QCOMPARE(m_log, QStringList());
}

void TestRoutines::paramsGuard_data()
{
    QTest::addColumn<QString>("params");
    QTest::newRow("no params") << "";
    QTest::newRow("params an array") << R"("params":[{"id":"a"}])";
    QTest::newRow("params text") << R"("params":"a")";
    QTest::newRow("empty id") << R"("params":{"id":"","filePaths":["/"]})";
    QTest::newRow("id a number") << R"("params":{"id":5,"filePaths":["/"]})";
    QTest::newRow("no id") << R"("params":{"filePaths":["/"]})";
}

void TestRoutines::paramsGuard()
{
    QFETCH(QString, params);
    for (const char* task : {"remote.command.sound.control", "remote.command.sound.output.list",
                             "remote.command.file.dialog.show", "remote.command.file.list.check"}) {
        const QString text = params.isEmpty() ? QStringLiteral(R"({"task":"%1"})").arg(QLatin1String(task))
                                              : QStringLiteral(R"({"task":"%1",%2})").arg(QLatin1String(task), params);
        // No dialog opens: the run would not come back.
        QCOMPARE(run(parse(text)), QStringList());
    }
    QCOMPARE(pushes(), QStringList());
    QCOMPARE(m_log, QStringList());
    QVERIFY(!QApplication::activeModalWidget());
}

void TestRoutines::fileListCheck()
{
    const QString exist = m_home->filePath("a.wav");
    const QString existDir = m_home->filePath("folder");
    QVERIFY(writeFile(exist));
    QVERIFY(QDir().mkpath(existDir));
    const QString missing = m_home->filePath("gone.wav");
    QJsonObject request{
        {"task", "remote.command.file.list.check"},
        {"params", QJsonObject{{"filePaths", QJsonArray{"", 3, exist, missing, existDir, exist}}, {"id", "q"}}}};
    QCOMPARE(run(request), QStringList());
    QCOMPARE(
        pushes(),
        QStringList{compact(
            {{"params",
              QJsonObject{{"id", "q"}, {"payload", QJsonObject{{"reviewResult", QJsonArray{exist, existDir, exist}}}}}},
             {"task", "remote.subject.file.list.check"}})});

    // Without "filePaths" the answer is empty; without a server there is none.
    QCOMPARE(run(parse(R"({"task":"remote.command.file.list.check","params":{"id":"r"}})")), QStringList());
    QCOMPARE(
        pushes(),
        QStringList{R"({"params":{"id":"r","payload":{"reviewResult":[]}},"task":"remote.subject.file.list.check"})"});
    m_host->server = nullptr;
    QCOMPARE(run(request), QStringList());
    QCOMPARE(pushes(), QStringList());
}

void TestRoutines::fileDialogCancelAndChoose()
{
    CommonSettingController* settings = CommonSettingController::getInstance();
    const QString startDir = QDir(m_home->filePath("start")).absolutePath();
    const QString otherDir = QDir(m_home->filePath("other")).absolutePath();
    QVERIFY(QDir().mkpath(startDir) && QDir().mkpath(otherDir));
    const QString chosen = otherDir + "/voice.wav";
    QVERIFY(writeFile(chosen));
    settings->setFileDialogDir(startDir);

    Client second;
    QVERIFY(second.open(m_rcc->listeningPort()));

    // Drives the dialog the routine opens: `answer` runs once it is up.
    QFileDialog* seen = nullptr;
    QString seenDir;
    QString seenCaption;
    QStringList seenFilters;
    auto drive = [&](std::function<bool(QFileDialog*)> answer) {
        auto* timer = new QTimer(this);
        timer->setInterval(10);
        connect(timer, &QTimer::timeout, this, [&, timer, answer] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            seen = dialog;
            seenDir = dialog->directory().absolutePath();
            seenCaption = dialog->windowTitle();
            seenFilters = dialog->nameFilters();
            if (answer(dialog))
                timer->deleteLater();
        });
        timer->start();
    };

    // Cancel: nothing pushed, the remembered folder stays.
    drive([](QFileDialog* dialog) {
        dialog->reject();
        return true;
    });
    QCOMPARE(run(parse(R"({"task":"remote.command.file.dialog.show","params":{"id":"c"}})")), QStringList());
    QVERIFY(seen);
    QCOMPARE(seenDir, startDir);
    QCOMPARE(seenCaption, QStringLiteral("LAB_FILTER_AUDIO_SELECT"));
    QCOMPARE(seenFilters, QStringList{"LAB_FILTER_AUDIO_FILES(*.wav *.mp3)"});
    QCOMPARE(pushes(), QStringList());
    QCOMPARE(settings->getFileDialogDir(), startDir);

    // Choose, with a second request arriving while the dialog is open: it is
    // dropped, and the one dialog answers the first request.
    int stage = 0;
    bool sameDialogWhileOpen = false;
    const QString syncEcho = compact({{"task", "sync.while.open"}});
    drive([&](QFileDialog* dialog) {
        if (stage == 0) {
            second.send(parse(R"({"task":"remote.command.file.dialog.show","params":{"id":"second"}})"));
            second.send({{"task", "sync.while.open"}});
            stage = 1;
            return false;
        }
        if (!second.frames.contains(syncEcho))
            return false;
        sameDialogWhileOpen =
            QApplication::activeModalWidget() == static_cast<QWidget*>(dialog) && m_routines->isFileDialogOpen();
        choose(dialog, chosen);
        return true;
    });
    const QStringList firstAnswers = run(parse(R"({"task":"remote.command.file.dialog.show","params":{"id":"first"}})"));
    QVERIFY2(firstAnswers.isEmpty(), qPrintable(firstAnswers.join(QLatin1Char('|'))));
    QCOMPARE(stage, 1);
    QVERIFY(sameDialogWhileOpen);
    QVERIFY(!m_routines->isFileDialogOpen());
    QCOMPARE(pushes(), QStringList{compact(
                           {{"params", QJsonObject{{"id", "first"}, {"payload", QJsonObject{{"filePath", chosen}}}}},
                            {"task", "remote.subject.file.dialog.path"}})});
    QCOMPARE(settings->getFileDialogDir(), otherDir);
    QVERIFY(!QApplication::activeModalWidget());

    // Without a server the folder is still remembered.
    settings->setFileDialogDir(startDir);
    m_host->server = nullptr;
    drive([&](QFileDialog* dialog) {
        choose(dialog, chosen);
        return true;
    });
    QCOMPARE(run(parse(R"({"task":"remote.command.file.dialog.show","params":{"id":"x"}})")), QStringList());
    QCOMPARE(pushes(), QStringList());
    QCOMPARE(settings->getFileDialogDir(), otherDir);
}

void TestRoutines::copyIntoIconFolder()
{
    const QString source = m_home->filePath("face.png");
    QVERIFY(writeFile(source, "png"));
    const QDateTime at(QDate(2024, 5, 3), QTime(10, 7, 9, 45));
    const QString first = copyFileToIconFolder(source, at);
    QCOMPARE(first, OrvPaths::filePath(OrvPaths::ConfigIcons, "20240503100709045.png"));
    // The same moment again, and another hour with the same minute and second.
    QCOMPARE(copyFileToIconFolder(source, at), OrvPaths::filePath(OrvPaths::ConfigIcons, "20240503100709045-1.png"));
    QCOMPARE(copyFileToIconFolder(source, at), OrvPaths::filePath(OrvPaths::ConfigIcons, "20240503100709045-2.png"));
    QCOMPARE(copyFileToIconFolder(source, at.addSecs(3600)),
             OrvPaths::filePath(OrvPaths::ConfigIcons, "20240503110709045.png"));
    QFile copy(first);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray("png"));

    // A copy that fails gives no path, never the user's own file.
    QCOMPARE(copyFileToIconFolder(m_home->filePath("missing.png"), at), QString());

    // Through the dialog with the copy flag: the copy's path comes back and
    // the chosen file's folder is remembered.
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&poll, source] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            poll.stop();
            choose(dialog, source);
        }
    });
    poll.start();
    const QString copied = pickAndCopyFileToIconFolder(nullptr, QStringLiteral("Pick"), QStringLiteral("Images(*.png)"),
                                                       nullptr, QFileDialog::Options(), true);
    QCOMPARE(QFileInfo(copied).absolutePath(), OrvPaths::path(OrvPaths::ConfigIcons));
    QVERIFY(QFileInfo(copied).fileName().endsWith(".png"));
    QVERIFY(copied != source && QFileInfo::exists(copied));
    QCOMPARE(CommonSettingController::getInstance()->getFileDialogDir(), QFileInfo(source).absolutePath());
}

void TestRoutines::debugLinesNameCommandAndId()
{
    QLoggingCategory::setFilterRules(QStringLiteral("orv.remote.handlers.debug=true"));
    g_log.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    for (const char* request :
         {R"({"task":"remote.command.sound.control","params":{"id":"snd-1","controlType":7,"token":"5ecret"}})",
          R"({"task":"remote.command.sound.output.list","params":{"id":"out-1","auth":"5ecret"}})",
          R"({"task":"remote.command.file.list.check","params":{"id":"chk-1","filePaths":["/5ecret"]}})",
          R"({"task":"remote.command.manipulate.multiaction","params":{"actionId":"st-1","payload":{"k":"5ecret"}}})",
          R"({"task":"remote.command.multiaction.create.instance","params":{"actionId":"st-2","payload":"5ecret"}})"})
        run(parse(QString::fromUtf8(request)));
    QVERIFY(m_subscriber->sync());
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    const QString all = g_log.join('\n');
    for (const char* line : {"kSoundControl \"snd-1\"", "kSoundOutputList \"out-1\"", "kFileListCheck \"chk-1\"",
                             "kManipulateMultiAction \"st-1\"", "kMultiActionCreateInstance \"st-2\""})
        QVERIFY2(all.contains(QLatin1String(line)), qPrintable(all));
    QVERIFY2(!all.contains("5ecret"), qPrintable(all));
}

QTEST_MAIN(TestRoutines)
#include "tst_remotehandlers_routines.moc"
