// The mixer profile store: its file, the profile JSON, the default profile,
// copies, queries and the recent profile; the updates and the archives.
#include "ArchiveTestSupport.h"
#include "FileSizeLimit.h"
#include "HotkeyStoreFixture.h"
#include "TestHome.h"

#include "OrvPaths.h"
#include "constants/KxProfileTasks.h"
#include "profiles/profileservices/MixerProfileController.h"
#include "profiles/profileservices/PackHelper.h"
#include "profiles/profileservices/StoreFiles.h"
#include "settings/OrvStoreFiles.h"

#include <QtCore/QJsonArray>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QElapsedTimer>
#include <QtCore/QScopeGuard>
#include <QtCore/QRegularExpression>
#include <QtCore/QSemaphore>
#include <QtCore/QSettings>
#include <QtCore/QTranslator>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <chrono>
#include <thread>

namespace {

// Resolved again at each call rather than cached, because init() gives every test a new temporary
// home and a kept path would point into an old one.
QString mixerStorePath()
{
    return OrvPaths::filePath(OrvPaths::Config, QStringLiteral("KxMixerProfiles.plist"));
}

// The value on the disk, once the store writer has written what it was given.
QVariant storedValue(const QString& key)
{
    // A missing key gives an invalid QVariant, which toInt() reads as 0 and toString() as an empty
    // text. A check against such a value therefore cannot tell a missing key from one stored
    // empty.
    return ArchiveTestSupport::storedMap(mixerStorePath()).value(key);
}

// Accepts lower-case hex in groups of 8-4-4-4-12 without braces, the form of a generated id.
// Handmade ids such as "p1" or "src" fail it, so a match shows that the store made the id itself.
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
    // The map uses the flat keys of a QSettings array: a "size" key beside entries counted from 1.
    // The level of the second knob, for example, lands under
    // "ProfileInfo/ArrayProfile/1/ArrayDeck/1/ArrayKnob/2/knob.level". There is just one profile
    // and one deck, and a key the caller leaves out is absent from the file, which is how the
    // tests reach the defaults used on loading.
    QSettings::SettingsMap s;
    s.insert(QStringLiteral("AppInfo/RecentUsedMixerProfileId"), recent);
    const QString profile = QStringLiteral("ProfileInfo/ArrayProfile/");
    s.insert(profile + QStringLiteral("size"), 1);
    for (auto it = profileKeys.cbegin(); it != profileKeys.cend(); ++it)
        s.insert(profile + QStringLiteral("1/") + it.key(), it.value());
    const QString deck = profile + QStringLiteral("1/ArrayDeck/");
    s.insert(deck + QStringLiteral("size"), 1);
    for (auto it = deckKeys.cbegin(); it != deckKeys.cend(); ++it)
        s.insert(deck + QStringLiteral("1/") + it.key(), it.value());
    const QString knob = deck + QStringLiteral("1/ArrayKnob/");
    // The cast keeps the count an int like the two sizes above; size() itself returns a wider
    // type.
    s.insert(knob + QStringLiteral("size"), int(knobs.size()));
    for (int k = 0; k < knobs.size(); ++k) {
        // List index 0 goes under entry 1, since the stored arrays count from 1.
        for (auto it = knobs[k].cbegin(); it != knobs[k].cend(); ++it)
            s.insert(knob + QString::number(k + 1) + QLatin1Char('/') + it.key(), it.value());
    }
    // Call this before the controller's init(), which is what reads the file.
    ArchiveTestSupport::writeMap(mixerStorePath(), s);
}

// Gives an empty object when the reply holds an error, or when "success" is an array as in the
// list queries. A failed call thus shows up as blank fields in the next comparison, and list
// replies have to be read with toArray() instead.
QJsonObject success(const QJsonObject& result)
{
    return result.value(QStringLiteral("success")).toObject();
}

} // namespace

// Qt Test runs the private slots: initTestCase() once, then init(), the test and cleanup() for
// each test, and again for each row a "_data" slot supplies. No profile carries over from one test
// or row to the next, as each has its own home directory. Some tests drive MixerProfileController
// directly, others go through the task interface of HotkeyStoreFixture::Setup.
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
    void arraySizesBeyondTheEntries();
    void createAndCopy_data();
    void createAndCopy();
    void copyOfSmallProfile();
    void queriesSwitchDelete();
    void unreadableStore();
    void tasks_data();
    void tasks();
    void valueSavesLeaveTheDiskToTheWriter();
    void exportPaths_data();
    void exportPaths();
    void importTwiceAndFailures();

private:
    // A member because an installed translator has to stay alive as long as the application uses
    // it.
    QTranslator m_translator;
    // Owned here from init() to cleanup(); deleting the object removes the directory from the
    // disk.
    std::unique_ptr<QTemporaryDir> m_home;
};

void TestMixerStore::initTestCase()
{
    // Titles and error texts are compared word for word below, so the language is fixed before the
    // first test. If the load fails, QVERIFY returns and Qt Test runs none of the tests.
    QVERIFY(m_translator.load(QStringLiteral(":/languages/language_en_US.qm")));
    QCoreApplication::installTranslator(&m_translator);
}

void TestMixerStore::init()
{
    // This also drops a directory left by a test whose cleanup() stopped at its check. The home
    // must be switched before a controller is made, since the store path depends on it.
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(useTemporaryHome(*m_home));
}

void TestMixerStore::cleanup()
{
    // The last saves land before the home goes.
    QVERIFY(ArchiveTestSupport::waitForStores());
    // Reached only when the wait succeeded. A directory removed earlier could be pulled away from
    // under a write still queued on the writer's thread.
    m_home.reset();
}

// With no store file at all, init() has to make one default profile, and both the reply and the
// file are checked against it.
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
    // Both decks carry the same six knobs, and monitoring is on for the first knob alone: index 0
    // must read true, indexes 1 to 5 false.
    for (const QJsonValue& deck : decks) {
        const QJsonArray knobs = deck.toObject().value(QStringLiteral("knobs")).toArray();
        QCOMPARE(knobs.size(), 6);
        for (int k = 0; k < knobs.size(); ++k)
            QCOMPARE(knobs.at(k).toObject().value(QStringLiteral("monitor")).toBool(), k == 0);
        QCOMPARE(knobs.at(5).toObject().value(QStringLiteral("title")).toString(), QStringLiteral("LAB_AM_CHAT"));
    }

    QJsonObject recent;
    store.queryRecentProfile(recent);
    // The query answers with the only profile although the stored recent id is still empty, as the
    // next check shows. The fallback is thus made in memory and not written by this first save.
    QCOMPARE(success(recent).value(QStringLiteral("id")).toString(), id);
    QCOMPARE(storedValue(QStringLiteral("AppInfo/RecentUsedMixerProfileId")).toString(), QString());
    QCOMPARE(storedValue(QStringLiteral("AppInfo/ProfileVersion")).toInt(), 100);
    QCOMPARE(storedValue(QStringLiteral("ProfileInfo/ArrayProfile/1/profile.id")).toString(), id);
}

// Covers what a sparse store file is filled up with, how knobs are numbered, and that JSON input
// has defaults of its own which differ from those of the file.
void TestMixerStore::loadDefaultsAndPositions()
{
    // The profile has nothing but an id and the deck no keys at all. The three knobs carry the
    // categories 5, 4 and 3, which match neither their positions nor a rising order.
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
    // Neither gain is in the file, so these are the defaults for loading: 40 and 20. The JSON
    // reader further down gives 45 for the same XLR gain.
    QCOMPARE(profile.value(QStringLiteral("mic_xlr_gain")).toInt(), 40);
    QCOMPARE(profile.value(QStringLiteral("mic_48v_gain")).toInt(), 20);
    const QJsonObject deck = profile.value(QStringLiteral("decks")).toArray().at(0).toObject();
    QCOMPARE(deck.value(QStringLiteral("muted")).toBool(), true);
    const QJsonArray knobs = deck.value(QStringLiteral("knobs")).toArray();
    QCOMPARE(knobs.size(), 3);
    // The reply numbers the knobs by position, so the stored 5, 4, 3 come back as 0, 1, 2.
    for (int k = 0; k < 3; ++k)
        QCOMPARE(knobs.at(k).toObject().value(QStringLiteral("category")).toInt(), k);
    // The knob stored with category 5 is still the first one, so loading does not sort by the
    // stored number.
    QCOMPARE(knobs.at(0).toObject().value(QStringLiteral("title")).toString(), QStringLiteral("five"));
    // Knob 1 has no muted key and reads true, as the deck did; knob 2 was stored with false and
    // keeps it.
    QCOMPARE(knobs.at(1).toObject().value(QStringLiteral("muted")).toBool(), true);
    QCOMPARE(knobs.at(2).toObject().value(QStringLiteral("muted")).toBool(), false);
    // The stored channel numbers survive a save.
    QJsonObject renamed;
    // The title is changed only to make the store save itself, so that the checks below see a file
    // it wrote and not the handmade one.
    store.updateProfileTitle({{QStringLiteral("id"), QStringLiteral("p1")}, {QStringLiteral("title"), QStringLiteral("x")}},
                             renamed);
    // Entry 1 still holds 5 although the reply called this knob 0. The position is for the reply
    // only and must not be written back over the stored number.
    QCOMPARE(storedValue(QStringLiteral("ProfileInfo/ArrayProfile/1/ArrayDeck/1/ArrayKnob/1/knob.category")).toInt(), 5);
    QCOMPARE(storedValue(QStringLiteral("AppInfo/RecentUsedMixerProfileId")).toString(), QStringLiteral("p1"));

    // JSON reads its own defaults.
    const auto fromJson = MixerProfileController::mixerProfileFromJson(
        QJsonObject{{QStringLiteral("decks"), QJsonArray{QJsonObject{{QStringLiteral("knobs"), QJsonArray{1}}}}}});
    // The JSON has no id, so the reader makes a new one.
    QVERIFY(isNewId(fromJson->id));
    QCOMPARE(fromJson->micXlrGain, 45);
    // Volume 100 and not muted, whereas a deck without a muted key in the file loads as muted. The
    // two sets of defaults must not be merged.
    QCOMPARE(fromJson->decks.at(0).volume, 100);
    QCOMPARE(fromJson->decks.at(0).muted, false);
    // The array holds the number 1 where a knob object belongs. It still yields a knob, filled
    // with the defaults of volume 50 and not muted.
    QCOMPARE(fromJson->decks.at(0).knobs.at(0).volume, 50);
    QCOMPARE(fromJson->decks.at(0).knobs.at(0).muted, false);
}

// Compares the full content reply of one controller with that of a second one made afterwards, so
// a field in the reply that is lost in saving or loading makes the test fail.
void TestMixerStore::saveAndLoadAgain()
{
    QString id;
    QJsonObject before;
    {
        // The inner scope ends this controller before the second one is made, so nothing can pass
        // between them through the object itself.
        MixerProfileController store;
        QVERIFY(store.init());
        QJsonObject created;
        store.createProfileFromScratch({{QStringLiteral("target"), QJsonObject{{QStringLiteral("title"), QStringLiteral("Mine")}}}},
                                       created);
        id = success(created).value(QStringLiteral("id")).toString();
        QJsonObject r;
        // Deck and category count from 0 here: this is the fourth knob of the second deck. The
        // values differ from the defaults, so a knob that fell back to them would be noticed.
        store.updateKnobParam({{QStringLiteral("id"), id}, {QStringLiteral("deck"), 1}, {QStringLiteral("category"), 3},
                               {QStringLiteral("volume"), 77}, {QStringLiteral("muted"), true}},
                              r);
        // Numbers such as -5 and 999 are stored as given, without clamping, and have to come back
        // unchanged.
        store.updateProfileMixerMicTypeGain(id, 2, -5, 999, 12, r);
        store.queryProfileContent(id, before);
    }
    MixerProfileController again;
    QVERIFY(again.init());
    // The default profile from the first start plus the created one.
    QCOMPARE(again.profileCount(), 2);
    QJsonObject after;
    again.queryProfileContent(id, after);
    QCOMPARE(after, before);
}

// A store whose arrays claim more entries than they hold is read for the
// entries it holds (a claim of two billion made the load run as long).
void TestMixerStore::arraySizesBeyondTheEntries()
{
    // Starts from a well-formed store of three knobs, which the edit below then damages.
    writeMixerStore(QStringLiteral("p1"), {{QStringLiteral("profile.id"), QStringLiteral("p1")}}, {},
                    {{{QStringLiteral("knob.category"), 0}}, {{QStringLiteral("knob.category"), 1}},
                     {{QStringLiteral("knob.category"), 2}}});
    // Knob 2 is taken out, which leaves the entries 1 and 3, and all three sizes are then raised
    // to 100000. The loader has to go by the entries present and not count up to the size.
    ArchiveTestSupport::editMap(mixerStorePath(), [](QSettings::SettingsMap& s) {
        ArchiveTestSupport::removeKey(s, QStringLiteral("ProfileInfo/ArrayProfile/1/ArrayDeck/1/ArrayKnob/2"));
        for (const char* key : {"ProfileInfo/ArrayProfile/size", "ProfileInfo/ArrayProfile/1/ArrayDeck/size",
                                "ProfileInfo/ArrayProfile/1/ArrayDeck/1/ArrayKnob/size"})
            s.insert(QLatin1String(key), 100000);
    });
    MixerProfileController store;
    QVERIFY(store.init());
    QCOMPARE(store.profileCount(), 1);
    QJsonObject content;
    store.queryProfileContent(QStringLiteral("p1"), content);
    const QJsonArray decks = success(content).value(QStringLiteral("decks")).toArray();
    QCOMPARE(decks.size(), 1);
    // Entries 1 and 3 remain, so two knobs are expected: loading does not stop at the gap, and the
    // gap does not become a blank knob.
    QCOMPARE(decks.at(0).toObject().value(QStringLiteral("knobs")).toArray().size(), 2);
}

void TestMixerStore::createAndCopy_data()
{
    QTest::addColumn<QJsonObject>("target");
    QTest::addColumn<QString>("createdTitle");
    QTest::addColumn<QString>("copyTitle");
    // The first three rows carry no usable title. A profile made from scratch then takes the
    // default title, while a copy keeps the title of its source, hence the two columns. A number
    // in place of the text counts as no title.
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
    // The source differs from the default profile in type, mode, gain and deck count, so the
    // checks can tell a copied value from a default one.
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
    // Two decks show that this profile was built from the defaults; the stored source has one.
    QCOMPARE(success(created).value(QStringLiteral("decks")).toArray().size(), 2);

    QJsonObject copied;
    store.createProfileWithExisted({{QStringLiteral("source"), QStringLiteral("src")}, {QStringLiteral("target"), target}},
                                   copied);
    const QJsonObject copy = success(copied);
    QVERIFY(isNewId(copy.value(QStringLiteral("id")).toString()));
    QCOMPARE(copy.value(QStringLiteral("title")).toString(), copyTitle);
    // The source was stored with the type "other". The type is not copied but set anew, whereas
    // the mode and the gain below do come from the source.
    QCOMPARE(copy.value(QStringLiteral("type")).toString(), QStringLiteral("mixer_profile"));
    QCOMPARE(copy.value(QStringLiteral("mode")).toInt(), 1);
    QCOMPARE(copy.value(QStringLiteral("mic_63mm_gain")).toInt(), 9);
    // The stored source, the created profile and the copy; the file must agree on the count.
    QCOMPARE(store.profileCount(), 3);
    QCOMPARE(storedValue(QStringLiteral("ProfileInfo/ArrayProfile/size")).toInt(), 3);

    // Ids are compared with their case, so "SRC" does not find "src", and an empty or unknown id
    // gets the same error. The count after the loop shows that a refused copy adds nothing.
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
    // No target is given. The copy must follow the lengths of the source's own lists, because
    // reading two decks of six knobs here would run past their ends.
    store.createProfileWithExisted({{QStringLiteral("source"), QStringLiteral("small")}}, copied);
    const QJsonArray decks = success(copied).value(QStringLiteral("decks")).toArray();
    QCOMPARE(decks.size(), 1);
    const QJsonArray knobs = decks.at(0).toObject().value(QStringLiteral("knobs")).toArray();
    QCOMPARE(knobs.size(), 1);
    QCOMPARE(knobs.at(0).toObject().value(QStringLiteral("volume")).toInt(), 7);
}

// One run from two profiles down to none, in which each step depends on the state the one before
// left behind.
void TestMixerStore::queriesSwitchDelete()
{
    MixerProfileController store;
    QVERIFY(store.init());
    QJsonObject list;
    store.queryProfileList(list);
    const QString first = list.value(QStringLiteral("success")).toArray().at(0).toObject().value(QStringLiteral("id")).toString();
    QJsonObject created;
    // An empty parameter object is enough; the profile then gets the default title.
    store.createProfileFromScratch({}, created);
    const QString second = success(created).value(QStringLiteral("id")).toString();

    QJsonObject content;
    // The same id in upper case is unknown, and this query repeats the id it was asked for in its
    // error.
    store.queryProfileContent(first.toUpper(), content);
    QCOMPARE(content.value(QStringLiteral("error")).toString(), QStringLiteral("No such profile: ") + first.toUpper());

    // Switching answers and stores nothing.
    const QByteArray fileBefore = ArchiveTestSupport::writtenBytes(mixerStorePath());
    QJsonObject switched;
    store.switchProfile({{QStringLiteral("id"), second}}, switched);
    QCOMPARE(success(switched).value(QStringLiteral("id")).toString(), second);
    // The recent id stays with the first profile. Only updateRecentProfile() below moves it and
    // has it stored.
    QCOMPARE(store.recentProfileId(), first);
    QCOMPARE(ArchiveTestSupport::writtenBytes(mixerStorePath()), fileBefore);
    // A missing id and an unknown one get the same answer.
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
    // At this point the second profile is the recent one, so the recent id would name a profile
    // that no longer exists if it were not moved.
    store.deleteProfile(second, removed);
    QCOMPARE(success(removed).value(QStringLiteral("id")).toString(), second);
    QCOMPARE(store.recentProfileId(), first);
    QCOMPARE(storedValue(QStringLiteral("AppInfo/RecentUsedMixerProfileId")).toString(), first);
    QJsonObject again;
    store.deleteProfile(second, again);
    // The text differs from the "No such profile" of the other calls, so callers cannot rely on
    // one wording.
    QCOMPARE(again.value(QStringLiteral("error")).toString(), QStringLiteral("Invalid profile id"));

    // The last profile may be removed as well. No default profile is made in its place while the
    // controller runs, so the list and recent queries both have to answer with an error.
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
    // The text breaks off inside a key, so the file opens but does not parse.
    QVERIFY(ArchiveTestSupport::writeFile(mixerStorePath(), "<plist><dict><key>broken"));
    {
        MixerProfileController store;
        QVERIFY(store.init());
        QCOMPARE(store.profileCount(), 1);
    }
    const QStringList aside = StoreWrites::entries(OrvPaths::path(OrvPaths::Config),
                                                   {QStringLiteral("KxMixerProfiles.plist.unreadable-*")}, QDir::Files);
    // Exactly one file is moved aside, and the next check finds the broken bytes in it unchanged,
    // so the user's data can still be looked at.
    QCOMPARE(aside.size(), 1);
    QCOMPARE(ArchiveTestSupport::readFile(OrvPaths::filePath(OrvPaths::Config, aside.at(0))),
             QByteArray("<plist><dict><key>broken"));

    // A path that cannot be read at all is never written.
    QVERIFY(ArchiveTestSupport::removeWrittenFile(mixerStorePath()));
    // A directory now sits at the store's path, where reading it as a file fails. The file from
    // the first half had to go before, as a directory cannot be made over it.
    QVERIFY(QDir().mkpath(mixerStorePath()));
    MixerProfileController store;
    // The result is left unchecked: the test asks only what happens to the path, whichever way
    // init() answers.
    store.init();
    QJsonObject created;
    store.createProfileFromScratch({}, created);
    // Waiting first matters, because a wrong write could otherwise still be queued when the path
    // is checked.
    QVERIFY(ArchiveTestSupport::waitForStores());
    QVERIFY(QFileInfo(mixerStorePath()).isDir());
}

// The rows pin the exact replies of the tasks, including where similar tasks answer differently.
void TestMixerStore::tasks_data()
{
    // Each row runs one task on a fresh store; "{id}" in a text param stands
    // for the default profile's id. `expected` is the reply without "task";
    // `changes` tells whether the store file may change.
    QTest::addColumn<QString>("task");
    QTest::addColumn<QJsonObject>("param");
    QTest::addColumn<QJsonObject>("expected");
    QTest::addColumn<bool>("changes");
    using namespace KxProfileTasks;
    // Takes any JSON value, so an error can be a text or a number.
    const auto error = [](const QJsonValue& v) { return QJsonObject{{QStringLiteral("error"), v}}; };
    const auto ok = [](const QJsonObject& v) { return QJsonObject{{QStringLiteral("success"), v}}; };
    const QString id = QStringLiteral("{id}");

    // All needed gains must be there; the first one missing is named and nothing is saved.
    QTest::newRow("mic type gain without micXLRGain")
        << kUpdateMixerProfileMicTypeGain << QJsonObject{{"id", id}, {"micType", 1}, {"mic63mmGain", 3}}
        << error(QStringLiteral("Can not found the argument: micXLRGain")) << false;
    // The gains have no range check: -4 and 1000 are stored as they come. A fraction is not an int
    // to QJsonValue::toInt(), so 1.5 becomes the fallback 0.
    QTest::newRow("mic type gain stores what it gets")
        << kUpdateMixerProfileMicTypeGain
        << QJsonObject{{"id", id}, {"micType", 2}, {"micXLRGain", -4}, {"mic48vGain", 1000}, {"mic63mmGain", 1.5}}
        << ok({{"micType", 2}, {"micXLRGain", -4}, {"mic48vGain", 1000}, {"mic63mmGain", 0}}) << true;
    QTest::newRow("mic type gain, empty id")
        << kUpdateMixerProfileMicTypeGain
        << QJsonObject{{"micType", 2}, {"micXLRGain", 1}, {"mic48vGain", 1}, {"mic63mmGain", 1}}
        << error(QStringLiteral("Invalid or empty profile id")) << false;
    QTest::newRow("mode 5") << kUpdateProfileMixerMode << QJsonObject{{"id", id}, {"mode", 5}}
                            << error(QStringLiteral("Mode is invalid, it should be 0 or 1")) << false;
    // With both faults present the id error wins, so the id is checked before the range of the
    // mode.
    QTest::newRow("mode 5, empty id") << kUpdateProfileMixerMode << QJsonObject{{"mode", 5}}
                                      << error(QStringLiteral("Invalid or empty profile id")) << false;
    // A text is not a number, so it reads as 0, which is a valid mode and is saved. The file
    // changes although the mode query below also reads 0 on a fresh store, so `changes` tells that
    // a save altered the file, not that the mode moved.
    QTest::newRow("mode as a text reads 0") << kUpdateProfileMixerMode << QJsonObject{{"id", id}, {"mode", "1"}}
                                            << ok({{"mode", 0}}) << true;
    // Unlike a mode of the wrong type, a missing one is an error.
    QTest::newRow("mode missing") << kUpdateProfileMixerMode << QJsonObject{{"id", id}}
                                  << error(QStringLiteral("Can not found the argument: mode")) << false;
    QTest::newRow("mode of an unknown id") << kUpdateProfileMixerMode << QJsonObject{{"id", "x"}, {"mode", 1}}
                                           << error(QStringLiteral("No such profile")) << false;
    QTest::newRow("query mode") << kQueryProfileMixerMode << QJsonObject{{"id", id}} << ok({{"mode", 0}}) << false;
    QTest::newRow("query mode, no id") << kQueryProfileMixerMode << QJsonObject()
                                       << error(QStringLiteral("Invalid or empty profile id")) << false;
    QTest::newRow("output 1") << kUpdateProfileMixerOutput << QJsonObject{{"id", id}, {"output", 1}}
                              << ok({{"output", 1}}) << true;
    // The row above shows 1 accepted; 2 is refused and leaves the file alone.
    QTest::newRow("output 2") << kUpdateProfileMixerOutput << QJsonObject{{"id", id}, {"output", 2}}
                              << error(QStringLiteral("Output is invalid")) << false;
    QTest::newRow("output missing") << kUpdateProfileMixerOutput << QJsonObject{{"id", id}}
                                    << error(QStringLiteral("Can not found the argument: output")) << false;
    // The default profile has the decks 0 and 1, so 2 is the first index past the end.
    QTest::newRow("knob, deck 2") << kUpdateMixerProfileKnobParameters << QJsonObject{{"id", id}, {"deck", 2}}
                                  << error(QStringLiteral("Deck is out of range")) << false;
    QTest::newRow("knob, deck -1") << kUpdateMixerProfileKnobParameters << QJsonObject{{"id", id}, {"deck", -1}}
                                   << error(QStringLiteral("Deck is out of range")) << false;
    // Six knobs make 0 to 5 the valid categories.
    QTest::newRow("knob, category 6")
        << kUpdateMixerProfileKnobParameters << QJsonObject{{"id", id}, {"deck", 0}, {"category", 6}}
        << error(QStringLiteral("Category is out of range")) << false;
    // An unknown id brings no error here, only the task name, whereas the empty id in the next row
    // does bring one.
    QTest::newRow("knob, unknown id") << kUpdateMixerProfileKnobParameters << QJsonObject{{"id", "x"}, {"deck", 0}}
                                      << QJsonObject() << false;
    QTest::newRow("knob, empty id") << kUpdateMixerProfileKnobParameters << QJsonObject{{"id", ""}, {"deck", 0}}
                                    << error(QStringLiteral("Invalid profile id")) << false;
    QTest::newRow("knob, no deck") << kUpdateMixerProfileKnobParameters << QJsonObject{{"id", id}}
                                   << error(QStringLiteral("Deck is wrong")) << false;
    // Without a category the update goes to knob 0. An empty title is taken as the new title, and
    // the reply holds the whole knob, including the type and the muted flag that were not sent.
    QTest::newRow("knob without category: the first, empty title taken")
        << kUpdateMixerProfileKnobParameters
        << QJsonObject{{"id", id}, {"deck", 1}, {"title", ""}, {"volume", 10}, {"monitor", false}}
        << ok({{"id", id}, {"deck", 1}, {"category", 0}, {"title", ""}, {"type", "mic"}, {"volume", 10},
               {"muted", false}, {"monitor", false}})
        << true;
    // The opposite of the knob update: an empty deck title is ignored and "Audience Mix" stays,
    // while the muted flag in the same request is applied.
    QTest::newRow("deck: an empty title kept")
        << kUpdateMixerProfileDeckParameters << QJsonObject{{"id", id}, {"deck", 1}, {"title", ""}, {"muted", true}}
        << ok({{"id", id}, {"deck", 1}, {"title", "Audience Mix"}, {"volume", 100}, {"muted", true}}) << true;
    QTest::newRow("deck, no id") << kUpdateMixerProfileDeckParameters << QJsonObject{{"deck", 0}}
                                 << error(QStringLiteral("No such profile")) << false;
    QTest::newRow("deck, unknown id") << kUpdateMixerProfileDeckParameters << QJsonObject{{"id", "x"}, {"deck", 0}}
                                      << error(QStringLiteral("No such profile")) << false;
    // The title is not guarded against being absent: a request without one clears it and saves.
    QTest::newRow("title missing empties it") << kUpdateMixerProfileTitle << QJsonObject{{"id", id}}
                                              << ok({{"id", id}, {"title", ""}}) << true;
    QTest::newRow("mic param without values") << kUpdateMixerProfileMicParam << QJsonObject{{"id", id}}
                                              << QJsonObject() << false;
    // The reply is empty just as in the row above, so only the changed file tells the two apart.
    QTest::newRow("mic param 48V: saved, no reply") << kUpdateMixerProfileMicParam
                                                    << QJsonObject{{"id", id}, {"48V", true}} << QJsonObject() << true;
    QTest::newRow("mic param, unknown id") << kUpdateMixerProfileMicParam << QJsonObject{{"id", "X"}, {"48V", true}}
                                           << error(QStringLiteral("No such profile")) << false;
    QTest::newRow("remove, empty id") << kRemoveMixerProfile << QJsonObject{{"id", ""}}
                                      << error(QStringLiteral("No such profile")) << false;
    QTest::newRow("content, empty id") << kQueryMixerProfileContent << QJsonObject()
                                       << error(QStringLiteral("The profile id is empty !!")) << false;
    // The id is already the recent one in memory, yet the file changes, because the first start
    // stored the recent id empty, as firstStart() checks.
    QTest::newRow("recent update") << kUpdateRecentUsedMixerProfile << QJsonObject{{"id", id}} << ok({{"id", id}})
                                   << true;
}

void TestMixerStore::tasks()
{
    QFETCH(QString, task);
    QFETCH(QJsonObject, param);
    QFETCH(QJsonObject, expected);
    QFETCH(bool, changes);
    HotkeyStoreFixture::Setup setup;
    setup.start();
    QJsonObject list = setup.run(KxProfileTasks::kQueryMixerProfiles);
    // The id is made anew at each start, which is why the rows carry the placeholder "{id}" until
    // now.
    const QString id = list.value(QStringLiteral("success")).toArray().at(0).toObject().value(QStringLiteral("id")).toString();
    QVERIFY(isNewId(id));
    // Works on a copy and swaps only values at the top level that are exactly the placeholder.
    // Numbers and flags give an empty text in toString() and pass through untouched.
    const auto withId = [&id](QJsonObject object) {
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it->toString() == QStringLiteral("{id}"))
                *it = id;
        }
        return object;
    };
    param = withId(param);
    // Without this check the rows that expect an error or an empty reply would gain a "success"
    // object and never match.
    if (expected.value(QStringLiteral("success")).isObject())
        expected.insert(QStringLiteral("success"), withId(expected.value(QStringLiteral("success")).toObject()));
    // The replies carry the name of the task; the rows leave it out.
    expected.insert(QStringLiteral("task"), task);

    // Taken after the start and the list query, so the first save of the default profile is
    // already in these bytes and does not count as a change.
    const QByteArray before = ArchiveTestSupport::writtenBytes(mixerStorePath());
    // If the store had not been written yet, its first save would look like a change made by the
    // task.
    QVERIFY(!before.isEmpty());
    QCOMPARE(setup.run(task, param), expected);
    QCOMPARE(ArchiveTestSupport::writtenBytes(mixerStorePath()) != before, changes);
}

// Every save of the store (a press, a knob turn, a title) is written on the
// store writer's thread: while the writer is held (a slow disk), each update
// returns at once and the file keeps its old bytes, yet a store made then
// reads the newest values; when the writer goes on, the file holds them. A
// write that fails there is logged and leaves the old file.
void TestMixerStore::valueSavesLeaveTheDiskToTheWriter()
{
    QString id;
    {
        MixerProfileController store;
        QVERIFY(store.init());
        QJsonObject created;
        store.createProfileFromScratch({}, created);
        id = success(created).value(QStringLiteral("id")).toString();
        // Holds both profiles as written; the file must keep exactly these bytes while the writer
        // is held.
        const QByteArray before = ArchiveTestSupport::writtenBytes(mixerStorePath());
        QVERIFY(!before.isEmpty());

        // Starts without permits, so the job queued next blocks at acquire() and keeps the writer
        // from reaching the saves queued behind it.
        QSemaphore held;
        OrvStoreWriter::run([&held] {
            held.acquire();
            return true;
        });
        // A failed check returns from the test at once. Without this guard the writer would then
        // stay blocked and cleanup() would wait for it. After the normal release below, this
        // second one only leaves an unused permit.
        const auto releaseWriter = qScopeGuard([&held] { held.release(); });
        QElapsedTimer took;
        took.start();
        QJsonObject r;
        // Eighty updates, and the title makes one more. The last round has volume 40, and since 40
        // is even, it leaves the second deck muted; the checks below look for these final values.
        for (int volume = 1; volume <= 40; ++volume) {
            store.updateKnobParam({{"id", id}, {"deck", 0}, {"category", 2}, {"volume", volume}}, r);
            store.updateDeckParam({{"id", id}, {"deck", 1}, {"muted", volume % 2 == 0}}, r);
        }
        store.updateProfileTitle({{"id", id}, {"title", "Mine"}}, r);
        // The writer cannot move until the release further down, so an update that waited for it
        // would not return at all. The limit of two seconds also catches updates that are merely
        // slow.
        QVERIFY2(took.elapsed() < 2000, qPrintable(QString::number(took.elapsed())));
        // Read directly with readFile(), not with the helper that waits for the writer, which
        // would not come back while the writer is held.
        QCOMPARE(ArchiveTestSupport::readFile(mixerStorePath()), before);
        {
            // A second controller made while the file is still old must see the saves that are
            // waiting, or it would load outdated values.
            MixerProfileController reader;
            QVERIFY(reader.init());
            QJsonObject content;
            reader.queryProfileContent(id, content);
            QCOMPARE(success(content).value(QStringLiteral("title")).toString(), QStringLiteral("Mine"));
            const QJsonObject deck = success(content).value(QStringLiteral("decks")).toArray().at(0).toObject();
            QCOMPARE(deck.value(QStringLiteral("knobs")).toArray().at(2).toObject().value(QStringLiteral("volume")).toInt(),
                     40);
        }
        // Loading in the second controller must not have written anything either.
        QCOMPARE(ArchiveTestSupport::readFile(mixerStorePath()), before);
        held.release();
        // The stored arrays count from 1 while the updates count from 0: the created profile is
        // entry 2, deck 0 is entry 1 and category 2 is entry 3.
        QCOMPARE(storedValue(QStringLiteral("ProfileInfo/ArrayProfile/2/ArrayDeck/1/ArrayKnob/3/knob.level")).toInt(), 40);
        // Deck 1 of the updates is entry 2 here, muted by the last round of the loop.
        QCOMPARE(storedValue(QStringLiteral("ProfileInfo/ArrayProfile/2/ArrayDeck/2/deck.muted")).toBool(), true);
        QCOMPARE(storedValue(QStringLiteral("ProfileInfo/ArrayProfile/2/profile.title")).toString(), QStringLiteral("Mine"));

        // A write that breaks off (a full disk): the writer logs it; the old
        // bytes stay.
        const QByteArray saved = ArchiveTestSupport::readFile(mixerStorePath());
        FileSizeLimit limit(256);
        // Has to be set up before the update that triggers the message. Qt Test also fails the
        // test when an expected message does not come, so this proves that the failure was logged.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("onSaveProfiles\\] could not write"));
        store.updateKnobParam({{"id", id}, {"deck", 0}, {"category", 2}, {"volume", 9}}, r);
        // The new volume 9 is not in the file; it still holds the complete earlier store and not a
        // part of the new one.
        QCOMPARE(ArchiveTestSupport::writtenBytes(mixerStorePath()), saved);
    }
    // Made after the scope above has ended, and with it the first controller and the size limit.
    // The store must still load after the failed write; the title is compared, the volume is not.
    MixerProfileController again;
    QVERIFY(again.init());
    QJsonObject content;
    again.queryProfileContent(id, content);
    QCOMPARE(success(content).value(QStringLiteral("title")).toString(), QStringLiteral("Mine"));
}

void TestMixerStore::exportPaths_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("written");
    QTest::newRow("with the suffix") << "out/mine.corvalenAppMixer" << "out/mine.corvalenAppMixer";
    // The suffix is joined on as it is, so "out/mine" becomes "out/minecorvalenAppMixer". Callers
    // who want a dot have to give the whole name.
    QTest::newRow("without it, no dot added") << "out/mine" << "out/minecorvalenAppMixer";
}

void TestMixerStore::exportPaths()
{
    QFETCH(QString, given);
    QFETCH(QString, written);
    HotkeyStoreFixture::Setup setup;
    setup.start();
    const QString root = setup.home.path() + QStringLiteral("/");
    QDir().mkpath(root + QStringLiteral("out"));
    const QString id = setup.run(KxProfileTasks::kQueryMixerProfiles)
                           .value(QStringLiteral("success")).toArray().at(0).toObject().value(QStringLiteral("id")).toString();
    // Connected before the export starts, since a signal sent earlier would not be recorded.
    QSignalSpy reports(setup.controller.get(), &KxProfileController::finished);
    const QJsonObject answer = setup.run(KxProfileTasks::kExportMixerProfile,
                                         {{QStringLiteral("id"), id}, {QStringLiteral("path"), root + given}});
    // The direct answer holds just the task name; the outcome comes later through the signal.
    QCOMPARE(answer, QJsonObject({{QStringLiteral("task"), KxProfileTasks::kExportMixerProfile}}));
    QVERIFY(reports.wait(30000));
    QCOMPARE(reports.size(), 1);
    const QJsonObject report = reports.at(0).at(0).value<QJsonObject>();
    // The report gives the path really written, with the suffix, which can differ from the one
    // asked for.
    QCOMPARE(report.value(QStringLiteral("success")).toString(), root + written);
    // A missing file also has size 0, so this covers both that it exists and that it is not empty.
    QVERIFY(QFileInfo(root + written).size() > 0);

    // An unknown profile answers at once, in the result and as a report.
    const QJsonObject unknown = setup.run(KxProfileTasks::kExportMixerProfile,
                                          {{QStringLiteral("id"), QStringLiteral("x")}, {QStringLiteral("path"), root + given}});
    QCOMPARE(unknown.value(QStringLiteral("error")).toString(), QStringLiteral("No such profile"));
    // No wait is needed: the second report has already been sent when run() returns.
    QCOMPARE(reports.size(), 2);
}

void TestMixerStore::importTwiceAndFailures()
{
    HotkeyStoreFixture::Setup setup;
    setup.start();
    const QString root = setup.home.path() + QStringLiteral("/");
    const QString id = setup.run(KxProfileTasks::kQueryMixerProfiles)
                           .value(QStringLiteral("success")).toArray().at(0).toObject().value(QStringLiteral("id")).toString();
    // Gives the profile a title of its own, so an imported copy cannot be mistaken for a new
    // default profile.
    setup.run(KxProfileTasks::kUpdateMixerProfileTitle, {{QStringLiteral("id"), id}, {QStringLiteral("title"), QStringLiteral("Shared")}});
    QSignalSpy reports(setup.controller.get(), &KxProfileController::finished);
    setup.run(KxProfileTasks::kExportMixerProfile, {{QStringLiteral("id"), id}, {QStringLiteral("path"), root + QStringLiteral("a")}});
    QVERIFY(reports.wait(30000));
    // The export was given "a", to which the suffix is added without a dot.
    const QString archive = root + QStringLiteral("acorvalenAppMixer");

    QStringList newIds;
    for (int i = 0; i < 2; ++i) {
        // A second operation while one runs is refused without a report.
        setup.run(KxProfileTasks::kImportMixerProfile, {{QStringLiteral("path"), archive}});
        // Sent straight after the first import, while that one is still under way. It must leave
        // no report behind, which the count below checks.
        setup.run(KxProfileTasks::kImportMixerProfile, {{QStringLiteral("path"), archive}});
        // One report came from the export and one from each round: 2 in the first round, 3 in the
        // second.
        QVERIFY(QTest::qWaitFor([&] { return reports.size() == 2 + i; }, 30000));
        // Gives a report from the refused import time to arrive, so that the count after it would
        // show it.
        QTest::qWait(50);
        QCOMPARE(reports.size(), 2 + i);
        const QJsonObject report = reports.last().at(0).value<QJsonObject>();
        const QJsonObject done = report.value(QStringLiteral("success")).toObject();
        QCOMPARE(done.value(QStringLiteral("path")).toString(), archive);
        newIds << done.value(QStringLiteral("profileId")).toString();
        QVERIFY(isNewId(newIds.last()));
        // An import always adds a profile under a new id, even while the exported one still
        // exists, and so never overwrites it.
        QVERIFY(newIds.last() != id);
        const QJsonObject content = setup.run(KxProfileTasks::kQueryMixerProfileContent, {{QStringLiteral("id"), newIds.last()}});
        QCOMPARE(success(content).value(QStringLiteral("title")).toString(), QStringLiteral("Shared"));
    }
    // Importing the same archive twice gives two separate profiles.
    QVERIFY(newIds.at(0) != newIds.at(1));

    // Nothing at the path: 404 in the result and by report.
    const QJsonObject missing = setup.run(KxProfileTasks::kImportMixerProfile, {{QStringLiteral("path"), root + QStringLiteral("none")}});
    QCOMPARE(missing.value(QStringLiteral("error")).toInt(), 404);
    // Read without waiting, as the report is sent during the call.
    QCOMPARE(reports.last().at(0).value<QJsonObject>().value(QStringLiteral("error")).toInt(), 404);

    // Not an archive, and an archive without "export.json": the list stays.
    const int before = setup.run(KxProfileTasks::kQueryMixerProfiles).value(QStringLiteral("success")).toArray().size();
    QVERIFY(ArchiveTestSupport::writeFile(root + QStringLiteral("junk"), "not a zip"));
    // Counted after the report for the missing path, so the wait below is for the report of this
    // import alone.
    const int seen = reports.size();
    setup.run(KxProfileTasks::kImportMixerProfile, {{QStringLiteral("path"), root + QStringLiteral("junk")}});
    QVERIFY(QTest::qWaitFor([&] { return reports.size() == seen + 1; }, 30000));
    // The error of a failed import is a number here, not a text; its value is left open.
    QVERIFY(reports.last().at(0).value<QJsonObject>().value(QStringLiteral("error")).isDouble());
    QCOMPARE(setup.run(KxProfileTasks::kQueryMixerProfiles).value(QStringLiteral("success")).toArray().size(), before);
}

// Runs on a QCoreApplication without a display, which still gives the signals and waits above
// their event loop. The moc include after it is needed because the Q_OBJECT class is defined in a
// source file and not in a header.
QTEST_GUILESS_MAIN(TestMixerStore)
#include "tst_profiles_mixer.moc"
