// The SDK v2 package repository over a temporary packages folder: the widget
// entity and its settings, the widget instances, packages.repo and the
// package settings (through a recording secret store).

#include "PackageLogCapture.h"

#include "plugins/packagesystem/KxWidgetEntity.h"
#include "plugins/packagesystem/PackageAggregateRepository.h"
#include "plugins/packagesystem/PackageJsonFile.h"

#include "OrvStoreWriter.h"
#include "StoreWrites.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

namespace {

// The one list the capture fills, bound by reference, so clearing g_log empties the list that
// logged() searches. Tests clear it to make sure a matching line comes from the step they check
// and not from an earlier one.
QStringList& g_log = PackageLogCapture::lines();
using PackageLogCapture::logged;

// Written as another program would, after the program's own writes.
void writeFile(const QString& path, const QByteArray& bytes)
{
    // Lets pending writes of the program finish first. Without this, a queued write of
    // packages.repo could land after the test's bytes and replace them.
    StoreWrites::done();
    // Creates the parent folder as needed, so a test can name a new package such as /C or a lang
    // subfolder without preparing it.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // Truncate matters when a shorter text replaces a longer file, as no tail of the old one may
    // remain. A failed check here returns from this helper only; the calling test function goes on
    // to its next line.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The file on the disk, once the store writer has written what it was given.
QByteArray readFile(const QString& path)
{
    StoreWrites::done();
    QFile file(path);
    // A file that cannot be opened and an empty file give the same result, an empty array. Tests
    // that care about absence use StoreWrites::fileAbsent instead.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QJsonObject parse(const char* text)
{
    // Text that is not a JSON object comes back as an empty object. A typing error in a test's
    // literal therefore shows up as a comparison with {} and not as a parse error.
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// The first widget fills nearly every field the tests look at; the second has only a name and the
// multi-action flag, which brings out the defaults for states, layouts and icon. The UUID here
// differs on purpose from the record id "UA" used in packages.repo, so a lookup that mixes the two
// fails.
const char kAlphaManifest[] = R"({
  "Name": "Alpha", "UUID": "com.example.a", "Icon": "icon.png", "Version": "1.2.0",
  "Runtime": {"mac": {"type": "bin", "target": "bin/alpha"}},
  "CorvalenApp": {"MinimumVersion": "2.0", "SDKVersion": 2, "DependsProvider": "x", "DependsVersion": "3.1"},
  "Widgets": [
    {"UUID": "com.example.a.clock", "Name": "Clock", "Icon": "clock.png", "Tooltip": "Time",
     "PropertyViewPath": "pi/clock.html", "MultiActionSupported": true, "TitleEditable": false,
     "States": [{"Title": "Day", "Image": "day.png"}, {"Title": "Night", "Image": "night.png"}],
     "Layouts": [{"Title": "Wide", "Icon": "wide.png", "Width": 2, "Height": 1}]},
    {"UUID": "com.example.a.bare", "Name": "Bare", "MultiActionSupported": true}
  ]
})";

// Differs from Alpha where a query has to tell packages apart: runtime type "web", version 0.9 and
// one widget that does not support multi actions, which gives the list filter something to
// separate.
const char kBetaManifest[] = R"({
  "Name": "Beta", "UUID": "com.example.b", "Version": "0.9",
  "Runtime": {"mac": {"type": "web", "target": "index.html"}},
  "Widgets": [{"UUID": "com.example.b.single", "Name": "Single", "MultiActionSupported": false,
               "States": [{"Title": "One", "Image": "one.png"}]}]
})";

// Records the calls of the repository and answers loads from a queue, then
// from what was stored.
struct RecordingSecretStore : IPackageSecretDataManager
{
    void storeData(const QString& uuid, const QJsonObject& data) override
    {
        // Calls are kept as "verb uuid" strings in the order they came, so a test can check the
        // number, the order and the target of the calls with one list comparison.
        calls.append(QStringLiteral("store ") + uuid);
        stored.insert(uuid, data);
    }
    QJsonObject loadData(const QString& uuid) override
    {
        calls.append(QStringLiteral("load ") + uuid);
        // A queued answer wins over what was stored and is used up by the call. Queuing an empty
        // object followed by a full one plays a store that has nothing at first and answers later.
        return loads.isEmpty() ? stored.value(uuid) : loads.takeFirst();
    }
    // Only notes the call: what was stored for the uuid can still be loaded afterwards.
    void removeData(const QString& uuid) override { calls.append(QStringLiteral("remove ") + uuid); }

    QStringList calls;
    QHash<QString, QJsonObject> stored;
    // Must be filled before the query it is meant for, since loadData takes from the front, one
    // object for each call.
    QList<QJsonObject> loads;
};

// Makes both lists equally long but with different texts: state 1 is "saved 1" in the settings and
// "package 1" in the package states. A result thus tells which list it was read from.
KxWidgetEntity entityWithStates(int count)
{
    KxWidgetEntity entity;
    for (int i = 0; i < count; ++i) {
        entity.settings.states.append({QStringLiteral("saved %1").arg(i), QStringLiteral("/saved/%1.png").arg(i)});
        entity.packageStates.append({QStringLiteral("package %1").arg(i), QStringLiteral("/package/%1.png").arg(i)});
    }
    return entity;
}

// Turns the entity into one text so that "nothing changed" is a single comparison. It holds the
// whole settings JSON, then one line for each package state with title, image, image kind and both
// user flags; a write that only flips a flag is noticed too.
QString describe(const KxWidgetEntity& entity)
{
    QStringList parts{QString::fromUtf8(QJsonDocument(entity.settings.toJson()).toJson(QJsonDocument::Compact))};
    for (const KxWidgetEntity::PackageState& state : entity.packageStates)
        parts.append(QStringLiteral("%1|%2|%3|%4|%5")
                         .arg(state.title, state.image)
                         .arg(state.imageKind)
                         .arg(int(state.userTitle))
                         .arg(int(state.userImage)));
    return parts.join(QLatin1Char('\n'));
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and, for data-driven ones, around
// each row, so the tests share no folder, repository or records. The captured log is the
// exception: it runs from initTestCase() to cleanupTestCase() and is only emptied in between.
class TestPackagesRepository : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // Entity and settings.
    void currentStateBounds_data();
    void currentStateBounds();
    void fontColour();
    void userTitleKeepsPrecedence();
    void packageImageUntilTheUserPicks();
    void stateTitlesAreTheSavedOnes();
    void writesOutsideTheListsWriteNothing_data();
    void writesOutsideTheListsWriteNothing();
    void defaultSettingsJson();
    void settingsFromJson_data();
    void settingsFromJson();

    // Instances.
    void duplicateInsertChangesNothing();
    void insertForAnUnofferedWidget();
    void payloadOnlyFromSettings();
    void titleQueryBounds();
    void runtimeStatesByComparison();
    void missingInstanceDefaults();
    void removeAndReplaceSettings();

    // Packages and packages.repo.
    void loadWithoutRepoWritesAnEmptyOne();
    void entryWithoutManifest();
    void trailingSlashAndSpacesInRootPaths();
    void duplicateUuids();
    void packageQueries();
    void widgetListAndPreset();
    void translationAtEveryLoad();
    void badRepoFiles_data();
    void badRepoFiles();
    void saveToAMissingFolderFails();
    void jsonReadingRule_data();
    void jsonReadingRule();

    // Package settings.
    void settingsReadWhileTheCacheIsEmpty();
    void settingsWrites();
    void settingsNeverLogged();

private:
    std::unique_ptr<PackageAggregateRepository> makeRepository();
    // Alpha (two widgets) and Beta (one single-action widget), loaded.
    void loadTwoPackages();

    // Declared before m_repo, so it is destroyed after it, and the folder outlives the repository
    // that works in it. cleanup() keeps the same order by hand.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;
    // Not owned: it points into the store that the latest factory call of makeRepository() handed
    // over. It must not be used once the repository holding that store is gone.
    RecordingSecretStore* m_secrets = nullptr;
    std::unique_ptr<PackageAggregateRepository> m_repo;
};

void TestPackagesRepository::initTestCase()
{
    PackageLogCapture::start();
}

void TestPackagesRepository::cleanupTestCase()
{
    PackageLogCapture::stop();
}

void TestPackagesRepository::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // A subfolder and not the temporary folder itself, which leaves room for files outside the
    // packages folder, such as the image in runtimeStatesByComparison().
    m_folder = m_dir->filePath(QStringLiteral("packages"));
    QVERIFY(QDir().mkpath(m_folder));
    // Both manifests are on the disk but no packages.repo names them yet, so a test starts with no
    // records until it writes that file or calls parsePackageConfigInfo().
    writeFile(m_folder + QStringLiteral("/A/PackageConfig.json"), kAlphaManifest);
    writeFile(m_folder + QStringLiteral("/B/PackageConfig.json"), kBetaManifest);
    m_repo = makeRepository();
    // Drops what the set-up logged, so that a later logged() cannot match a line from making the
    // repository.
    g_log.clear();
}

void TestPackagesRepository::cleanup()
{
    // Pending writes have to be finished while the folder still exists, and a test that leaves the
    // writer unable to finish is reported here.
    QVERIFY(StoreWrites::done());
    m_repo.reset();
    m_dir.reset();
}

std::unique_ptr<PackageAggregateRepository> TestPackagesRepository::makeRepository()
{
    // The factory captures this, so the repository must not outlive the test object.
    return std::make_unique<PackageAggregateRepository>(m_folder, [this] {
        auto store = std::make_unique<RecordingSecretStore>();
        // Taken before the return, because that moves the ownership away. Tests use m_secrets
        // directly after loadTwoPackages(), which relies on the repository having called the
        // factory by then.
        m_secrets = store.get();
        return store;
    });
}

void TestPackagesRepository::loadTwoPackages()
{
    // The ids "UA" and "UB" are the records' own and are what package queries take later. Both %1
    // places are filled by the one arg() with the absolute packages folder, as root paths are
    // stored in full.
    writeFile(m_repo->getRepoPath(),
              QStringLiteral(R"({"packages":[{"uuid":"UA","rootPath":"%1/A"},{"uuid":"UB","rootPath":"%1/B"}]})")
                  .arg(m_folder)
                  .toUtf8());
    // Neither package has an en translation, so the texts are those of the manifests.
    m_repo->allConfigLoad(QStringLiteral("en"));
    QCOMPARE(m_repo->queryInstalledPackageCount(), 2);
}

void TestPackagesRepository::currentStateBounds_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("result");
    // The state expected after the call. The entity starts at state 1, so a refused index must
    // leave 1 there.
    QTest::addColumn<int>("state");
    QTest::newRow("negative") << -1 << -1 << 1;
    // With three states the valid indexes are 0 to 2, which makes 3 the first one to be refused.
    QTest::newRow("the number of states") << 3 << -1 << 1;
    QTest::newRow("first") << 0 << 0 << 0;
    QTest::newRow("last") << 2 << 0 << 2;
}

void TestPackagesRepository::currentStateBounds()
{
    QFETCH(int, index);
    QFETCH(int, result);
    QFETCH(int, state);
    KxWidgetEntity entity = entityWithStates(3);
    // Starting from 1 and not from 0 lets the test tell a refused change, which keeps 1, from one
    // that falls back to the first state.
    QCOMPARE(entity.changeCurrentState(1), 0);
    QCOMPARE(entity.changeCurrentState(index), result);
    QCOMPARE(entity.getCurrentState(), state);
}

void TestPackagesRepository::fontColour()
{
    KxWidgetEntity entity;
    // The alpha value is stored in colorA but left out of the colour handed back: 128 goes into
    // the settings, while getFontColor() gives 10, 20, 30 with alpha 255.
    QCOMPARE(entity.changeFontColor(QColor(10, 20, 30, 128)), 0);
    QCOMPARE(entity.settings.colorA, 128);
    QCOMPARE(entity.getFontColor(), QColor(10, 20, 30));
    QCOMPARE(entity.getFontColor().alpha(), 255);

    // An invalid colour is refused as a whole. Both the components and the stored alpha keep the
    // values of the call before.
    QCOMPARE(entity.changeFontColor(QColor()), -1);
    QCOMPARE(entity.getFontColor(), QColor(10, 20, 30));
    QCOMPARE(entity.settings.colorA, 128);

    // The components are plain ints that saved JSON can set to anything. One value outside 0 to
    // 255, tried here just above and just below the range, makes the whole colour invalid; it is
    // not clamped.
    entity.settings.colorG = 256;
    QVERIFY(!entity.getFontColor().isValid());
    entity.settings.colorG = -1;
    QVERIFY(!entity.getFontColor().isValid());
}

void TestPackagesRepository::userTitleKeepsPrecedence()
{
    KxWidgetEntity entity = entityWithStates(2);
    QCOMPARE(entity.getStateTitle(1), QStringLiteral("package 1"));
    // The last argument tells who writes: false for the user, true for the package. The user's
    // write sets the flag of this state, and from then on a package title is stored in
    // packageStates without being shown.
    QCOMPARE(entity.changeStateTitle(1, QStringLiteral("mine"), false), 0);
    QCOMPARE(entity.changeStateTitle(1, QStringLiteral("from package"), true), 0);
    QCOMPARE(entity.packageStates.at(1).title, QStringLiteral("from package"));
    QCOMPARE(entity.getStateTitle(1), QStringLiteral("mine"));
    // State 0 still shows the package's.
    QCOMPARE(entity.changeStateTitle(0, QStringLiteral("later"), true), 0);
    // The flag belongs to a single state. State 1 is held by the user's title, but state 0 has
    // none and follows the package at once.
    QCOMPARE(entity.getStateTitle(0), QStringLiteral("later"));
}

void TestPackagesRepository::packageImageUntilTheUserPicks()
{
    KxWidgetEntity entity = entityWithStates(2);
    // The flag starts as the opposite of what is expected here and before the next two reads,
    // which proves that getStateImage() sets it and does not just leave it alone.
    bool isImageData = true;
    QCOMPARE(entity.getStateImage(0, isImageData), QStringLiteral("/package/0.png"));
    QVERIFY(!isImageData);

    // The last argument is the image's kind and also its origin: 1 is image data sent by the
    // package, 0 is a file path picked by the user. Only the second sets the user's flag, so this
    // one is shown merely until a pick is made.
    entity.changeStateImage(0, QStringLiteral("data:image/png;base64,AAAA"), 1);
    isImageData = false;
    QCOMPARE(entity.getStateImage(0, isImageData), QStringLiteral("data:image/png;base64,AAAA"));
    QVERIFY(isImageData);

    entity.changeStateImage(0, QStringLiteral("/mine.png"), 0);
    isImageData = false;
    QCOMPARE(entity.getStateImage(0, isImageData), QStringLiteral("/mine.png"));
    QVERIFY(!isImageData);
    // A later package image is kept but not shown.
    entity.changeStateImage(0, QStringLiteral("data:image/png;base64,BBBB"), 1);
    QCOMPARE(entity.getStateImage(0, isImageData), QStringLiteral("/mine.png"));
    QCOMPARE(entity.packageStates.at(0).image, QStringLiteral("data:image/png;base64,BBBB"));
}

void TestPackagesRepository::stateTitlesAreTheSavedOnes()
{
    KxWidgetEntity entity = entityWithStates(2);
    // Goes to the package states only. The saved title stays "saved 0", and that is what
    // getStateTitles() returns even while getStateTitle(0) would show the package's text.
    entity.changeStateTitle(0, QStringLiteral("package's"), true);
    // Writes title and image of the saved state together. Unlike changeStateTitle() and
    // changeStateImage() it does not mark them as the user's choice.
    entity.changeStateContent(1, QStringLiteral("content"), QStringLiteral("/content.png"));
    QCOMPARE(entity.getStateTitles(), QStringList({QStringLiteral("saved 0"), QStringLiteral("content")}));
    QCOMPARE(entity.getStateImages(), QStringList({QStringLiteral("/saved/0.png"), QStringLiteral("/content.png")}));
    QVERIFY(!entity.packageStates.at(1).userTitle); // content leaves the flags alone
}

void TestPackagesRepository::writesOutsideTheListsWriteNothing_data()
{
    QTest::addColumn<int>("savedStates");
    QTest::addColumn<int>("packageStates");
    QTest::addColumn<int>("index");
    QTest::newRow("negative") << 2 << 2 << -1;
    QTest::newRow("past both") << 2 << 2 << 2;
    // Index 2 exists among the three saved states but not among the two package states. A user's
    // write needs both lists, so it must be dropped entirely and not change the saved half alone.
    QTest::newRow("past the package states") << 3 << 2 << 2;
    // The reverse case: the package states have index 2 and the saved ones do not. Again the
    // user's write must leave both lists alone.
    QTest::newRow("past the saved states") << 2 << 3 << 2;
}

void TestPackagesRepository::writesOutsideTheListsWriteNothing()
{
    QFETCH(int, savedStates);
    QFETCH(int, packageStates);
    QFETCH(int, index);
    // Both lists are built to the longer length and then cut to the lengths of the row, so that
    // entries with the same index still belong together.
    KxWidgetEntity entity = entityWithStates(qMax(savedStates, packageStates));
    entity.settings.states.resize(savedStates);
    entity.packageStates.resize(packageStates);
    const QString before = describe(entity);
    // The user's writes touch both lists; the package's only its own.
    entity.changeStateTitle(index, QStringLiteral("x"), false);
    entity.changeStateImage(index, QStringLiteral("x"), 0);
    // The package's writes depend on the package list alone. In the row with 2 saved and 3 package
    // states, index 2 is valid for them and would rightly change the entity, so they are left out
    // there.
    if (index >= packageStates || index < 0) {
        entity.changeStateTitle(index, QStringLiteral("x"), true);
        entity.changeStateImage(index, QStringLiteral("x"), 1);
    }
    // Content goes by the saved list alone. In the row with 3 saved and 2 package states, index 2
    // would be a valid write, so the call is skipped.
    if (index >= savedStates || index < 0)
        entity.changeStateContent(index, QStringLiteral("x"), QStringLiteral("x"));
    QCOMPARE(describe(entity), before);
    QCOMPARE(entity.settings.states.size(), savedStates);
    QCOMPARE(entity.packageStates.size(), packageStates);
}

void TestPackagesRepository::defaultSettingsJson()
{
    const QJsonObject json = KxWidgetSettings().toJson();
    // These are the defaults of a newly made record. They differ from what reading an empty JSON
    // object gives: 1 by 1 and size 13 here, but zeroes in settingsFromJson_data(). The font
    // appears twice, once as separate numbers and once as the display attribute under a key with a
    // space in it.
    const QJsonObject expected = parse(R"({
        "iconEditable": true, "titleEditable": true, "titleViewEditable": true, "currentState": 0,
        "states": [], "layout": {"width": 1, "height": 1},
        "font": {"size": 13, "colorR": 255, "colorG": 255, "colorB": 255, "colorA": 255},
        "font attribute": {"family": "", "size": 13, "color": "#ffffff", "horAlignment": 132,
                           "bold": false, "italic": false, "underLine": false}})");
    QCOMPARE(json, expected);
    // The nested object must be exactly what the attribute type writes for its own defaults, so a
    // new field there has to show up in both places.
    QCOMPARE(json.value(QStringLiteral("font attribute")).toObject(),
             KxDisplayViewAttribute::toJson(KxDisplayViewAttribute()));
}

void TestPackagesRepository::settingsFromJson_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected"); // toJson of what was read
    // The attribute is the one part that falls back to its own defaults when its key is absent or
    // has the wrong type, while the fields around it fall back to false, 0 and an empty list.
    const QByteArray defaultAttribute = R"({"family":"","size":13,"color":"#ffffff","horAlignment":132,)"
                                        R"("bold":false,"italic":false,"underLine":false})";
    const QByteArray zero = R"({"iconEditable":false,"titleEditable":false,"titleViewEditable":false,)"
                            R"("currentState":0,"states":[],"layout":{"width":0,"height":0},)"
                            R"("font":{"size":0,"colorR":0,"colorG":0,"colorB":0,"colorA":0},"font attribute":)"
                            + defaultAttribute + "}";
    QTest::newRow("empty") << QByteArray("{}") << zero;
    // Values are not converted: the string "true" and the number 1 both read as false, the string
    // "2" as 0, and 1.5 as 0 because it is not a whole number. An object in place of the states
    // gives an empty list.
    QTest::newRow("wrong types") << QByteArray(
        R"({"iconEditable":"true","titleEditable":1,"titleViewEditable":null,"currentState":"2",)"
        R"("states":{"title":"x"},"layout":[2,3],"font":{"size":1.5,"colorR":"255"},)"
        R"("font attribute":[1]})")
                                 << zero;
    // An element that is not a usable state still takes its place as an empty one: three elements
    // go in and three come out. Dropping the 7 would shift the states behind it, and the saved
    // current state would point at another one.
    QTest::newRow("states of mixed elements")
        << QByteArray(R"({"states":[{"title":"a","image":"/a.png"},7,{"title":3}]})")
        << QByteArray(R"({"iconEditable":false,"titleEditable":false,"titleViewEditable":false,"currentState":0,)"
                      R"("states":[{"title":"a","image":"/a.png"},{"title":"","image":""},{"title":"","image":""}],)"
                      R"("layout":{"width":0,"height":0},"font":{"size":0,"colorR":0,"colorG":0,"colorB":0,)"
                      R"("colorA":0},"font attribute":)"
                      + defaultAttribute + "}");
    const QByteArray full =
        R"({"iconEditable":true,"titleEditable":false,"titleViewEditable":true,"currentState":1,)"
        R"("states":[{"title":"a","image":"/a.png"},{"title":"b","image":"/b.png"}],)"
        R"("layout":{"width":2,"height":1},"font":{"size":16,"colorR":1,"colorG":2,"colorB":3,"colorA":4},)"
        R"("font attribute":{"family":"Sans","size":9,"color":"#102030","horAlignment":1,"bold":true,)"
        R"("italic":false,"underLine":true}})";
    // The same text is input and expected result, so a key that is read but not written, or
    // written but not read, makes the row fail.
    QTest::newRow("every key round trip") << full << full;
}

void TestPackagesRepository::settingsFromJson()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    const KxWidgetSettings settings = KxWidgetSettings::fromJson(QJsonDocument::fromJson(input).object());
    // Compared as objects, so neither the order of the keys nor white space in the literals
    // counts.
    QCOMPARE(QJsonDocument(settings.toJson()).object(), QJsonDocument::fromJson(expected).object());
}

void TestPackagesRepository::duplicateInsertChangesNothing()
{
    loadTwoPackages();
    const QString clock = QStringLiteral("com.example.a.clock");
    // The settings JSON carries two things: the widget's own settings at the top level and, under
    // "settings", the payload, which is queried separately.
    m_repo->insertWidget(QStringLiteral("c1"), clock, parse(R"({"currentState":1,"settings":{"p":1}})"));
    g_log.clear();
    // Same id, but another widget of another package and other values throughout, so each check
    // below would notice if its part of the second insert had been taken over.
    m_repo->insertWidget(QStringLiteral("c1"), QStringLiteral("com.example.b.single"),
                         parse(R"({"currentState":0,"font":{"size":30},"settings":{"p":2}})"));
    // Level, signature and message form one expected string. A changed parameter list or message
    // in the repository has to be followed here.
    QVERIFY(logged(QStringLiteral("critical void PackageAggregateRepository::insertWidget(const QString &, const "
                                  "QString &, const QJsonObject &) Package System want to insert duplicated widget")));
    QVERIFY(logged(QStringLiteral("debug >>> duplicated context =  \"c1\" \"com.example.b.single\"")));
    QCOMPARE(m_repo->queryWidgetUuid(QStringLiteral("c1")), clock);
    QCOMPARE(m_repo->queryWidgetPayload(QStringLiteral("c1")), parse(R"({"p":1})"));
    QCOMPARE(m_repo->queryWidgetCurrentState(QStringLiteral("c1")), 1);
    // Not 30, the size of the refused insert. The first one named no font, and an absent size
    // reads as 0.
    QCOMPARE(m_repo->queryWidgetFontSize(QStringLiteral("c1")), 0);
    QCOMPARE(m_repo->queryExistedWidgetContextListByPackage(QStringLiteral("UA")), QStringList{QStringLiteral("c1")});
    QCOMPARE(m_repo->queryExistedWidgetContextListByPackage(QStringLiteral("UB")), QStringList());
}

void TestPackagesRepository::insertForAnUnofferedWidget()
{
    loadTwoPackages();
    m_repo->insertWidget(QStringLiteral("c1"), QStringLiteral("nobody.offers"), parse(R"({"settings":{"p":1}})"));
    // No package offers the widget, so no instance with settings is made. The id is registered all
    // the same and its payload is kept, which the next checks show.
    QVERIFY(logged(QStringLiteral("critical [PackageAggregateRepository][insertWidget][package get nullptr]")));
    // Asks whether the id is registered, not whether it has an instance: it is true here although
    // the base settings are empty.
    QVERIFY(m_repo->findSupportedWidget(QStringLiteral("c1")));
    QCOMPARE(m_repo->queryWidgetPayload(QStringLiteral("c1")), parse(R"({"p":1})"));
    QCOMPARE(m_repo->queryWidgetBaseSettings(QStringLiteral("c1")), QJsonObject());
    // A second insert is still a duplicate.
    m_repo->insertWidget(QStringLiteral("c1"), QStringLiteral("com.example.a.clock"), QJsonObject());
    // The widget named this time is offered by Alpha, but the id is already taken by the failed
    // insert. If the insert had gone through, the settings would be an object with keys instead of
    // an empty one.
    QCOMPARE(m_repo->queryWidgetBaseSettings(QStringLiteral("c1")), QJsonObject());
}

void TestPackagesRepository::payloadOnlyFromSettings()
{
    loadTwoPackages();
    // A payload can arrive before its instance. The insert that follows has no "settings" key and
    // must leave this earlier payload in place.
    m_repo->updateWidgetPayload(QStringLiteral("c1"), parse(R"({"earlier":true})"));
    m_repo->insertWidget(QStringLiteral("c1"), QStringLiteral("com.example.a.clock"), QJsonObject());
    QCOMPARE(m_repo->queryWidgetPayload(QStringLiteral("c1")), parse(R"({"earlier":true})"));
    // The empty settings JSON reads as zeroes, not as the record's defaults.
    const QJsonObject settings = m_repo->queryWidgetBaseSettings(QStringLiteral("c1"));
    QCOMPARE(settings.value(QStringLiteral("iconEditable")), QJsonValue(false));
    QCOMPARE(settings.value(QStringLiteral("titleEditable")), QJsonValue(false));
    QCOMPARE(settings.value(QStringLiteral("titleViewEditable")), QJsonValue(false));
    QCOMPARE(m_repo->queryWidgetFontSize(QStringLiteral("c1")), 0);
    const QColor colour = m_repo->queryWidgetFontColor(QStringLiteral("c1"));
    QCOMPARE(QList<int>({colour.red(), colour.green(), colour.blue()}), QList<int>({0, 0, 0}));
    // The colour query drops the stored alpha, so the zero has to be looked up in the settings
    // JSON.
    QCOMPARE(settings.value(QStringLiteral("font")).toObject().value(QStringLiteral("colorA")), QJsonValue(0));

    // A payload for an id that never had an instance goes with removeWidget.
    m_repo->updateWidgetPayload(QStringLiteral("ghost"), parse(R"({"p":1})"));
    // The id was never registered, yet its payload must go. c1 has to survive this, as the last
    // check shows.
    m_repo->removeWidget(QStringLiteral("ghost"));
    QCOMPARE(m_repo->queryWidgetPayload(QStringLiteral("ghost")), QJsonObject());
    QVERIFY(m_repo->findSupportedWidget(QStringLiteral("c1")));
}

void TestPackagesRepository::titleQueryBounds()
{
    loadTwoPackages();
    const QString clock = QStringLiteral("com.example.a.clock");
    const QJsonObject preset = m_repo->queryWidgetPreset(clock);
    // The preset serves as the saved settings and, in the next call, as the package's own states.
    // With both sides equal, nothing counts as the user's choice yet.
    m_repo->insertWidget(QStringLiteral("c1"), clock, preset);
    // The insert alone gives only the saved states; this call builds the package states that the
    // title and icon queries read.
    m_repo->checkWidgetRuntime(QStringLiteral("c1"), preset);
    // The clock widget has the states 0 and 1. An index on either side of them gives an empty
    // title and no failure.
    QCOMPARE(m_repo->queryWidgetTitle(QStringLiteral("c1"), -1), QString());
    QCOMPARE(m_repo->queryWidgetTitle(QStringLiteral("c1"), 2), QString());
    QCOMPARE(m_repo->queryWidgetTitle(QStringLiteral("c1"), 1), QStringLiteral("Night"));
    QVERIFY(!m_repo->queryIfWidgetUserTitle(QStringLiteral("c1"), 1));
    QVERIFY(!m_repo->queryIfWidgetUserImage(QStringLiteral("c1"), 1));

    // changeWidgetTitle() is the package's way in, updateWidgetTitle() the user's. The same holds
    // for the two icon calls further down, and in both pairs the user's value stays once it is
    // set.
    m_repo->changeWidgetTitle(QStringLiteral("c1"), 1, QStringLiteral("Package night"));
    QCOMPARE(m_repo->queryWidgetTitle(QStringLiteral("c1"), 1), QStringLiteral("Package night"));
    m_repo->updateWidgetTitle(QStringLiteral("c1"), 1, QStringLiteral("My night"));
    m_repo->changeWidgetTitle(QStringLiteral("c1"), 1, QStringLiteral("Ignored"));
    QCOMPARE(m_repo->queryWidgetTitle(QStringLiteral("c1"), 1), QStringLiteral("My night"));
    QVERIFY(m_repo->queryIfWidgetUserTitle(QStringLiteral("c1"), 1));
    // The list holds the saved titles. "Package night" and "Ignored" never entered it, and "Day"
    // comes from the preset given to the insert.
    QCOMPARE(m_repo->queryWidgetTitles(QStringLiteral("c1")),
             QStringList({QStringLiteral("Day"), QStringLiteral("My night")}));

    bool isImageData = false;
    m_repo->changeWidgetIcon(QStringLiteral("c1"), 0, QStringLiteral("data:image/png;base64,AA"));
    QCOMPARE(m_repo->queryWidgetIcon(QStringLiteral("c1"), 0, isImageData), QStringLiteral("data:image/png;base64,AA"));
    QVERIFY(isImageData);
    m_repo->updateWidgetIcon(QStringLiteral("c1"), 0, QStringLiteral("/mine.png"));
    isImageData = false;
    QCOMPARE(m_repo->queryWidgetIcon(QStringLiteral("c1"), 0, isImageData), QStringLiteral("/mine.png"));
    QVERIFY(!isImageData);
    QVERIFY(m_repo->queryIfWidgetUserImage(QStringLiteral("c1"), 0));
    QCOMPARE(m_repo->queryWidgetIcons(QStringLiteral("c1")).first(), QStringLiteral("/mine.png"));
}

void TestPackagesRepository::runtimeStatesByComparison()
{
    loadTwoPackages();
    // A check for an id without an instance only logs; it must not register the id.
    m_repo->checkWidgetRuntime(QStringLiteral("c1"), QJsonObject());
    QVERIFY(logged(QStringLiteral("debug checkWidgetRuntime entity not found")));
    QVERIFY(!m_repo->findSupportedWidget(QStringLiteral("c1")));

    // One existing image file named two ways counts as the same image.
    const QString image = m_dir->filePath(QStringLiteral("img.png"));
    writeFile(image, "png");
    // The double slash makes the strings differ while both lead to the same file. The file has to
    // exist for this, which is why it is written above.
    const QString sameImage = m_dir->path() + QStringLiteral("//img.png");
    m_repo->insertWidget(QStringLiteral("c1"), QStringLiteral("com.example.a.clock"),
                         QJsonObject{{QStringLiteral("states"),
                                      QJsonArray{QJsonObject{{QStringLiteral("title"), QStringLiteral("Day")},
                                                             {QStringLiteral("image"), sameImage}},
                                                 QJsonObject{{QStringLiteral("title"), QStringLiteral("My night")},
                                                             {QStringLiteral("image"), QStringLiteral("/b.png")}}}}});
    // Compared state by state with the saved ones. State 0 has the same title and the same file,
    // so neither is the user's. State 1 differs only in the title, so only the title is. State 2
    // has no saved counterpart and counts as the package's.
    const QJsonObject preset{
        {QStringLiteral("states"),
         QJsonArray{QJsonObject{{QStringLiteral("title"), QStringLiteral("Day")}, {QStringLiteral("image"), image}},
                    QJsonObject{{QStringLiteral("title"), QStringLiteral("Night")},
                                {QStringLiteral("image"), QStringLiteral("/b.png")}},
                    QJsonObject{{QStringLiteral("title"), QStringLiteral("Dusk")},
                                {QStringLiteral("image"), QStringLiteral("/c.png")}}}}};
    for (int round = 0; round < 2; ++round) { // a second call rebuilds, never appends
        m_repo->checkWidgetRuntime(QStringLiteral("c1"), preset);
        QCOMPARE(m_repo->queryIfWidgetUserTitle(QStringLiteral("c1"), 0), false);
        QCOMPARE(m_repo->queryIfWidgetUserImage(QStringLiteral("c1"), 0), false);
        QCOMPARE(m_repo->queryIfWidgetUserTitle(QStringLiteral("c1"), 1), true);
        QCOMPARE(m_repo->queryIfWidgetUserImage(QStringLiteral("c1"), 1), false);
        QCOMPARE(m_repo->queryIfWidgetUserTitle(QStringLiteral("c1"), 2), false);
        QCOMPARE(m_repo->queryIfWidgetUserImage(QStringLiteral("c1"), 2), false);
        QCOMPARE(m_repo->queryWidgetTitle(QStringLiteral("c1"), 2), QStringLiteral("Dusk"));
        // Three preset states give the indexes 0 to 2 after either round. If the second call
        // appended its states, index 3 would hold a title.
        QCOMPARE(m_repo->queryWidgetTitle(QStringLiteral("c1"), 3), QString());
        QCOMPARE(m_repo->queryWidgetTitle(QStringLiteral("c1"), 1), QStringLiteral("My night"));
    }
    // A state the user never saved has nothing to show as the user's.
    QCOMPARE(m_repo->queryWidgetTitles(QStringLiteral("c1")).size(), 2);

    // No image on either side is no choice of the user's, so the image the
    // package sends later is shown.
    const QJsonObject blank{{QStringLiteral("states"), QJsonArray{QJsonObject{{QStringLiteral("title"), QString()},
                                                                              {QStringLiteral("image"), QString()}}}}};
    // Saved and package side are both empty. If an empty image counted as a pick, the user's flag
    // would block the image sent below and the key would stay blank.
    m_repo->insertWidget(QStringLiteral("c2"), QStringLiteral("com.example.a.clock"), blank);
    m_repo->checkWidgetRuntime(QStringLiteral("c2"), blank);
    QVERIFY(!m_repo->queryIfWidgetUserImage(QStringLiteral("c2"), 0));
    m_repo->changeWidgetIcon(QStringLiteral("c2"), 0, QStringLiteral("data:image/png;base64,AA"));
    bool isImageData = false;
    QCOMPARE(m_repo->queryWidgetIcon(QStringLiteral("c2"), 0, isImageData), QStringLiteral("data:image/png;base64,AA"));
    QVERIFY(isImageData);
}

void TestPackagesRepository::missingInstanceDefaults()
{
    loadTwoPackages();
    const QString missing = QStringLiteral("missing");
    // Without an instance the answers are usable defaults, size 13 and white. That is different
    // from an instance inserted with empty settings, whose size is 0.
    QCOMPARE(m_repo->queryWidgetFontSize(missing), 13);
    QCOMPARE(m_repo->queryWidgetFontColor(missing), QColor(Qt::white));
    QCOMPARE(m_repo->queryWidgetFontAttribute(missing), KxDisplayViewAttribute());
    QCOMPARE(m_repo->queryWidgetCurrentState(missing), 0);
    QVERIFY(logged(QStringLiteral("critical [PackageAggregateRepository][queryWidgetCurrentState][not found "
                                  "context] \"missing\"")));
    // Starts as true so that the check shows the query resetting it even when it finds no
    // instance.
    bool isImageData = true;
    QCOMPARE(m_repo->queryWidgetIcon(missing, 0, isImageData), QString());
    QVERIFY(!isImageData);
    QCOMPARE(m_repo->queryWidgetTitle(missing, 0), QString());
    QCOMPARE(m_repo->queryWidgetTitles(missing), QStringList());
    QCOMPARE(m_repo->queryWidgetBaseSettings(missing), QJsonObject());
    QCOMPARE(m_repo->queryWidgetUuid(missing), QString());
    // Writers without an instance change nothing and create nothing.
    m_repo->updateWidgetFontSize(missing, 40);
    m_repo->updateWidgetBaseSettings(missing, parse(R"({"font":{"size":40}})"));
    QCOMPARE(m_repo->queryWidgetFontSize(missing), 13);
    QVERIFY(!m_repo->findSupportedWidget(missing));
}

void TestPackagesRepository::removeAndReplaceSettings()
{
    loadTwoPackages();
    const QString clock = QStringLiteral("com.example.a.clock");
    const QJsonObject preset = m_repo->queryWidgetPreset(clock);
    m_repo->insertWidget(QStringLiteral("c1"), clock, preset);
    // A second instance of the same widget, to show that removing c1 touches neither its neighbour
    // nor the package's list of the remaining ids.
    m_repo->insertWidget(QStringLiteral("c2"), clock, preset);
    m_repo->checkWidgetRuntime(QStringLiteral("c1"), preset);
    m_repo->updateWidgetPayload(QStringLiteral("c1"), parse(R"({"p":1})"));

    // Replaces the settings as a whole; keys left out here read as zero or empty. There is no
    // "settings" key, so the payload set above survives, and the package states are separate from
    // the settings and stay as well.
    m_repo->updateWidgetBaseSettings(QStringLiteral("c1"), parse(R"({"currentState":1,"font":{"size":20}})"));
    QCOMPARE(m_repo->queryWidgetCurrentState(QStringLiteral("c1")), 1);
    QCOMPARE(m_repo->queryWidgetFontSize(QStringLiteral("c1")), 20);
    QCOMPARE(m_repo->queryWidgetPayload(QStringLiteral("c1")), parse(R"({"p":1})"));
    QCOMPARE(m_repo->queryWidgetTitle(QStringLiteral("c1"), 1), QStringLiteral("Night")); // package states kept
    m_repo->updateWidgetFontColor(QStringLiteral("c1"), QColor(1, 2, 3, 4));
    // The alpha of 4 is missing from the answer: the colour query returns an opaque colour.
    QCOMPARE(m_repo->queryWidgetFontColor(QStringLiteral("c1")), QColor(1, 2, 3));
    KxDisplayViewAttribute attribute;
    attribute.family = QStringLiteral("Serif");
    m_repo->updateWidgetFontAttribute(QStringLiteral("c1"), attribute);
    QCOMPARE(m_repo->queryWidgetFontAttribute(QStringLiteral("c1")), attribute);
    m_repo->updateWidgetCurrentState(QStringLiteral("c1"), 5); // no such state: kept
    QCOMPARE(m_repo->queryWidgetCurrentState(QStringLiteral("c1")), 1);

    m_repo->removeWidget(QStringLiteral("c1"));
    QVERIFY(logged(QStringLiteral("debug void PackageAggregateRepository::removeWidget(const QString &) Erase widget "
                                  "entity \"c1\"")));
    QVERIFY(!m_repo->findSupportedWidget(QStringLiteral("c1")));
    QCOMPARE(m_repo->queryWidgetPayload(QStringLiteral("c1")), QJsonObject());
    QCOMPARE(m_repo->queryExistedWidgetContextListByPackage(QStringLiteral("UA")), QStringList{QStringLiteral("c2")});

    // A reload drops the instances but keeps the map: the id stays a duplicate.
    m_repo->allConfigLoad(QStringLiteral("en"));
    QVERIFY(m_repo->findSupportedWidget(QStringLiteral("c2")));
    // The id is still registered but has no instance any more, so its settings are empty. The
    // insert after this is refused as a duplicate and cannot bring them back; removeWidget() would
    // have to come first.
    QCOMPARE(m_repo->queryWidgetBaseSettings(QStringLiteral("c2")), QJsonObject());
    m_repo->insertWidget(QStringLiteral("c2"), clock, preset);
    QCOMPARE(m_repo->queryWidgetBaseSettings(QStringLiteral("c2")), QJsonObject());
}

void TestPackagesRepository::loadWithoutRepoWritesAnEmptyOne()
{
    // init() wrote manifests but no packages.repo, so this load takes the path for a missing file.
    m_repo->allConfigLoad(QStringLiteral("en"));
    QVERIFY(logged(QStringLiteral("debug No existed packages.repo. Given a default one.")));
    // Compared byte for byte: the file is written as compact JSON. readFile() first waits for the
    // store writer, without which the file might not be there yet.
    QCOMPARE(readFile(m_repo->getRepoPath()), QByteArray(R"({"packages":[]})"));
    QCOMPARE(m_repo->getRepoPath(), m_folder + QStringLiteral("/packages.repo"));
    // The folders A and B with their manifests are already there. They do not count, because
    // packages are found through packages.repo and not by searching the folder.
    QCOMPARE(m_repo->queryInstalledPackageCount(), 0);
    QVERIFY(m_repo->queryWidgetListJson(nullptr).isEmpty());
}

void TestPackagesRepository::entryWithoutManifest()
{
    const QString empty = m_folder + QStringLiteral("/empty");
    QVERIFY(QDir().mkpath(empty));
    // The entry without a manifest comes first, so the test also shows that the load goes on to
    // the entries behind it.
    const QByteArray repo = QStringLiteral(R"({"packages":[{"uuid":"UE","rootPath":"%1"},)"
                                           R"({"uuid":"UA","rootPath":"%2/A"}]})")
                                .arg(empty, m_folder)
                                .toUtf8();
    writeFile(m_repo->getRepoPath(), repo);
    m_repo->allConfigLoad(QStringLiteral("en"));
    QVERIFY(logged(QStringLiteral("critical [PackageAggregateRepository][parsePackageConfigInfo]PackageConfig.json "
                                  "NOT FOUND \"%1\"")
                       .arg(empty)));
    QCOMPARE(m_repo->queryInstalledPackageCount(), 1);
    QVERIFY(!m_repo->findSupportedPackage(QStringLiteral("UE")));
    // A load leaves an existing file alone, even when it skipped an entry. The package UE stays
    // listed there and could be found by a later load if its manifest appeared.
    QCOMPARE(readFile(m_repo->getRepoPath()), repo);
    QVERIFY(!m_repo->parsePackageConfigInfo(empty, QStringLiteral("UE"), QStringLiteral("en")));

    // A save writes the records in memory and not the entries once read, so the skipped UE
    // disappears from the file. The keys come out sorted, rootPath before uuid, although they were
    // written the other way round.
    m_repo->allConfigSave();
    QCOMPARE(readFile(m_repo->getRepoPath()),
             QStringLiteral(R"({"packages":[{"rootPath":"%1/A","uuid":"UA"}]})").arg(m_folder).toUtf8());
}

void TestPackagesRepository::trailingSlashAndSpacesInRootPaths()
{
    // Two spaces in a row, which must survive the save and the load below: white space inside a
    // JSON string is part of the path.
    const QString spaced = m_folder + QStringLiteral("/two  spaces");
    writeFile(spaced + QStringLiteral("/PackageConfig.json"), kBetaManifest);
    QVERIFY(
        m_repo->parsePackageConfigInfo(m_folder + QStringLiteral("/A/"), QStringLiteral("U1"), QStringLiteral("en")));
    QVERIFY(
        m_repo->parsePackageConfigInfo(m_folder + QStringLiteral("/A"), QStringLiteral("U2"), QStringLiteral("en")));
    QVERIFY(m_repo->parsePackageConfigInfo(spaced, QStringLiteral("U3"), QStringLiteral("en")));
    const QList<InstalledPackage> installed = m_repo->queryInstalledPackages();
    QCOMPARE(installed.size(), 3);
    // The root path is kept just as it was given, with or without the slash at its end.
    QCOMPARE(installed.at(0).rootPath, m_folder + QStringLiteral("/A/"));
    QCOMPARE(installed.at(1).rootPath, m_folder + QStringLiteral("/A"));
    // Joining the root and the target gives one slash between them in both cases: "/A/" and "/A"
    // lead to the same "/A/bin/alpha".
    QCOMPARE(m_repo->queryPackageRunTimeTarget(QStringLiteral("U1")), m_folder + QStringLiteral("/A/bin/alpha"));
    QCOMPARE(m_repo->queryPackageRunTimeTarget(QStringLiteral("U2")), m_folder + QStringLiteral("/A/bin/alpha"));

    m_repo->allConfigSave();
    // A new repository knows nothing but the file, so what it reports has made the whole way
    // through packages.repo. Making it may also move m_secrets to the new store, which this test
    // does not use.
    auto second = makeRepository();
    second->allConfigLoad(QStringLiteral("en"));
    QCOMPARE(second->queryInstalledPackageCount(), 3);
    QCOMPARE(second->queryInstalledPackages().at(2).rootPath, spaced);
    QCOMPARE(second->queryInstalledPackages().at(0).rootPath, m_folder + QStringLiteral("/A/"));
    QCOMPARE(second->queryPackageVersion(QStringLiteral("U3")), QStringLiteral("0.9"));
}

void TestPackagesRepository::duplicateUuids()
{
    QVERIFY(m_repo->parsePackageConfigInfo(m_folder + QStringLiteral("/A"), QStringLiteral("U"), QStringLiteral("en")));
    // A second record under a uuid in use is accepted and returns true. It is added behind the
    // first and does not replace it.
    QVERIFY(m_repo->parsePackageConfigInfo(m_folder + QStringLiteral("/B"), QStringLiteral("U"), QStringLiteral("en")));
    QVERIFY(m_repo->parsePackageConfigInfo(m_folder + QStringLiteral("/B"), QStringLiteral("V"), QStringLiteral("en")));
    // Queries by uuid answer from the first match: version 1.2.0 and two widgets are Alpha's,
    // while Beta would give 0.9 and one.
    QCOMPARE(m_repo->queryPackageVersion(QStringLiteral("U")), QStringLiteral("1.2.0"));
    QCOMPARE(m_repo->querySupportedWidgetUuidListInPackage(QStringLiteral("U")).size(), 2);
    // Takes away a single record, and with duplicates it is the later one. The version stays 1.2.0
    // and the order becomes U:bin, V:web, so Beta's record under U is the one that went.
    m_repo->removePackageConfigInfo(QStringLiteral("U"));
    QCOMPARE(m_repo->queryPackageVersion(QStringLiteral("U")), QStringLiteral("1.2.0"));
    QStringList order;
    for (const InstalledPackage& package : m_repo->queryInstalledPackages())
        order.append(package.uuid + QLatin1Char(':') + package.runtimeType);
    QCOMPARE(order, QStringList({QStringLiteral("U:bin"), QStringLiteral("V:web")}));
    // An unknown uuid must change nothing, which the unchanged count of two confirms.
    m_repo->removePackageConfigInfo(QStringLiteral("nothing"));
    QCOMPARE(m_repo->queryInstalledPackageCount(), 2);
    m_repo->resetPackageConfigInfo();
    QCOMPARE(m_repo->queryInstalledPackageCount(), 0);
}

void TestPackagesRepository::packageQueries()
{
    loadTwoPackages();
    QVERIFY(m_repo->findSupportedPackage(QStringLiteral("UA")));
    // Record ids are compared with regard to case.
    QVERIFY(!m_repo->findSupportedPackage(QStringLiteral("ua")));
    QCOMPARE(m_repo->queryPackageVersion(QStringLiteral("UA")), QStringLiteral("1.2.0"));
    QCOMPARE(m_repo->queryPackageRunTimeType(QStringLiteral("UB")), QStringLiteral("web"));
    // The value comes from DependsVersion, 3.1, and not from MinimumVersion, which is 2.0 in the
    // same manifest block.
    QCOMPARE(m_repo->queryKxRequiredMinVersion(QStringLiteral("UA")), QStringLiteral("3.1"));
    QCOMPARE(m_repo->queryPackageVersion(QStringLiteral("com.example.a")), QString()); // the manifest's own UUID
    // The order is fixed: packages as listed in packages.repo and, within each of them, widgets as
    // listed in the manifest.
    QCOMPARE(m_repo->querySupportedWidgetUuidList(),
             QStringList({QStringLiteral("com.example.a.clock"), QStringLiteral("com.example.a.bare"),
                          QStringLiteral("com.example.b.single")}));
    QVERIFY(logged(QStringLiteral("debug QStringList PackageAggregateRepository::querySupportedWidgetUuidList() "
                                  "const Collected Widget Category \"com.example.b.single\"")));
    // Goes from a widget's UUID back to the record id, which is "UB" and not the manifest's
    // "com.example.b".
    QCOMPARE(m_repo->queryPackageId(QStringLiteral("com.example.b.single")), QStringLiteral("UB"));
    QCOMPARE(m_repo->queryPackageId(QStringLiteral("unknown")), QString());
    QCOMPARE(m_repo->queryWidgetPropertyHtmlPath(QStringLiteral("com.example.a.clock")),
             m_folder + QStringLiteral("/A/pi/clock.html"));
}

void TestPackagesRepository::widgetListAndPreset()
{
    loadTwoPackages();
    // A null filter means no filtering, so both packages come with all their widgets.
    const QJsonArray all = m_repo->queryWidgetListJson(nullptr);
    QCOMPARE(all.size(), 2);
    const QJsonObject alpha = all.at(0).toObject();
    // The category is the UUID from the manifest, unlike the package queries, which go by the
    // record id "UA".
    QCOMPARE(alpha.value(QStringLiteral("category")).toString(), QStringLiteral("com.example.a"));
    QCOMPARE(alpha.value(QStringLiteral("title")).toString(), QStringLiteral("Alpha"));
    QCOMPARE(alpha.value(QStringLiteral("menu_icon")).toString(), m_folder + QStringLiteral("/A/icon.png"));
    QCOMPARE(alpha.value(QStringLiteral("version")).toString(), QStringLiteral("1.2.0"));
    const QJsonArray widgets = alpha.value(QStringLiteral("subnode")).toArray();
    QCOMPARE(widgets.size(), 2);
    // The whole object is compared, so an added, missing or renamed key fails the test. Relative
    // icon paths have become absolute ones, the size 2 by 1 comes from the widget's only layout,
    // and the entries under layouts use the short keys w and h.
    const QJsonObject clock = QJsonObject{
        {"category", "com.example.a.clock"},
        {"title", "Clock"},
        {"subtitle", ""},
        {"menu_icon", m_folder + "/A/clock.png"},
        {"tooltip", "Time"},
        {"type", "widget"},
        {"width", 2},
        {"height", 1},
        {"layouts", QJsonArray{QJsonObject{{"title", "Wide"}, {"icon", m_folder + "/A/wide.png"}, {"w", 2}, {"h", 1}}}},
        {"supportMultiAction", true}};
    QCOMPARE(widgets.at(0).toObject(), clock);
    // Has no layouts in its manifest: the size falls back to 1 by 1 and layouts is an empty array,
    // not an absent key.
    const QJsonObject bare = widgets.at(1).toObject();
    QCOMPARE(bare.value(QStringLiteral("width")), QJsonValue(1));
    QCOMPARE(bare.value(QStringLiteral("height")), QJsonValue(1));
    QCOMPARE(bare.value(QStringLiteral("layouts")), QJsonValue(QJsonArray()));

    // Filters: a package none of whose widgets passes is still listed.
    PackageAggregateRepository::FilterSpec single{false};
    const QJsonArray singles = m_repo->queryWidgetListJson(&single);
    QCOMPARE(singles.size(), 2);
    QCOMPARE(singles.at(0).toObject().value(QStringLiteral("subnode")), QJsonValue(QJsonArray()));
    QCOMPARE(singles.at(1).toObject().value(QStringLiteral("subnode")).toArray().size(), 1);
    PackageAggregateRepository::FilterSpec multi{true};
    QCOMPARE(m_repo->queryWidgetListJson(&multi).at(1).toObject().value(QStringLiteral("subnode")),
             QJsonValue(QJsonArray()));

    // A preset starts with font size 16, not with the 13 of a default settings record, and does so
    // for the bare widget too.
    const QJsonObject font{{"size", 16}, {"colorR", 255}, {"colorG", 255}, {"colorB", 255}, {"colorA", 255}};
    const QJsonObject preset{
        {"states", QJsonArray{QJsonObject{{"title", "Day"}, {"image", m_folder + "/A/day.png"}},
                              QJsonObject{{"title", "Night"}, {"image", m_folder + "/A/night.png"}}}},
        {"iconEditable", true},
        {"titleEditable", false},
        {"titleViewEditable", true},
        {"font", font}};
    // Again a comparison of the whole object: the preset has no layout, current state or font
    // attribute. An insert that uses it as settings reads those parts as absent.
    QCOMPARE(m_repo->queryWidgetPreset(QStringLiteral("com.example.a.clock")), preset);
    QCOMPARE(m_repo->queryWidgetPreset(QStringLiteral("com.example.a.bare")).value(QStringLiteral("states")),
             QJsonValue(QJsonArray()));
    QCOMPARE(m_repo->queryWidgetPreset(QStringLiteral("com.example.a.bare")).value(QStringLiteral("font")),
             QJsonValue(font));
    QCOMPARE(m_repo->queryWidgetPreset(QStringLiteral("unknown")), QJsonObject());
    QVERIFY(logged(QStringLiteral("critical QJsonObject PackageAggregateRepository::queryWidgetPreset(const QString "
                                  "&) const Invalid Widget Uuid \"unknown\"")));
}

void TestPackagesRepository::translationAtEveryLoad()
{
    // The package's name stands at the top level and widget texts under the widget's UUID. Only
    // the first of the two states is translated, which leaves the second for the fallback checked
    // below.
    writeFile(m_folder + QStringLiteral("/A/lang/de.json"),
              R"({"Name": "Alpha DE", "com.example.a.clock": {"Name": "Uhr", "States": [{"Title": "Tag"}]}})");
    writeFile(m_folder + QStringLiteral("/A/lang/fr.json"), "not json at all");
    loadTwoPackages();
    QCOMPARE(m_repo->queryWidgetListJson(nullptr).at(0).toObject().value(QStringLiteral("title")).toString(),
             QStringLiteral("Alpha"));

    // The same records are read again in another language. Texts are taken over while a manifest
    // is parsed, so changing the language needs a new load.
    m_repo->allConfigLoad(QStringLiteral("de"));
    const QJsonObject alpha = m_repo->queryWidgetListJson(nullptr).at(0).toObject();
    QCOMPARE(alpha.value(QStringLiteral("title")).toString(), QStringLiteral("Alpha DE"));
    QCOMPARE(alpha.value(QStringLiteral("subnode")).toArray().at(0).toObject().value(QStringLiteral("title")),
             QJsonValue(QStringLiteral("Uhr")));
    const QJsonArray states =
        m_repo->queryWidgetPreset(QStringLiteral("com.example.a.clock")).value(QStringLiteral("states")).toArray();
    QCOMPARE(states.at(0).toObject().value(QStringLiteral("title")), QJsonValue(QStringLiteral("Tag")));
    // The translation has no second state, so the title of the manifest remains. A partial
    // translation therefore gives mixed texts and no empty ones.
    QCOMPARE(states.at(1).toObject().value(QStringLiteral("title")), QJsonValue(QStringLiteral("Night")));

    // A translation that is not JSON leaves the manifest's texts.
    m_repo->allConfigLoad(QStringLiteral("fr"));
    QCOMPARE(m_repo->queryWidgetListJson(nullptr).at(0).toObject().value(QStringLiteral("title")).toString(),
             QStringLiteral("Alpha"));
}

void TestPackagesRepository::badRepoFiles_data()
{
    // The @ in these texts stands for the packages folder. Qt Test calls the data function before
    // init(), so the path of this run's folder is not known yet, and the test fills it in.
    QTest::addColumn<QByteArray>("repo");
    QTest::addColumn<int>("records");
    QTest::newRow("garbage") << QByteArray("\x01\xff{{ not json") << 0;
    QTest::newRow("array") << QByteArray(R"([{"uuid":"UA","rootPath":"@/A"}])") << 0;
    QTest::newRow("packages not an array") << QByteArray(R"({"packages":{"uuid":"UA","rootPath":"@/A"}})") << 0;
    // Four entries are passed over: one without a root path, a number, a string and one whose
    // folder has no manifest. The fifth is good and gives the one record.
    QTest::newRow("entries without manifest")
        << QByteArray(R"({"packages":[{"uuid":"X"},7,"text",{"rootPath":"@/nowhere"},{"uuid":"UA","rootPath":"@/A"}]})")
        << 1;
    // A root path inside an array is not unpacked, so the first entry makes no record. UB behind
    // it loads as usual.
    QTest::newRow("wrong types") << QByteArray(R"({"packages":[{"uuid":5,"rootPath":["@/A"]},{"uuid":"UB",)"
                                               R"("rootPath":"@/B"}]})")
                                 << 1;
}

void TestPackagesRepository::badRepoFiles()
{
    QFETCH(QByteArray, repo);
    QFETCH(int, records);
    repo.replace('@', m_folder.toUtf8());
    // With two records loaded beforehand, a count of 0 shows that a load of a bad file drops the
    // old ones and does not merely fail to add any.
    loadTwoPackages(); // records from a good file first
    writeFile(m_repo->getRepoPath(), repo);
    m_repo->allConfigLoad(QStringLiteral("en"));
    QCOMPARE(m_repo->queryInstalledPackageCount(), records);
    // The empty default file is written only when there is none. A file that cannot be read as
    // JSON keeps its bytes, so its content is not lost through a load.
    QCOMPARE(readFile(m_repo->getRepoPath()), repo); // never rewritten by a load
}

void TestPackagesRepository::saveToAMissingFolderFails()
{
    // A repository of its own on a folder that is never made, with a store the test does not look
    // at. The manifest it parses lies outside that folder, so a record can exist while saving
    // cannot work.
    PackageAggregateRepository repo(m_folder + QStringLiteral("/missing"),
                                    [] { return std::make_unique<RecordingSecretStore>(); });
    QVERIFY(repo.parsePackageConfigInfo(m_folder + QStringLiteral("/A"), QStringLiteral("UA"), QStringLiteral("en")));
    repo.allConfigSave();
    // The failure comes to light only when the writer has tried, so the log is checked after
    // waiting. allConfigSave() itself has returned by then without reporting anything to its
    // caller.
    QVERIFY(StoreWrites::done());
    QVERIFY(logged(
        QStringLiteral("critical void PackageAggregateRepository::allConfigSave() packages.repo Failed to write ")));
    // A failed save must not create the missing folder on the way.
    QVERIFY(StoreWrites::fileAbsent(m_folder + QStringLiteral("/missing")));
    // A load finds no file: it hands on an empty one (which fails again) and
    // reads that; nothing of the failed save comes back.
    PackageLogCapture::lines().clear();
    repo.allConfigLoad(QStringLiteral("en"));
    QVERIFY(StoreWrites::done());
    QVERIFY(logged(QStringLiteral("debug No existed packages.repo. Given a default one.")));
    QVERIFY(logged(
        QStringLiteral("critical void PackageAggregateRepository::allConfigSave() packages.repo Failed to write ")));
    // The record UA from before the load is gone, as the load starts from an empty list.
    QCOMPARE(repo.queryInstalledPackageCount(), 0);
    QVERIFY(StoreWrites::fileAbsent(m_folder + QStringLiteral("/missing")));

    // A manifest that is not JSON still makes a record, with empty texts.
    writeFile(m_folder + QStringLiteral("/C/PackageConfig.json"), "{ broken");
    // Returns true for a manifest that exists but cannot be parsed. Only a missing manifest gives
    // false, as entryWithoutManifest() shows.
    QVERIFY(repo.parsePackageConfigInfo(m_folder + QStringLiteral("/C"), QStringLiteral("UC"), QStringLiteral("en")));
    QCOMPARE(repo.queryPackageVersion(QStringLiteral("UC")), QString());
    QVERIFY(repo.querySupportedWidgetUuidListInPackage(QStringLiteral("UC")).isEmpty());
}

void TestPackagesRepository::jsonReadingRule_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");
    // Besides the white space that JSON allows, a form feed and a vertical tab are also accepted
    // between tokens. QJsonDocument alone would refuse them, so PackageJsonFile::parse() has to
    // deal with them.
    QTest::newRow("white space between tokens")
        << QByteArray(" \t{\r\n \"a\" :\f[ 1 ,\v2 ]\n}\n ") << QByteArray(R"({"a":[1,2]})");
    // Whatever treats white space must know where strings begin and end. The escaped quote after y
    // does not end the string, whereas the quote after the doubled backslash does. The two spaces
    // stay, and a raw tab inside the string is kept and written out as \t.
    QTest::newRow("strings stay as they are") << QByteArray("{\"a\": \"x  y\\\"  z\\\\\", \"b\":\"\tq\"}")
                                              << QByteArray("{\"a\":\"x  y\\\"  z\\\\\",\"b\":\"\\tq\"}");
    // Broken text, an array and an empty input all give an empty object, so a caller cannot tell
    // them from a file that holds {}.
    QTest::newRow("not json") << QByteArray("{\"a\": 1") << QByteArray("{}");
    QTest::newRow("array") << QByteArray("[1]") << QByteArray("{}");
    QTest::newRow("empty") << QByteArray() << QByteArray("{}");
}

void TestPackagesRepository::jsonReadingRule()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(QJsonDocument(PackageJsonFile::parse(text)).toJson(QJsonDocument::Compact), expected);
}

void TestPackagesRepository::settingsReadWhileTheCacheIsEmpty()
{
    loadTwoPackages();
    // The first load finds nothing, the second one does. An empty answer must not be remembered,
    // or settings that become available later would never be seen.
    m_secrets->loads = {QJsonObject(), parse(R"({"k":1})")};
    QCOMPARE(m_repo->queryPackageSettings(QStringLiteral("UA")), QJsonObject());
    QCOMPARE(m_repo->queryPackageSettings(QStringLiteral("UA")), parse(R"({"k":1})"));
    // The answer is now cached, so this third query makes no call: the list below holds two loads
    // for three queries.
    QCOMPARE(m_repo->queryPackageSettings(QStringLiteral("UA")), parse(R"({"k":1})"));
    QCOMPARE(m_secrets->calls, QStringList({QStringLiteral("load UA"), QStringLiteral("load UA")}));
    QVERIFY(logged(QStringLiteral("debug Package did found \"UA\"")));

    // A reload empties the cache.
    m_repo->allConfigLoad(QStringLiteral("en"));
    // The queue is used up, so the recording store now answers from what it holds. The changed
    // value 2 can only be seen if the cached 1 was dropped by the reload.
    m_secrets->stored.insert(QStringLiteral("UA"), parse(R"({"k":2})"));
    QCOMPARE(m_repo->queryPackageSettings(QStringLiteral("UA")), parse(R"({"k":2})"));
    // No record: the store is asked, nothing is kept.
    QCOMPARE(m_repo->queryPackageSettings(QStringLiteral("unknown")), QJsonObject());
    // Two loads from before the reload, one for UA after it and one for the unknown id.
    QCOMPARE(m_secrets->calls.size(), 4);
}

void TestPackagesRepository::settingsWrites()
{
    loadTwoPackages();
    // Writing differs from reading here: a query for an unknown id still asks the store, but an
    // update for one does not reach it at all.
    m_repo->updatePackageSettings(QStringLiteral("unknown"), parse(R"({"k":1})"));
    QVERIFY(m_secrets->calls.isEmpty());

    m_repo->updatePackageSettings(QStringLiteral("UB"), parse(R"({"k":1})"));
    QCOMPARE(m_secrets->calls, QStringList{QStringLiteral("store UB")});
    QCOMPARE(m_secrets->stored.value(QStringLiteral("UB")), parse(R"({"k":1})"));
    QVERIFY(logged(QStringLiteral("debug void PackageAggregateRepository::updatePackageSettings(const QString &, const "
                                  "QJsonObject &) We had written \"UB\"")));
    // The update filled the cache as well, so the value comes back without a load and the number
    // of calls stays at one.
    QCOMPARE(m_repo->queryPackageSettings(QStringLiteral("UB")), parse(R"({"k":1})"));
    QCOMPARE(m_secrets->calls.size(), 1); // answered from the cache
    // Nothing of the settings reaches packages.repo.
    m_repo->allConfigSave();
    // Settings go to the secret store only. The file that lists the packages must not contain the
    // key, even after a save that follows an update.
    QVERIFY(!readFile(m_repo->getRepoPath()).contains("\"k\""));
}

void TestPackagesRepository::settingsNeverLogged()
{
    loadTwoPackages();
    const QString marker = QStringLiteral("MARKER-7f3a9c");
    // The marker is used as a value, as a key and inside a nested object, so logging any part of
    // the settings would show it.
    const QJsonObject settings{{QStringLiteral("token"), marker}, {marker, QJsonObject{{QStringLiteral("x"), marker}}}};
    g_log.clear();
    m_repo->updatePackageSettings(QStringLiteral("UA"), settings);
    QCOMPARE(m_repo->queryPackageSettings(QStringLiteral("UA")), settings);
    // Empties the cache, so the next query has to take the loading path. Otherwise only the update
    // and the cached answer would be covered.
    m_repo->allConfigLoad(QStringLiteral("en"));
    m_secrets->loads = {settings};
    QCOMPARE(m_repo->queryPackageSettings(QStringLiteral("UA")), settings);
    // With an empty log the loop below would pass without checking a line.
    QVERIFY(!g_log.isEmpty());
    // The const view keeps the range-based loop from detaching and copying the shared Qt list.
    for (const QString& line : std::as_const(g_log))
        QVERIFY2(!line.contains(marker), qPrintable(line));
}

// Runs the tests with a QCoreApplication only, as QColor and the JSON classes need no GUI
// application. The .moc include after it is required because the class with Q_OBJECT is declared
// in a .cpp file.
QTEST_GUILESS_MAIN(TestPackagesRepository)
#include "tst_packages_repository.moc"
