// The mixer profile store: its file, the profile JSON, the default profile,
// copies, queries and the recent profile; the updates and the archives.
#include "ArchiveTestSupport.h"
#include "TestHome.h"

#include "OrvPaths.h"
#include "constants/KxProfileTasks.h"
#include "profiles/profileservices/MixerProfileController.h"
#include "profiles/profileservices/PackHelper.h"
#include "settings/OrvPlistFormat.h"

#include <QtCore/QJsonArray>
#include <QtCore/QRegularExpression>
#include <QtCore/QSettings>
#include <QtCore/QTranslator>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace {

QString mixerStorePath()
{
    return OrvPaths::filePath(OrvPaths::Config, QStringLiteral("KxMixerProfiles.plist"));
}

QVariant storedValue(const QString& key)
{
    QSettings s(mixerStorePath(), OrvPlistFormat::format());
    return s.value(key);
}

bool isNewId(const QString& id)
{
    static const QRegularExpression form(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    return form.match(id).hasMatch();
}

// One profile entry written key by key: `profileKeys` on the profile, each
// deck with `deckKeys` and knobs from `knobs` (key -> value each).
void writeMixerStore(const QString& recent, const QVariantMap& profileKeys, const QVariantMap& deckKeys,
                     const QList<QVariantMap>& knobs)
{
    OrvPaths::ensure(OrvPaths::Config);
    QSettings s(mixerStorePath(), OrvPlistFormat::format());
    s.clear();
    s.beginGroup(QStringLiteral("AppInfo"));
    s.setValue(QStringLiteral("RecentUsedMixerProfileId"), recent);
    s.endGroup();
    s.beginGroup(QStringLiteral("ProfileInfo"));
    s.beginWriteArray(QStringLiteral("ArrayProfile"), 1);
    s.setArrayIndex(0);
    for (auto it = profileKeys.cbegin(); it != profileKeys.cend(); ++it)
        s.setValue(it.key(), it.value());
    s.beginWriteArray(QStringLiteral("ArrayDeck"), 1);
    s.setArrayIndex(0);
    for (auto it = deckKeys.cbegin(); it != deckKeys.cend(); ++it)
        s.setValue(it.key(), it.value());
    s.beginWriteArray(QStringLiteral("ArrayKnob"), int(knobs.size()));
    for (int k = 0; k < knobs.size(); ++k) {
        s.setArrayIndex(k);
        for (auto it = knobs[k].cbegin(); it != knobs[k].cend(); ++it)
            s.setValue(it.key(), it.value());
    }
    s.endArray();
    s.endArray();
    s.endArray();
    s.endGroup();
    s.sync();
}

QJsonObject success(const QJsonObject& result)
{
    return result.value(QStringLiteral("success")).toObject();
}

} // namespace

class TestMixerStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstStart();
    void loadDefaultsAndPositions();
    void saveAndLoadAgain();
    void createAndCopy_data();
    void createAndCopy();
    void copyOfSmallProfile();
    void queriesSwitchDelete();
    void unreadableStore();

private:
    QTranslator m_translator;
    std::unique_ptr<QTemporaryDir> m_home;
};

void TestMixerStore::initTestCase()
{
    QVERIFY(m_translator.load(QStringLiteral(":/languages/language_en_US.qm")));
    QCoreApplication::installTranslator(&m_translator);
}

void TestMixerStore::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(useTemporaryHome(*m_home));
}

void TestMixerStore::cleanup()
{
    m_home.reset();
}

void TestMixerStore::firstStart()
{
    MixerProfileController store;
    QVERIFY(store.init());
    QJsonObject list;
    store.queryProfileList(list);
    const QJsonArray profiles = list.value(QStringLiteral("success")).toArray();
    QCOMPARE(profiles.size(), 1);
    const QString id = profiles.at(0).toObject().value(QStringLiteral("id")).toString();
    QVERIFY2(isNewId(id), qPrintable(id));

    QJsonObject content;
    store.queryProfileContent(id, content);
    const QJsonObject profile = success(content);
    QCOMPARE(profile.value(QStringLiteral("title")).toString(), QStringLiteral("Mixer Default"));
    const QJsonArray decks = profile.value(QStringLiteral("decks")).toArray();
    QCOMPARE(decks.size(), 2);
    QCOMPARE(decks.at(0).toObject().value(QStringLiteral("title")).toString(), QStringLiteral("Creator Mix"));
    QCOMPARE(decks.at(1).toObject().value(QStringLiteral("title")).toString(), QStringLiteral("Audience Mix"));
    for (const QJsonValue& deck : decks) {
        const QJsonArray knobs = deck.toObject().value(QStringLiteral("knobs")).toArray();
        QCOMPARE(knobs.size(), 6);
        for (int k = 0; k < knobs.size(); ++k)
            QCOMPARE(knobs.at(k).toObject().value(QStringLiteral("monitor")).toBool(), k == 0);
        QCOMPARE(knobs.at(5).toObject().value(QStringLiteral("title")).toString(), QStringLiteral("LAB_AM_CHAT"));
    }

    QJsonObject recent;
    store.queryRecentProfile(recent);
    QCOMPARE(success(recent).value(QStringLiteral("id")).toString(), id);
    QCOMPARE(storedValue(QStringLiteral("AppInfo/RecentUsedMixerProfileId")).toString(), QString());
    QCOMPARE(storedValue(QStringLiteral("AppInfo/ProfileVersion")).toInt(), 100);
    QCOMPARE(storedValue(QStringLiteral("ProfileInfo/ArrayProfile/1/profile.id")).toString(), id);
}

void TestMixerStore::loadDefaultsAndPositions()
{
    writeMixerStore(QStringLiteral("p1"), {{QStringLiteral("profile.id"), QStringLiteral("p1")}}, {},
                    {{{QStringLiteral("knob.category"), 5}, {QStringLiteral("knob.title"), QStringLiteral("five")}},
                     {{QStringLiteral("knob.category"), 4}},
                     {{QStringLiteral("knob.category"), 3}, {QStringLiteral("knob.muted"), false}}});
    MixerProfileController store;
    QVERIFY(store.init());
    QCOMPARE(store.profileCount(), 1);
    QJsonObject content;
    store.queryProfileContent(QStringLiteral("p1"), content);
    const QJsonObject profile = success(content);
    QCOMPARE(profile.value(QStringLiteral("mic_xlr_gain")).toInt(), 40);
    QCOMPARE(profile.value(QStringLiteral("mic_48v_gain")).toInt(), 20);
    const QJsonObject deck = profile.value(QStringLiteral("decks")).toArray().at(0).toObject();
    QCOMPARE(deck.value(QStringLiteral("muted")).toBool(), true);
    const QJsonArray knobs = deck.value(QStringLiteral("knobs")).toArray();
    QCOMPARE(knobs.size(), 3);
    for (int k = 0; k < 3; ++k)
        QCOMPARE(knobs.at(k).toObject().value(QStringLiteral("category")).toInt(), k);
    QCOMPARE(knobs.at(0).toObject().value(QStringLiteral("title")).toString(), QStringLiteral("five"));
    QCOMPARE(knobs.at(1).toObject().value(QStringLiteral("muted")).toBool(), true);
    QCOMPARE(knobs.at(2).toObject().value(QStringLiteral("muted")).toBool(), false);
    // The stored channel numbers survive a save.
    QJsonObject renamed;
    store.updateProfileTitle({{QStringLiteral("id"), QStringLiteral("p1")}, {QStringLiteral("title"), QStringLiteral("x")}},
                             renamed);
    QCOMPARE(storedValue(QStringLiteral("ProfileInfo/ArrayProfile/1/ArrayDeck/1/ArrayKnob/1/knob.category")).toInt(), 5);
    QCOMPARE(storedValue(QStringLiteral("AppInfo/RecentUsedMixerProfileId")).toString(), QStringLiteral("p1"));

    // JSON reads its own defaults.
    const auto fromJson = MixerProfileController::mixerProfileFromJson(
        QJsonObject{{QStringLiteral("decks"), QJsonArray{QJsonObject{{QStringLiteral("knobs"), QJsonArray{1}}}}}});
    QVERIFY(isNewId(fromJson->id));
    QCOMPARE(fromJson->micXlrGain, 45);
    QCOMPARE(fromJson->decks.at(0).volume, 100);
    QCOMPARE(fromJson->decks.at(0).muted, false);
    QCOMPARE(fromJson->decks.at(0).knobs.at(0).volume, 50);
    QCOMPARE(fromJson->decks.at(0).knobs.at(0).muted, false);
}

void TestMixerStore::saveAndLoadAgain()
{
    QString id;
    QJsonObject before;
    {
        MixerProfileController store;
        QVERIFY(store.init());
        QJsonObject created;
        store.createProfileFromScratch({{QStringLiteral("target"), QJsonObject{{QStringLiteral("title"), QStringLiteral("Mine")}}}},
                                       created);
        id = success(created).value(QStringLiteral("id")).toString();
        QJsonObject r;
        store.updateKnobParam({{QStringLiteral("id"), id}, {QStringLiteral("deck"), 1}, {QStringLiteral("category"), 3},
                               {QStringLiteral("volume"), 77}, {QStringLiteral("muted"), true}},
                              r);
        store.updateProfileMixerMicTypeGain(id, 2, -5, 999, 12, r);
        store.queryProfileContent(id, before);
    }
    MixerProfileController again;
    QVERIFY(again.init());
    QCOMPARE(again.profileCount(), 2);
    QJsonObject after;
    again.queryProfileContent(id, after);
    QCOMPARE(after, before);
}

void TestMixerStore::createAndCopy_data()
{
    QTest::addColumn<QJsonObject>("target");
    QTest::addColumn<QString>("createdTitle");
    QTest::addColumn<QString>("copyTitle");
    QTest::newRow("no target") << QJsonObject() << "Mixer Default" << "Source";
    QTest::newRow("empty title") << QJsonObject{{QStringLiteral("title"), QString()}} << "Mixer Default" << "Source";
    QTest::newRow("title not a text") << QJsonObject{{QStringLiteral("title"), 3}} << "Mixer Default" << "Source";
    QTest::newRow("a title") << QJsonObject{{QStringLiteral("title"), QStringLiteral("New")}} << "New" << "New";
}

void TestMixerStore::createAndCopy()
{
    QFETCH(QJsonObject, target);
    QFETCH(QString, createdTitle);
    QFETCH(QString, copyTitle);
    writeMixerStore(QString(),
                    {{QStringLiteral("profile.id"), QStringLiteral("src")},
                     {QStringLiteral("profile.title"), QStringLiteral("Source")},
                     {QStringLiteral("profile.type"), QStringLiteral("other")},
                     {QStringLiteral("profile.mixer_mode"), 1},
                     {QStringLiteral("profile.mic_63mm_gain"), 9}},
                    {{QStringLiteral("deck.title"), QStringLiteral("D")}}, {{{QStringLiteral("knob.level"), 3}}});
    MixerProfileController store;
    QVERIFY(store.init());

    QJsonObject created;
    store.createProfileFromScratch({{QStringLiteral("target"), target}}, created);
    QCOMPARE(success(created).value(QStringLiteral("title")).toString(), createdTitle);
    QCOMPARE(success(created).value(QStringLiteral("decks")).toArray().size(), 2);

    QJsonObject copied;
    store.createProfileWithExisted({{QStringLiteral("source"), QStringLiteral("src")}, {QStringLiteral("target"), target}},
                                   copied);
    const QJsonObject copy = success(copied);
    QVERIFY(isNewId(copy.value(QStringLiteral("id")).toString()));
    QCOMPARE(copy.value(QStringLiteral("title")).toString(), copyTitle);
    QCOMPARE(copy.value(QStringLiteral("type")).toString(), QStringLiteral("mixer_profile"));
    QCOMPARE(copy.value(QStringLiteral("mode")).toInt(), 1);
    QCOMPARE(copy.value(QStringLiteral("mic_63mm_gain")).toInt(), 9);
    QCOMPARE(store.profileCount(), 3);
    QCOMPARE(storedValue(QStringLiteral("ProfileInfo/ArrayProfile/size")).toInt(), 3);

    for (const QString& source : {QString(), QStringLiteral("SRC"), QStringLiteral("none")}) {
        QJsonObject refused;
        store.createProfileWithExisted({{QStringLiteral("source"), source}}, refused);
        QCOMPARE(refused, QJsonObject({{QStringLiteral("error"), QStringLiteral("No such profile")}}));
    }
    QCOMPARE(store.profileCount(), 3);
}

void TestMixerStore::copyOfSmallProfile()
{
    // One deck of one knob: the copy takes what there is.
    writeMixerStore(QString(), {{QStringLiteral("profile.id"), QStringLiteral("small")}},
                    {{QStringLiteral("deck.title"), QStringLiteral("only")}}, {{{QStringLiteral("knob.level"), 7}}});
    MixerProfileController store;
    QVERIFY(store.init());
    QJsonObject copied;
    store.createProfileWithExisted({{QStringLiteral("source"), QStringLiteral("small")}}, copied);
    const QJsonArray decks = success(copied).value(QStringLiteral("decks")).toArray();
    QCOMPARE(decks.size(), 1);
    const QJsonArray knobs = decks.at(0).toObject().value(QStringLiteral("knobs")).toArray();
    QCOMPARE(knobs.size(), 1);
    QCOMPARE(knobs.at(0).toObject().value(QStringLiteral("volume")).toInt(), 7);
}

void TestMixerStore::queriesSwitchDelete()
{
    MixerProfileController store;
    QVERIFY(store.init());
    QJsonObject list;
    store.queryProfileList(list);
    const QString first = list.value(QStringLiteral("success")).toArray().at(0).toObject().value(QStringLiteral("id")).toString();
    QJsonObject created;
    store.createProfileFromScratch({}, created);
    const QString second = success(created).value(QStringLiteral("id")).toString();

    QJsonObject content;
    store.queryProfileContent(first.toUpper(), content);
    QCOMPARE(content.value(QStringLiteral("error")).toString(), QStringLiteral("No such profile: ") + first.toUpper());

    // Switching answers and stores nothing.
    const QByteArray fileBefore = ArchiveTestSupport::readFile(mixerStorePath());
    QJsonObject switched;
    store.switchProfile({{QStringLiteral("id"), second}}, switched);
    QCOMPARE(success(switched).value(QStringLiteral("id")).toString(), second);
    QCOMPARE(store.recentProfileId(), first);
    QCOMPARE(ArchiveTestSupport::readFile(mixerStorePath()), fileBefore);
    for (const QJsonObject& param : {QJsonObject(), QJsonObject{{QStringLiteral("id"), QStringLiteral("gone")}}}) {
        QJsonObject refused;
        store.switchProfile(param, refused);
        QCOMPARE(refused.value(QStringLiteral("error")).toString(), QStringLiteral("No such profile"));
    }

    QJsonObject recent;
    store.updateRecentProfile(second, recent);
    QCOMPARE(storedValue(QStringLiteral("AppInfo/RecentUsedMixerProfileId")).toString(), second);
    QJsonObject notRecent;
    store.updateRecentProfile(QStringLiteral("gone"), notRecent);
    QCOMPARE(notRecent.value(QStringLiteral("error")).toString(), QStringLiteral("No such profile"));

    // Removing the recent profile moves the recent id to the first one left.
    QJsonObject removed;
    store.deleteProfile(second, removed);
    QCOMPARE(success(removed).value(QStringLiteral("id")).toString(), second);
    QCOMPARE(store.recentProfileId(), first);
    QCOMPARE(storedValue(QStringLiteral("AppInfo/RecentUsedMixerProfileId")).toString(), first);
    QJsonObject again;
    store.deleteProfile(second, again);
    QCOMPARE(again.value(QStringLiteral("error")).toString(), QStringLiteral("Invalid profile id"));

    store.deleteProfile(first, removed);
    QJsonObject empty;
    store.queryProfileList(empty);
    QCOMPARE(empty, QJsonObject({{QStringLiteral("error"), QStringLiteral("Profile list is empty")}}));
    QJsonObject noRecent;
    store.queryRecentProfile(noRecent);
    QCOMPARE(noRecent.value(QStringLiteral("error")).toString(), QStringLiteral("Profile is not existed"));
}

void TestMixerStore::unreadableStore()
{
    // A store that does not parse is moved aside and the default profile made.
    OrvPaths::ensure(OrvPaths::Config);
    QVERIFY(ArchiveTestSupport::writeFile(mixerStorePath(), "<plist><dict><key>broken"));
    {
        MixerProfileController store;
        QVERIFY(store.init());
        QCOMPARE(store.profileCount(), 1);
    }
    const QStringList aside = QDir(OrvPaths::path(OrvPaths::Config))
                                  .entryList({QStringLiteral("KxMixerProfiles.plist.unreadable-*")}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    QCOMPARE(ArchiveTestSupport::readFile(OrvPaths::filePath(OrvPaths::Config, aside.at(0))),
             QByteArray("<plist><dict><key>broken"));

    // A path that cannot be read at all is never written.
    QFile::remove(mixerStorePath());
    QVERIFY(QDir().mkpath(mixerStorePath()));
    MixerProfileController store;
    store.init();
    QJsonObject created;
    store.createProfileFromScratch({}, created);
    QVERIFY(QFileInfo(mixerStorePath()).isDir());
}

QTEST_GUILESS_MAIN(TestMixerStore)
#include "tst_profiles_mixer.moc"
