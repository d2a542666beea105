// The DSP profile store: new profiles, copies, updates, imports, the recent
// profile, device icons, effect resets, restore and archives.
#include "ArchiveTestSupport.h"
#include "HotkeyStoreFixture.h"
#include "OrvClock.h"
#include "TestHome.h"

#include "OrvPaths.h"
#include "constants/KxProfileTasks.h"
#include "profiles/profileservices/DspProfileController.h"
#include "StoreWrites.h"

#include <QtCore/QJsonArray>
#include <QtCore/QRegularExpression>
#include <QtCore/QSettings>
#include <QtCore/QTranslator>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using DspProfilePrivate::DspProfileInfo;

namespace {

// Accepts a lower-case hexadecimal id in groups of 8-4-4-4-12 digits, with no braces. An empty
// string fails the match, so a create that left its id unset is caught as well as one of another
// shape.
bool isNewId(const QString& id)
{
    // Static, so the pattern is compiled on the first call and reused. The anchors at both ends
    // make the whole string count, not a matching part of a longer one.
    static const QRegularExpression form(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    return form.match(id).hasMatch();
}

// Worked out anew at each call, never cached, because the tests move from one temporary home to
// the next.
QString storePath()
{
    return OrvPaths::filePath(OrvPaths::Config, QStringLiteral("KxDspProfiles.plist"));
}

// Follows the current home in the same way: iconTravelsToAnotherHome() calls it after its second
// fixture has started and expects a path inside that second home.
QString iconFolder()
{
    return OrvPaths::filePath(OrvPaths::Config, QStringLiteral("dsp_icon"));
}

// Drops the result of create(); a test that cares passes the returned id to isNewId(). Leaving out
// `param` is not the same as passing an empty title: createFromDefault() and copyTitles_data()
// show how the two cases are told apart.
QString created(DspProfileController& store, const QJsonObject& param = {})
{
    QString id;
    store.create(id, param);
    return id;
}

// Unwraps the "success" member of the reply. If the reply has no such member the result is an
// empty object, so a comparison of two contents means something only for ids known to exist.
QJsonObject content(const DspProfileController& store, const QString& id)
{
    QJsonObject reply;
    store.getProfile(id, reply);
    return reply.value(QStringLiteral("success")).toObject();
}

// Takes the object by value, so the caller's copy keeps its id. Used to compare an exported
// profile with its import, which must differ in the id and nowhere else.
QJsonObject withoutIds(QJsonObject profile)
{
    profile.remove(QStringLiteral("id"));
    return profile;
}

} // namespace

// Qt Test runs the private slots in the order they are declared and pairs a slot with the one of
// the same name ending in _data. init() and cleanup() surround each test function, and each data
// row too, so no row sees the profiles of the one before.
class TestDspStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void createFromDefault();
    void copyTitles_data();
    void copyTitles();
    void updateAndJson();
    void saveAndLoadAgain();
    void dragOfUpdatesWritesOnce();
    void arraySizesBeyondTheEntries();
    void imports();
    void recentAndRemove();
    void deviceIcons();
    void resets_data();
    void resets();
    void restoreKeepsIdAndTitle();
    void archives();
    void archiveFailures();
    void iconTravelsToAnotherHome();
    void unreadableStore();

private:
    // A member and not a local, since the application keeps just the pointer it is given and the
    // translator has to live through the tests.
    QTranslator m_translator;
    // The home of the current test. The folder and its contents are deleted with the object.
    std::unique_ptr<QTemporaryDir> m_home;
};

// Runs once, before the first test. A failure here makes Qt Test skip the test functions
// altogether.
void TestDspStore::initTestCase()
{
    QVERIFY(m_translator.load(QStringLiteral(":/languages/language_en_US.qm")));
    QCoreApplication::installTranslator(&m_translator);
}

// The home has to be in place before a test builds its DspProfileController, because the store's
// file and icon folder are looked up below it.
void TestDspStore::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(useTemporaryHome(*m_home));
}

// Qt Test calls this after a failed test as well, so background saves are waited for on that path
// too.
void TestDspStore::cleanup()
{
    // The last saves land before the home goes.
    QVERIFY(ArchiveTestSupport::waitForStores());
    m_home.reset();
}

// Checks an empty store first, then the values of a profile built from the defaults. Other tests
// lean on these numbers: 45 for xlrGain, four reverb presets, and five equalizer presets of eight
// bands.
void TestDspStore::createFromDefault()
{
    DspProfileController store;
    QVERIFY(store.init());
    QJsonObject list;
    store.list(list);
    QCOMPARE(list.value(QStringLiteral("success")).toArray().size(), 0);
    QCOMPARE(store.getRecentUsedId(), QString());

    // The title is present but empty, and create() answers with the default title. copy() treats
    // the same parameter differently and leaves the title empty.
    const QString id = created(store, {{QStringLiteral("title"), QString()}});
    QVERIFY(isNewId(id));
    // find() gives a pointer to the store's own profile, not a copy, and a null pointer for an
    // unknown id, hence the check before it is used.
    const DspProfileInfo* info = store.find(id);
    QVERIFY(info);
    QCOMPARE(info->title, QStringLiteral("Mixer Default"));
    QCOMPARE(info->deviceName, QStringLiteral("Microphone"));
    QCOMPARE(info->deviceIcon, QStringLiteral(":/images/img_dsp_default_mic.svg"));
    QCOMPARE(info->reverbIndex, 1);
    QCOMPARE(info->reverbPresets.size(), 4);
    QCOMPARE(info->reverbPresets.at(0).roomSize, 12.15);
    QCOMPARE(info->drcGain, 6);
    QCOMPARE(info->drcStages.size(), 2);
    QCOMPARE(info->drcStages.at(1).ratio, 0.75);
    // Five presets of eight bands, so band indexes run from 0 to 7. The reset rows for band 7 and
    // band 8 sit on either side of that limit.
    QCOMPARE(info->eqPresets.size(), 5);
    for (const auto& preset : info->eqPresets)
        QCOMPARE(preset.size(), 8);
    QCOMPARE(info->eqPresets.at(1).at(7).gain, 7);
    QCOMPARE(info->eqPresets.at(0).at(0).type, 2);
    QCOMPARE(info->noiseGate.releaseTime, 700);
    QCOMPARE(info->mic.type, 0);
    QCOMPARE(info->mic.xlrGain, 45);
    QCOMPARE(info->mic.gain48v, 20);
    QCOMPARE(info->mic.gain63mm, 0);

    // Given values win over the defaults. The profile is looked up again by its own id, as `info`
    // still points at the first one.
    const QString named = created(store, {{QStringLiteral("title"), QStringLiteral("Mine")},
                                          {QStringLiteral("deviceName"), QStringLiteral("Dyn")}});
    QCOMPARE(store.find(named)->title, QStringLiteral("Mine"));
    QCOMPARE(store.find(named)->deviceName, QStringLiteral("Dyn"));
    // Saving goes on in the background, so the file is looked for after the pending writes are
    // done.
    QVERIFY(ArchiveTestSupport::waitForStores());
    QVERIFY(QFileInfo(storePath()).isFile());
}

// The rows cover three cases of the title parameter: empty stays empty, absent gives the default
// title, and a text is taken as it is. In no case does the source's own title, "Source", carry
// over.
void TestDspStore::copyTitles_data()
{
    QTest::addColumn<QJsonObject>("param");
    QTest::addColumn<QString>("title");
    QTest::newRow("empty title") << QJsonObject{{QStringLiteral("title"), QString()}} << QString();
    QTest::newRow("no title") << QJsonObject() << QStringLiteral("Mixer Default");
    QTest::newRow("a title") << QJsonObject{{QStringLiteral("title"), QStringLiteral("B")}} << QStringLiteral("B");
}

void TestDspStore::copyTitles()
{
    QFETCH(QJsonObject, param);
    QFETCH(QString, title);
    DspProfileController store;
    store.init();
    const QString source = created(store, {{QStringLiteral("title"), QStringLiteral("Source")}});
    // Written straight into the source through the pointer. 33 differs from the default 45, so
    // finding it in the copy proves that the settings came from the source and not from a fresh
    // default.
    store.find(source)->mic.xlrGain = 33;
    QString copy;
    QVERIFY(store.copy(source, copy, param));
    QVERIFY(isNewId(copy) && copy != source);
    QCOMPARE(store.find(copy)->title, title);
    QCOMPARE(store.find(copy)->mic.xlrGain, 33);
    QString none;
    // An id that names no profile and an empty id are both refused. The count of 2 afterwards,
    // source and copy, shows that a refused copy leaves no half-made profile behind.
    QVERIFY(!store.copy(QStringLiteral("SOURCE"), none, param));
    QVERIFY(!store.copy(QString(), none, param));
    QCOMPARE(store.profileCount(), 2);
}

// Shows what an update does with parts it isn't given: a missing block such as reverb stays as it
// was, while a missing value inside a given block is read as 0.
void TestDspStore::updateAndJson()
{
    DspProfileController store;
    store.init();
    const QString id = created(store);
    const QJsonObject echo{{QStringLiteral("enabled"), true},
                           {QStringLiteral("data"), QJsonObject{{QStringLiteral("delay"), 9}, {QStringLiteral("time"), 2.5}}}};
    QVERIFY(store.update(id, {{QStringLiteral("echo"), echo}}));
    // Fetched once and used again after the second update below, which works because update()
    // changes the profile in place. The expected values there are read through this same pointer.
    const DspProfileInfo* info = store.find(id);
    // The update carried an echo block and nothing else. Title and icon read empty here, while the
    // presets checked further down keep their default counts of 4 and 5.
    QCOMPARE(info->title, QString());
    QCOMPARE(info->deviceIcon, QString());
    QVERIFY(info->echoEnabled);
    QCOMPARE(info->echo.delay, 9);
    QCOMPARE(info->echo.time, 2.5);
    // "gain" was left out of the data and reads 0, not the -12 that an echo reset gives. A sender
    // therefore has to supply the whole data block, not just the value it changes.
    QCOMPARE(info->echo.gain, 0);
    QCOMPARE(info->reverbPresets.size(), 4);
    QCOMPARE(info->eqPresets.size(), 5);

    // The id may come from the content; a block without its list empties it;
    // an integer written as a fraction reads 0.
    const QJsonObject eq{{QStringLiteral("enabled"), true},
                         {QStringLiteral("presets"), QJsonArray{QJsonArray{QJsonObject{{QStringLiteral("gain"), 1.5},
                                                                                       {QStringLiteral("q"), 1.5}}}}}};
    QVERIFY(store.update(QString(), {{QStringLiteral("id"), id},
                                     {QStringLiteral("reverb"), QJsonObject{{QStringLiteral("enabled"), true}}},
                                     {QStringLiteral("equalizer"), eq}}));
    QCOMPARE(info->reverbPresets.size(), 0);
    QCOMPARE(info->eqPresets.at(0).at(0).gain, 0);
    QCOMPARE(info->eqPresets.at(0).at(0).q, 1.5);
    // Refused for two reasons: the first id names no profile, and the second call has no id in
    // either the argument or the content.
    QVERIFY(!store.update(QStringLiteral("unknown"), {}));
    QVERIFY(!store.update(QString(), {}));
}

// A slider drag is many updates of one profile: each is in memory at once,
// the file is written once when they pause (on the store's own thread), a
// long drag at most every kSaveLongestMs meanwhile, and the end of the store
// loses no update.
void TestDspStore::dragOfUpdatesWritesOnce()
{
    // Shortens the store's save delays and the waits below by the same factor, so their
    // proportions hold while the test runs faster. The scale is set by a static call and outlasts
    // this function, which is why it goes back to 1.0 at the end.
    OrvClock::setScale(0.05);
    const auto echoDelay = [](int delay) {
        return QJsonObject{{QStringLiteral("echo"),
                            QJsonObject{{QStringLiteral("enabled"), true},
                                        {QStringLiteral("data"), QJsonObject{{QStringLiteral("delay"), delay}}}}}};
    };
    // Opens a second store on the same file, so it sees what has reached the disk and not what the
    // first store holds in memory. -1 means the id is not in the file; no update here uses that
    // delay.
    const auto storedDelay = [](const QString& id) {
        DspProfileController reread;
        reread.init();
        return reread.find(id) ? reread.find(id)->echo.delay : -1;
    };
    QString id;
    {
        DspProfileController store;
        store.init();
        id = created(store);
        // Creating the profile causes a save of its own. Its file is removed first, so a file that
        // turns up later must come from the updates.
        QVERIFY(ArchiveTestSupport::removeWrittenFile(storePath()));
        // Delays 0 to 39 without a pause. Reading each one back at once shows that memory does not
        // wait for the file.
        for (int i = 0; i < 40; ++i) {
            QVERIFY(store.update(id, echoDelay(i)));
            QCOMPARE(store.find(id)->echo.delay, i);
        }
        // Polls while events are being handled, because the write comes some time after the last
        // update. The stored delay must then be 39, the last of the forty.
        QTRY_VERIFY(QFile::exists(storePath()));
        QCOMPARE(storedDelay(id), 39);
        QVERIFY(ArchiveTestSupport::removeWrittenFile(storePath()));
        // Twice the longest save delay is enough for a second write to show itself. The file was
        // just removed, so its absence means the forty updates led to a single write.
        QTest::qWait(int(OrvClock::scaled(2 * DspProfileController::kSaveLongestMs)));
        QVERIFY(!ArchiveTestSupport::writtenFileExists(storePath())); // once

        // A drag that never pauses is written while it goes on.
        bool written = false;
        // Each step waits half the quiet time, so the pause that normally triggers a save never
        // comes about. A file that appears must be due to the upper limit on waiting. Sixty steps
        // make thirty quiet times, which has to remain longer than kSaveLongestMs if either
        // constant is changed.
        for (int i = 0; i < 60 && !written; ++i) {
            QVERIFY(store.update(id, echoDelay(100 + i)));
            QTest::qWait(int(OrvClock::scaled(DspProfileController::kSaveQuietMs / 2)));
            written = ArchiveTestSupport::writtenFileExists(storePath());
        }
        QVERIFY(written);

        // The last update, not yet written, is written when the store ends.
        QVERIFY(store.update(id, echoDelay(777)));
    }
    QCOMPARE(storedDelay(id), 777);
    OrvClock::setScale(1.0);
}

// The first store lives in its own block and is gone before the file is edited; otherwise a late
// save of it could overwrite the edit.
void TestDspStore::saveAndLoadAgain()
{
    QList<QJsonObject> before;
    {
        DspProfileController store;
        store.init();
        const QString a = created(store, {{QStringLiteral("title"), QStringLiteral("A")}});
        created(store, {{QStringLiteral("title"), QStringLiteral("B")}});
        // 7.25 and 2.5 are exact in binary, so the strict comparison after writing and reading
        // them can't fail through rounding.
        store.find(a)->echo.time = 7.25;
        store.find(a)->eqPresets[2][3].q = 2.5;
        store.switchProfile(a);
        QJsonObject list;
        store.list(list);
        // Contents are gathered in list order. The comparison below goes by position, so it covers
        // the order of the profiles as well as their values.
        for (const QJsonValue& entry : list.value(QStringLiteral("success")).toArray())
            before << content(store, entry.toObject().value(QStringLiteral("id")).toString());
    }
    // An old version number loads normally and is written back as 1.
    ArchiveTestSupport::editMap(storePath(), [](QSettings::SettingsMap& s) {
        s.insert(QStringLiteral("AppInfo/ProfileVersion"), 7);
    });
    DspProfileController again;
    again.init();
    QJsonObject list;
    again.list(list);
    QList<QJsonObject> after;
    for (const QJsonValue& entry : list.value(QStringLiteral("success")).toArray())
        after << content(again, entry.toObject().value(QStringLiteral("id")).toString());
    QCOMPARE(after, before);
    // The first profile in the list is the one that was switched to, so the recent id is expected
    // to come back from the file too.
    QCOMPARE(again.getRecentUsedId(), before.at(0).value(QStringLiteral("id")).toString());
    QString id;
    // Gives the reloaded store something to save, after which the stored version must be 1 in
    // place of the 7 put in above.
    again.create(id, {});
    QCOMPARE(ArchiveTestSupport::storedMap(storePath()).value(QStringLiteral("AppInfo/ProfileVersion")).toInt(), 1);
}

// A store whose arrays claim more entries than they hold is read for the
// entries it holds (a claim of two billion made the load run as long).
void TestDspStore::arraySizesBeyondTheEntries()
{
    QString id;
    int bands = 0;
    int profiles = 0;
    {
        DspProfileController store;
        store.init();
        id = created(store);
        bands = int(store.find(id)->eqPresets.at(0).size());
        profiles = store.profileCount();
    }
    // Band 2 is about to be taken out, so the preset needs at least two bands for the test to say
    // anything.
    QVERIFY(bands >= 2);
    // Edits the file between the life of one store and the next. Inside, `profiles` is the key
    // prefix of the array; the int of that name outside is not captured.
    ArchiveTestSupport::editMap(storePath(), [&id](QSettings::SettingsMap& s) {
        const QString profiles = QStringLiteral("ProfileInfo/ArrayProfile");
        const int count = s.value(profiles + QStringLiteral("/size")).toInt();
        s.insert(profiles + QStringLiteral("/size"), 100000);
        // Runs over the real number of entries, read before the size was overwritten. Array
        // entries in the settings file are numbered from 1, not 0.
        for (int p = 1; p <= count; ++p) {
            const QString profile = profiles + QLatin1Char('/') + QString::number(p);
            if (s.value(profile + QStringLiteral("/ProfileId")).toString() != id)
                continue;
            // Leaves a gap and not just a short array: of bands 1 to 8, number 2 is missing and 3
            // to 8 remain. The load must step over the gap and give 7 bands; stopping at the first
            // missing entry would give 1.
            ArchiveTestSupport::removeKey(s, profile + QStringLiteral("/ArrayEq/1/ArrayEqBds/2"));
            for (const char* array : {"/ArrayReverb/size", "/ArrayDrc/size", "/ArrayEq/size", "/ArrayEq/1/ArrayEqBds/size"})
                s.insert(profile + QLatin1String(array), 100000);
        }
    });
    DspProfileController again;
    again.init();
    // The claim of 100000 profiles adds no empty ones: the count is what it was before the edit.
    QCOMPARE(again.profileCount(), profiles);
    QVERIFY(again.find(id));
    QCOMPARE(int(again.find(id)->eqPresets.at(0).size()), bands - 1);
}

// The id passed to importProfile() works both ways: empty, it receives a new id; set to the id of
// a stored profile, the import is refused so that nothing is overwritten.
void TestDspStore::imports()
{
    DspProfileController store;
    store.init();
    const QString existing = created(store);
    const QJsonObject document = content(store, existing);

    QString id;
    // The document carries the id of `existing`, yet the import gets a new one. The id inside a
    // document does not decide where it is stored.
    QVERIFY(store.importProfile(id, document));
    QVERIFY(isNewId(id) && id != existing);
    QString same = existing;
    QVERIFY(!store.importProfile(same, document));
    QString empty;
    QVERIFY(!store.importProfile(empty, QJsonObject()));
    QString fromFile;
    QVERIFY(!store.importProfile(fromFile, QStringLiteral("/nonexistent/file.json")));
    // The existing profile and the one good import. The three refused imports added nothing.
    QCOMPARE(store.profileCount(), 2);
}

// Goes through the controller's JSON tasks instead of calling the store, so the error codes are
// checked as well. The fixture brings its own home and controller. A reply carries either
// "success" or "error", and toInt() on a missing "error" gives 0, which matches none of the codes
// expected here.
void TestDspStore::recentAndRemove()
{
    HotkeyStoreFixture::Setup setup;
    setup.start();
    using namespace KxProfileTasks;
    const QJsonObject made = setup.run(kCreateDsp, {{QStringLiteral("title"), QStringLiteral("One")}});
    const QString one = made.value(QStringLiteral("success")).toObject().value(QStringLiteral("id")).toString();
    QVERIFY(isNewId(one));
    const QString two = setup.run(kCreateDsp, {{QStringLiteral("source"), one}})
                            .value(QStringLiteral("success")).toObject().value(QStringLiteral("id")).toString();
    QVERIFY(isNewId(two));
    QCOMPARE(setup.run(kCreateDsp, {{QStringLiteral("source"), QStringLiteral("x")}}).value(QStringLiteral("error")).toInt(), 403);

    QCOMPARE(setup.run(kSwitchDsp, {{QStringLiteral("id"), two}}).value(QStringLiteral("success")).toObject()
                 .value(QStringLiteral("id")).toString(), two);
    // An empty id and an unknown one have different codes, 404 and 403. Neither failed switch
    // moves the recent profile, as the query that follows still gives `two`.
    QCOMPARE(setup.run(kSwitchDsp, {{QStringLiteral("id"), QString()}}).value(QStringLiteral("error")).toInt(), 404);
    QCOMPARE(setup.run(kSwitchDsp, {{QStringLiteral("id"), QStringLiteral("unknown")}}).value(QStringLiteral("error")).toInt(), 403);
    QCOMPARE(setup.run(kQueryDspRecent).value(QStringLiteral("success")).toString(), two);

    // "update.dsp" takes the payload's id and says whether it updated.
    QJsonObject payload = setup.run(kQueryDspContent, {{QStringLiteral("id"), one}}).value(QStringLiteral("success")).toObject();
    payload.insert(QStringLiteral("title"), QStringLiteral("Renamed"));
    QCOMPARE(setup.run(kUpdateDsp, {{QStringLiteral("payload"), payload}}),
             QJsonObject({{QStringLiteral("task"), kUpdateDsp}, {QStringLiteral("success"), 200}}));
    // The payload still holds the valid id of `one`, but the id beside it names no profile and the
    // update fails. An outer id therefore takes precedence; the payload's id counts when there is
    // no outer one.
    QCOMPARE(setup.run(kUpdateDsp, {{QStringLiteral("id"), QStringLiteral("unknown")}, {QStringLiteral("payload"), payload}})
                 .value(QStringLiteral("error")).toInt(), 404);
    // No payload at all is a different error, 400, even though the id is good.
    QCOMPARE(setup.run(kUpdateDsp, {{QStringLiteral("id"), one}}).value(QStringLiteral("error")).toInt(), 400);
    QCOMPARE(setup.run(kQueryDspContent, {{QStringLiteral("id"), one}}).value(QStringLiteral("success")).toObject()
                 .value(QStringLiteral("title")).toString(), QStringLiteral("Renamed"));

    // A payload wins over a path; an import under a stored id is refused.
    const QJsonObject imported = setup.run(kImportDspProfile, {{QStringLiteral("payload"), payload},
                                                               {QStringLiteral("path"), QStringLiteral("/nonexistent")}});
    QVERIFY(isNewId(imported.value(QStringLiteral("success")).toString()));
    QCOMPARE(setup.run(kImportDspProfile, {{QStringLiteral("id"), one}, {QStringLiteral("payload"), payload}})
                 .value(QStringLiteral("error")).toInt(), 404);
    // An export without a destination path is refused with 401 before any archive work begins.
    QCOMPARE(setup.run(kExportDspProfile, {{QStringLiteral("id"), one}}).value(QStringLiteral("error")).toInt(), 401);

    // Removing the recent profile makes the first one left recent.
    const QJsonObject removed = setup.run(kRemoveDsp, {{QStringLiteral("id"), two}});
    QCOMPARE(removed.value(QStringLiteral("success")), QJsonValue(200));
    QCOMPARE(setup.run(kQueryDspRecent).value(QStringLiteral("success")).toString(), one);
    // `two` is already gone, so removing it again and restoring it both give 404. The restore of
    // `one` shows that the remaining profile still works.
    QCOMPARE(setup.run(kRemoveDsp, {{QStringLiteral("id"), two}}).value(QStringLiteral("error")).toInt(), 404);
    QCOMPARE(setup.run(kRestoreDsp, {{QStringLiteral("id"), two}}).value(QStringLiteral("error")).toInt(), 404);
    QCOMPARE(setup.run(kRestoreDsp, {{QStringLiteral("id"), one}}).value(QStringLiteral("success")), QJsonValue(200));
}

// Follows icon files through sharing and replacement: a file stays while some profile uses it and
// goes with its last user.
void TestDspStore::deviceIcons()
{
    DspProfileController store;
    store.init();
    const QString a = created(store);
    const QString root = m_home->path() + QStringLiteral("/");
    QVERIFY(ArchiveTestSupport::writeFile(root + QStringLiteral("one.png"), "png"));
    QVERIFY(ArchiveTestSupport::writeFile(root + QStringLiteral("two.svg"), "svg"));
    // A file in the icon folder that belongs to no profile. It must survive the clean-up of unused
    // icons further down.
    QVERIFY(ArchiveTestSupport::writeFile(iconFolder() + QStringLiteral("/notes.txt"), "x"));

    // An in-and-out argument: the full path of the picture goes in, and the bare name of the
    // stored file comes out. This is why a new variable is set up for each call.
    QString image = root + QStringLiteral("one.png");
    QVERIFY(store.setProfileDeviceIcon(a, image));
    QVERIFY(image.endsWith(QStringLiteral(".png")) && !image.contains(QLatin1Char('/')));
    const QString first = iconFolder() + QLatin1Char('/') + image;
    QCOMPARE(store.find(a)->deviceIcon, first);
    QVERIFY(StoreWrites::fileExists(first));

    // A copy shares the icon: a new icon of the source keeps the file.
    QString b;
    QVERIFY(store.copy(a, b, {}));
    QString second = root + QStringLiteral("two.svg");
    QVERIFY(store.setProfileDeviceIcon(a, second));
    QVERIFY(StoreWrites::fileExists(first));
    // Names are made to the second: a third suffix keeps them apart.
    QVERIFY(ArchiveTestSupport::writeFile(root + QStringLiteral("three.jpg"), "jpg"));
    QString third = root + QStringLiteral("three.jpg");
    QVERIFY(store.setProfileDeviceIcon(b, third));
    // `a` moved to the second icon and `b` now to the third, so nobody uses the first any more and
    // its file is removed.
    QVERIFY(StoreWrites::fileAbsent(first));
    QVERIFY(StoreWrites::fileExists(iconFolder() + QStringLiteral("/notes.txt")));

    QString missing = root + QStringLiteral("none.png");
    QVERIFY(!store.setProfileDeviceIcon(a, missing));
    // This picture does exist, so the refusal below is down to the unknown profile and not to the
    // file.
    QString unknown = root + QStringLiteral("one.png");
    QVERIFY(!store.setProfileDeviceIcon(QStringLiteral("x"), unknown));
}

// Each row pairs a reset request with the exact reply. The reply names just what was reset, so an
// index out of range shows up as a missing key, not as an error.
void TestDspStore::resets_data()
{
    QTest::addColumn<QJsonObject>("request");
    QTest::addColumn<QJsonObject>("reply");
    const auto band = [](int frequency, int gain, int type) {
        return QJsonObject{{QStringLiteral("frequency"), frequency}, {QStringLiteral("gain"), gain},
                           {QStringLiteral("q"), 0.7}, {QStringLiteral("type"), type}};
    };
    // The number is a preset index counted from 0, so this resets the third of the four reverb
    // presets.
    QTest::newRow("reverb 2") << QJsonObject{{QStringLiteral("reverb"), 2}}
                              << QJsonObject{{QStringLiteral("reverb"),
                                              QJsonObject{{QStringLiteral("damp"), 0.85}, {QStringLiteral("density"), 1.0},
                                                          {QStringLiteral("diffusion"), 0.5}, {QStringLiteral("gain"), -8},
                                                          {QStringLiteral("mode"), 0.0}, {QStringLiteral("roomSize"), 20.0},
                                                          {QStringLiteral("time"), 1.0}, {QStringLiteral("wetGain"), 0}}}};
    // The reply holds the echo data without an "enabled" member, because a reset does not touch
    // the switch. resets() relies on this when it builds its expected value.
    QTest::newRow("echo") << QJsonObject{{QStringLiteral("echo"), true}}
                          << QJsonObject{{QStringLiteral("echo"),
                                          QJsonObject{{QStringLiteral("delay"), 150}, {QStringLiteral("dryGain"), -6},
                                                      {QStringLiteral("gain"), -12}, {QStringLiteral("time"), 5.0}}}};
    // Index 8 is one past the last of eight bands: the reply is empty and the profile stays
    // unchanged. The next row takes index 7, the last valid one.
    QTest::newRow("band 8 of preset 0") << QJsonObject{{QStringLiteral("equalizer"),
                                                        QJsonObject{{QStringLiteral("index"), 0}, {QStringLiteral("band"), 8}}}}
                                        << QJsonObject();
    QTest::newRow("band 7 of preset 0") << QJsonObject{{QStringLiteral("equalizer"),
                                                        QJsonObject{{QStringLiteral("index"), 0}, {QStringLiteral("band"), 7}}}}
                                        << QJsonObject{{QStringLiteral("band"), band(16000, 2, 1)}};
    // Mixes good and bad parts in one request. Reverb 9 is beyond the four presets and drc -1 is
    // below the first, and both are passed over, while the mic and the drc gain are still reset.
    QTest::newRow("mic and drc gain, preset 9 left")
        << QJsonObject{{QStringLiteral("mic"), 1}, {QStringLiteral("drcGain"), 1}, {QStringLiteral("reverb"), 9},
                       {QStringLiteral("drc"), -1}}
        << QJsonObject{{QStringLiteral("mic"), QJsonObject{{QStringLiteral("xlr"), 45}, {QStringLiteral("48v"), 20},
                                                           {QStringLiteral("63mm"), 0}}},
                       {QStringLiteral("drcGain"), 6}};
}

// Moves the profile away from its defaults, resets one part, and compares the whole profile with a
// version changed by hand from the reply. A reset that touched too much would show up as clearly
// as one that did too little.
void TestDspStore::resets()
{
    QFETCH(QJsonObject, request);
    QFETCH(QJsonObject, reply);
    DspProfileController store;
    store.init();
    const QString id = created(store);
    DspProfileInfo* info = store.find(id);
    // Every value off the default, echo switched off.
    info->echoEnabled = false;
    info->echo = KxEffect::Echo{1.0, 1, 1, 1};
    for (auto& preset : info->reverbPresets)
        preset.damp = 0.1;
    for (auto& preset : info->eqPresets)
        for (auto& b : preset)
            b.gain = 30;
    // The first value is the mic type, 2. A mic reset puts the three gains back to 45, 20 and 0
    // but leaves the type alone.
    info->mic = DspProfilePrivate::Mic{2, 1, 2, 3};
    info->drcGain = 0;
    // Taken after the values were changed, so it is the state the reset starts from.
    const QJsonObject before = DspProfilePrivate::toJson(*info);

    QJsonObject answer;
    QVERIFY(store.resetEffect(id, request, answer));
    QCOMPARE(answer, reply);
    // What changed is exactly what the reply names.
    QJsonObject expected = before;
    if (reply.contains(QStringLiteral("reverb"))) {
        QJsonObject block = expected.value(QStringLiteral("reverb")).toObject();
        QJsonArray presets = block.value(QStringLiteral("presets")).toArray();
        // The index is fixed at 2 because the one row with a reverb in its reply resets preset 2.
        // A new row with another index needs this line to follow it; the same goes for band 7 of
        // preset 0 below.
        presets[2] = reply.value(QStringLiteral("reverb"));
        block.insert(QStringLiteral("presets"), presets);
        expected.insert(QStringLiteral("reverb"), block);
    }
    if (reply.contains(QStringLiteral("echo")))
        expected.insert(QStringLiteral("echo"), QJsonObject{{QStringLiteral("enabled"), false},
                                                            {QStringLiteral("data"), reply.value(QStringLiteral("echo"))}});
    if (reply.contains(QStringLiteral("band"))) {
        QJsonObject block = expected.value(QStringLiteral("equalizer")).toObject();
        QJsonArray presets = block.value(QStringLiteral("presets")).toArray();
        QJsonArray first = presets.at(0).toArray();
        first[7] = reply.value(QStringLiteral("band"));
        presets[0] = first;
        block.insert(QStringLiteral("presets"), presets);
        expected.insert(QStringLiteral("equalizer"), block);
    }
    if (reply.contains(QStringLiteral("mic"))) {
        QJsonObject mic = reply.value(QStringLiteral("mic")).toObject();
        // The reply leaves the type out, so it is added here with the value 2 that the test gave
        // it.
        mic.insert(QStringLiteral("type"), 2);
        expected.insert(QStringLiteral("mic"), mic);
        // The row that resets the mic also resets the drc gain, so both are handled under the one
        // condition. A row with just one of them would need this split in two.
        QJsonObject drc = expected.value(QStringLiteral("drc")).toObject();
        drc.insert(QStringLiteral("gain"), 6);
        expected.insert(QStringLiteral("drc"), drc);
    }
    QCOMPARE(DspProfilePrivate::toJson(*info), expected);
    // Saved: a new store reads the same.
    DspProfileController again;
    again.init();
    QCOMPARE(content(again, id), expected);

    QJsonObject unknown;
    QVERIFY(!store.resetEffect(QStringLiteral("x"), request, unknown));
    // For an unknown profile the reply object is left empty, besides the false result.
    QVERIFY(unknown.isEmpty());
}

// Restore puts the settings back to defaults and keeps the id and the title. The device name and
// icon it sets are not the ones createFromDefault() finds in a new profile, so the two sets of
// expected values must not be merged.
void TestDspStore::restoreKeepsIdAndTitle()
{
    DspProfileController store;
    store.init();
    const QString id = created(store, {{QStringLiteral("title"), QStringLiteral("Kept")}});
    const QString root = m_home->path() + QStringLiteral("/");
    QVERIFY(ArchiveTestSupport::writeFile(root + QStringLiteral("pic.png"), "png"));
    QString image = root + QStringLiteral("pic.png");
    QVERIFY(store.setProfileDeviceIcon(id, image));
    // 3 is off the default, so the 45 expected below can only come from the restore.
    store.find(id)->mic.xlrGain = 3;
    QVERIFY(store.restore(id));
    const DspProfileInfo* info = store.find(id);
    QCOMPARE(info->id, id);
    QCOMPARE(info->title, QStringLiteral("Kept"));
    QCOMPARE(info->deviceName, QStringLiteral("Orvane ZM55"));
    QCOMPARE(info->deviceIcon, QStringLiteral(":/images/img_dsp_default_zm55.png"));
    QCOMPARE(info->mic.xlrGain, 45);
    // `image` is by now the bare name of the stored file. No other profile used the icon, so
    // replacing it with the built-in one removes the file.
    QVERIFY(StoreWrites::fileAbsent(iconFolder() + QLatin1Char('/') + image));
    QVERIFY(!store.restore(QStringLiteral("x")));
}

// Exports a profile, imports the archive into the same store, and compares the two. Archive work
// runs in the background; its outcome arrives through the controller's finished signal and not in
// the direct reply.
void TestDspStore::archives()
{
    HotkeyStoreFixture::Setup setup;
    setup.start();
    using namespace KxProfileTasks;
    const QString id = setup.run(kCreateDsp, {{QStringLiteral("title"), QStringLiteral("Out")}})
                           .value(QStringLiteral("success")).toObject().value(QStringLiteral("id")).toString();
    const QString root = setup.home.path() + QStringLiteral("/");
    QSignalSpy reports(setup.controller.get(), &KxProfileController::finished);

    // Export adds its suffix to the given path without a dot. A file already stands at that final
    // name, so the test also covers an export over an older one.
    QVERIFY(ArchiveTestSupport::writeFile(root + QStringLiteral("mineDsp") + QStringLiteral("corvalenAppDsp"), "older"));
    setup.run(kExportDspProfile, {{QStringLiteral("id"), id}, {QStringLiteral("path"), root + QStringLiteral("mineDsp")}});
    // A second archive operation while one runs is refused without a report.
    setup.run(kExportDspProfile, {{QStringLiteral("id"), id}, {QStringLiteral("path"), root + QStringLiteral("other")}});
    QVERIFY(reports.wait(30000));
    // The refused export should stay silent. These 50 ms give a stray second report time to arrive
    // before the count is checked.
    QTest::qWait(50);
    QCOMPARE(reports.size(), 1);
    const QString archive = root + QStringLiteral("mineDspcorvalenAppDsp");
    QCOMPARE(reports.at(0).at(0).value<QJsonObject>(),
             QJsonObject({{QStringLiteral("task"), kExportDspProfile}, {QStringLiteral("success"), archive}}));
    // Zip files begin with the letters PK. The old content, "older", doesn't, so the earlier file
    // was really replaced.
    QVERIFY(ArchiveTestSupport::readFile(archive).startsWith("PK"));
    QVERIFY(StoreWrites::fileAbsent(root + QStringLiteral("othercorvalenAppDsp")));

    setup.run(kImportDspProfile, {{QStringLiteral("path"), archive}});
    // Waits for the count and not for the next signal, so a report that arrived before the wait
    // began is not missed.
    QVERIFY(QTest::qWaitFor([&] { return reports.size() == 2; }, 30000));
    const QJsonObject done = reports.at(1).at(0).value<QJsonObject>();
    const QString newId = done.value(QStringLiteral("success")).toObject().value(QStringLiteral("profileId")).toString();
    QCOMPARE(done, QJsonObject({{QStringLiteral("task"), kImportDspProfile},
                                {QStringLiteral("success"), QJsonObject{{QStringLiteral("path"), archive},
                                                                        {QStringLiteral("profileId"), newId}}}}));
    QVERIFY(isNewId(newId) && newId != id);
    // Reads a profile's content through the controller, so the comparison covers what a client
    // would receive.
    const auto stored = [&setup](const QString& which) {
        return setup.run(kQueryDspContent, {{QStringLiteral("id"), which}}).value(QStringLiteral("success")).toObject();
    };
    QCOMPARE(withoutIds(stored(newId)), withoutIds(stored(id)));
}

// Covers failures known at once and failures found during the work. The single profile created
// here is the measure: its count must still be 1 after the bad imports.
void TestDspStore::archiveFailures()
{
    HotkeyStoreFixture::Setup setup;
    setup.start();
    using namespace KxProfileTasks;
    const QString root = setup.home.path() + QStringLiteral("/");
    setup.run(kCreateDsp);
    QSignalSpy reports(setup.controller.get(), &KxProfileController::finished);

    // Reported at once: an unknown profile, a missing file.
    QCOMPARE(setup.run(kExportDspProfile, {{QStringLiteral("id"), QStringLiteral("x")}, {QStringLiteral("path"), root + QStringLiteral("a")}})
                 .value(QStringLiteral("error")).toInt(), 404);
    // The report is there without any waiting, in addition to the error in the direct reply.
    QCOMPARE(reports.size(), 1);
    setup.run(kImportDspProfile, {{QStringLiteral("path"), root + QStringLiteral("missing")}});
    QCOMPARE(reports.size(), 2);
    QCOMPARE(reports.at(1).at(0).value<QJsonObject>().value(QStringLiteral("error")).toInt(), 404);

    // A zip without "export.json" and a file that is no zip: an error, no profile.
    const QString emptyZip = root + QStringLiteral("empty.corvalenAppDsp");
    {
        // Packs a work folder holding just a "history" file. The result is a proper zip, so the
        // import gets past opening it and fails on the missing content.
        PackHelper packer(PackHelper::Export);
        ArchiveTestSupport::Completion<QString> zipped;
        QVERIFY(ArchiveTestSupport::writeFile(packer.workFilePath(QStringLiteral("history")), "{}"));
        QVERIFY(packer.exportZip(emptyZip, zipped.callback()));
        QVERIFY(zipped.wait());
        // The packer reports the path it wrote. If that is already `emptyZip` the rename fails,
        // and the file being there is accepted instead.
        QVERIFY(QFile::rename(*zipped.value, emptyZip) || QFileInfo::exists(emptyZip));
    }
    QVERIFY(ArchiveTestSupport::writeFile(root + QStringLiteral("junk.corvalenAppDsp"), "not a zip"));
    for (const QString& name : {emptyZip, root + QStringLiteral("junk.corvalenAppDsp")}) {
        // Counted before the import starts, so the wait below holds whether the report comes
        // during run() or later.
        const int seen = reports.size();
        setup.run(kImportDspProfile, {{QStringLiteral("path"), name}});
        QVERIFY(QTest::qWaitFor([&] { return reports.size() == seen + 1; }, 30000));
        const QJsonValue error = reports.last().at(0).value<QJsonObject>().value(QStringLiteral("error"));
        QVERIFY2(error.toInt() == 400 || error.toInt() == 404, qPrintable(name));
    }
    QCOMPARE(setup.run(kQueryDspProfiles).value(QStringLiteral("success")).toArray().size(), 1);

    // A destination that cannot be written: 500, and nothing is left there.
    const QString id = setup.run(kQueryDspProfiles).value(QStringLiteral("success")).toArray().at(0).toObject()
                           .value(QStringLiteral("id")).toString();
    const int seen = reports.size();
    // Neither "no" nor "such" exists. The last check makes sure that the failed export has not
    // left the missing folders behind.
    setup.run(kExportDspProfile, {{QStringLiteral("id"), id}, {QStringLiteral("path"), root + QStringLiteral("no/such/x")}});
    QVERIFY(QTest::qWaitFor([&] { return reports.size() == seen + 1; }, 30000));
    QCOMPARE(reports.last().at(0).value<QJsonObject>().value(QStringLiteral("error")).toInt(), 500);
    QVERIFY(StoreWrites::fileAbsent(root + QStringLiteral("no")));
}

// A folder is put where the store's file belongs, so the path exists but can't be read as a file.
// The store still starts and holds new profiles in memory, and the folder must not be replaced by
// a saved file.
void TestDspStore::unreadableStore()
{
    // A store path that cannot be read is left alone for the whole run.
    QVERIFY(QDir().mkpath(storePath()));
    DspProfileController store;
    QVERIFY(store.init());
    QVERIFY(isNewId(created(store)));
    QCOMPARE(store.profileCount(), 1);
    QVERIFY(QFileInfo(storePath()).isDir());
}

// Exports in one home and imports in another. The first fixture ends with its block, so the
// picture has to come out of the archive and not from the old icon folder.
void TestDspStore::iconTravelsToAnotherHome()
{
    QString archive;
    QString iconName;
    // Holds the archive outside both fixture homes and is declared before the block, so it
    // outlives the first of them.
    QTemporaryDir shared;
    {
        HotkeyStoreFixture::Setup setup;
        setup.start();
        using namespace KxProfileTasks;
        const QString id = setup.run(kCreateDsp).value(QStringLiteral("success")).toObject().value(QStringLiteral("id")).toString();
        QVERIFY(ArchiveTestSupport::writeFile(setup.home.path() + QStringLiteral("/face.png"), "picture bytes"));
        iconName = setup.run(kSetDspIcon, {{QStringLiteral("id"), id}, {QStringLiteral("deviceIcon"), setup.home.path() + QStringLiteral("/face.png")}})
                       .value(QStringLiteral("success")).toString();
        QVERIFY(iconName.endsWith(QStringLiteral(".png")));
        QSignalSpy reports(setup.controller.get(), &KxProfileController::finished);
        setup.run(kExportDspProfile, {{QStringLiteral("id"), id}, {QStringLiteral("path"), shared.path() + QStringLiteral("/face")}});
        QVERIFY(reports.wait(30000));
        // The path is taken from the report, not put together here, because the export adds its
        // suffix to the name it was given.
        archive = reports.at(0).at(0).value<QJsonObject>().value(QStringLiteral("success")).toString();
        QVERIFY(StoreWrites::fileExists(archive));
    }
    HotkeyStoreFixture::Setup other;
    other.start();
    QSignalSpy reports(other.controller.get(), &KxProfileController::finished);
    other.run(KxProfileTasks::kImportDspProfile, {{QStringLiteral("path"), archive}});
    QVERIFY(reports.wait(30000));
    const QString id = reports.at(0).at(0).value<QJsonObject>().value(QStringLiteral("success")).toObject()
                           .value(QStringLiteral("profileId")).toString();
    const QString icon = other.run(KxProfileTasks::kQueryDspContent, {{QStringLiteral("id"), id}})
                             .value(QStringLiteral("success")).toObject().value(QStringLiteral("deviceIcon")).toString();
    // The file keeps its name, but the stored path is a new one: it points into the icon folder of
    // the second home, not to the place recorded at export.
    QCOMPARE(icon, iconFolder() + QLatin1Char('/') + iconName);
    QVERIFY(icon.startsWith(other.home.path()));
    QCOMPARE(ArchiveTestSupport::readFile(icon), QByteArray("picture bytes"));
}

// Sets up a QCoreApplication without any window system. Its event handling is what the signal
// waits depend on, and the translator is installed on it.
QTEST_GUILESS_MAIN(TestDspStore)
#include "tst_profiles_dsp.moc"
