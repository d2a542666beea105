// The validators of package folders: the plug-in library validator (its
// library opened by the probe program, never in this process), the local
// package finder and validator, and the texts of the SDK v2 check results.
// Package folders are made per case from the fixture libraries of fixture/.

#include "PluginTestLog.h"
#include "plugins/builtin/BuiltInValidator.h"
#include "plugins/packages/LocalPackageFinder.h"
#include "plugins/packages/LocalPackageValidator.h"
#include "plugins/packages/PackageValidator.h"

#include "KxPluginLibrary.h"
#include "OrvClock.h"
#include "TestHome.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QLoggingCategory>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <unistd.h>

using namespace PluginTestLog;

namespace {

const QString kFixtures = QStringLiteral(PLUGIN_FIXTURE_DIR);

void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// A library package description naming `source`, changed by `edit`.
QJsonObject description(const QString& source)
{
    return QJsonObject{
        {QStringLiteral("category"), QStringLiteral("com.orvane.fixture")},
        {QStringLiteral("title"), QStringLiteral("LAB_FIXTURE_PACKAGE")},
        {QStringLiteral("library"), QJsonObject{{QStringLiteral("source"), source},
                                                {QStringLiteral("versionName"), QStringLiteral("1.2.3")},
                                                {QStringLiteral("versionCode"), 7}}},
        {QStringLiteral("dependency"), QJsonObject{{QStringLiteral("mac"), QStringLiteral("11.0")},
                                                   {QStringLiteral("minApp"), QStringLiteral("1.1.2.48")},
                                                   {QStringLiteral("minSdk"), 4}}},
    };
}

QString fixtureLibrary(const QString& folder, const QString& source)
{
    return kFixtures + QLatin1Char('/') + folder + QLatin1Char('/') + KxPluginLibrary::libraryFileName(source);
}

// The SDK v2 checker of a later package system, recording its calls and
// answering what the test sets.
struct FakeChecker : IPackageConfigChecker
{
    struct Script
    {
        QList<Result> errors;
        QStringList warnings;
        QStringList translationWarnings;
        QStringList calls;
        QString platformVersion = QStringLiteral("unset");
        QString appVersion = QStringLiteral("unset");
    };
    explicit FakeChecker(Script* script) : script(script) {}
    int checkPackageConfig(const QJsonObject&, const QString& platformVersion, const QString& appVersion) override
    {
        script->calls << QStringLiteral("checkPackageConfig");
        script->platformVersion = platformVersion;
        script->appVersion = appVersion;
        warnings = script->warnings;
        return int(script->errors.size());
    }
    int checkTranslation(const QJsonObject&) override
    {
        script->calls << QStringLiteral("checkTranslation");
        warnings += script->translationWarnings;
        return int(warnings.size());
    }
    QStringList getWarnings() const override { return warnings; }
    Result queryResult(int index) override
    {
        script->calls << QStringLiteral("queryResult %1").arg(index);
        if (index < 1 || index > script->errors.size() || answered.contains(index))
            return Result{PackageValidator::InvalidTicketId, {}, {}};
        answered.insert(index);
        return script->errors.at(index - 1);
    }
    Script* script;
    QStringList warnings;
    QSet<int> answered;
};

} // namespace

class TestPluginsValidator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void libraryPackage_data();
    void libraryPackage();
    void infoFollowsLastResult();
    void isTooOld_data();
    void isTooOld();
    void libraryNeverEntersProcess();
    void hangingLibraryIsBounded();
    void missingProbe();
    void probeAnswers_data();
    void probeAnswers();

    void finder_data();
    void finder();
    void finderEndsOnLinkLoop();
    void validatorKinds();
    void validatorV2Errors();
    void validatorV2Refusals_data();
    void validatorV2Refusals();
    void validatorV1_data();
    void validatorV1();
    void validatorLibrary();

    void resultTexts_data();
    void resultTexts();

private:
    // A folder with the description `config` (none when null) and, when
    // `library` is given, that file as lib<source>.
    QString package(const QString& name, const QJsonValue& config, const QString& source = QString(),
                    const QString& library = QString());

    QTemporaryDir m_logs;
    std::unique_ptr<QTemporaryDir> m_work;
};

void TestPluginsValidator::initTestCase()
{
    QVERIFY(m_logs.isValid());
    useTemporaryHome();
    QLoggingCategory::setFilterRules(QStringLiteral("orv.plugins.debug=true"));
    PluginTestLog::start(m_logs.filePath(QStringLiteral("calls.log")));
    BuiltInValidator::setProbeProgram(QStringLiteral(PLUGIN_PROBE));
}

void TestPluginsValidator::init()
{
    m_work = std::make_unique<QTemporaryDir>(m_logs.filePath(QStringLiteral("work-XXXXXX")));
    QVERIFY(m_work->isValid());
    // A generous bound for the probe: on a machine with every core busy,
    // starting it and loading a library can take seconds.
    OrvClock::setScale(4.0);
    BuiltInValidator::setProbeProgram(QStringLiteral(PLUGIN_PROBE));
    clearLogs();
}

void TestPluginsValidator::cleanupTestCase()
{
    OrvClock::setScale(1.0);
    PluginTestLog::stop();
}

QString TestPluginsValidator::package(const QString& name, const QJsonValue& config, const QString& source,
                                      const QString& library)
{
    const QString folder = m_work->filePath(name);
    QDir().mkpath(folder);
    if (config.isObject())
        writeFile(folder + QStringLiteral("/CategoryConfig.json"), QJsonDocument(config.toObject()).toJson());
    else if (config.isArray())
        writeFile(folder + QStringLiteral("/CategoryConfig.json"), QJsonDocument(config.toArray()).toJson());
    if (!library.isEmpty())
        QFile::copy(library, folder + QLatin1Char('/') + KxPluginLibrary::libraryFileName(source));
    return folder;
}

// Each row: a package folder, the code, the requirement text and a log line
// that must appear (regular expression, empty for none).
void TestPluginsValidator::libraryPackage_data()
{
    QTest::addColumn<QJsonValue>("config");
    QTest::addColumn<QString>("source");  // library file name part
    QTest::addColumn<QString>("library"); // the file copied in as that library
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("lines");

    const QString good = fixtureLibrary(QStringLiteral("loader"), QStringLiteral("FixtureTranslated"));
    auto with = [](const QString& source, const std::function<void(QJsonObject&)>& edit) {
        QJsonObject config = description(source);
        edit(config);
        return QJsonValue(config);
    };
    auto dependency = [&](const char* key, const QJsonValue& value) {
        return with(QStringLiteral("Good"), [&](QJsonObject& config) {
            QJsonObject d = config.value(QStringLiteral("dependency")).toObject();
            if (value.isUndefined())
                d.remove(QLatin1String(key));
            else
                d.insert(QLatin1String(key), value);
            config.insert(QStringLiteral("dependency"), d);
        });
    };

    QTest::newRow("no description") << QJsonValue() << QString() << QString() << 1 << "Unknown" << QStringList();
    QTest::newRow("array") << QJsonValue(QJsonArray{1, 2}) << QString() << QString() << 3 << "Unknown"
                           << QStringList{QStringLiteral("critical not an object .*CategoryConfig.json")};
    QTest::newRow("no library file") << QJsonValue(description(QStringLiteral("Good"))) << QString() << QString()
                                     << 3006 << "" << QStringList{QStringLiteral("critical dll file not found")};
    QTest::newRow("empty category") << with(QStringLiteral("Good"),
                                            [](QJsonObject& c) { c.insert(QStringLiteral("category"), QString()); })
                                    << "Good" << good << 3006 << ""
                                    << QStringList{QStringLiteral("critical dll file not found")};
    // A source naming a path outside the folder names no library.
    QTest::newRow("source leaves folder") << QJsonValue(description(QStringLiteral("../Good"))) << "Good" << good
                                          << 3006 << "" << QStringList{QStringLiteral("critical dll file not found")};
    QTest::newRow("not a library") << QJsonValue(description(QStringLiteral("Text"))) << "Text"
                                   << QStringLiteral(PLUGIN_FIXTURE_DIR "/config/fx_system/CategoryConfig.json") << 3002
                                   << "" << QStringList();
    QTest::newRow("level 3") << QJsonValue(description(QStringLiteral("Old"))) << "Old"
                             << fixtureLibrary(QStringLiteral("loader"), QStringLiteral("FixtureSdk3")) << 3003 << ""
                             << QStringList{QStringLiteral("critical Library SDK not supported. 3"),
                                            QStringLiteral("critical >> Required 4"),
                                            QStringLiteral("critical >>> Current 3")};
    QTest::newRow("no sdk") << QJsonValue(description(QStringLiteral("NoSdk"))) << "NoSdk"
                            << fixtureLibrary(QStringLiteral("loader"), QStringLiteral("FixtureNoSdk")) << 3001 << ""
                            << QStringList{QStringLiteral("critical Unable to get sdk version \"libNoSdk")};
    QTest::newRow("no instance") << QJsonValue(description(QStringLiteral("NoInstance"))) << "NoInstance"
                                 << fixtureLibrary(QStringLiteral("loader"), QStringLiteral("FixtureNoInstance"))
                                 << 3001 << ""
                                 << QStringList{QStringLiteral("critical Unable to get library instance")};
    QTest::newRow("passes") << QJsonValue(description(QStringLiteral("Good"))) << "Good" << good << 0 << ""
                            << QStringList{QStringLiteral("info Library App requirement: \"1.1.2.48\""),
                                           QStringLiteral("info Library SDK requirement: 4"),
                                           QStringLiteral("info Library Mac requirement: \"11.0\"")};
    QTest::newRow("newer app") << dependency("minApp", QStringLiteral("1.1.2.74")) << "Good" << good << 3005
                               << "macOS 11.0;1.1.2.74"
                               << QStringList{QStringLiteral("critical     current app verison: \"1.1.2.73\"")};
    QTest::newRow("same app with v") << dependency("minApp", QStringLiteral("v1.1.2.73")) << "Good" << good << 0 << ""
                                     << QStringList();
    QTest::newRow("newer sdk") << dependency("minSdk", 5) << "Good" << good << 3005 << "macOS 11.0;1.1.2.48"
                               << QStringList{QStringLiteral("critical     current library sdk: 4")};
    QTest::newRow("no requirements") << with(QStringLiteral("Good"),
                                             [](QJsonObject& c) { c.remove(QStringLiteral("dependency")); })
                                     << "Good" << good << 0 << ""
                                     << QStringList{QStringLiteral("debug Library NO App requirement"),
                                                    QStringLiteral("debug Library NO SDK requirement"),
                                                    QStringLiteral("debug Library NO Mac Platform requirement")};
}

void TestPluginsValidator::libraryPackage()
{
    QFETCH(QJsonValue, config);
    QFETCH(QString, source);
    QFETCH(QString, library);
    QFETCH(int, code);
    QFETCH(QString, query);
    QFETCH(QStringList, lines);

    const QString folder = package(QStringLiteral("pkg"), config, source, library);
    BuiltInValidator validator;
    QCOMPARE(validator.validate(folder, QStringLiteral("CategoryConfig.json")), code);
    QCOMPARE(validator.query(code), query);
    QCOMPARE(validator.getInfo() != nullptr, code == 0);
    for (const QString& line : lines)
        QVERIFY2(!messagesMatching(QLatin1Char('^') + line).isEmpty(), qPrintable(line));
    if (code == 3002)
        QVERIFY(messagesMatching(QStringLiteral("^critical")).isEmpty());
}

void TestPluginsValidator::infoFollowsLastResult()
{
    const QString good = package(QStringLiteral("good"), description(QStringLiteral("Good")), QStringLiteral("Good"),
                                 fixtureLibrary(QStringLiteral("loader"), QStringLiteral("FixtureTranslated")));
    BuiltInValidator validator;
    QVERIFY(validator.getInfo() && validator.getInfo()->category.isEmpty()); // code 0 before any check
    QCOMPARE(validator.query(0), QStringLiteral("Unknown"));
    QCOMPARE(validator.validate(good, QStringLiteral("CategoryConfig.json")), 0);
    QVERIFY(validator.getInfo());
    QCOMPARE(validator.getInfo()->category, QStringLiteral("com.orvane.fixture"));
    QCOMPARE(validator.getInfo()->title, QStringLiteral("LAB_FIXTURE_PACKAGE"));
    QCOMPARE(validator.getInfo()->versionName, QStringLiteral("1.2.3"));

    QCOMPARE(validator.validate(m_work->filePath(QStringLiteral("none")), QStringLiteral("CategoryConfig.json")), 1);
    QCOMPARE(validator.getInfo(), nullptr);
    QCOMPARE(validator.query(3005), QStringLiteral("Unknown"));
    QCOMPARE(BuiltInValidator::errorString(3006), QStringLiteral("Unable to find library for this platform"));
    QCOMPARE(BuiltInValidator::errorString(3004), QStringLiteral("CategoryConfig.json version mismatched"));
    QCOMPARE(BuiltInValidator::errorString(42), QStringLiteral("Unknown Error"));
}

void TestPluginsValidator::isTooOld_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("required");
    QTest::addColumn<bool>("tooOld");
    QTest::newRow("missing fifth part") << "1.1.2.73"
                                        << "1.1.2.73.1" << true;
    QTest::newRow("x counts 0") << "1.1.2.73"
                                << "1.1.x" << false;
    QTest::newRow("empty required") << "1.1.2.73"
                                    << "" << false;
    QTest::newRow("empty current") << ""
                                   << "9" << false;
    QTest::newRow("equal with v") << "1.1.2.73"
                                  << "V1.1.2.73" << false;
    QTest::newRow("numeric not text") << "1.1.2.9"
                                      << "1.1.2.10" << true;
    QTest::newRow("out of range counts 0") << "1.0"
                                           << "1.99999999999" << false;
    QTest::newRow("higher") << "1.2"
                            << "1.1.9" << false;
}

void TestPluginsValidator::isTooOld()
{
    QFETCH(QString, current);
    QFETCH(QString, required);
    QFETCH(bool, tooOld);
    QCOMPARE(BuiltInValidator::isTooOld(current, required), tooOld);
}

// The library's static constructor runs, but in the probe's process: this
// process never maps the file and never sees the mark.
void TestPluginsValidator::libraryNeverEntersProcess()
{
    const QString folder =
        package(QStringLiteral("marking"), description(QStringLiteral("Marking")), QStringLiteral("Marking"),
                fixtureLibrary(QStringLiteral("validator"), QStringLiteral("FixtureMarking")));
    BuiltInValidator validator;
    QCOMPARE(validator.validate(folder, QStringLiteral("CategoryConfig.json")), 0);

    const QStringList constructed = calls().filter(QStringLiteral("fx_marking constructed"));
    QCOMPARE(constructed.size(), 1);
    QVERIFY(constructed.first() != QStringLiteral("fx_marking constructed %1").arg(qint64(getpid())));
    QVERIFY(qgetenv("ORV_FIXTURE_MARK").isEmpty());
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    QVERIFY(!mapped.contains("libMarking"));
    QVERIFY(!mapped.contains("libFixtureMarking"));
}

void TestPluginsValidator::hangingLibraryIsBounded()
{
    OrvClock::setScale(0.4); // a bound of 2 s; the library takes 60 s to load
    const QString folder =
        package(QStringLiteral("sleeping"), description(QStringLiteral("Sleeping")), QStringLiteral("Sleeping"),
                fixtureLibrary(QStringLiteral("validator"), QStringLiteral("FixtureSleeping")));
    BuiltInValidator validator;
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(validator.validate(folder, QStringLiteral("CategoryConfig.json")), 3002);
    QVERIFY2(timer.elapsed() < 20000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(validator.getInfo(), nullptr);
}

void TestPluginsValidator::missingProbe()
{
    BuiltInValidator::setProbeProgram(m_work->filePath(QStringLiteral("no-such-probe")));
    const QString folder = package(QStringLiteral("good"), description(QStringLiteral("Good")), QStringLiteral("Good"),
                                   fixtureLibrary(QStringLiteral("loader"), QStringLiteral("FixtureTranslated")));
    BuiltInValidator validator;
    QCOMPARE(validator.validate(folder, QStringLiteral("CategoryConfig.json")), 3002);
    QVERIFY(!messagesMatching(QStringLiteral("^warning .*probe could not start")).isEmpty());
}

// Stand-in probes (shell scripts): only a well-formed answer of a probe that
// ended normally counts; a crash, a failure status or garbage is 3002.
void TestPluginsValidator::probeAnswers_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("code");
    const QByteArray answer = R"(echo '{"loaded":true,"hasSdk":true,"level":4,"hasInstance":true}')";
    QTest::newRow("answer") << answer << 0;
    QTest::newRow("answer after noise") << "echo 'library says hello'\necho '{\"loaded\":1}'\n" + answer << 0;
    QTest::newRow("crash") << answer + "\nkill -SEGV $$" << 3002;
    QTest::newRow("failure status") << answer + "\nexit 1" << 3002;
    QTest::newRow("garbage") << QByteArray("echo '{\"loaded\": tru'") << 3002;
    QTest::newRow("silent") << QByteArray("true") << 3002;
    QTest::newRow("level 3") << QByteArray(R"(echo '{"loaded":true,"hasSdk":true,"level":3,"hasInstance":true}')")
                             << 3003;
}

void TestPluginsValidator::probeAnswers()
{
    QFETCH(QByteArray, script);
    QFETCH(int, code);
    const QString probe = m_work->filePath(QStringLiteral("probe.sh"));
    writeFile(probe, "#!/bin/sh\n" + script + "\n");
    QVERIFY(QFile::setPermissions(probe, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    BuiltInValidator::setProbeProgram(probe);
    // Any file stands for the library: the stand-in never opens it.
    const QString folder = package(QStringLiteral("pkg"), description(QStringLiteral("Any")), QStringLiteral("Any"),
                                   QStringLiteral(PLUGIN_FIXTURE_DIR "/config/fx_system/CategoryConfig.json"));
    BuiltInValidator validator;
    QCOMPARE(validator.validate(folder, QStringLiteral("CategoryConfig.json")), code);
}

// Trees given as "relative file path" lists; the expected kind and folder.
void TestPluginsValidator::finder_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("path");
    QTest::newRow("v2 below library") << QStringList{"CategoryConfig.json", "sub/PackageConfig.json"}
                                      << int(LocalPackageValueObject::PackageV2) << "sub";
    QTest::newRow("library before v1") << QStringList{"package.json", "a/b/CategoryConfig.json"}
                                       << int(LocalPackageValueObject::Library) << "a/b";
    QTest::newRow("v1") << QStringList{"x/package.json"} << int(LocalPackageValueObject::WidgetV1) << "x";
    QTest::newRow("case differs") << QStringList{"packageconfig.json", "y/readme.txt"}
                                  << int(LocalPackageValueObject::Invalid) << "";
    QTest::newRow("empty tree") << QStringList{} << int(LocalPackageValueObject::Invalid) << "";
    QTest::newRow("hidden manifest") << QStringList{".PackageConfig.json"} << int(LocalPackageValueObject::Invalid)
                                     << "";
}

void TestPluginsValidator::finder()
{
    QFETCH(QStringList, files);
    QFETCH(int, type);
    QFETCH(QString, path);
    const QString root = m_work->filePath(QStringLiteral("tree"));
    QDir().mkpath(root);
    for (const QString& file : files)
        writeFile(root + QLatin1Char('/') + file, "{}");

    LocalPackageFinder finder;
    const LocalPackageValueObject found = finder.search(root);
    QCOMPARE(found.type, type);
    if (type == LocalPackageValueObject::Invalid) {
        QCOMPARE(found.errors.size(), 1);
        QCOMPARE(found.errors.first().code, 1);
        QCOMPARE(found.errors.first().message, QStringLiteral("No suitable package folder found!"));
        QVERIFY(found.path.isEmpty());
    } else {
        QVERIFY(found.errors.isEmpty());
        QCOMPARE(QDir(root).relativeFilePath(found.path), path);
        QCOMPARE(finder.foundPath(), found.path);
    }
}

// Links are not entered: a folder linking to its parent ends the walk, and a
// manifest reached only through a link is not found.
void TestPluginsValidator::finderEndsOnLinkLoop()
{
    const QString root = m_work->filePath(QStringLiteral("loop"));
    QDir().mkpath(root + QStringLiteral("/a"));
    QVERIFY(QFile::link(root, root + QStringLiteral("/a/up")));
    const QString outside = m_work->filePath(QStringLiteral("outside"));
    writeFile(outside + QStringLiteral("/PackageConfig.json"), "{}");
    QVERIFY(QFile::link(outside, root + QStringLiteral("/a/elsewhere")));

    LocalPackageFinder finder;
    const LocalPackageValueObject found = finder.search(root);
    QCOMPARE(found.type, int(LocalPackageValueObject::Invalid));

    // A deep tree stops at the depth bound.
    QString deep = m_work->filePath(QStringLiteral("deep"));
    const QString top = deep;
    for (int i = 0; i <= LocalPackageFinder::kMaxDepth; ++i)
        deep += QStringLiteral("/d");
    writeFile(deep + QStringLiteral("/package.json"), "{}");
    QCOMPARE(finder.search(top).type, int(LocalPackageValueObject::Invalid));
    QCOMPARE(finder.search(top + QStringLiteral("/d")).type, int(LocalPackageValueObject::WidgetV1));
}

void TestPluginsValidator::validatorKinds()
{
    FakeChecker::Script script;
    LocalPackageValidator validator([&](const QString&) { return std::make_unique<FakeChecker>(&script); });

    // Both manifests: SDK v2.
    const QString both = m_work->filePath(QStringLiteral("both"));
    writeFile(both + QStringLiteral("/PackageConfig.json"),
              R"({"UUID":"5a9c1c2e-0000-4000-8000-000000000001","Name":"Counter","Version":"2.0.1"})");
    writeFile(both + QStringLiteral("/package.json"), R"({"uuid":"other"})");
    script.warnings = {QStringLiteral("Missing 'Icon' field.: icon")};
    script.translationWarnings = {QStringLiteral("missing translation folder.: lang")};
    LocalPackageValidator::VersionRequirement versions{QStringLiteral("Linux"), QStringLiteral("6.1"), QStringLiteral("1.1.2.73")};
    const LocalPackageValueObject v2 = validator.validate(both, &versions);
    QCOMPARE(v2.type, int(LocalPackageValueObject::PackageV2));
    QCOMPARE(v2.uuid, QStringLiteral("5a9c1c2e-0000-4000-8000-000000000001"));
    QCOMPARE(v2.name, QStringLiteral("Counter"));
    QCOMPARE(v2.version, QStringLiteral("2.0.1"));
    QCOMPARE(v2.path, both);
    QCOMPARE(v2.warnings, script.warnings + script.translationWarnings);
    QCOMPARE(script.calls, (QStringList{"checkPackageConfig", "checkTranslation"}));
    QCOMPARE(script.platformVersion, QStringLiteral("6.1"));
    QCOMPARE(script.appVersion, QStringLiteral("1.1.2.73"));

    // Without versions the checks run against empty ones.
    validator.validate(both, nullptr);
    QCOMPARE(script.platformVersion, QString());
    QCOMPARE(script.appVersion, QString());

    // The manifest lies only below: not found here.
    const QString upper = m_work->filePath(QStringLiteral("upper"));
    writeFile(upper + QStringLiteral("/sub/PackageConfig.json"), "{}");
    const LocalPackageValueObject none = validator.validate(upper, &versions);
    QCOMPARE(none.type, int(LocalPackageValueObject::Invalid));
    QCOMPARE(none.errors.size(), 1);
    QCOMPARE(none.errors.first().message, QStringLiteral("No configuration file found!"));
    QCOMPARE(none.errors.first().code, 1);
}

// Three recorded errors come back in index order, with the texts of their
// codes; warnings still come back and the translations are not checked.
void TestPluginsValidator::validatorV2Errors()
{
    FakeChecker::Script script;
    script.errors = {{2004, QStringLiteral("package"), QStringLiteral("UUID")},
                     {2302, QStringLiteral("widget-1"), QString()},
                     {2505, QStringLiteral("widget-2"), QStringLiteral("0")}};
    script.warnings = {QStringLiteral("w1"), QStringLiteral("w2")};
    script.translationWarnings = {QStringLiteral("never")};
    LocalPackageValidator validator([&](const QString&) { return std::make_unique<FakeChecker>(&script); });
    const QString folder = m_work->filePath(QStringLiteral("v2"));
    writeFile(folder + QStringLiteral("/PackageConfig.json"), R"({"Name":"Bad"})");

    const LocalPackageValueObject result = validator.validate(folder, nullptr);
    QCOMPARE(result.type, int(LocalPackageValueObject::Invalid));
    QCOMPARE(result.warnings, (QStringList{"w1", "w2"}));
    QCOMPARE(result.errors.size(), 3);
    QCOMPARE(result.errors.at(0), (LocalPackageValueObject::Error{2004, "Missing 'UUID' field.", "package", "UUID"}));
    QCOMPARE(result.errors.at(1),
             (LocalPackageValueObject::Error{2302, "Missing 'Widgets/Name' field.", "widget-1", ""}));
    QCOMPARE(result.errors.at(2),
             (LocalPackageValueObject::Error{2505, "Invalid 'Widgets/Layouts/Width' field.", "widget-2", "0"}));
    QCOMPARE(script.calls, (QStringList{"checkPackageConfig", "queryResult 1", "queryResult 2", "queryResult 3"}));

    // The error list travels in a QVariant.
    const QVariant carried = QVariant::fromValue(result.errors);
    QCOMPARE(carried.value<QList<LocalPackageValueObject::Error>>(), result.errors);
    QVERIFY(QMetaType::fromName("QList<LocalPackageValueObject::Error>").isValid());
}

void TestPluginsValidator::validatorV2Refusals_data()
{
    QTest::addColumn<QByteArray>("manifest");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("array") << QByteArray("[1,2]") << true << 3 << "Format invalid in PackageConfig.json";
    QTest::newRow("garbage") << QByteArray("\x01{not json") << true << 3 << "Format invalid in PackageConfig.json";
    QTest::newRow("unreadable") << QByteArray("{}") << false << 2 << "Unable to open PackageConfig.json!";
}

void TestPluginsValidator::validatorV2Refusals()
{
    QFETCH(QByteArray, manifest);
    QFETCH(bool, readable);
    QFETCH(int, code);
    QFETCH(QString, message);
    int made = 0;
    LocalPackageValidator validator([&](const QString&) {
        ++made;
        return std::unique_ptr<IPackageConfigChecker>();
    });
    const QString folder = m_work->filePath(QStringLiteral("v2"));
    const QString file = folder + QStringLiteral("/PackageConfig.json");
    writeFile(file, manifest);
    if (!readable)
        QFile::setPermissions(file, QFileDevice::Permissions());
    if (!readable && QFile(file).open(QIODevice::ReadOnly))
        QSKIP("running with rights that read any file");
    const LocalPackageValueObject result = validator.validate(folder, nullptr);
    QCOMPARE(result.type, int(LocalPackageValueObject::Invalid));
    QCOMPARE(result.errors.size(), 1);
    QCOMPARE(result.errors.first().code, code);
    QCOMPARE(result.errors.first().message, message);
    QCOMPARE(made, 0);
}

void TestPluginsValidator::validatorV1_data()
{
    QTest::addColumn<QByteArray>("manifest");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("uuid");
    QTest::addColumn<int>("code");
    QTest::newRow("refused") << QByteArray(
        R"({"uuid":"a13e6ca4-1132-40fa-b83f-15b53bab9527","name":"Clock","version":"1"})")
                             << int(LocalPackageValueObject::Invalid) << "a13e6ca4-1132-40fa-b83f-15b53bab9527" << 1004;
    QTest::newRow("refused upper case accepted")
        << QByteArray(R"({"uuid":"A13E6CA4-1132-40FA-B83F-15B53BAB9527","name":"Clock"})")
        << int(LocalPackageValueObject::WidgetV1) << "A13E6CA4-1132-40FA-B83F-15B53BAB9527" << 0;
    QTest::newRow("not json") << QByteArray("garbage") << int(LocalPackageValueObject::WidgetV1) << "" << 0;
    QTest::newRow("array") << QByteArray("[\"uuid\"]") << int(LocalPackageValueObject::WidgetV1) << "" << 0;
}

void TestPluginsValidator::validatorV1()
{
    QFETCH(QByteArray, manifest);
    QFETCH(int, type);
    QFETCH(QString, uuid);
    QFETCH(int, code);
    LocalPackageValidator validator([](const QString&) { return std::unique_ptr<IPackageConfigChecker>(); });
    const QString folder = m_work->filePath(QStringLiteral("v1"));
    writeFile(folder + QStringLiteral("/package.json"), manifest);
    const LocalPackageValueObject result = validator.validate(folder, nullptr);
    QCOMPARE(result.type, type);
    QCOMPARE(result.uuid, uuid);
    QCOMPARE(result.path, folder);
    if (code) {
        QCOMPARE(result.errors.size(), 1);
        QCOMPARE(result.errors.first().code, 1004);
        QCOMPARE(result.errors.first().message, QStringLiteral("Runtime platform not support."));
        QVERIFY(!messagesMatching(QStringLiteral("^critical Runtime platform not support. \"Clock\"")).isEmpty());
    } else {
        QVERIFY(result.errors.isEmpty());
    }
}

void TestPluginsValidator::validatorLibrary()
{
    LocalPackageValidator validator([](const QString&) { return std::unique_ptr<IPackageConfigChecker>(); });
    const QString good = package(QStringLiteral("good"), description(QStringLiteral("Good")), QStringLiteral("Good"),
                                 fixtureLibrary(QStringLiteral("loader"), QStringLiteral("FixtureTranslated")));
    const LocalPackageValueObject ok = validator.validate(good, nullptr);
    QCOMPARE(ok.type, int(LocalPackageValueObject::Library));
    QCOMPARE(ok.uuid, QStringLiteral("com.orvane.fixture"));
    QCOMPARE(ok.name, QStringLiteral("LAB_FIXTURE_PACKAGE"));
    QCOMPARE(ok.version, QStringLiteral("1.2.3"));
    QCOMPARE(ok.path, good);

    QJsonObject config = description(QStringLiteral("Good"));
    QJsonObject dependency = config.value(QStringLiteral("dependency")).toObject();
    dependency.insert(QStringLiteral("minApp"), QStringLiteral("1.1.2.74"));
    config.insert(QStringLiteral("dependency"), dependency);
    const QString tooNew = package(QStringLiteral("new"), config, QStringLiteral("Good"),
                                   fixtureLibrary(QStringLiteral("loader"), QStringLiteral("FixtureTranslated")));
    const LocalPackageValueObject refused = validator.validate(tooNew, nullptr);
    QCOMPARE(refused.type, int(LocalPackageValueObject::Invalid));
    QCOMPARE(refused.errors.size(), 1);
    QCOMPARE(refused.errors.first(),
             (LocalPackageValueObject::Error{3005, "Library is too new", "", "macOS 11.0;1.1.2.74"}));
}

void TestPluginsValidator::resultTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "OK";
    QTest::newRow("3") << 3 << "Corvalen Version is too low.";
    QTest::newRow("2108") << 2108 << "Runtime type not matches the target file.";
    QTest::newRow("2312") << 2312 << "Missing 'Widgets/MultiActionSupported' field.";
    QTest::newRow("3002") << 3002 << "missing translation language file.";
    QTest::newRow("3011") << 3011 << "translation 'Widget/States' count mismatched.";
    QTest::newRow("3014") << 3014 << "translation 'Widget/Layouts' count mismatched.";
    QTest::newRow("3015") << 3015 << "Invalid Ticket Id.";
    for (int unknown : {4, 2009, 2311, 3016, 3100, -1})
        QTest::newRow(qPrintable(QStringLiteral("unknown %1").arg(unknown))) << unknown << "Unknown result !!";
}

void TestPluginsValidator::resultTexts()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(PackageValidator::resultCodeText(code), text);
}

QTEST_GUILESS_MAIN(TestPluginsValidator)
#include "tst_plugins_validator.moc"
