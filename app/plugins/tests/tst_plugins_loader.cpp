// The runtime loader and the loading of the built-in plug-in system, with the
// fixture libraries of fixture/. Each fixture writes the calls it receives to
// a call log; this test writes the Qt messages into the same file, so the
// order of both is visible.

#include "PluginTestLog.h"
#include "plugins/builtin/BuiltInPluginSystem.h"
#include "plugins/builtin/BuiltInRuntimeLoader.h"
#include "plugins/builtin/InstalledLibraries.h"
#include "remote/RemoteRunSecret.h"

#include "base/KxVantorAttr.h"

#include "CloudHostTable.h"
#include "CloudServiceUrlManager.h"
#include "KXPlugin.h"
#include "KxInterfaceRcc.h"
#include "KxPluginLibrary.h"
#include "OrvPaths.h"
#include "OrvStoreWriter.h"
#include "StoreWrites.h"
#include "TestHome.h"
#include "constants/KxConstants.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QLoggingCategory>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <dlfcn.h>
#include <memory>

using namespace PluginTestLog;

namespace {

// Exercises BuiltInRuntimeLoader by hand and BuiltInPluginSystem as a whole, and judges both by
// the log that the fixtures and the Qt messages share. A case loads libraries, then compares the
// calls and messages found there, the package record on the disk, or whether a file is still
// mapped into the process. Loaded files, translators and cloud settings are process-wide, so cases
// release or restore what they changed. Unloading is checked as closely as loading, since code,
// objects and translators have to go in a fixed order.
const QString kFixtures = QStringLiteral(PLUGIN_FIXTURE_DIR);

// The calls `fixture` received, without the queries (versions, list, mapping).
QStringList callsOf(const QString& fixture)
{
    // The lookahead drops a line only if the query name ends it. The space after the fixture name
    // matters too: it keeps fx_twitch from also matching the lines of fx_twitch_newer and
    // fx_twitch_old.
    return calls().filter(
        QRegularExpression(QStringLiteral("^%1 (?!versionCode$|versionName$|list$|mapping$)").arg(fixture)));
}

// For example, "loader" and "FixtureSdk5" give loader/libFixtureSdk5.so below the fixture folder
// on Linux.
QString fixtureFile(const QString& folder, const QString& source)
{
    return kFixtures + QLatin1Char('/') + folder + QLatin1Char('/') + KxPluginLibrary::libraryFileName(source);
}

bool isMapped(const QString& path)
{
    // RTLD_NOLOAD returns a handle only if the file is already in the process and never loads it.
    // Such a handle still counts as a reference, so it is closed again; otherwise this check would
    // itself keep the library mapped and the later checks for unloading would fail.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

// Copies a fixture build of `source` into the dlls folder (as `fileName`, by
// default its own name); `recorded` writes its hash into the install record as
// the install operation does.
void putIntoDlls(const QString& folder, const QString& source, bool recorded, QString fileName = QString())
{
    const QString dlls = OrvPaths::ensure(OrvPaths::Dlls);
    if (fileName.isEmpty())
        fileName = KxPluginLibrary::libraryFileName(source);
    // No record handed on before lands over the one written here.
    QVERIFY(StoreWrites::removeFile(dlls + QLatin1Char('/') + fileName));
    // QFile::copy refuses to overwrite an existing file, so the copy also relies on the removal
    // above.
    QVERIFY(QFile::copy(fixtureFile(folder, source), dlls + QLatin1Char('/') + fileName));
    if (!recorded)
        return;
    // The hash is taken from the fixture and filed under the name the copy bears in the dlls
    // folder. With a foreign fileName the record therefore vouches for that name and not for the
    // library's usual one.
    const QJsonObject record{
        {fileName,
         QJsonObject{{QStringLiteral("sha256"),
                      QString::fromLatin1(InstalledLibraries::sha256Of(fixtureFile(folder, source)))}}}};
    QVERIFY(StoreWrites::putFile(OrvPaths::filePath(OrvPaths::Dlls, QLatin1String(InstalledLibraries::kRecordFileName)),
                                 QJsonDocument(record).toJson()));
}

// The record on the disk, once the store writer has written it.
QJsonObject storedPackage(const QString& category)
{
    bool read = false;
    const QByteArray bytes = StoreWrites::fileBytes(OrvPaths::filePath(OrvPaths::Dlls, QStringLiteral("package.repo")), &read);
    // An unreadable file and an unknown category both give an empty object, which the callers
    // notice as missing values.
    if (!read)
        return {};
    for (const QJsonValue& element : QJsonDocument::fromJson(bytes).array()) {
        // The match is exact, including letter case, and the first record of a category wins.
        if (element.toObject().value(QStringLiteral("category")).toString() == category)
            return element.toObject();
    }
    return {};
}

// The object a library's init received, from its call log.
QJsonObject initObjectOf(const QString& fixture)
{
    // The space after init is part of the pattern, so a line must carry an object to match. If the
    // library was set up more than once since the last clearLogs(), the first call is used.
    const QStringList lines = callsOf(fixture).filter(QRegularExpression(QStringLiteral("^\\S+ init ")));
    if (lines.isEmpty())
        return {};
    // Takes everything from the third word on, so spaces inside the JSON survive, as in a
    // configuration folder named "Orvane Vantor".
    return QJsonDocument::fromJson(lines.first().section(QLatin1Char(' '), 2).toUtf8()).object();
}

// The command names a library's service registered with the command server.
class CommandNames : public KxInterfaceRcc
{
public:
    void sendSubjectMessage(const QString&, const QJsonObject&) override {}
    // Keeps the name and drops the handler, so no command can be run through this router; the
    // cases only ask which names are registered.
    void addExternalTaskHandler(const QString& task, ExternalTaskHandler) override { names.insert(task); }
    void removeExternalTaskHandler(const QString& task) override { names.remove(task); }
    void dispatchEvent(const QJsonObject&) override {}
    void executeEvent(const QJsonObject&, QJsonObject&) override {}

    // As a set it holds a name once, however often it was added, and one removal clears it.
    QSet<QString> names;
};

} // namespace

// There is no cleanup(): each case releases its libraries through its local loaders and plug-in
// systems, whose destructors unload, and init() then replaces the home. A loader kept alive beyond
// its case would leave its library mapped for the next one.
class TestPluginsLoader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    // runtime loader
    void refused_data();
    void refused();
    void acceptedLevels_data();
    void acceptedLevels();
    void translationAndUnloadOrder();
    void withoutTranslation();
    void setupAndForwarding();
    void frameworkFolder();
    void twoLoadersOfOneFile();

    // built-in plug-in system
    void loadsDeliveredLibraries();
    void dllsCopies_data();
    void dllsCopies();
    void disabledPackageNotOpened();
    void savedWhenNothingOpens();
    void legacySizes_data();
    void legacySizes();

private:
    // Replaced by init() for every case and every data row.
    std::unique_ptr<QTemporaryDir> m_home;
    QTemporaryDir m_logs; // the call log and the homes
};

void TestPluginsLoader::initTestCase()
{
    QVERIFY(m_logs.isValid());
    // Several cases match debug lines, such as the one about the removed translation or the one
    // naming the folder a library came from. With debug output off for this category those lines
    // would be missing.
    QLoggingCategory::setFilterRules(QStringLiteral("orv.plugins.debug=true"));
    PluginTestLog::start(m_logs.filePath(QStringLiteral("calls.log")));
    // Ends the run early if the fixture libraries are not where the build should have put them,
    // which would otherwise show up as many unrelated failures.
    QVERIFY(QFile::exists(fixtureFile(QStringLiteral("shipped"), QStringLiteral("BridgeTwitch"))));
}

void TestPluginsLoader::init()
{
    // A fresh home each time: a dlls folder of its own, so that a library
    // path is never reused for another file.
    m_home = std::make_unique<QTemporaryDir>(m_logs.filePath(QStringLiteral("home-XXXXXX")));
    QVERIFY(useTemporaryHome(*m_home));
    // frameworkFolder() and savedWhenNothingOpens() point this path elsewhere, so it is set again
    // for every case.
    OrvPaths::setShippedPluginsPath(kFixtures + QStringLiteral("/shipped"));
    // The port that loadsDeliveredLibraries() expects to find in the object each library is set up
    // with.
    KxVantorAttr::getInstance()->setPort(5555);
    clearLogs();
}

void TestPluginsLoader::cleanupTestCase()
{
    PluginTestLog::stop();
}

void TestPluginsLoader::refused_data()
{
    QTest::addColumn<QString>("source");
    // Patterns for whole message lines, each of which has to match exactly one line.
    QTest::addColumn<QStringList>("logged");
    // Whether the loader got as far as trying to open the file. A missing file counts as opened; a
    // source refused for its name does not.
    QTest::addColumn<bool>("opened");

    // Level 3 lies just below the required 4. acceptedLevels() covers the other side of the limit
    // with 4 and 5.
    QTest::newRow("sdk level 3") << "FixtureSdk3"
                                 << QStringList{"critical Library SDK not supported. 3", "critical >> Required 4",
                                                "critical >>> Current 3"}
                                 << true;
    QTest::newRow("no sdk") << "FixtureNoSdk"
                            << QStringList{"warning Unable to get sdk version \".*/loader/libFixtureNoSdk.so\""}
                            << true;
    QTest::newRow("no instance")
        << "FixtureNoInstance"
        << QStringList{"warning Unable to get library instance \".*/loader/libFixtureNoInstance.so\""} << true;
    // No message is expected from load() here, so its result and the later complaint of setup()
    // are all that tells of the failure.
    QTest::newRow("null object") << "FixtureNullInstance" << QStringList{} << true;
    // The only row whose file is not a fixture: refused() writes it into the home.
    QTest::newRow("not a library")
        << "FixtureGarbage" << QStringList{"warning QLibrary: \"Cannot load library .*libFixtureGarbage.so: .*"}
        << true;
    QTest::newRow("missing file")
        << "FixtureAbsent" << QStringList{"warning QLibrary: \"Cannot load library .*/loader/libFixtureAbsent.so: .*"}
        << true;
    // This source and the next lead to FixtureSdk5, which acceptedLevels() loads under its plain
    // name. The refusal is therefore due to the form of the source and not to the library.
    QTest::newRow("source leaving the folder")
        << "../loader/FixtureSdk5" << QStringList{"warning \\[loader\\] invalid library source .*"} << false;
    QTest::newRow("source with a separator")
        << "loader/FixtureSdk5" << QStringList{"warning \\[loader\\] invalid library source .*"} << false;
}

void TestPluginsLoader::refused()
{
    QFETCH(QString, source);
    QFETCH(QStringList, logged);
    QFETCH(bool, opened);

    // A file that is no library lies in a folder of its own.
    QString folder = kFixtures + QStringLiteral("/loader");
    if (source == QLatin1String("FixtureGarbage")) {
        // The home is new for every row, so the file cannot be left over from another one.
        folder = m_home->path();
        QFile garbage(folder + QLatin1Char('/') + KxPluginLibrary::libraryFileName(source));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        // Begins like a real ELF file, so the first four bytes alone do not give it away. The
        // literal is split because E is a hex digit and would otherwise be read as part of the
        // \x7f escape. The QFile ends with this block, which writes the bytes out before load()
        // opens the file.
        garbage.write("\x7f" "ELF but not really a library");
    }

    BuiltInRuntimeLoader loader(source, QStringLiteral("com.orvane.fixture"));
    QVERIFY(!loader.load(QStringLiteral("en_US"), folder));
    // The anchors make each pattern cover the whole message, and the count of one also rules out a
    // repeated message.
    for (const QString& line : logged)
        QVERIFY2(messagesMatching(QLatin1Char('^') + line + QLatin1Char('$')).size() == 1, qPrintable(line));

    // A failed loader answers like an empty one; setup reports the missing object.
    QCOMPARE(loader.getVersionName(), QStringLiteral("x.x.x"));
    // Version 0 and the name x.x.x are the answers without a library, while the package id comes
    // from the constructor and is there regardless.
    QCOMPARE(loader.getVersionCode(), 0);
    QCOMPARE(loader.getPackageId(), QStringLiteral("com.orvane.fixture"));
    const BuiltInSystemPrivate::PackageInfo info = loader.getPackageInfo();
    QVERIFY(info == BuiltInSystemPrivate::PackageInfo{});
    QCOMPARE(loader.makeWidget(QStringLiteral("com.orvane.fixture.one"), -1), nullptr);
    loader.setup(1, QStringLiteral("/cfg"), 0);
    // The complaint appears only if the loader had tried to open the file; after a refused source
    // setup() stays silent.
    QCOMPARE(messagesMatching(QStringLiteral("^critical init nullptr$")).size(), opened ? 1 : 0);
    QJsonObject reply;
    loader.executeTask(QJsonObject{{QStringLiteral("task"), QStringLiteral("t")}}, reply);
    QVERIFY(reply.isEmpty());
    // Called by hand, not left to the destructor, so that a library which was opened and then
    // refused has already logged its unloading when the calls are checked. That line is the only
    // one allowed there.
    loader.unload();
    // No library object was ever made; a library that was never opened left
    // no trace at all.
    QCOMPARE(calls().filter(QRegularExpression(QStringLiteral("^fx_\\S+ (?!unloaded)"))), QStringList());
    if (!opened)
        QCOMPARE(calls().filter(QRegularExpression(QStringLiteral("^fx_"))), QStringList());
}

void TestPluginsLoader::acceptedLevels_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("versionCode");
    // The version codes differ, so the answers cannot come from a fixed value. The names follow
    // from them: 8 gives 1.0.8 and 5 gives 1.0.5.
    QTest::newRow("level 4") << "FixtureUntranslated" << "fx_untranslated" << 8;
    QTest::newRow("level 5") << "FixtureSdk5" << "fx_sdk5" << 5;
}

void TestPluginsLoader::acceptedLevels()
{
    QFETCH(QString, source);
    QFETCH(QString, fixture);
    QFETCH(int, versionCode);
    BuiltInRuntimeLoader loader(source, QStringLiteral("com.orvane.fixture"));
    QVERIFY(loader.load(QStringLiteral("en_US"), kFixtures + QStringLiteral("/loader")));
    QCOMPARE(loader.getVersionCode(), versionCode);
    QCOMPARE(loader.getVersionName(), QStringLiteral("1.0.%1").arg(versionCode));
    // Configuration comes before translation, and both happen within load(). Version queries made
    // in between would not disturb the comparison, as callsOf() leaves them out.
    QCOMPARE(callsOf(fixture).mid(0, 2), (QStringList{fixture + " loadConfig true", fixture + " translate en_US"}));
}

void TestPluginsLoader::translationAndUnloadOrder()
{
    const QString path = fixtureFile(QStringLiteral("loader"), QStringLiteral("FixtureTranslated"));
    // Held by pointer so that the case can destroy the loader at a chosen point and still look at
    // the log afterwards.
    auto loader = std::make_unique<BuiltInRuntimeLoader>(QStringLiteral("FixtureTranslated"),
                                                         QStringLiteral("com.orvane.fixture"));
    QVERIFY(loader->load(QStringLiteral("en_US"), kFixtures + QStringLiteral("/loader")));
    QVERIFY(isMapped(path));
    // Asks the application and not the library, so the translated text proves that the translator
    // is really installed. The same question after unload() has to give the key back.
    QCOMPARE(QCoreApplication::translate("Fixture", "LAB_FIXTURE_PROBE"), QStringLiteral("probe"));
    // The SDK's types are registered with the application's records, never
    // with those of a library that will be unloaded.
    const QMetaType displayView = QMetaType::fromName("KxDisplayViewAttribute");
    QVERIFY(displayView.isValid());
    // dladdr tells which loaded file holds the type's interface record. If it lay in a fixture,
    // Qt's type registry would keep a pointer into memory that is gone once the library is
    // unloaded.
    Dl_info owner{};
    QVERIFY(dladdr(displayView.iface(), &owner) && owner.dli_fname);
    QVERIFY2(!QFile::decodeName(owner.dli_fname).startsWith(kFixtures), owner.dli_fname);
    QCOMPARE(loader->getVersionName(), QStringLiteral("1.2.3"));
    QCOMPARE(loader->getVersionCode(), 7);

    // Titles the library maps are translated; the others stay.
    const BuiltInSystemPrivate::PackageInfo info = loader->getPackageInfo();
    QCOMPARE(info.category, QStringLiteral("com.orvane.fixture"));
    QCOMPARE(info.title, QStringLiteral("Fixture Package"));
    QCOMPARE(info.subnode.size(), 2);
    QCOMPARE(info.subnode.at(0).title, QStringLiteral("First Fixture Action"));
    QCOMPARE(info.subnode.at(1).title, QStringLiteral("LAB_FIXTURE_ACTION_2"));
    QCOMPARE(info.library.versionCode, 7);

    // The two entries cover two situations: a title the library also knows is overwritten, while a
    // foreign one stays. The action's title is missing from the map at first and gets added.
    QMap<QString, QString> titles{{"LAB_FIXTURE_PACKAGE", "old"}, {"LAB_OTHER", "other"}};
    loader->installMapping(titles);
    QCOMPARE(titles, (QMap<QString, QString>{{"LAB_FIXTURE_PACKAGE", "Fixture Package"},
                                             {"LAB_FIXTURE_ACTION_1", "First Fixture Action"},
                                             {"LAB_OTHER", "other"}}));

    // Puts the first line that unload() causes at index 0, which the numbered checks below count
    // on.
    clearLogs();
    loader->unload();
    // Service stopped while translated, translator removed, object deleted
    // after that, library unloaded last.
    const QStringList order = calls();
    // value() gives an empty string for a missing line, so a log that is too short fails as a
    // plain comparison instead of stopping the run. The check of the size then rules out extra
    // lines.
    QCOMPARE(order.value(0), QStringLiteral("fx_translated stopService translated"));
    QCOMPARE(order.value(1), QStringLiteral("qt debug remove translation \"FixtureTranslated\" true"));
    QCOMPARE(order.value(2), QStringLiteral("fx_translated destroyed untranslated"));
    QCOMPARE(order.value(3), QStringLiteral("fx_translated unloaded"));
    // The order has reasons: deleting the object runs code of the library, so the file may leave
    // memory only after that.
    QCOMPARE(order.size(), 4);
    QVERIFY(!isMapped(path));
    QCOMPARE(QCoreApplication::translate("Fixture", "LAB_FIXTURE_PROBE"), QStringLiteral("LAB_FIXTURE_PROBE"));

    // A second unload, and the destructor, do nothing more.
    loader->unload();
    loader.reset();
    // Still the four lines of the first unload: nothing was stopped, destroyed or unmapped twice.
    QCOMPARE(calls().size(), 4);
}

// Two loaders of one file (two controllers' plug-in systems, the first one
// released after the second one started): they share the file and its one
// library object, whose process-wide state the library releases with it. The
// second start takes the library's service over; the first loader's stop and
// unload leave it running; object and file go with the last loader. A loader
// of another copy of the library (the delivered one beside an installed one)
// takes the service over in the same way.
void TestPluginsLoader::twoLoadersOfOneFile()
{
    // This build of BridgeTwitch logs as fx_service and registers a command name, while the
    // delivered build of the same source logs as fx_twitch. The two prefixes tell the copies apart
    // below.
    const QString path = fixtureFile(QStringLiteral("service"), QStringLiteral("BridgeTwitch"));
    // Every call gives a new loader with the same source and package; the folder passed to load()
    // then decides which file it gets.
    const auto loader = [] {
        return std::make_unique<BuiltInRuntimeLoader>(QStringLiteral("BridgeTwitch"),
                                                      QStringLiteral("com.orvane.twitch"));
    };
    CommandNames router;
    auto first = loader();
    auto second = loader();
    QVERIFY(first->load(QStringLiteral("en_US"), kFixtures + QStringLiteral("/service")));
    first->startService(&router, QJsonObject{});
    QVERIFY(second->load(QStringLiteral("en_US"), kFixtures + QStringLiteral("/service")));
    second->startService(&router, QJsonObject{});
    // The service now belongs to the second loader, so neither this call nor the unload after it
    // may reach the library.
    first->stopService();
    first->unload();
    first.reset();
    QVERIFY(isMapped(path));
    // The name is still registered, so the service started by the second loader goes on running
    // after the first loader is gone.
    QCOMPARE(router.names, QSet<QString>{QStringLiteral("fx_service.ping")});
    QCOMPARE(second->getVersionCode(), 23);
    // One object: configured and translated once; the second start stopped
    // the first's service; nothing of the first loader's went to it after.
    const QStringList shared{"fx_service loadConfig true", "fx_service translate en_US",
                             "fx_service startService {}", "fx_service stopService untranslated",
                             "fx_service unregistered",    "fx_service startService {}"};
    // Comparing the whole list also checks what must be absent: a second loadConfig or translate,
    // and any line from the first loader's stop and unload.
    QCOMPARE(callsOf(QStringLiteral("fx_service")), shared);

    // A file in another folder is a library of its own for the dynamic linker, with its own
    // object. Only the service passes from one copy to the other.
    auto delivered = loader();
    QVERIFY(delivered->load(QStringLiteral("en_US"), kFixtures + QStringLiteral("/shipped")));
    delivered->startService(&router, QJsonObject{});
    // (while the delivered copy's translator is installed)
    const QStringList takenOver{"fx_service stopService translated", "fx_service unregistered"};
    QCOMPARE(callsOf(QStringLiteral("fx_service")), shared + takenOver);
    // The replaced service has taken its name back, and the delivered fixture registers none, so
    // the set is empty.
    QVERIFY(router.names.isEmpty());
    QCOMPARE(callsOf(QStringLiteral("fx_twitch")).filter(QStringLiteral(" startService ")).size(), 1);
    // Has to come before the second loader's unload: it takes the delivered copy's translator
    // away, which is why the last stopService below is logged as untranslated.
    delivered->unload();

    second->unload();
    QVERIFY(!isMapped(path));
    // Skips the six shared lines and the two of the takeover, which leaves what the second
    // loader's own unload caused.
    QCOMPARE(callsOf(QStringLiteral("fx_service")).mid(shared.size() + 2),
             (QStringList{"fx_service stopService untranslated", "fx_service unregistered",
                          "fx_service destroyed untranslated", "fx_service unloaded"}));
}

void TestPluginsLoader::withoutTranslation()
{
    {
        // The loader lives in a block of its own and is never unloaded by hand, so the calls
        // checked after the block show that its destructor does the unloading.
        BuiltInRuntimeLoader loader(QStringLiteral("FixtureUntranslated"), QStringLiteral("com.orvane.fixture"));
        QVERIFY(loader.load(QStringLiteral("en_US"), kFixtures + QStringLiteral("/loader")));
        QCOMPARE(messagesMatching(QStringLiteral("^warning No translation provided \"FixtureUntranslated\" \"en_US\"$"))
                     .size(),
                 1);
        // No mapping: every title stays a key.
        QCOMPARE(loader.getPackageInfo().title, QStringLiteral("LAB_FIXTURE_PACKAGE"));
    }
    // Skips loadConfig and translate, which load() had caused.
    QCOMPARE(callsOf(QStringLiteral("fx_untranslated")).mid(2),
             (QStringList{"fx_untranslated stopService untranslated", "fx_untranslated destroyed untranslated",
                          "fx_untranslated unloaded"}));
    // No translator was installed, so there was none to remove and nothing to report about it.
    QVERIFY(messagesMatching(QStringLiteral("remove translation")).isEmpty());
}

void TestPluginsLoader::setupAndForwarding()
{
    BuiltInRuntimeLoader loader(QStringLiteral("FixtureUntranslated"), QStringLiteral("com.orvane.fixture"));
    QVERIFY(loader.load(QStringLiteral("en_US"), kFixtures + QStringLiteral("/loader")));

    // The application's hosts, as read from its settings: the library's own
    // copy takes the webcam engine's address.
    const CloudServiceSettings before = CloudServiceUrlManager::settings();
    CloudServiceSettings engineAt = before;
    // An address the defaults would hardly contain, so that finding it in the library shows that
    // the current settings were handed over.
    engineAt.optivoEngineUrl = QStringLiteral("ws://127.0.0.1:4242");
    CloudServiceUrlManager::setSettings(engineAt);
    loader.setup(4321, QStringLiteral("/home/u/.config/Orvane Vantor"), 1);
    const QJsonObject setup = initObjectOf(QStringLiteral("fx_untranslated"));
    // Joining the lines lets one search check adjacency: the brace that closes the init object, a
    // line break, then postInit. No other call may come between the two, and by postInit the
    // library's own settings already hold the new address.
    QVERIFY(callsOf(QStringLiteral("fx_untranslated"))
                .join('\n')
                .contains("}\nfx_untranslated postInit ws://127.0.0.1:4242"));
    QCOMPARE(setup.value("port").toInt(), 4321);
    QCOMPARE(setup.value("configDir").toString(), QStringLiteral("/home/u/.config/Orvane Vantor"));
    QCOMPARE(setup.value("cloudType").toInt(), 1);
    QCOMPARE(setup.value("secret").toString().toLatin1(), RemoteRunSecret::value());
    // Read while the changed address is still in force; the old settings come back a few lines
    // further down.
    const CloudServiceSettings hosts = CloudServiceUrlManager::settings();
    // Every row of the host table, the landed entries under their names.
    QCOMPARE(setup.value("cloudHosts").toObject(), CloudHostTable::toInitObject(hosts));
    QCOMPARE(setup.value("cloudHosts").toObject().value("official").toString(), hosts.officialUrl);
    QCOMPARE(setup.value("cloudHosts").toObject().value("optivoEngineUrl").toString(), hosts.optivoEngineUrl);
    // The settings belong to the whole process, so leaving the test address in place would carry
    // it into later cases.
    CloudServiceUrlManager::setSettings(before);
    // The library's own name and its token, which binds its clients to it.
    QCOMPARE(setup.value("library").toString(), QStringLiteral("FixtureUntranslated"));
    QCOMPARE(setup.value("libraryToken").toString().toLatin1(),
             RemoteRunSecret::libraryToken(QStringLiteral("FixtureUntranslated")));
    // The token depends on the library's name: another name gives another token.
    QVERIFY(setup.value("libraryToken").toString().toLatin1()
            != RemoteRunSecret::libraryToken(QStringLiteral("FixtureOther")));
    // Nothing the library is given lets it compute another library's token.
    for (const QString& key : setup.keys())
        QVERIFY(!setup.value(key).toString().contains(QString::fromLatin1(RemoteRunSecret::tokenKey())));
    // The library does know the run's secret, so a token computed from its name and that secret
    // must differ from the real one.
    QVERIFY(setup.value("libraryToken").toString().toLatin1()
            != RemoteRunSecret::libraryToken(QStringLiteral("FixtureUntranslated"), RemoteRunSecret::value()));
    // The list is exact, so a field added to the setup object fails here until it is listed.
    // QJsonObject returns its keys sorted, hence the alphabetical order.
    QCOMPARE(setup.keys(), (QStringList{"cloudHosts", "cloudType", "configDir", "library", "libraryToken", "port",
                                        "secret"}));

    // The test owns the action it gets back and has to delete it.
    std::unique_ptr<KXPlugin> action(loader.makeWidget(QStringLiteral("com.orvane.fixture.one"), 2));
    QVERIFY(action);
    QCOMPARE(action->m_category, QStringLiteral("com.orvane.fixture.one"));
    QJsonObject reply;
    action->eventReceived(QJsonObject{}, reply);
    // The fixture's action answers with its layout, which shows that the 2 passed to makeWidget
    // reached the library.
    QCOMPARE(reply.value("layout").toInt(), 2);
    // Deleted while the library is still loaded, because the action's code, its destructor
    // included, lives in that library.
    action.reset();

    loader.startService(nullptr, QJsonObject{{"port", 59650}});
    // Emptied so that the answer checked next can only come from the task and not from the action
    // above.
    reply = {};
    loader.executeTask(QJsonObject{{"task", "connect"}, {"payload", QJsonObject{{"token", "s3cr3t-token"}}}}, reply);
    QCOMPARE(reply.value("handledBy").toString(), QStringLiteral("fx_untranslated"));
    loader.stopService();
    const QStringList lines =
        callsOf(QStringLiteral("fx_untranslated")).filter(QRegularExpression(" (startService|onTask|stopService) "));
    // One line for each of the three calls made here; the destructor's unload has not run yet and
    // so adds nothing.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.value(0), QStringLiteral("fx_untranslated startService {\"port\":59650}"));
    QCOMPARE(lines.value(1),
             QStringLiteral("fx_untranslated onTask {\"payload\":{\"token\":\"s3cr3t-token\"},\"task\":\"connect\"}"));
    QCOMPARE(lines.value(2), QStringLiteral("fx_untranslated stopService untranslated"));

    // The task is logged without the values of its payload.
    const QStringList logged = messagesMatching(QStringLiteral("^debug BuiltInRuntimeLoader::executeTask"));
    QCOMPARE(logged.size(), 1);
    QVERIFY(logged.first().contains(QLatin1String("connect")));
    QVERIFY(logged.first().contains(QLatin1String("token")));
    QVERIFY(!logged.first().contains(QLatin1String("s3cr3t")));
}

void TestPluginsLoader::frameworkFolder()
{
    OrvPaths::setShippedPluginsPath(kFixtures + QStringLiteral("/loader"));
    BuiltInRuntimeLoader loader(QStringLiteral("FixtureSdk5"), QStringLiteral("com.orvane.fixture"));
    // With an empty folder load() falls back to the shipped plug-ins path, which was pointed at
    // the loader fixtures just above because FixtureSdk5 lies there.
    QVERIFY(loader.load(QStringLiteral("en_US"), QString()));
    // Index 0 is the first message since clearLogs() in init(), so the folder is reported before
    // anything else.
    QCOMPARE(messages.value(0), QStringLiteral("debug [loader] framework dir: \"%1/loader\"").arg(kFixtures));
    QCOMPARE(loader.getVersionCode(), 5);
}

void TestPluginsLoader::loadsDeliveredLibraries()
{
    KxVantorAttr::getInstance()->setAppLanguageIndex(1);
    {
        // The plug-in system lives in this block only, so the checks after it see the effects of
        // its destruction.
        BuiltInPluginSystem system;
        system.init();

        // Delivered libraries come from the shipped folder; the two the
        // application does not deliver are skipped.
        QStringList fromShipped;
        // Takes the text between the first pair of quotation marks, which is the package id.
        for (const QString& line : messagesMatching(QStringLiteral("^debug \\[loadDlls\\] load default from appDir")))
            fromShipped.append(line.section(QLatin1Char('"'), 1, 1));
        // The list is compared in order, so it also fixes the sequence in which the packages are
        // loaded.
        QCOMPARE(fromShipped, (QStringList{"com.orvane.system", "com.orvane.optivo", "com.orvane.youtube",
                                           "com.orvane.twitch", "com.orvane.spotify", "com.orvane.slobs"}));
        QCOMPARE(messagesMatching(QStringLiteral("^warning Unable to support")),
                 (QStringList{"warning Unable to support \"com.orvane.strimora\"",
                              "warning Unable to support \"com.orvane.obsStudio\""}));

        // Each library was set up with the application's settings.
        const QJsonObject setup = initObjectOf(QStringLiteral("fx_twitch"));
        QCOMPARE(setup.value("port").toInt(), 5555);
        QCOMPARE(setup.value("configDir").toString(), KxConstants::getConfigDir());
        QCOMPARE(setup.value("cloudType").toInt(), int(CloudServiceUrlManager::getCloudType()));
        QVERIFY(!initObjectOf(QStringLiteral("fx_system")).isEmpty());

        // The records learnt each library's actions, versions and titles.
        const QJsonObject twitch = storedPackage(QStringLiteral("com.orvane.twitch"));
        QCOMPARE(twitch.value("title").toString(), QStringLiteral("Fixture Package"));
        QCOMPARE(twitch.value("library").toObject().value("versionCode").toInt(), 23);
        QCOMPARE(twitch.value("library").toObject().value("versionName").toString(), QStringLiteral("1.0.13"));
        // The lowest version accepted for an installed copy equals the delivered one. dllsCopies()
        // relies on it: version 5 fails against this 23, and version 30 passes.
        QCOMPARE(twitch.value("library").toObject().value("minVersion").toInt(), 23);
        const QJsonArray actions = twitch.value("subnode").toArray();
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions.at(0).toObject().value("title").toString(), QStringLiteral("First Fixture Action"));
        QCOMPARE(actions.at(1).toObject().value("category").toString(), QStringLiteral("com.orvane.twitch.chatbox"));
        QCOMPARE(actions.at(1).toObject().value("layouts").toArray().size(), 2);
        // A package whose library was not found keeps its record, with an empty list of actions.
        QVERIFY(storedPackage(QStringLiteral("com.orvane.obsStudio")).value("subnode").toArray().isEmpty());
        // From here on the log can only gain lines from the destruction, so the "unloaded" lines
        // below belong to it.
        clearLogs();
    }
    // Destruction unloads every library.
    for (const char* fixture : {"fx_system", "fx_optivo", "fx_youtube", "fx_twitch", "fx_spotify", "fx_streamlabs"})
        QVERIFY2(callsOf(QLatin1String(fixture)).contains(QLatin1String(fixture) + QStringLiteral(" unloaded")), fixture);
    // The log line alone would come from the library itself; this asks the dynamic linker whether
    // the file has really gone.
    QVERIFY(!isMapped(fixtureFile(QStringLiteral("shipped"), QStringLiteral("BridgeTwitch"))));
}

void TestPluginsLoader::dllsCopies_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("record"); // 0 none, 1 recorded, 2 recorded and changed since
    // The log name of the build that must have been set up in the end, which tells whether the
    // installed or the delivered copy was chosen.
    QTest::addColumn<QString>("used");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("fileName"); // in the dlls folder; empty: its own name

    // Version 30 against the delivered 23, with a matching hash: the one row in which the
    // installed copy is used.
    QTest::newRow("recorded copy") << "twitch-newer" << 1 << "fx_twitch_newer" << QString() << QString();
    // The hash matches, so the file may be opened and asked for its version; 5 is below 23 and the
    // delivered copy takes over.
    QTest::newRow("recorded copy too old")
        << "twitch-old" << 1 << "fx_twitch" << "^warning \\[loadDll\\] version requirement not meet 5 23$"
        << QString();
    // The same newer build as in the first row, but without a record. It is passed over before any
    // of its code runs.
    QTest::newRow("planted copy")
        << "twitch-newer" << 0 << "fx_twitch"
        << "^warning \\[loadDlls\\] ignored \".*/dlls/libBridgeTwitch.so\" \"not installed by the application\"$"
        << QString();
    QTest::newRow("changed copy")
        << "twitch-newer" << 2 << "fx_twitch"
        << "^warning \\[loadDlls\\] ignored \".*/dlls/libBridgeTwitch.so\" \"changed since it was installed\"$"
        << QString();
    // Names a library loader might try when lib<source> is missing.
    for (const char* name : {"BridgeTwitch", "liblibBridgeTwitch.so", "BridgeTwitch.so"})
        QTest::addRow("copy named %s", name)
            << "twitch-newer" << 1 << "fx_twitch"
            << "^warning QLibrary: \"Cannot load library .*/dlls/libBridgeTwitch.so: no such file\"$" << name;
}

void TestPluginsLoader::dllsCopies()
{
    QFETCH(QString, folder);
    QFETCH(int, record);
    QFETCH(QString, used);
    QFETCH(QString, warning);
    QFETCH(QString, fileName);

    // Both 1 and 2 write the record; for 2 the file is then changed below, after its hash was
    // taken.
    putIntoDlls(folder, QStringLiteral("BridgeTwitch"), record > 0, fileName);
    if (record == 2) {
        // Bytes added at the end change the hash but leave the library's own content as it was, so
        // the recorded hash is what gives the change away.
        QFile copy(OrvPaths::filePath(OrvPaths::Dlls, KxPluginLibrary::libraryFileName("BridgeTwitch")));
        QVERIFY(copy.open(QIODevice::Append));
        copy.write("tail");
    }

    // Made only now, so that the copy and its record are in place before the plug-in system first
    // looks at the folder.
    BuiltInPluginSystem system;
    system.init();

    if (!warning.isEmpty())
        QCOMPARE(messagesMatching(warning).size(), 1);
    QVERIFY(!initObjectOf(used).isEmpty());
    const int version = used == "fx_twitch_newer" ? 30 : 23;
    // The stored record has to name the version of the library that was really used: 30 for the
    // installed copy, 23 for the delivered one.
    QCOMPARE(storedPackage(QStringLiteral("com.orvane.twitch")).value("library").toObject().value("versionCode").toInt(),
             version);
    if (used == "fx_twitch_newer") {
        QCOMPARE(messagesMatching(QStringLiteral("^debug \\[loadDlls\\] load \"com.orvane.twitch\" \".*/dlls\"$")).size(),
                 1);
        // Not even loadConfig was called on the delivered library, so it is no more than a
        // fallback.
        QVERIFY(callsOf(QStringLiteral("fx_twitch")).isEmpty());
    } else {
        QCOMPARE(messagesMatching(QStringLiteral("^debug \\[loadDlls\\] load default from appDir \"com.orvane.twitch\"$"))
                     .size(),
                 1);
        // A refused copy was opened and closed again; an untrusted one never ran.
        const QStringList refused = callsOf(QStringLiteral("fx_twitch_old"));
        // The old copy had to be opened to learn its version, so its object was made and
        // destroyed, but it never received the setup object.
        if (folder == "twitch-old")
            QVERIFY(refused.contains("fx_twitch_old destroyed untranslated") && initObjectOf("fx_twitch_old").isEmpty());
        QVERIFY(callsOf(QStringLiteral("fx_twitch_newer")).isEmpty());
    }
}

void TestPluginsLoader::disabledPackageNotOpened()
{
    // The home is new and no plug-in system has run yet, so the folder has to be made before the
    // record is put there.
    QDir().mkpath(OrvPaths::path(OrvPaths::Dlls));
    QVERIFY(StoreWrites::putFile(
        OrvPaths::filePath(OrvPaths::Dlls, QStringLiteral("package.repo")),
        R"([{"category": "com.orvane.twitch", "enabled": false, "library": {"source": "BridgeTwitch"}}])"));

    BuiltInPluginSystem system;
    system.init();
    QVERIFY(callsOf(QStringLiteral("fx_twitch")).isEmpty());
    // Neither the package nor its library may appear in any message: a disabled package is passed
    // over silently and not reported as unsupported.
    QVERIFY(messagesMatching(QStringLiteral("com\\.orvane\\.twitch|BridgeTwitch")).isEmpty());
    // Packages without a library are never looked for.
    QVERIFY(messagesMatching(QStringLiteral("audio\\.control|multiaction|orvaneMixer")).isEmpty());
    // The stored list names one package only, yet Spotify is loaded: packages missing from the
    // list are added and count as enabled.
    QVERIFY(!initObjectOf(QStringLiteral("fx_spotify")).isEmpty());
    // init() writes the record again, and the user's choice has to survive that.
    QCOMPARE(storedPackage(QStringLiteral("com.orvane.twitch")).value("enabled"), QJsonValue(false));
}

void TestPluginsLoader::savedWhenNothingOpens()
{
    // This folder is never created, so no delivered library can be found.
    OrvPaths::setShippedPluginsPath(m_home->filePath(QStringLiteral("no-plugins")));
    BuiltInPluginSystem system;
    const QString repo = OrvPaths::filePath(OrvPaths::Dlls, QStringLiteral("package.repo"));
    // Construction alone already writes the record. Removing it makes sure that the file found at
    // the end was written by init(), even though no library opened.
    QVERIFY(StoreWrites::fileExists(repo));
    QVERIFY(StoreWrites::removeFile(repo));
    system.init();
    // The six delivered packages and the two that loadsDeliveredLibraries() finds unsupported make
    // eight.
    QCOMPARE(messagesMatching(QStringLiteral("^warning Unable to support")).size(), 8);
    // Eleven records against eight warnings: three packages are stored without a library being
    // looked for.
    QCOMPARE(QJsonDocument::fromJson(StoreWrites::fileBytes(repo)).array().size(), 11);
}

void TestPluginsLoader::legacySizes_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QSize>("size");
    QTest::newRow("twitch chat box") << "com.orvane.twitch.chatbox" << QSize(2, 4);
    QTest::newRow("mixer dashboard") << "com.orvane.mixer.mixer.volumes" << QSize(5, 3);
    QTest::newRow("spotify info") << "com.orvane.spotify.info" << QSize(3, 2);
    QTest::newRow("youtube follower") << "com.orvane.youtube.follower" << QSize(2, 2);
    // The lookup minds letter case: with a capital T the chat box is not found and gets the
    // fallback of 1 by 1, like an unknown id, although the lower-case id gives 2 by 4.
    QTest::newRow("other letter case") << "com.orvane.Twitch.chatbox" << QSize(1, 1);
    QTest::newRow("unknown") << "com.orvane.unknown" << QSize(1, 1);
}

void TestPluginsLoader::legacySizes()
{
    QFETCH(QString, category);
    QFETCH(QSize, size);
    // init() is not called, so the lookup has to work without any library loaded.
    BuiltInPluginSystem system;
    QCOMPARE(system.lookupLegacyPluginSize(category), size);
}

QTEST_GUILESS_MAIN(TestPluginsLoader)
#include "tst_plugins_loader.moc"
