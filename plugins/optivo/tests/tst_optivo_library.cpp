// libOptivo as the application loads it: checked by the application's
// validator, opened from the delivered folder (build/Frameworks) by the
// application's loader with a real dlopen; its manifest, versions, titles,
// actions, tasks and the camera service on a command router.

#include "RecordingRouter.h"

#include "plugins/builtin/BuiltInRuntimeLoader.h"
#include "plugins/builtin/BuiltInValidator.h"

#include "KXPlugin.h"

#include <QtCore/QDir>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <memory>

namespace {

// Written in no sorted order, so serviceRestartsAndStops() sorts a copy before comparing it with
// the router's keys. A command added here also changes the literal counts in the two service
// tests, 9 live handlers and 18 added or removed.
const QStringList kCommands{
    "remote.command.query.optivo.connect.state",     "remote.command.query.optivo.graphrunning.state",
    "remote.command.query.optivo.profile.mode",      "remote.command.query.optivo.devicelist",
    "remote.command.query.optivo.eptz.support",      "remote.command.query.optivo.eptz.enable",
    "remote.command.query.optivo.eptz.image",        "remote.command.manipulate.optivo.eptz",
    "remote.command.update.optivo.eptz.client.recordingdata",
};

} // namespace

// Qt Test runs the private slots in declaration order, with initTestCase() first and
// cleanupTestCase() last. The tests share one loaded library, so each must leave it loaded and
// with no service running.
class TestOptivoLibrary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void validatorAcceptsTheDeliveredPackage();
    void manifestVersionsAndTitles();
    // Qt Test pairs this with makeWidget() by the _data suffix and runs makeWidget() once per row.
    // Renaming one without the other breaks the pairing.
    void makeWidget_data();
    void makeWidget();
    void tasksLeaveTheReplyAlone();
    void serviceRestartsAndStops();
    void unloadingRemovesTheHandlers();

private:
    std::unique_ptr<BuiltInRuntimeLoader> m_loader;
};

void TestOptivoLibrary::initTestCase()
{
    // Must come before writableLocation() below, otherwise setup() would be given the user's real
    // configuration folder instead of the test one.
    QStandardPaths::setTestModeEnabled(true);
    BuiltInValidator::setProbeProgram(QStringLiteral(PLUGIN_PROBE));
    m_loader = std::make_unique<BuiltInRuntimeLoader>(QStringLiteral("Optivo"), QStringLiteral("com.orvane.optivo"));
    // The locale matters later: manifestVersionsAndTitles() expects the English texts. If loading
    // fails, QVERIFY returns before setup() and Qt Test runs none of the test functions, so they
    // use m_loader without a null check.
    QVERIFY(m_loader->load(QStringLiteral("en_US"), QStringLiteral(ORV_FRAMEWORKS_DIR)));
    m_loader->setup(0, QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), 0);
}

void TestOptivoLibrary::cleanupTestCase()
{
    m_loader.reset();
}

void TestOptivoLibrary::validatorAcceptsTheDeliveredPackage()
{
    // The package is put together in a fresh folder because the library and the manifest come from
    // different places, and the manifest must carry the file name passed to validate(). The folder
    // is deleted when dir goes out of scope.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QFile::copy(QStringLiteral(ORV_FRAMEWORKS_DIR "/libOptivo.so"), dir.filePath(QStringLiteral("libOptivo.so"))));
    QVERIFY(QFile::copy(QStringLiteral(OPTIVO_MANIFEST), dir.filePath(QStringLiteral("CategoryConfig.json"))));
    BuiltInValidator validator;
    // Zero is the accepted result. getInfo() is then checked for null before its fields are read.
    QCOMPARE(validator.validate(dir.path(), QStringLiteral("CategoryConfig.json")), 0);
    QVERIFY(validator.getInfo());
    QCOMPARE(validator.getInfo()->category, QStringLiteral("com.orvane.optivo"));
    QCOMPARE(validator.getInfo()->title, QStringLiteral("Optivo"));
    QCOMPARE(validator.getInfo()->versionName, QStringLiteral("1.0.4"));
}

void TestOptivoLibrary::manifestVersionsAndTitles()
{
    QCOMPARE(m_loader->getVersionCode(), 14);
    QCOMPARE(m_loader->getVersionName(), QStringLiteral("1.0.4"));

    const BuiltInSystemPrivate::PackageInfo info = m_loader->getPackageInfo();
    QCOMPARE(info.category, QStringLiteral("com.orvane.optivo"));
    QCOMPARE(info.library.source, QStringLiteral("Optivo"));
    QStringList categories;
    QStringList types;
    // Both lists grow in the same pass, so equal positions describe the same action. The
    // comparisons below therefore fix the manifest's order too: five hotkeys, then three knobs.
    // Multi-action support must be true for the hotkeys and false for the knobs.
    for (const BuiltInSystemPrivate::WidgetInfo& w : info.subnode) {
        categories.append(w.category);
        types.append(w.type);
        QCOMPARE(w.supportMultiAction, w.type == QLatin1String("hotkey"));
        QVERIFY2(QFile::exists(w.menu_icon), qPrintable(w.menu_icon));
    }
    QCOMPARE(categories, (QStringList{"com.orvane.optivo.filter", "com.orvane.optivo.effect",
                                      "com.orvane.optivo.snapshot", "com.orvane.optivo.rtx.effect",
                                      "com.orvane.optivo.eptz", "com.orvane.optivo.image", "com.orvane.optivo.zoom",
                                      "com.orvane.optivo.focus"}));
    QCOMPARE(types, (QStringList{"hotkey", "hotkey", "hotkey", "hotkey", "hotkey", "knob", "knob", "knob"}));
    // Every image of the resource folder.
    QCOMPARE(QDir(QStringLiteral(":/Optivo/images")).entryList(QDir::Files).size(), 24);

    // Starts empty and is compared whole, so an extra title fails as well as a missing one. There
    // are seven titles for eight actions, as the eptz action has none here. The translate() check
    // further down works because Qt returns the key itself when no translation is installed.
    QMap<QString, QString> titles;
    m_loader->installMapping(titles);
    QCOMPARE(titles, (QMap<QString, QString>{{"LAB_FILTERS_TITLE", "Filters"},
                                             {"LAB_EFFECTS_TITLE", "Effects"},
                                             {"LAB_SNAPSHOT_TITLE", "Capture"},
                                             {"LAB_RTXEFFECT_TITLE", "RTX Effects"},
                                             {"LAB_SIDEBAR_KNOBS_OPTIVO_ZOOM", "Zoom"},
                                             {"LAB_SIDEBAR_KNOBS_OPTIVO_IMAGE", "Video"},
                                             {"LAB_SIDEBAR_KNOBS_OPTIVO_FOCUS", "Focus"}}));
    // The warnings come with the library's translations.
    QCOMPARE(QCoreApplication::translate("QObject", "LAB_OPTIVO_ERROR_LAUNCH"), QStringLiteral("Launch Optivo"));
}

// An empty className means that no action may be created. The first row differs from a valid
// category only by its capital E, so matching has to be case-sensitive. The two eptz rows expect
// the same class for layouts 0 and 3.
void TestOptivoLibrary::makeWidget_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<int>("layout");
    QTest::addColumn<QString>("className");
    QTest::newRow("other letter case") << "com.orvane.optivo.Effect" << 0 << "";
    QTest::newRow("package id") << "com.orvane.optivo" << 0 << "";
    QTest::newRow("empty") << "" << 0 << "";
    QTest::newRow("eptz") << "com.orvane.optivo.eptz" << 0 << "PluginOptivoEptz";
    QTest::newRow("eptz, other layout") << "com.orvane.optivo.eptz" << 3 << "PluginOptivoEptz";
    QTest::newRow("effect") << "com.orvane.optivo.effect" << 0 << "OrvPluginOptivo::PluginOptivoEffect";
    QTest::newRow("filter") << "com.orvane.optivo.filter" << 0 << "OrvPluginOptivo::PluginOptivoFilter";
    QTest::newRow("rtx effect") << "com.orvane.optivo.rtx.effect" << 0 << "OrvPluginOptivo::PluginOptivoRtxEffect";
    QTest::newRow("snapshot") << "com.orvane.optivo.snapshot" << 0 << "OrvPluginOptivo::PluginOptivoSnapshot";
    QTest::newRow("zoom knob") << "com.orvane.optivo.zoom" << 0 << "OrvPluginOptivo::PluginKnobOptivoZoom";
    QTest::newRow("focus knob") << "com.orvane.optivo.focus" << 0 << "OrvPluginOptivo::PluginKnobOptivoFocus";
    QTest::newRow("image knob") << "com.orvane.optivo.image" << 0 << "OrvPluginOptivo::PluginOptivoImage";
}

void TestOptivoLibrary::makeWidget()
{
    QFETCH(QString, category);
    QFETCH(int, layout);
    QFETCH(QString, className);
    // The test owns the returned action, so it is deleted at the end of each row, even when a
    // check returns early.
    std::unique_ptr<KXPlugin> action(m_loader->makeWidget(category, layout));
    if (className.isEmpty()) {
        QVERIFY(!action);
        return;
    }
    QVERIFY(action);
    // The meta-object gives the name with its namespace, which is why the rows spell out
    // OrvPluginOptivo:: except for PluginOptivoEptz.
    QCOMPARE(QString::fromLatin1(action->metaObject()->className()), className);
    QCOMPARE(action->m_category, category);
    QVERIFY(action->pluginWidget() && action->propertyWidget());
}

void TestOptivoLibrary::tasksLeaveTheReplyAlone()
{
    // The reply starts with a value so that a task which clears, overwrites or extends it is
    // noticed.
    const QJsonObject given{{QStringLiteral("result"), 7}};
    QJsonObject reply = given;
    m_loader->executeTask(QJsonObject{{QStringLiteral("task"), QStringLiteral("any")}}, reply);
    QCOMPARE(reply, given);
}

void TestOptivoLibrary::serviceRestartsAndStops()
{
    RecordingRouter router;
    m_loader->stopService(); // no service: only a log line
    // Starting twice without a stop must replace the handlers, not double them: 9 added, then 9
    // removed and 9 added again, which gives 18 added, 9 removed and 9 live. The stop below brings
    // the removals to 18.
    m_loader->startService(&router, QJsonObject{{QStringLiteral("k"), 1}});
    m_loader->startService(&router, QJsonObject());
    QStringList names = kCommands;
    names.sort();
    QCOMPARE(QStringList(router.handlers.keys()), names);
    QCOMPARE(router.handlers.size(), 9);
    QCOMPARE(router.added, 18);
    QCOMPARE(router.removed, 9);
    m_loader->stopService();
    QVERIFY(router.handlers.isEmpty());
    QCOMPARE(router.removed, 18);
    m_loader->startService(nullptr, QJsonObject()); // logs, registers nothing
    m_loader->stopService();
}

void TestOptivoLibrary::unloadingRemovesTheHandlers()
{
    // Declared before the second loader so that it is destroyed after it, since unloading still
    // has to remove handlers from it.
    RecordingRouter router;
    auto second = std::make_unique<BuiltInRuntimeLoader>(QStringLiteral("Optivo"), QStringLiteral("com.orvane.optivo"));
    QVERIFY(second->load(QStringLiteral("en_US"), QStringLiteral(ORV_FRAMEWORKS_DIR)));
    second->startService(&router, QJsonObject());
    QCOMPARE(router.handlers.size(), 9);
    // There is no stopService() before this on purpose: unloading with a running service must
    // clear the router by itself. The last check shows that the shared loader still has its eight
    // actions afterwards.
    second->unload();
    second.reset();
    QVERIFY(router.handlers.isEmpty());
    QCOMPARE(m_loader->getPackageInfo().subnode.size(), 8);
}

// The class with Q_OBJECT is declared in a .cpp file, so its generated moc code has to be included
// at the end, after the declaration.
QTEST_MAIN(TestOptivoLibrary)
#include "tst_optivo_library.moc"
