// The SDK v1 runtime: the shared programs of singleton packages, run as real
// processes (a small script that records its arguments and launch token and
// then waits).

#include "plugins/widgetpackage/SingletonProcessContext.h"

#include "OrvClock.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>

#include <signal.h>

#include "WidgetPackageTestLog.h"

namespace {

constexpr int kWaitMs = 10000;

const QRegularExpression kEntryId(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));

// The lines the recording program wrote, one per start: "<id> <port> <token>".
QStringList startsRecorded(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool running(const SingletonProcessEntity* entity)
{
    return entity && entity->process() && entity->process()->state() == QProcess::Running;
}

} // namespace

class TestWidgetPackageRuntime : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void singletonSharesOneProgram();
    void singletonBookkeeping();
    void singletonRestartsAtMostThreeTimes();
    void singletonCleanEndsEveryProgram();

private:
    // Makes an entry with a recording hook set and starts its program.
    SingletonProcessEntity* startEntry(SingletonProcessContext& context, const QString& category);

    QTemporaryDir m_dir;
    QString m_program;
    QString m_record;
    QStringList m_events;
};

void TestWidgetPackageRuntime::initTestCase()
{
    g_previous = qInstallMessageHandler(captureLog);
    OrvClock::setScale(0.01);
    QVERIFY(m_dir.isValid());
    m_program = m_dir.filePath(QStringLiteral("singleton-program"));
    m_record = m_dir.filePath(QStringLiteral("starts.txt"));
    QFile script(m_program);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n"
                 "printf '%s %s %s\\n' \"$1\" \"$2\" \"$ORV_LAUNCH_TOKEN\" >> \"$ORV_TEST_SINGLETON_RECORD\"\n"
                 "exec sleep 60\n");
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("ORV_TEST_SINGLETON_RECORD", m_record.toLocal8Bit());
}

void TestWidgetPackageRuntime::init()
{
    QFile::remove(m_record);
    m_events.clear();
    g_log.clear();
}

void TestWidgetPackageRuntime::cleanupTestCase()
{
    OrvClock::setScale(1.0);
}

SingletonProcessEntity* TestWidgetPackageRuntime::startEntry(SingletonProcessContext& context, const QString& category)
{
    SingletonProcessContext::Hooks hooks;
    hooks.issueToken = [this](const QString& id) {
        m_events.append(QStringLiteral("issue ") + id);
        return QStringLiteral("token-of-") + id;
    };
    hooks.revokeToken = [this](const QString& id) { m_events.append(QStringLiteral("revoke ") + id); };
    hooks.clientJoined = [this](const QString& id, const QString& client) {
        m_events.append(QStringLiteral("join %1 %2").arg(id, client));
    };
    hooks.clientLeft = [this](const QString& id, const QString& client) {
        m_events.append(QStringLiteral("leave %1 %2").arg(id, client));
    };
    context.setHooks(hooks);
    context.makeSingletonProcess(category);
    context.runSingletonProcess(category, m_program, 4711);
    return context.entityWithCategory(category);
}

void TestWidgetPackageRuntime::singletonSharesOneProgram()
{
    SingletonProcessContext context;
    QVERIFY(context.isEmpty(QStringLiteral("cat.a")));
    SingletonProcessEntity* entity = startEntry(context, QStringLiteral("cat.a"));
    QVERIFY(entity);
    const QString id = entity->id();
    QVERIFY2(kEntryId.match(id).hasMatch(), qPrintable(id));
    context.insert(QStringLiteral("a"), QStringLiteral("cat.a"));
    QVERIFY(!context.isEmpty(QStringLiteral("cat.a")));

    // The second instance only joins; a second start of the entry is refused.
    context.makeSingletonProcess(QStringLiteral("cat.a"));
    context.runSingletonProcess(QStringLiteral("cat.a"), m_program, 4711);
    context.insert(QStringLiteral("b"), QStringLiteral("cat.a"));
    QCOMPARE(context.entityWithCategory(QStringLiteral("cat.a")), entity);
    QCOMPARE(context.clientsWithCategory(QStringLiteral("cat.a")), QStringList({"a", "b"}));

    QTRY_COMPARE_WITH_TIMEOUT(startsRecorded(m_record).size(), 1, kWaitMs);
    QCOMPARE(startsRecorded(m_record).first(), QStringLiteral("%1 4711 token-of-%1").arg(id));
    QCOMPARE(entity->programName(), QStringLiteral("singleton-program"));
    // The token reaches the program but no log line.
    QVERIFY(g_log.filter(QStringLiteral("token-of-")).isEmpty());
    QCOMPARE(logMatching(QStringLiteral("debug Run Process")).size(), 1);

    context.removeSlave(QStringLiteral("a"));
    QVERIFY(running(entity));
    QCOMPARE(context.clientsWithCategory(QStringLiteral("cat.a")), QStringList({"b"}));

    QPointer<QProcess> process = entity->process();
    context.removeSlave(QStringLiteral("b"));
    QVERIFY(!process);
    QVERIFY(!context.entityWithCategory(QStringLiteral("cat.a")));
    QCOMPARE(context.findCategoryWithUuid(id), QString());
    QCOMPARE(logMatching(QStringLiteral("debug kill \"singleton-program\"")).size(), 1);
    QVERIFY(logMatching(QStringLiteral("debug kill")).first().endsWith(QStringLiteral("true")));
    QCOMPARE(m_events, QStringList({"issue " + id, "join " + id + " a", "join " + id + " b", "leave " + id + " a",
                                    "leave " + id + " b", "revoke " + id}));

    // The next instance of the category gets a new entry and a new start.
    SingletonProcessEntity* next = startEntry(context, QStringLiteral("cat.a"));
    QVERIFY(next && next->id() != id);
    QTRY_COMPARE_WITH_TIMEOUT(startsRecorded(m_record).size(), 2, kWaitMs);
}

void TestWidgetPackageRuntime::singletonBookkeeping()
{
    SingletonProcessContext context;
    context.makeSingletonProcess(QStringLiteral("cat.a"));
    context.makeSingletonProcess(QStringLiteral("cat.b"));
    const QString idA = context.entityWithCategory(QStringLiteral("cat.a"))->id();

    context.insert(QStringLiteral("x"), QStringLiteral("cat.none"));
    QCOMPARE(context.findCategoryWithClientUuid(QStringLiteral("x")), QString());
    context.insert(QStringLiteral("x"), QStringLiteral("cat.a"));
    context.insert(QStringLiteral("x"), QStringLiteral("cat.a"));
    QCOMPARE(context.clientCountsWithCategory(QStringLiteral("cat.a")), 1);
    QCOMPARE(context.clientCountsWithCategory(QStringLiteral("cat.none")), 0);
    QCOMPARE(context.findCategoryWithClientUuid(QStringLiteral("x")), QStringLiteral("cat.a"));
    QCOMPARE(context.findCategoryWithUuid(idA), QStringLiteral("cat.a"));
    QCOMPARE(context.findCategoryWithUuid(idA.toUpper()), QString());
    QCOMPARE(context.findCategoryWithUuid(QStringLiteral("nobody")), QString());
    QVERIFY(context.isEmpty(QStringLiteral("cat.b")));
    QVERIFY(context.isEmpty(QStringLiteral("cat.none")));
    QCOMPARE(context.clientsWithCategory(QStringLiteral("cat.none")), QStringList());

    // An id nobody serves changes nothing; an entry without a program ends
    // with its last client all the same.
    context.removeSlave(QStringLiteral("y"));
    QCOMPARE(context.clientCountsWithCategory(QStringLiteral("cat.a")), 1);
    context.removeSlave(QStringLiteral("x"));
    QVERIFY(!context.entityWithCategory(QStringLiteral("cat.a")));
    QVERIFY(context.entityWithCategory(QStringLiteral("cat.b")));
    QCOMPARE(g_log.filter(QStringLiteral("removeSlave")).filter(QStringLiteral("Remain singleton entity count: 1 1")).size(),
             1);
}

void TestWidgetPackageRuntime::singletonRestartsAtMostThreeTimes()
{
    SingletonProcessContext context;
    SingletonProcessEntity* entity = startEntry(context, QStringLiteral("cat.r"));
    context.insert(QStringLiteral("a"), QStringLiteral("cat.r"));
    QTRY_COMPARE_WITH_TIMEOUT(startsRecorded(m_record).size(), 1, kWaitMs);

    for (int death = 1; death <= SingletonProcessEntity::kMaxRestarts + 1; ++death) {
        QTRY_VERIFY_WITH_TIMEOUT(running(entity), kWaitMs);
        QCOMPARE(::kill(pid_t(entity->process()->processId()), SIGKILL), 0);
        if (death <= SingletonProcessEntity::kMaxRestarts)
            QTRY_COMPARE_WITH_TIMEOUT(startsRecorded(m_record).size(), death + 1, kWaitMs);
    }
    QTRY_COMPARE_WITH_TIMEOUT(entity->process()->state(), QProcess::NotRunning, kWaitMs);
    // After the fourth death the program stays down and the entry keeps its
    // clients.
    QTest::qWait(200);
    QCOMPARE(startsRecorded(m_record).size(), 4);
    QCOMPARE(entity->process()->state(), QProcess::NotRunning);
    QCOMPARE(entity->restarts(), 3);
    QCOMPARE(logMatching(QStringLiteral("warning [SingletonProcessEntity][Restart]")).size(), 3);
    QCOMPARE(logMatching(QStringLiteral("critical [SingletonProcessEntity][GaveUp]")).size(), 1);
    for (const QString& line : startsRecorded(m_record))
        QCOMPARE(line, QStringLiteral("%1 4711 token-of-%1").arg(entity->id()));

    // The last client's removal of a dead program does not wait.
    context.removeSlave(QStringLiteral("a"));
    QVERIFY(logMatching(QStringLiteral("debug kill")).first().endsWith(QStringLiteral("true")));
}

void TestWidgetPackageRuntime::singletonCleanEndsEveryProgram()
{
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
        QTRY_COMPARE_WITH_TIMEOUT(startsRecorded(m_record).size(), 2, kWaitMs);
        context.cleanSlaves();
        QVERIFY(!processes[0] && !processes[1]);
        QVERIFY(!context.entityWithCategory(QStringLiteral("cat.a")));
        QCOMPARE(logMatching(QStringLiteral("debug SingletonProcessEntity")).size(), 2);
        QVERIFY(m_events.contains(QStringLiteral("revoke ") + ids[0]));
        QVERIFY(m_events.contains(QStringLiteral("revoke ") + ids[1]));

        // The context's end takes the entries it still has with it.
        startEntry(context, QStringLiteral("cat.c"));
        context.insert(QStringLiteral("c"), QStringLiteral("cat.c"));
        processes = {context.entityWithCategory(QStringLiteral("cat.c"))->process()};
        QTRY_COMPARE_WITH_TIMEOUT(startsRecorded(m_record).size(), 3, kWaitMs);
    }
    QVERIFY(!processes[0]);
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("orv.plugins.widgetpackage.debug=true"));
    TestWidgetPackageRuntime test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_widgetpackage_runtime.moc"
