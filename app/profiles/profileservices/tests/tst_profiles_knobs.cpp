// The knob profile store (its files and requests) and the knob controller
// (store requests, knob actions and their settings events), with real files
// in a temporary folder and a recording knob action.
#include "ArchiveTestSupport.h"
#include "TestHome.h"

#include "KXPlugin.h"
#include "constants/OrvKxPluginEventType.h"
#include "constants/OrvPluginCategories.h"
#include "profiles/profileservices/KnobController.h"
#include "profiles/profileservices/KnobProfileSystem.h"
#include "OrvStoreWriter.h"
#include "StoreWrites.h"

#include <QtCore/QDirIterator>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QSemaphore>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTranslator>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

namespace Ev = OrvKxPluginEventType;

namespace {

const QString kOutput = OrvPluginCategories::kSystemOutput;
const QString kInput = OrvPluginCategories::kSystemInput;

bool isNewId(const QString& id)
{
    static const QRegularExpression form(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    return form.match(id).hasMatch();
}

QJsonObject object(const char* json)
{
    return QJsonDocument::fromJson(json).object();
}

// A knob action that records what it is given and counts the live ones.
class RecordingKnobAction : public KXPlugin
{
public:
    static inline int alive = 0;

    RecordingKnobAction() : m_widget(new QLabel) { ++alive; }
    ~RecordingKnobAction() override
    {
        --alive;
        delete m_widget;
    }
    bool init(const QString& id, const QJsonObject& settings) override
    {
        m_id = id;
        initSettings = settings;
        return true;
    }
    void eventReceived(const QJsonObject& event, QJsonObject& reply) override
    {
        received.append(event);
        reply.insert(QStringLiteral("seen"), true);
    }
    QWidget* pluginWidget() override { return m_widget; }
    QWidget* propertyWidget() override { return nullptr; }
    QString actionTitle() const override { return {}; }
    QString actionIconFilePath() const override { return {}; }

    QJsonObject initSettings;
    QList<QJsonObject> received;

private:
    QWidget* m_widget;
};

} // namespace

class TestKnobProfiles : public QObject
{
    Q_OBJECT

private:
    QString m_config;
    std::unique_ptr<QTemporaryDir> m_dir;
    QTranslator m_translator;
    QList<RecordingKnobAction*> m_made;

    QString folder() const { return m_config + QStringLiteral("/knob_profiles/"); }
    // A key of the list or a content file once the store writer wrote them.
    QVariant listValue(const QString& key) const
    {
        return ArchiveTestSupport::storedMap(folder() + QStringLiteral("knobprofilelist.plist")).value(key);
    }
    QVariant contentValue(const QString& id, const QString& key) const
    {
        return ArchiveTestSupport::storedMap(folder() + id + QStringLiteral(".plist")).value(key);
    }
    QJsonObject ask(KnobProfileSystem& store, const QJsonObject& request)
    {
        QJsonObject reply;
        store.dispathTask(request, reply);
        return reply;
    }
    QJsonObject ask(KnobProfileSystem& store, const QString& method, const QJsonObject& params = {})
    {
        return ask(store, QJsonObject{{QStringLiteral("method"), method}, {QStringLiteral("params"), params}});
    }
    // A list file with the given ids and titles, and content files.
    void writeList(const QString& defaultId, const QString& recentId, const QStringList& ids)
    {
        QSettings::SettingsMap s;
        s.insert(QStringLiteral("Common/default_profile_id"), defaultId);
        s.insert(QStringLiteral("Common/recent_profile_id"), recentId);
        s.insert(QStringLiteral("Common/profile_version"), 7);
        const QString list = QStringLiteral("Profile ID List/Profile Id/");
        s.insert(list + QStringLiteral("size"), int(ids.size()));
        for (int i = 0; i < ids.size(); ++i) {
            s.insert(list + QStringLiteral("%1/profile_id").arg(i + 1), ids.at(i));
            s.insert(list + QStringLiteral("%1/title").arg(i + 1), QStringLiteral("T") + QString::number(i));
        }
        ArchiveTestSupport::writeMap(folder() + QStringLiteral("knobprofilelist.plist"), s);
    }
    void registerRecording()
    {
        for (const QString& category : {kOutput, kInput}) {
            KnobController::registerKnobAction(category, [this] {
                auto* action = new RecordingKnobAction;
                m_made.append(action);
                return action;
            });
        }
    }
    RecordingKnobAction* lastMade() const { return m_made.isEmpty() ? nullptr : m_made.last(); }

private slots:
    void initTestCase()
    {
        useTemporaryHome();
        QVERIFY(m_translator.load(QStringLiteral(":/languages/language_en_US.qm")));
        QCoreApplication::installTranslator(&m_translator);
    }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_config = m_dir->path() + QStringLiteral("/Orvane Vantor");
        QVERIFY(QDir().mkpath(m_config));
        m_made.clear();
        registerRecording();
    }
    void cleanup()
    {
        KnobController::registerKnobAction(kOutput, {});
        KnobController::registerKnobAction(kInput, {});
        QCOMPARE(RecordingKnobAction::alive, 0);
        // The last saves land before the next case replaces the folder.
        QVERIFY(ArchiveTestSupport::waitForStores());
    }

    // ---- store ------------------------------------------------------------

    void firstStartMakesTheDefaultProfile()
    {
        KnobProfileSystem store(m_config);
        QCOMPARE(store.init(), 200);
        const QString id = listValue(QStringLiteral("Profile ID List/Profile Id/1/profile_id")).toString();
        QVERIFY2(isNewId(id), qPrintable(id));
        QCOMPARE(listValue(QStringLiteral("Profile ID List/Profile Id/size")).toInt(), 1);
        QCOMPARE(listValue(QStringLiteral("Profile ID List/Profile Id/1/title")).toString(),
                 QStringLiteral("Knobs Default"));
        QCOMPARE(listValue(QStringLiteral("Common/default_profile_id")).toString(), id);
        QCOMPARE(listValue(QStringLiteral("Common/recent_profile_id")).toString(), id);
        QCOMPARE(listValue(QStringLiteral("Common/profile_version")).toInt(), 1);
        QCOMPARE(contentValue(id, QStringLiteral("Content/size")), QVariant(0));
    }

    // Knobs without id are dropped, payloads that are not objects read as {},
    // and the next save writes what was loaded.
    void loadDropsBadKnobs()
    {
        writeList(QStringLiteral("p1"), QStringLiteral("p1"), {QStringLiteral("p1")});
        ArchiveTestSupport::writeMap(folder() + QStringLiteral("p1.plist"),
                                     {{QStringLiteral("Content/size"), 3},
                                      {QStringLiteral("Content/1/category"), kOutput},
                                      {QStringLiteral("Content/2/id"), QStringLiteral("k1")},
                                      {QStringLiteral("Content/2/x"), 4},
                                      {QStringLiteral("Content/2/payload"), QByteArray("[1,2]")},
                                      {QStringLiteral("Content/3/id"), QStringLiteral("k2")},
                                      {QStringLiteral("Content/3/payload"), QByteArray("{\"v\":3}")}});
        KnobProfileSystem store(m_config);
        store.init();
        const QJsonArray knobs = ask(store, QStringLiteral("knob.query.knobs")).value("result").toArray();
        QCOMPARE(knobs.size(), 2);
        QCOMPARE(knobs.at(0).toObject().value("id").toString(), QStringLiteral("k1"));
        QCOMPARE(knobs.at(0).toObject().value("payload").toObject(), QJsonObject());
        QCOMPARE(knobs.at(1).toObject().value("payload").toObject(), object(R"({"v":3})"));

        ask(store, QStringLiteral("knob.update.knob.pos"), {{"id", "k2"}, {"x", 5}});
        QCOMPARE(contentValue(QStringLiteral("p1"), QStringLiteral("Content/size")).toInt(), 2);
        QCOMPARE(contentValue(QStringLiteral("p1"), QStringLiteral("Content/1/payload")).toByteArray(),
                 QByteArray("{}"));
        QCOMPARE(contentValue(QStringLiteral("p1"), QStringLiteral("Content/2/x")).toInt(), 5);
        // The version read as 7 is written back as 1 with the next list save.
        ask(store, QStringLiteral("knob.set.active.profile"), {{"profile_id", "p1"}});
        QCOMPARE(listValue(QStringLiteral("Common/profile_version")).toInt(), 1);
    }

    // Ids that cannot name a plain file are not loaded, and nothing is
    // written outside the store's folder.
    void idsThatAreNotFileNamesAreSkipped()
    {
        writeList(QStringLiteral("good"), QStringLiteral("good"),
                  {QString(), QStringLiteral(".."), QStringLiteral("../escape"), QStringLiteral("a/b"),
                   QStringLiteral("knobprofilelist"), QStringLiteral("good")});
        KnobProfileSystem store(m_config);
        store.init();
        const QJsonArray profiles = ask(store, QStringLiteral("knob.query.profiles")).value("result").toArray();
        QCOMPARE(profiles.size(), 1);
        QCOMPARE(profiles.at(0).toObject().value("id").toString(), QStringLiteral("good"));
        ask(store, QStringLiteral("knob.create.profile"), {{"title", "more"}});
        QVERIFY(ArchiveTestSupport::waitForStores());
        QDirIterator it(m_dir->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QVERIFY2(path.startsWith(folder()), qPrintable(path));
        }
        QVERIFY(StoreWrites::fileAbsent(m_config + QStringLiteral("/escape.plist")));
        // The list file is still the list file.
        QCOMPARE(listValue(QStringLiteral("Profile ID List/Profile Id/size")).toInt(), 2);
    }

    // A list file that cannot be read at all is left alone: the store works
    // in memory and writes nothing.
    void unreadableListFileIsLeftAlone()
    {
        QVERIFY(QDir().mkpath(folder() + QStringLiteral("knobprofilelist.plist/inside")));
        KnobProfileSystem store(m_config);
        QCOMPARE(store.init(), 200);
        QCOMPARE(store.profileList().size(), 1);
        QJsonObject reply;
        store.dispathTask({{"method", "knob.create.knob"}, {"params", QJsonObject{{"id", "k"}}}}, reply);
        QVERIFY(reply.contains("result"));
        QVERIFY(ArchiveTestSupport::waitForStores());
        QCOMPARE(StoreWrites::entries(folder(), {}, QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList({QStringLiteral("knobprofilelist.plist")}));
        QVERIFY(QFileInfo(folder() + QStringLiteral("knobprofilelist.plist/inside")).isDir());
    }

    void listFileThatDoesNotParseIsKeptAside()
    {
        QDir().mkpath(folder());
        QFile bad(folder() + QStringLiteral("knobprofilelist.plist"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("<plist><dict><key>broken");
        bad.close();
        KnobProfileSystem store(m_config);
        store.init();
        QCOMPARE(store.profileList().size(), 1);
        QVERIFY(isNewId(store.defaultProfileId()));
        QCOMPARE(store.recentProfileId(), store.defaultProfileId());
        const QStringList aside = StoreWrites::entries(folder(), {QStringLiteral("knobprofilelist.plist.unreadable-*")}, QDir::AllEntries);
        QCOMPARE(aside.size(), 1);
        QFile kept(folder() + aside.first());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("<plist><dict><key>broken"));
    }

    void requests_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("no method") << QByteArray("{}") << QByteArray(R"({"error":401})");
        QTest::newRow("params of the wrong type") << QByteArray(R"({"params":[1]})") << QByteArray(R"({"error":401})");
        QTest::newRow("name without routine")
            << QByteArray(R"({"method":"knob.reset.knobs"})") << QByteArray(R"({"error":402})");
        QTest::newRow("names are exact") << QByteArray(R"({"method":"KNOB.QUERY.PROFILES"})")
                                         << QByteArray(R"({"error":402})");
        QTest::newRow("method not text") << QByteArray(R"({"method":7})") << QByteArray(R"({"error":402})");
        QTest::newRow("no knob at x") << QByteArray(R"({"method":"knob.query.konb.id","params":{"x":3}})")
                                      << QByteArray(R"({"error":""})");
        QTest::newRow("posX of unknown profile")
            << QByteArray(R"({"method":"knob.query.konb.posX","params":{"profile_id":"nope","id":"k"}})")
            << QByteArray(R"({"error":404})");
        QTest::newRow("payload of unknown knob")
            << QByteArray(R"({"method":"knob.query.knob.payload","params":{"id":"nope"}})") << QByteArray("{}");
        QTest::newRow("activate unknown profile")
            << QByteArray(R"({"method":"knob.set.active.profile","params":{"profile_id":"nope"}})")
            << QByteArray(R"({"error":404})");
        QTest::newRow("duplicate unknown profile")
            << QByteArray(R"({"method":"knob.duplicate.profile","params":{"profile_id":"nope"}})")
            << QByteArray(R"({"error":404})");
        QTest::newRow("params not an object") << QByteArray(R"({"method":"knob.create.profile","params":"x"})")
                                              << QByteArray(R"({"result":{"id":"*","title":""}})");
    }
    void requests()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, reply);
        KnobProfileSystem store(m_config);
        store.init();
        const QString recent = store.recentProfileId();
        QJsonObject answer = ask(store, QJsonDocument::fromJson(request).object());
        QJsonObject expected = QJsonDocument::fromJson(reply).object();
        if (expected.value("result").toObject().value("id") == QStringLiteral("*")) {
            QVERIFY(isNewId(answer.value("result").toObject().value("id").toString()));
            QJsonObject result = answer.value("result").toObject();
            result.insert("id", "*");
            answer.insert("result", result);
        }
        QCOMPARE(answer, expected);
        QCOMPARE(store.recentProfileId(), recent);
    }

    void duplicateKeepsKnobIds()
    {
        KnobProfileSystem store(m_config);
        store.init();
        const QString source = store.recentProfileId();
        ask(store, QStringLiteral("knob.create.knob"), {{"id", "k1"}, {"category", kOutput}, {"x", 2}});
        ask(store, QStringLiteral("knob.update.knob.payload"), {{"id", "k1"}, {"payload", object(R"({"v":1})")}});
        const QString copy = ask(store, QStringLiteral("knob.duplicate.profile"), {{"profile_id", source}})
                                 .value("result")
                                 .toObject()
                                 .value("profile_id")
                                 .toString();
        QVERIFY(isNewId(copy));

        KnobProfileSystem reloaded(m_config);
        reloaded.init();
        const auto profiles = reloaded.profileList();
        QCOMPARE(profiles.size(), 2);
        QCOMPARE(profiles.last().first, copy);
        QCOMPARE(profiles.last().second, QStringLiteral("LAB_DEFAULT_KNOB_PROFILE_TITLE"));
        const QJsonArray knobs =
            ask(reloaded, QStringLiteral("knob.query.knobs"), {{"profile_id", copy}}).value("result").toArray();
        QCOMPARE(knobs.size(), 1);
        QCOMPARE(knobs.at(0).toObject().value("id").toString(), QStringLiteral("k1"));
        QCOMPARE(knobs.at(0).toObject().value("x").toInt(), 2);
        QCOMPARE(knobs.at(0).toObject().value("payload").toObject(), object(R"({"v":1})"));
    }

    void createKnobFillsDefaults()
    {
        KnobProfileSystem store(m_config);
        store.init();
        const QString other = ask(store, QStringLiteral("knob.create.profile"), {{"title", "B"}})
                                  .value("result")
                                  .toObject()
                                  .value("id")
                                  .toString();
        const QJsonObject made =
            ask(store, QStringLiteral("knob.create.knob"), {{"profile_id", "unknown"}, {"category", kInput}, {"x", 1}})
                .value("result")
                .toObject();
        QVERIFY(isNewId(made.value("id").toString()));
        QCOMPARE(made.value("x").toInt(), 1);
        // Without a profile it went to the active profile, not to `other`.
        const QJsonArray active = ask(store, QStringLiteral("knob.query.knobs")).value("result").toArray();
        QCOMPARE(active.size(), 1);
        QCOMPARE(active.at(0).toObject().value("type").toString(), QString());
        QCOMPARE(active.at(0).toObject().value("slot").toString(), QString());
        QCOMPARE(ask(store, QStringLiteral("knob.query.knobs"), {{"profile_id", other}}).value("result").toArray(),
                 QJsonArray());
        QCOMPARE(contentValue(store.recentProfileId(), QStringLiteral("Content/1/id")).toString(),
                 made.value("id").toString());
    }

    void restoreDefaultEmptiesTheDefaultOnly()
    {
        KnobProfileSystem store(m_config);
        store.init();
        const QString defaultId = store.defaultProfileId();
        const QString other = ask(store, QStringLiteral("knob.create.profile"), {{"title", "B"}})
                                  .value("result")
                                  .toObject()
                                  .value("id")
                                  .toString();
        ask(store, QStringLiteral("knob.create.knob"), {{"id", "d1"}, {"x", 0}});
        ask(store, QStringLiteral("knob.create.knob"), {{"id", "o1"}, {"profile_id", other}, {"x", 0}});
        QCOMPARE(ask(store, QStringLiteral("knob.restore.default.profile")),
                 QJsonObject({{"result", QJsonObject{{"profile_id", defaultId}}}}));
        QCOMPARE(contentValue(defaultId, QStringLiteral("Content/size")).toInt(), 0);
        QCOMPARE(contentValue(other, QStringLiteral("Content/1/id")).toString(), QStringLiteral("o1"));
    }

    // Deleting the active or the default profile moves that id to the first
    // profile left; deleting the last one makes a new default profile.
    void deletingKeepsValidIds()
    {
        KnobProfileSystem store(m_config);
        store.init();
        const QString first = store.defaultProfileId();
        const QString second = ask(store, QStringLiteral("knob.create.profile"), {{"title", "B"}})
                                   .value("result")
                                   .toObject()
                                   .value("id")
                                   .toString();
        ask(store, QStringLiteral("knob.set.active.profile"), {{"profile_id", second}});
        ask(store, QStringLiteral("knob.delete.profile"), {{"id", second}});
        QCOMPARE(store.recentProfileId(), first);
        QVERIFY(ask(store, QStringLiteral("knob.query.recent.profile")).contains("result"));
        QVERIFY(!ArchiveTestSupport::writtenFileExists(folder() + second + QStringLiteral(".plist")));

        const QString third = ask(store, QStringLiteral("knob.create.profile"), {{"title", "C"}})
                                  .value("result")
                                  .toObject()
                                  .value("id")
                                  .toString();
        ask(store, QStringLiteral("knob.delete.profile"), {{"id", first}});
        QCOMPARE(store.defaultProfileId(), third);
        QCOMPARE(store.recentProfileId(), third);
        QCOMPARE(listValue(QStringLiteral("Common/default_profile_id")).toString(), third);

        ask(store, QStringLiteral("knob.delete.profile"), {{"id", third}});
        QCOMPARE(store.profileList().size(), 1);
        const QString made = store.profileList().first().first;
        QVERIFY(isNewId(made) && made != third);
        QCOMPARE(store.defaultProfileId(), made);
        QCOMPARE(store.recentProfileId(), made);
        QCOMPARE(listValue(QStringLiteral("Common/recent_profile_id")).toString(), made);
    }

    // A store made while the writer still holds what an earlier one handed
    // on (a slow disk; the knob controller made again) reads that, not the
    // disk: the profiles and knobs are there, a deleted profile is gone, and
    // no default profile of its own replaces the list. Once the writer goes
    // on, the files hold the same.
    void storeMadeBeforeTheWritesReadsThem()
    {
        QSemaphore held;
        OrvStoreWriter::run([&held] {
            held.acquire();
            return true;
        });
        auto releaseWriter = qScopeGuard([&held] { held.release(); });
        QString first;
        QString gone;
        {
            KnobProfileSystem store(m_config);
            QCOMPARE(store.init(), 200);
            first = store.defaultProfileId();
            ask(store, QStringLiteral("knob.create.knob"), {{"id", "k1"}, {"category", kOutput}, {"x", 3}});
            gone = ask(store, QStringLiteral("knob.create.profile"), {{"title", "B"}})
                       .value("result").toObject().value("id").toString();
            ask(store, QStringLiteral("knob.delete.profile"), {{"id", gone}});
        }
        // Still held: nothing is on the disk yet.
        QVERIFY(!QFileInfo::exists(folder() + QStringLiteral("knobprofilelist.plist")));

        KnobProfileSystem again(m_config);
        QCOMPARE(again.init(), 200);
        QCOMPARE(again.defaultProfileId(), first);
        QCOMPARE(again.profileList().size(), 1);
        QCOMPARE(again.profileList().first().first, first);
        const QJsonArray knobs = ask(again, QStringLiteral("knob.query.knobs")).value("result").toArray();
        QCOMPARE(knobs.size(), 1);
        QCOMPARE(knobs.at(0).toObject().value("id").toString(), QStringLiteral("k1"));

        releaseWriter.dismiss();
        held.release();
        QCOMPARE(listValue(QStringLiteral("Profile ID List/Profile Id/size")).toInt(), 1);
        QCOMPARE(listValue(QStringLiteral("Profile ID List/Profile Id/1/profile_id")).toString(), first);
        QCOMPARE(listValue(QStringLiteral("Common/default_profile_id")).toString(), first);
        QCOMPARE(contentValue(first, QStringLiteral("Content/1/id")).toString(), QStringLiteral("k1"));
        QVERIFY(StoreWrites::fileAbsent(folder() + gone + QStringLiteral(".plist")));
    }

    // A list without profiles: the requests that need one answer 404 and
    // change nothing.
    void emptyListAnswersNotFound()
    {
        writeList(QStringLiteral("gone"), QStringLiteral("gone"), {});
        KnobProfileSystem store(m_config);
        store.init();
        QVERIFY(store.profileList().isEmpty());
        const QJsonObject notFound{{"error", 404}};
        QCOMPARE(ask(store, QStringLiteral("knob.query.default.profile")), notFound);
        QCOMPARE(ask(store, QStringLiteral("knob.restore.default.profile")), notFound);
        QCOMPARE(ask(store, QStringLiteral("knob.query.knobs")), notFound);
        QCOMPARE(ask(store, QStringLiteral("knob.create.knob"), {{"id", "k"}}), notFound);
        QCOMPARE(ask(store, QStringLiteral("knob.delete.knob"), {{"id", "k"}}), notFound);
        QVERIFY(!ArchiveTestSupport::writtenFileExists(folder() + QStringLiteral("gone.plist")));
    }

    // ---- controller -------------------------------------------------------

    void controllerProfileRequests()
    {
        KnobController controller(nullptr, m_config);
        controller.init();
        QCOMPARE(controller.createProfile(QString()).value("result").toObject().value("title").toString(),
                 QStringLiteral("default_knob_profile_title"));
        QCOMPARE(controller.createProfile(QStringLiteral("Mine")).value("result").toObject().value("title").toString(),
                 QStringLiteral("Mine"));
        QCOMPARE(controller.queryKnobProfileList().size(), 3);
        const QJsonObject refused = controller.deleteProfile(QString());
        QCOMPARE(refused, QJsonObject({{"error", "Profile id can not be empty !!"}}));
        QCOMPARE(controller.queryKnobProfileList().size(), 3);
        QVERIFY(controller.knobInstances() == &controller);
        QVERIFY(controller.supports(kOutput) && controller.supports(kInput));
        QVERIFY(!controller.supports(QStringLiteral("com.orvane.system.other")));
        QVERIFY(!KnobController::registerKnobAction(QStringLiteral("com.orvane.other"), [] { return nullptr; }));
    }

    void createKnobSendsPlacementDefaults()
    {
        KnobController controller(nullptr, m_config);
        controller.init();
        const QJsonObject reply = controller.createKnob(kOutput, 3, QString());
        const QString id = reply.value("result").toObject().value("id").toString();
        QVERIFY(isNewId(id));
        const QJsonObject knob = controller.queryKnobList(QString()).at(0).toObject();
        QCOMPARE(knob.value("x").toInt(), 3);
        QCOMPARE(knob.value("y").toInt(), -1);
        QCOMPARE(knob.value("w").toInt(), 1);
        QCOMPARE(knob.value("h").toInt(), 1);
        QCOMPARE(knob.value("page").toInt(), -1);
        QCOMPARE(knob.value("category").toString(), kOutput);
        QVERIFY(controller.exists(id));
        QCOMPARE(lastMade()->m_id, id);
        QCOMPARE(lastMade()->m_category, kOutput);
        QCOMPARE(lastMade()->initSettings, QJsonObject({{"payload", QJsonObject()}}));
        QCOMPARE(controller.queryKnobId(3, QString()), id);
        QCOMPARE(controller.queryKnobPosX(id, QString()), 3);
        QCOMPARE(controller.queryKnobPosX(QStringLiteral("nope"), QString()), -1);
        QCOMPARE(controller.queryKnobId(4, QString()), QString());
        QVERIFY(controller.queryKnobPluginWidget(id) == lastMade()->pluginWidget());
        QVERIFY(controller.queryKnobPluginWidget(QStringLiteral("nope")) == nullptr);

        QCOMPARE(controller.deleteKnob(id, QString()).value("result").toObject().value("id").toString(), id);
        QVERIFY(!controller.exists(id));
        QCOMPARE(controller.queryKnobList(QString()).size(), 0);
    }

    // Without a registered action class a knob is still placed; deleting it
    // then answers the not-found error and keeps it.
    void knobWithoutActionStaysOnDelete()
    {
        KnobController::registerKnobAction(kInput, {});
        KnobController controller(nullptr, m_config);
        controller.init();
        const QString id =
            controller.createKnob(kInput, 0, QString()).value("result").toObject().value("id").toString();
        QVERIFY(!controller.exists(id));
        QCOMPARE(controller.createKnobInstance(QStringLiteral("x"), kInput, {}), QString());
        QCOMPARE(controller.deleteKnob(id, QString()), QJsonObject({{"error", "Knob Id  not found"}}));
        QCOMPARE(controller.queryKnobList(QString()).size(), 1);
    }

    void unloadStopsAtFirstMissingAction()
    {
        KnobController controller(nullptr, m_config);
        controller.init();
        QStringList ids;
        for (int x = 0; x < 3; ++x)
            ids << controller.createKnob(kOutput, x, QString()).value("result").toObject().value("id").toString();
        QCOMPARE(controller.deleteKnobInstance(ids.at(1)), 0);
        QCOMPARE(controller.deleteKnobInstance(ids.at(1)), -1);
        QCOMPARE(controller.unloadKnobs(QString()), QJsonObject({{"error", -1}}));
        QVERIFY(!controller.exists(ids.at(0)));
        QVERIFY(controller.exists(ids.at(2)));
        QCOMPARE(RecordingKnobAction::alive, 1);

        const QString empty =
            controller.createProfile(QStringLiteral("E")).value("result").toObject().value("id").toString();
        QCOMPARE(controller.unloadKnobs(empty), QJsonObject({{"result", true}}));
    }

    void loadTwiceKeepsOneActionPerKnob()
    {
        KnobController controller(nullptr, m_config);
        controller.init();
        const QString a =
            controller.createKnob(kOutput, 0, QString()).value("result").toObject().value("id").toString();
        controller.createKnob(kInput, 1, QString());
        QCOMPARE(controller.unloadKnobs(QString()), QJsonObject({{"result", true}}));
        QCOMPARE(RecordingKnobAction::alive, 0);
        QCOMPARE(controller.loadKnobs(QString()).size(), 2);
        QCOMPARE(controller.loadKnobs(QString()).size(), 2);
        QCOMPARE(RecordingKnobAction::alive, 2);
        QVERIFY(controller.exists(a));
        QCOMPARE(controller.unloadKnobs(QString()), QJsonObject({{"result", true}}));
        QCOMPARE(RecordingKnobAction::alive, 0);
    }

    void settingsEventsReachTheStore()
    {
        KnobController controller(nullptr, m_config);
        controller.init();
        const QString id =
            controller.createKnob(kOutput, 0, QString()).value("result").toObject().value("id").toString();
        RecordingKnobAction* action = lastMade();

        emit action->eventSent(
            {{"target", id},
             {"event", QJsonObject{{"type", Ev::kSetSettingsEvent}, {"payload", object(R"({"v":9})")}}}});
        emit action->eventSent({{"target", id}, {"event", QJsonObject{{"type", Ev::kGetSettingsEvent}}}});
        QCOMPARE(action->received.size(), 1);
        const QJsonObject answer = action->received.first();
        QCOMPARE(answer.value("target").toString(), id);
        QCOMPARE(answer.value("event").toObject(),
                 QJsonObject({{"type", Ev::kDidReceiveSettingsEvent}, {"payload", object(R"({"v":9})")}}));

        // A set without payload stores {}; events without target are ignored.
        emit action->eventSent({{"target", id}, {"event", QJsonObject{{"type", Ev::kSetSettingsEvent}}}});
        emit action->eventSent({{"event", QJsonObject{{"type", Ev::kGetSettingsEvent}}}});
        QCOMPARE(action->received.size(), 1);
        QCOMPARE(controller.queryKnobList(QString()).at(0).toObject().value("payload").toObject(), QJsonObject());

        // Loading hands the stored payload to the new action.
        controller.loadKnobs(QString());
        QCOMPARE(lastMade()->initSettings, QJsonObject({{"payload", QJsonObject()}}));

        QJsonObject reply{{"kept", 1}};
        controller.sendEventToKnob({{"target", "nope"}}, reply);
        QCOMPARE(reply, QJsonObject({{"kept", 1}}));
        controller.sendEventToKnob({{"target", id}}, reply);
        QCOMPARE(reply, QJsonObject({{"kept", 1}, {"seen", true}, {"success", true}}));
    }

    // The action pushed out by a second creation under its id is deleted and
    // no longer talks to the store.
    void secondCreationReplacesTheAction()
    {
        KnobController controller(nullptr, m_config);
        controller.init();
        const QString id =
            controller.createKnob(kOutput, 0, QString()).value("result").toObject().value("id").toString();
        QPointer<RecordingKnobAction> first = lastMade();
        QCOMPARE(controller.createKnobInstance(id, kOutput, {{"payload", object(R"({"p":1})")}}), id);
        QVERIFY(first.isNull());
        QCOMPARE(RecordingKnobAction::alive, 1);
        QCOMPARE(lastMade()->initSettings, QJsonObject({{"payload", object(R"({"p":1})")}}));
    }

    // A loaded library's knob category is served through the plug-in
    // system's maker: its action is made, talks to the store, and goes when
    // its library's categories are dropped; the audio knobs stay.
    void libraryKnobCategoriesAreServed()
    {
        const QString zoom = QStringLiteral("com.orvane.optivo.zoom");
        KnobController controller(nullptr, m_config);
        controller.init();
        QVERIFY(!controller.supports(zoom));
        QCOMPARE(controller.createKnobInstance(QStringLiteral("k0"), zoom, {}), QString());

        QStringList asked;
        controller.setLibraryKnobMaker(
            {[](const QString& category) { return category == QLatin1String("com.orvane.optivo.zoom"); },
             [this, &asked](const QString& category) -> KXPlugin* {
                 asked.append(category);
                 auto* action = new RecordingKnobAction;
                 m_made.append(action);
                 return action;
             }});
        QVERIFY(controller.supports(zoom));
        QVERIFY(!controller.supports(QStringLiteral("com.orvane.optivo.image")));
        QVERIFY(controller.supports(kOutput));

        const QString id =
            controller.createKnob(zoom, 0, QString()).value("result").toObject().value("id").toString();
        QCOMPARE(asked, QStringList{zoom});
        QPointer<RecordingKnobAction> action = lastMade();
        QVERIFY(controller.exists(id));
        QCOMPARE(action->m_category, zoom);
        emit action->eventSent(
            {{"target", id},
             {"event", QJsonObject{{"type", Ev::kSetSettingsEvent}, {"payload", object(R"({"value":250})")}}}});
        QCOMPARE(controller.queryKnobList(QString()).at(0).toObject().value("payload").toObject(),
                 object(R"({"value":250})"));
        controller.createKnobInstance(QStringLiteral("k9"), QStringLiteral("com.orvane.optivo.image"), {});
        QVERIFY(!controller.exists(QStringLiteral("k9")));

        const QString audio =
            controller.createKnob(kOutput, 1, QString()).value("result").toObject().value("id").toString();
        QCOMPARE(RecordingKnobAction::alive, 2);
        QCOMPARE(controller.dropLibraryKnobs({zoom, QStringLiteral("com.orvane.optivo.focus")}), 1);
        QVERIFY(action.isNull());
        QVERIFY(!controller.exists(id));
        QVERIFY(controller.exists(audio));
        QCOMPARE(RecordingKnobAction::alive, 1);
        // The placement stays in the store; the next load makes it again.
        QCOMPARE(controller.queryKnobList(QString()).size(), 2);
        QCOMPARE(controller.dropLibraryKnobs({zoom}), 0);

        // A maker that gives nothing leaves the knob without an action.
        controller.setLibraryKnobMaker({[](const QString&) { return true; }, [](const QString&) { return nullptr; }});
        QCOMPARE(controller.createKnobInstance(QStringLiteral("k1"), zoom, {}), QString());
        QVERIFY(!controller.exists(QStringLiteral("k1")));
    }

    void restoreDefaultUnloadsItsKnobs()
    {
        KnobController controller(nullptr, m_config);
        controller.init();
        controller.createKnob(kOutput, 0, QString());
        const QJsonObject reply = controller.restoreDefaultProfile();
        QCOMPARE(reply.value("result").toObject().value("profile_id").toString(),
                 controller.queryDefaultProfile().value("result").toObject().value("id").toString());
        QCOMPARE(RecordingKnobAction::alive, 0);
        QCOMPARE(controller.queryKnobList(QString()).size(), 0);
    }
};

QTEST_MAIN(TestKnobProfiles)
#include "tst_profiles_knobs.moc"
