// The plug-in library contract, through a fixture library opened with
// QLibrary, and the defaults of the action contract.

#include "IBuiltInPackageLibrary.h"
#include "KXPlugin.h"
#include "KxInterfaceRcc.h"
#include "KxPluginLibrary.h"
#include "KxVantorProxy.h"
#include "TranslationFileCheck.h"
#include "constants/OrvKxPluginEventType.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QLibrary>
#include <QtCore/QtEndian>
#include <QtCore/QRegularExpression>
#include <QtTest/QtTest>
#include <memory>

namespace {

QString fixturePath(const QString& source)
{
    return QStringLiteral(FIXTURE_DIR "/") + KxPluginLibrary::libraryFileName(source);
}

class RecordingRcc : public KxInterfaceRcc
{
public:
    void sendSubjectMessage(const QString&, const QJsonObject&) override {}
    void addExternalTaskHandler(const QString& task, ExternalTaskHandler) override { log.append("add " + task); }
    void removeExternalTaskHandler(const QString& task) override { log.append("remove " + task); }
    void dispatchEvent(const QJsonObject&) override {}
    void executeEvent(const QJsonObject&, QJsonObject&) override {}
    QStringList log;
};

// An action that overrides only what it must.
class BareAction : public KXPlugin
{
public:
    bool init(const QString& id, const QJsonObject& initObject) override { return initFromObject(id, initObject); }
    void eventReceived(const QJsonObject& event, QJsonObject& reply) override
    {
        received.append(event);
        reply.insert("n", received.size());
    }
    QWidget* pluginWidget() override { return nullptr; }
    QWidget* propertyWidget() override { return nullptr; }
    QString actionTitle() const override { return {}; }
    QString actionIconFilePath() const override { return {}; }
    QList<QJsonObject> received;
};

using NamedInstance = IBuiltInPackageLibrary* (*)(const char*);

class EventSink : public QObject
{
    Q_OBJECT
public slots:
    void onEventSent(const QJsonObject& event) { events.append(event); }

public:
    QList<QJsonObject> events;
};

} // namespace

class TestPluginLibrary : public QObject
{
    Q_OBJECT
private slots:
    void fileName();
    void lifecycleInHostOrder();
    void manifests_data();
    void manifests();
    void missingManifest();
    void damagedTranslationRefused();
    void translationFileCheck_data();
    void translationFileCheck();
    void initDefaults();
    void oldSdkRefusedBeforeInstance();
    void actionDefaults();
    void actionSourceForwarding();

private:
    struct Loaded
    {
        std::unique_ptr<QLibrary> library;
        IBuiltInPackageLibrary* object = nullptr;
    };
    Loaded openFixture();
};

void TestPluginLibrary::fileName()
{
#if defined(Q_OS_LINUX)
    QCOMPARE(KxPluginLibrary::libraryFileName("BridgeTwitch"), QStringLiteral("libBridgeTwitch.so"));
#endif
    QVERIFY(QFile::exists(fixturePath("OrvFixture")));
}

TestPluginLibrary::Loaded TestPluginLibrary::openFixture()
{
    Loaded loaded;
    loaded.library = std::make_unique<QLibrary>(fixturePath("OrvFixture"));
    if (!loaded.library->load())
        qWarning() << loaded.library->errorString();
    auto sdk = reinterpret_cast<KxPluginLibrary::SdkFunction>(loaded.library->resolve(KxPluginLibrary::kSdkSymbol));
    auto make = reinterpret_cast<KxPluginLibrary::InstanceFunction>(loaded.library->resolve(KxPluginLibrary::kInstanceSymbol));
    if (sdk && make && sdk() >= KxPluginLibrary::kMinimumSdkLevel)
        loaded.object = make();
    return loaded;
}

void TestPluginLibrary::lifecycleInHostOrder()
{
    KxVantorProxy::getInstance()->setPort(999);
    Loaded loaded = openFixture();
    QVERIFY(loaded.library->isLoaded());
    auto sdk = reinterpret_cast<KxPluginLibrary::SdkFunction>(loaded.library->resolve("sdk"));
    QCOMPARE(sdk(), 4);
    QVERIFY(loaded.object);
    IBuiltInPackageLibrary* lib = loaded.object;

    // 2. Manifest and translation.
    QVERIFY(lib->loadConfig());
    QTranslator* translator = lib->translate("en_US");
    QVERIFY(translator);
    QCoreApplication::installTranslator(translator);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("\\[dll\\] load translation failed.*OrvFixture.*fr_FR"));
    QCOMPARE(lib->translate("fr_FR"), nullptr);

    // 3. Package record and versions.
    const QJsonObject manifest = lib->list();
    QCOMPARE(manifest.value("title").toString(), QStringLiteral("Fixture Package"));  // inner blanks folded
    QCOMPARE(manifest.value("library").toObject().value("source").toString(), QStringLiteral("OrvFixture"));
    QCOMPARE(lib->versionCode(), 7);
    QCOMPARE(lib->versionName(), QStringLiteral("1.2.3"));
    QCOMPARE(lib->mapping(), (QMap<QString, QString>{{"com.orvane.fixture.action", "Fixture Action"}}));

    // 4. Initialisation reaches the library's own proxy and URL builder.
    QVERIFY(lib->init({{"port", 4321}, {"configDir", "/tmp/orv cfg"}, {"cloudType", 1}, {"secret", "s3cr3t"},
                       {"library", "OrvFixture"}, {"libraryToken", "t0ken"},
                       {"cloudHosts", QJsonObject{{"test", "http://127.0.0.1:9"}}}}));
    QJsonObject reply;
    lib->onTask({{"task", "report"}}, reply);
    QCOMPARE(reply.value("port").toInt(), 4321);
    QCOMPARE(reply.value("configDir").toString(), QStringLiteral("/tmp/orv cfg"));
    QCOMPARE(reply.value("secret").toString(), QStringLiteral("s3cr3t"));
    QCOMPARE(reply.value("library").toString(), QStringLiteral("OrvFixture"));
    QCOMPARE(reply.value("libraryToken").toString(), QStringLiteral("t0ken"));
    QCOMPARE(reply.value("cloudType").toInt(), 1);
    QCOMPARE(reply.value("loginUrl").toString(), QStringLiteral("http://127.0.0.1:9/api/v2/orv/login/"));
    // The host's own copy is untouched: each library carries its SDK privately.
    QCOMPARE(KxVantorProxy::getInstance()->port(), 999);

    // 5. Service start (twice: the second replaces the first) and stop.
    RecordingRcc rcc;
    lib->startService(&rcc, {{"host", "x"}});
    lib->startService(&rcc, {});
    QCOMPARE(rcc.log, (QStringList{"add fixture.echo", "remove fixture.echo", "add fixture.echo"}));

    // 6. An action of the library, driven through its operations.
    QCOMPARE(lib->makeWidget("com.orvane.unknown", 0), nullptr);
    KXPlugin* action = lib->makeWidget("com.orvane.fixture.action", 0);
    QVERIFY(action);
    QCOMPARE(action->m_category, QStringLiteral("com.orvane.fixture.action"));
    QCOMPARE(action->metaObject()->className(), "FixtureAction");
    // Signals are connected by name: the library has its own copy of the meta-object.
    EventSink sink;
    QVERIFY(connect(action, SIGNAL(eventSent(QJsonObject)), &sink, SLOT(onEventSent(QJsonObject))));
    const QList<QJsonObject>& sent = sink.events;

    action->m_multiActionMode = true;
    QVERIFY(action->init("inst-1", {{"preset", QJsonObject{{"t", 1}}}, {"payload", QJsonObject{{"t", 2}}}}));
    QCOMPARE(action->m_id, QStringLiteral("inst-1"));
    QJsonObject actionReply;
    action->eventReceived({{"target", "inst-1"}, {"event", QJsonObject{{"type", OrvKxPluginEventType::kKeyUpEvent}}}},
                          actionReply, 2);
    QCOMPARE(actionReply, (QJsonObject{{"handled", 1}, {"from", "preset"}, {"multiAtInit", true}}));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().value("target").toString(), QStringLiteral("inst-1"));
    QCOMPARE(action->onKeyDownEvent({}), -1);
    QCOMPARE(action->actionTitle(), QStringLiteral("Fixture"));
    delete action;

    // 7. onTask, then unload in the host's order.
    reply = {};
    lib->onTask({{"task", "report"}}, reply);
    QCOMPARE(reply.value("calls").toArray(),
             (QJsonArray{"init", "postInit", "startService", "stopService", "startService"}));
    lib->stopService();
    QCOMPARE(rcc.log.last(), QStringLiteral("remove fixture.echo"));
    QCoreApplication::removeTranslator(translator);
    delete lib;
    QVERIFY(loaded.library->unload());
}

void TestPluginLibrary::manifests_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("failure");
    QTest::newRow("library object") << "OrvFixture" << true << 7 << "1.2.3" << "";
    QTest::newRow("library is a string: top level") << "FixtureLibraryString" << true << 3 << "0.3" << "";
    QTest::newRow("top level only") << "FixtureTopLevel" << true << 5 << "5.0" << "";
    QTest::newRow("no versions") << "FixtureNoVersion" << true << 0 << "x.x.x" << "";
    QTest::newRow("does not parse") << "FixtureBroken" << false << 0 << "x.x.x" << "Failed to parse json file";
    QTest::newRow("not an object") << "FixtureArray" << false << 0 << "x.x.x" << "Failed to parse json file";
    QTest::newRow("missing") << "FixtureMissing" << false << 0 << "x.x.x" << "Failed to find json file";
}

void TestPluginLibrary::manifests()
{
    QFETCH(QString, folder);
    QFETCH(bool, loaded);
    QFETCH(int, code);
    QFETCH(QString, name);
    QFETCH(QString, failure);

    QLibrary library(fixturePath("OrvFixture"));
    QVERIFY(library.load());
    auto named = reinterpret_cast<NamedInstance>(library.resolve("fixtureInstanceNamed"));
    QVERIFY(named);
    std::unique_ptr<IBuiltInPackageLibrary> lib(named(folder.toUtf8().constData()));
    if (!failure.isEmpty())
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QRegularExpression::escape(failure) + ".*" + folder));
    QCOMPARE(lib->loadConfig(), loaded);
    QCOMPARE(lib->versionCode(), code);
    QCOMPARE(lib->versionName(), name);
    if (!loaded)
        QCOMPARE(lib->list(), QJsonObject());
    lib.reset();
}

void TestPluginLibrary::missingManifest()
{
    // A failed reload keeps what was loaded before.
    QLibrary library(fixturePath("OrvFixture"));
    QVERIFY(library.load());
    auto named = reinterpret_cast<NamedInstance>(library.resolve("fixtureInstanceNamed"));
    std::unique_ptr<IBuiltInPackageLibrary> lib(named("OrvFixture"));
    QVERIFY(lib->loadConfig());
    QCOMPARE(lib->translate("en_US") != nullptr, true);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("load translation failed.*OrvFixture.*xx_XX"));
    QCOMPARE(lib->translate("xx_XX"), nullptr);
    QCOMPARE(lib->versionCode(), 7);
}

void TestPluginLibrary::damagedTranslationRefused()
{
    // A translation file whose message claims more text than the file holds
    // (found by the fuzz target): a lookup would read outside it.
    QLibrary library(fixturePath("OrvFixture"));
    QVERIFY(library.load());
    auto named = reinterpret_cast<NamedInstance>(library.resolve("fixtureInstanceNamed"));
    std::unique_ptr<IBuiltInPackageLibrary> lib(named("FixtureBadTranslation"));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("load translation failed.*FixtureBadTranslation.*en_US.*beyond its block"));
    QCOMPARE(lib->translate("en_US"), nullptr);
}

namespace {

QByteArray be32(quint32 v)
{
    QByteArray out(4, '\0');
    qToBigEndian(v, out.data());
    return out;
}

// A translation file of the given blocks (tag, content).
QByteArray qmFile(const QList<QPair<int, QByteArray>>& blocks)
{
    QByteArray out = QByteArray::fromHex("3cb86418caef9c95cd211cbf60a1bddd");
    for (const auto& [tag, content] : blocks)
        out += char(tag) + be32(quint32(content.size())) + content;
    return out;
}

// One field of a message: tag, length, content.
QByteArray field(int tag, const QByteArray& content, int claimed = -1)
{
    return char(tag) + be32(quint32(claimed < 0 ? content.size() : claimed)) + content;
}

const QByteArray kHashAt0 = be32(0x0884a92e) + be32(0);
const QByteArray kMessage = field(6, "A") + field(3, QByteArray("\0B", 2)) + char(1);

} // namespace

void TestPluginLibrary::translationFileCheck_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("reason"); // empty: well-formed

    QTest::newRow("one message") << qmFile({{0x42, kHashAt0}, {0x69, kMessage}}) << "";
    QTest::newRow("unknown field ends the message")
        << qmFile({{0x42, kHashAt0}, {0x69, field(6, "A") + char(0x7f) + "rest"}}) << "";
    QTest::newRow("unfinished translation")
        << qmFile({{0x42, kHashAt0}, {0x69, field(6, "A") + char(3) + be32(0xFFFFFFFF) + char(1)}}) << "";
    QTest::newRow("not a translation file") << QByteArray("hello") << "not a translation file";
    QTest::newRow("block beyond the end") << qmFile({{0x69, kMessage}}).chopped(1) << "block beyond the end of the file";
    QTest::newRow("translation beyond the messages")
        << qmFile({{0x42, kHashAt0}, {0x69, field(3, "BB", 100)}}) << "message field beyond its block";
    QTest::newRow("odd translation length") << qmFile({{0x42, kHashAt0}, {0x69, field(3, "BBB") + char(1)}})
                                            << "translation of an odd length";
    QTest::newRow("length cut off") << qmFile({{0x42, kHashAt0}, {0x69, QByteArray("\x06\0\0", 3)}})
                                    << "message field without its length";
    QTest::newRow("empty comment at the end") << qmFile({{0x42, kHashAt0}, {0x69, field(6, "A") + field(8, "")}})
                                              << "message field beyond its block";
    QTest::newRow("hash table of 12 bytes") << qmFile({{0x42, kHashAt0 + be32(7)}, {0x69, kMessage}})
                                            << "hash table of a broken size";
    QTest::newRow("offset beyond the messages") << qmFile({{0x42, be32(1) + be32(400)}, {0x69, kMessage}})
                                                << "message offset beyond the messages";
    QTest::newRow("hashes without messages") << qmFile({{0x42, kHashAt0}}) << "message offset beyond the messages";
    QTest::newRow("names another file") << qmFile({{0x96, QByteArray(8, 'x')}, {0x69, kMessage}})
                                        << "names other translation files";
    QTest::newRow("empty context table") << qmFile({{0x2f, QByteArray(2, '\0')}}) << "empty context table";
    QTest::newRow("context name beyond its block")
        << qmFile({{0x2f, QByteArray::fromHex("000100010000") + QByteArray("\x09" "ab", 3)}})
        << "context name beyond its block";
    QTest::newRow("context list without its end")
        << qmFile({{0x2f, QByteArray::fromHex("000100010000") + QByteArray("\x02" "ab", 3)}})
        << "context name beyond its block";
}

void TestPluginLibrary::translationFileCheck()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, reason);
    QString why;
    QCOMPARE(TranslationFileCheck::isWellFormed(file, &why), reason.isEmpty());
    QCOMPARE(why, reason);
    if (!reason.isEmpty())
        return;
    // What passes, QTranslator reads.
    QTranslator translator;
    QVERIFY(translator.load(reinterpret_cast<const uchar*>(file.constData()), int(file.size())));
}

void TestPluginLibrary::initDefaults()
{
    Loaded loaded = openFixture();
    QVERIFY(loaded.object);
    std::unique_ptr<IBuiltInPackageLibrary> lib(loaded.object);
    QVERIFY(lib->init({{"port", 1}, {"cloudType", 2}, {"secret", "x"}, {"library", "L"}, {"libraryToken", "T"}}));
    QVERIFY(lib->init({}));
    QJsonObject reply;
    lib->onTask({}, reply);
    QCOMPARE(reply.value("port").toInt(-1), 0);
    QCOMPARE(reply.value("configDir").toString("x"), QString());
    QCOMPARE(reply.value("secret").toString("x"), QString());
    QCOMPARE(reply.value("library").toString("x"), QString());
    QCOMPARE(reply.value("libraryToken").toString("x"), QString());
    QCOMPARE(reply.value("cloudType").toInt(-1), 0);
}

void TestPluginLibrary::oldSdkRefusedBeforeInstance()
{
    QLibrary library(fixturePath("OrvFixtureOld"));
    QVERIFY(library.load());
    auto sdk = reinterpret_cast<KxPluginLibrary::SdkFunction>(library.resolve(KxPluginLibrary::kSdkSymbol));
    QVERIFY(sdk);
    QCOMPARE(sdk(), 3);
    QVERIFY(sdk() < KxPluginLibrary::kMinimumSdkLevel);
    // The host stops here; instance() has not run.
    auto* count = reinterpret_cast<int*>(library.resolve("fixtureInstanceCount"));
    QVERIFY(count);
    QCOMPARE(*count, 0);
}

void TestPluginLibrary::actionDefaults()
{
    BareAction action;
    QCOMPARE(action.m_multiActionMode, false);
    QVERIFY(action.m_id.isEmpty());
    QCOMPARE(action.onKeyUpEvent({}), -1);
    QCOMPARE(action.onKeyDownEvent({}), -1);
    QCOMPARE(action.onAppTriggeredEvent({}), -1);
    QCOMPARE(action.onSetSettingsEvent({}), -1);
    QCOMPARE(action.onSyncUI(), -1);
    QCOMPARE(action.initWithPayload({}), false);
    QCOMPARE(action.initWithPreset({}), false);
    QCOMPARE(static_cast<KXPlugin&>(action).init(QStringLiteral("a-1")), false);
    QCOMPARE(action.m_id, QStringLiteral("a-1"));
    // Without preset or payload object the convention ends in init(id).
    QCOMPARE(action.init("a-2", {{"payload", "not an object"}}), false);
    QCOMPARE(action.m_id, QStringLiteral("a-2"));
}

void TestPluginLibrary::actionSourceForwarding()
{
    BareAction action;
    const QJsonObject event{{"target", "a"}, {"event", QJsonObject{{"type", "orv.kx.plugin.event.key.down"}}}};
    for (int source : {0, 1, 2, 7}) {
        QJsonObject reply;
        static_cast<KXPlugin&>(action).eventReceived(event, reply, source);
        QCOMPARE(reply.value("n").toInt(), action.received.size());
    }
    QCOMPARE(action.received.size(), 4);
    for (const QJsonObject& e : action.received)
        QCOMPARE(e, event);
}

QTEST_GUILESS_MAIN(TestPluginLibrary)
#include "tst_plugin_library.moc"
