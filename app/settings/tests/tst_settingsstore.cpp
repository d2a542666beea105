/*
 * Runs CommonSettingController against real property-list files in a temporary home and checks
 * both what its accessors give and what lands on disk. One table, keyRows, describes the keys with
 * their accessors; keyTable works through it row by row, and writtenFileTypes then reads the file
 * those rows left, so the two must run in that order with no wipe between them. The store is one
 * object for the whole process, so most later cases start by removing the settings folder. Writes
 * are handed on to a writer, so checks of the file first wait until it is done.
 */
#include "settings/CommonSettingController.h"
#include "settings/OrvPlistFormat.h"
#include "settings/OrvStoreFiles.h"
#include "base/KxVantorAttr.h"
#include "base/OrvCredentialStore.h"
#include "OrvPaths.h"

#include "CloudHostTable.h"
#include "PlistPy.h"
#include "StoredSettings.h"

#include <QDate>
#include <QTemporaryDir>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>
#include <QtTest>

#include "TestHome.h"
#include "StoreWrites.h"

#include <functional>

#include <fcntl.h>

namespace {

// The same object at each call; the tests share it and its state.
CommonSettingController* store()
{
    return CommonSettingController::getInstance();
}

// One key with its accessors wrapped to take and give QVariant, so that a single test body can
// handle accessors of different types.
struct KeyRow
{
    // Used as the row tag and in failure messages, not as part of the stored key.
    const char* name;
    // Group and key form "group/key" in the settings and "group.key" in the file.
    const char* group;
    const char* key;
    std::function<QVariant()> get;
    std::function<void(const QVariant&)> set;
    QVariant absent;  // what the getter gives while the key is absent
    QVariant written; // what the setter stores and the getter gives back
    // The element type in the file, which can differ from the type the getter gives: bgThemes is a
    // string list to callers and a string element on disk.
    const char* plistType;
};

// Turns the list into a QVariantList, the type the table holds, so that both sides of the
// comparison have the same type.
QVariant bools(const QList<bool>& list)
{
    QVariantList out;
    for (bool b : list)
        out.append(b);
    return out;
}

// These texts are compared as strings and not as JSON, so the order of the members and the lack of
// spaces are part of what is expected.
const QString kLedButton = QStringLiteral(R"({"color":"#0000ff","mode":2,"peakEnable":false,"section":1,"speed":0})");
// What the getter gives while the key is absent. A seeded file holds another colour, #0099ff,
// which seedNewFile checks.
const QString kLedKnobAbsent = QStringLiteral(R"({"color":"#007dff","mode":8,"peakEnable":false,"section":2,"speed":0})");
const QString kLedAura = QStringLiteral(R"({"color":"#0000ff","mode":7,"peakEnable":false,"section":3,"speed":6})");
const QString kLedRecord = QStringLiteral(R"({"color":"#ff0000","mode":3,"peakEnable":false,"section":3,"speed":6})");
const QString kLedStream = QStringLiteral(R"({"color":"#0000ff","mode":3,"peakEnable":false,"section":3,"speed":6})");
// Also expected as the seeded text, so the default of the getter and the seed have to agree here.
const QString kBgDefault =
    QStringLiteral(R"({"backgroundMode":1,"color":"#111111","displayMode":0,"imagePath":"","powerSaving":0})");
const QString kAudioFormat = QStringLiteral(R"({"channel":2,"depth":24,"sampleRate":48000})");

// The getter and setter names are pasted behind store(), so the macro fits accessors that take no
// key. Accessors with an id or a fallback argument are written out as KeyRow.
#define INT_ROW(name, group, key, getter, setter, absent, written)                                            \
    KeyRow{name, group, key, [] { return QVariant(store()->getter()); },                                     \
           [](const QVariant& v) { store()->setter(v.toInt()); }, QVariant(absent), QVariant(written), "integer"}
// The written value is the opposite of the absent one, so a setter that does nothing cannot pass.
#define BOOL_ROW(name, group, key, getter, setter, absent)                                                   \
    KeyRow{name, group, key, [] { return QVariant(store()->getter()); },                                     \
           [](const QVariant& v) { store()->setter(v.toBool()); }, QVariant(absent), QVariant(!(absent)), "bool"}
// Both texts go through QString, so a row may give a literal or one of the constants above.
#define TEXT_ROW(name, group, key, getter, setter, absent, written)                                          \
    KeyRow{name, group, key, [] { return QVariant(store()->getter()); },                                     \
           [](const QVariant& v) { store()->setter(v.toString()); }, QVariant(QString(absent)),               \
           QVariant(QString(written)), "string"}

// Builds the table anew at each call; rows are found again by their index. No two rows may share a
// group and key, because keyTable expects its key to be absent before the write.
QList<KeyRow> keyRows()
{
    using C = CommonSettingController;
    // Some keys are ids chosen by the caller, such as "profile-1" or "SN0001". The colour getters
    // take their fallback as an argument, so the absent value of those rows is the argument
    // itself. In the other rows it comes from the store.
    return {
        TEXT_ROW("fileDialogDir", "PROPERTY", "fileDialogDir", getFileDialogDir, setFileDialogDir, "", "/home/u/Pictures"),
        KeyRow{"widgetsPage", "PROPERTY", "profile-1", [] { return QVariant(store()->getWidgetsPage("profile-1")); },
               [](const QVariant& v) { store()->setWidgetsPage("profile-1", v.toInt()); }, 2, 4, "integer"},
        BOOL_ROW("engineeringMode", "PROPERTY", "engineeringMode", getEngineeringMode, setEngineeringMode, false),
        BOOL_ROW("tip", "TIP", "tip", getPluginDeleteTip, setPluginDeleteTip, false),
        BOOL_ROW("overwrite", "TIP", "overwrite", getPluginOverwriteTip, setPluginOverwriteTip, false),
        INT_ROW("Language", "AppConfiguration", "Language", getLanguage, setLanguage, -1, 7),
        BOOL_ROW("userBetaRelease", "USERBETARELEASE", "userBetaRelease", getUserBetaRelease, setUserBetaRelease, false),
        KeyRow{"multiLayout", "LAYOUTS", "com.orvane.twitch",
               [] { return QVariant(store()->getMultiLayout("com.orvane.twitch")); },
               [](const QVariant& v) { store()->setMultiLayout("com.orvane.twitch", v.toInt()); }, 0, 3, "integer"},
        KeyRow{"sidebarExpand", "EXPAND", "com.orvane.twitch",
               [] { return QVariant(store()->getSidebarExpand("com.orvane.twitch")); },
               [](const QVariant& v) { store()->setSidebarExpand("com.orvane.twitch", v.toBool()); }, true, false, "bool"},
        INT_ROW("height", "WINDOW_H", "height", getWindowHeight, updateWindowHeight, 913, 700),
        INT_ROW("closeWindowType", "CLOSE_WINDOW_TYPE", "CLOSE_WINDOW_TYPE", getCloseWindowType, setCloseWindowType, 0, 1),
        KeyRow{"guideWatched", "ZD77_GUIDE_WATCHED", "ZD77_GUIDE_WATCHED",
               [] { return bools(store()->getZd77GuideWatched()); },
               [](const QVariant& v) { store()->setZd77GuideWatched(v); }, QVariantList{},
               QVariantList{true, false, true}, "array"},
        TEXT_ROW("skipVersion", "NEW_VERSION_NOTIFY", "SKIP", getSkipNotifyVersion, setSkipNotifyVersion, "0", "1.2.0.1"),
        TEXT_ROW("packagePath", "PACKAGE_IMPORT_PATH", "PACKAGE_PATH", getPackagePath, setPackagePath, "", "/tmp/pkgs"),
        TEXT_ROW("reportCounter", "FEEDBACK", "ReportCounter", getReportCounter4Feedback,
                 setReportCounter4FeedbackCounter, "", "3"),
        TEXT_ROW("reportLastTime", "FEEDBACK", "ReportLastTime", getReportLastTime4Feedback,
                 setReportLastTime4Feedback, "", "2024-05-01"),
        KeyRow{"cdnAccountVersion", "CDN_ACCOUNT_VERSION", "42_Twitch",
               [] { return QVariant(store()->getCdnAccountVersion("42_Twitch")); },
               [](const QVariant& v) { store()->setCdnAccountVersion("42_Twitch", v.toInt()); }, 1, 5, "integer"},
        KeyRow{"touchType", "TOUCH_TYPE", "SN0001", [] { return QVariant(store()->getTouchType("SN0001")); },
               [](const QVariant& v) { store()->setTouchType("SN0001", v.toString()); }, QStringLiteral("57"),
               QStringLiteral("ca"), "string"},
        BOOL_ROW("autoInstall", "AUTO_INSTALL_PACKAGE", "AutoInstallPackageNoAsk", getAutoInstallPackageNoAsk,
                 setAutoInstallPackageNoAsk, false),
        BOOL_ROW("skipAutoInstall", "AUTO_INSTALL_PACKAGE", "SkipAutoInstallPackageNoAsk",
                 getSkipAutoInstallPackageNoAsk, setSkipAutoInstallPackageNoAsk, false),
        BOOL_ROW("firstRun", "PROPERTY", "firstRun", getZd77FirstRun, setZd77FirstRun, true),
        BOOL_ROW("forceRun", "PROPERTY", "forceRun", getZd77ForceRun, setZd77ForceRun, true),
        INT_ROW("tutorialPage", "PROPERTY", "tutorialPage", getZd77TutorialPage, setZd77TutorialPage, 11, 14),
        BOOL_ROW("zd44FirstRun", "PROPERTY", "zd44FirstRun", getZd44FirstRun, setZd44FirstRun, true),
        KeyRow{"led button", "LED", "button", [] { return QVariant(store()->getLedSetting(C::LED_BUTTON)); },
               [](const QVariant& v) { store()->setLedSetting(C::LED_BUTTON, v.toString()); }, kLedButton,
               QStringLiteral("abc"), "string"},
        KeyRow{"led knob", "LED", "knob", [] { return QVariant(store()->getLedSetting(C::LED_KNOB)); },
               [](const QVariant& v) { store()->setLedSetting(C::LED_KNOB, v.toString()); }, kLedKnobAbsent,
               kLedButton, "string"},
        KeyRow{"led aura", "LED", "aura", [] { return QVariant(store()->getLedSetting(C::LED_AURA)); },
               [](const QVariant& v) { store()->setLedSetting(C::LED_AURA, v.toString()); }, kLedAura, kLedRecord,
               "string"},
        KeyRow{"led record", "LED", "record", [] { return QVariant(store()->getLedSetting(C::LED_RECORD)); },
               [](const QVariant& v) { store()->setLedSetting(C::LED_RECORD, v.toString()); }, kLedRecord, kLedAura,
               "string"},
        KeyRow{"led stream", "LED", "stream", [] { return QVariant(store()->getLedSetting(C::LED_STREAM)); },
               [](const QVariant& v) { store()->setLedSetting(C::LED_STREAM, v.toString()); }, kLedStream, kLedAura,
               "string"},
        KeyRow{"fnKeyRT", "LED", "FnKeyRTColor", [] { return QVariant(store()->getFnKeyRTColor("#111111")); },
               [](const QVariant& v) { store()->setFnKeyRTColor(v.toString()); }, QStringLiteral("#111111"),
               QStringLiteral("#ff0000"), "string"},
        KeyRow{"fnKeyLB", "LED", "FnKeyLBColor", [] { return QVariant(store()->getFnKeyLBColor("#0000ff")); },
               [](const QVariant& v) { store()->setFnKeyLBColor(v.toString()); }, QStringLiteral("#0000ff"),
               QStringLiteral("#00ff00"), "string"},
        KeyRow{"fnKeyRB", "LED", "FnKeyRBColor", [] { return QVariant(store()->getFnKeyRBColor("#0000ff")); },
               [](const QVariant& v) { store()->setFnKeyRBColor(v.toString()); }, QStringLiteral("#0000ff"),
               QStringLiteral("#123456"), "string"},
        TEXT_ROW("audienceColor", "LED", "knobAudieceColor", getKnobAudienceColor, setKnobAudienceColor, "#FF7d00", "#abcdef"),
        INT_ROW("zd44KnobMode", "ZD44", "Zd44KnobMode", getZd44KnobMode, setZd44KnobMode, 0, 1),
        KeyRow{"zd44KnobA", "ZD44", "Zd44KnobAColor", [] { return QVariant(store()->getZd44KnobAColor("#0000ff")); },
               [](const QVariant& v) { store()->setZd44KnobAColor(v.toString()); }, QStringLiteral("#0000ff"),
               QStringLiteral("#aa0000"), "string"},
        KeyRow{"zd44KnobB", "ZD44", "Zd44KnobBColor", [] { return QVariant(store()->getZd44KnobBColor("#0000ff")); },
               [](const QVariant& v) { store()->setZd44KnobBColor(v.toString()); }, QStringLiteral("#0000ff"),
               QStringLiteral("#bb0000"), "string"},
        KeyRow{"zd44KnobC", "ZD44", "Zd44KnobCColor", [] { return QVariant(store()->getZd44KnobCColor("#0000ff")); },
               [](const QVariant& v) { store()->setZd44KnobCColor(v.toString()); }, QStringLiteral("#0000ff"),
               QStringLiteral("#cc0000"), "string"},
        KeyRow{"zd44KnobD", "ZD44", "Zd44KnobDColor", [] { return QVariant(store()->getZd44KnobDColor("#0000ff")); },
               [](const QVariant& v) { store()->setZd44KnobDColor(v.toString()); }, QStringLiteral("#0000ff"),
               QStringLiteral("#dd0000"), "string"},
        TEXT_ROW("knobProfileDefault", "ZD44", "knobProfileIdDefault", getZd44KnobProfileDefault,
                 setZd44KnobProfileDefault, "", "knob-profile-7"),
        INT_ROW("powerSaving", "SCREEN", "powerSaving", getPowerSaving, setPowerSaving, 1200, 0),
        INT_ROW("brightness", "SCREEN", "brightness", getScreenBrightness, setScreenBrightness, 100, 35),
        INT_ROW("gridAlpha", "SCREEN", "gridAlpha", getScreenGridAlpha, setScreenGridAlpha, 50, 80),
        BOOL_ROW("gridAutoHide", "SCREEN", "gridAutoHide", getScreenGridAutoHide, setScreenGridAutoHide, false),
        KeyRow{"bgThemes", "SCREEN", "bgThemes", [] { return QVariant(QStringList(store()->getScreenBgThemes())); },
               [](const QVariant& v) { store()->addScreenBgThemes(v.toStringList()); }, QStringList{},
               QStringList{QStringLiteral("a"), QString(), QStringLiteral("a")}, "string"},
        TEXT_ROW("bgSetting", "SCREEN", "bgSetting", getScreenBgSetting, setScreenBgSetting, kBgDefault,
                 R"({"backgroundMode":0,"color":"#222222","displayMode":1,"imagePath":"/x.png"})"),
        BOOL_ROW("touchEffect", "SCREEN", "touchEffect", getTouchEffect, setTouchEffect, true),
        BOOL_ROW("enableInteractive", "LED", "enableInteractive", getEnableInteractive, setEnableInteractive, true),
        BOOL_ROW("isStreamFirst", "LED", "isStreamFirst", getStreamFirst, setStreamFirst, true),
        TEXT_ROW("sampleRate", "AUDIO", "sampleRate", getAudioSampleRate, setAudioSampleRate, kAudioFormat,
                 R"({"channel":2,"sampleRate":44100})"),
        INT_ROW("lineoutSource", "AUDIO", "lineoutSource", getLineoutSource, setLineoutSource, 1, 2),
        INT_ROW("micSource", "AUDIO", "micSource", getMicSource, setMicSource, 1, 0),
        INT_ROW("headphonesVolume", "AUDIO", "headphonesVolume", getHeadphonesVolume, setHeadphonesVolume, 85, 7),
        INT_ROW("lineoutVolume", "AUDIO", "lineoutVolume", getLineoutVolume, setLineoutVolume, 85, 7),
        INT_ROW("micType", "AUDIO", "micType", getMicType, setMicType, 0, -1),
        INT_ROW("micXLRGain", "AUDIO", "micXLRGain", getMicXLRGain, setMicXLRGain, 40, 41),
        INT_ROW("mic48vGain", "AUDIO", "mic48vGain", getMic48vGain, setMic48vGain, 20, 21),
        INT_ROW("mic63mmGain", "AUDIO", "mic63mmGain", getMic63mmGain, setMic63mmGain, 0, 3),
    };
}

// Between cases: once what an earlier case handed on is written.
void wipeConfig()
{
    // A failed QVERIFY in a helper leaves the helper and not the test: the case is marked as
    // failed, but the caller runs on.
    QVERIFY(StoreWrites::removeFolder(OrvPaths::path(OrvPaths::Config)));
}

QString commonFile()
{
    return CommonSettingController::commonSettingsFilePath();
}

// The file as another program leaves it.
void writeRaw(const QString& group, const QString& key, const QVariant& value)
{
    // Goes around the store's setters, so a test can store values they would change or refuse,
    // such as a brightness of 150.
    QVERIFY(StoredSettings::setValue(commonFile(), group + QLatin1Char('/') + key, value));
}

// The file as plistlib reads it, once the store writer wrote it.
QJsonObject writtenByPlistlib(const QString& path)
{
    // If the writer does not finish, an empty object comes back, and the comparison of the number
    // of keys in the caller fails.
    if (!StoreWrites::done())
        return QJsonObject();
    return PlistPy::read(path);
}

} // namespace

Q_DECLARE_METATYPE(QJsonValue)

class TestSettingsStore : public QObject
{
    Q_OBJECT

    // Secrets stay in memory here: the keychain of the test run is shared by
    // every test process, and another one may hold tokens of its own in it.
    OrvMemoryCredentialStore m_credentials;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void keyTable_data();
    void keyTable();
    // Reads the file that keyTable filled, so it has to come straight after it.
    void writtenFileTypes();
    void seedNewFile();
    void seedOlderFile();
    void unreadableFileStartsFromDefaults();
    void brightnessStaysInRange_data();
    void brightnessStaysInRange();
    void versionAndLogLevels();
    void nasMode();
    void bgThemes_data();
    void bgThemes();
    void guideWatchedRefusesText();
    void emptyProfileIdKeepsProperty();
    void ledIdOutOfRange();
    void settingPageRecords();
    void languageReachesAttributes();
    void visibleFromAnotherThread();
    void failedWritesAreReported();
    void cloudHostRows();
    void storeNamedThroughALinkAndDotDot();
};

// The order matters: the credential store and the temporary home are in place before the
// controller is first asked for, and the path is checked before anything is deleted.
void TestSettingsStore::initTestCase()
{
    OrvCredentialStore::setInstance(&m_credentials);
    useTemporaryHome();
    // Guards the next line, which removes this whole folder: without the test marker in the path
    // it could be the real settings folder of the user.
    QVERIFY(OrvPaths::path(OrvPaths::Config).contains(QStringLiteral(".qttest")));
    wipeConfig();
    QCOMPARE(CommonSettingController::getInstance(), CommonSettingController::getInstance());
}

void TestSettingsStore::cleanupTestCase()
{
    // The credential store is a member of this object, so the pointer handed out at the start must
    // not outlive it.
    OrvCredentialStore::setInstance(nullptr);
}

void TestSettingsStore::keyTable_data()
{
    // Passes the index and not the row itself, so KeyRow need not be known to the meta-type
    // system.
    QTest::addColumn<int>("row");
    const QList<KeyRow> rows = keyRows();
    for (int i = 0; i < rows.size(); ++i)
        QTest::newRow(rows[i].name) << i;
}

// Every key: the getter's value while absent, the round trip of a written
// value, and nothing else of the file disturbed by the write.
void TestSettingsStore::keyTable()
{
    QFETCH(int, row);
    // A copy, because the list it comes from is gone at the end of this line.
    const KeyRow r = keyRows().at(row);
    // Taken before the getter runs, so the count at the end covers the getter and the setter
    // together.
    const QSettings::SettingsMap before = StoredSettings::read(commonFile());
    // Fails if an earlier row, or an earlier case, already stored this key.
    QVERIFY(!before.contains(QLatin1String(r.group) + QLatin1Char('/') + QLatin1String(r.key)));

    // The absent value has to be asked for before the setter runs; afterwards it can no longer be
    // seen.
    QCOMPARE(r.get(), r.absent);
    r.set(r.written);
    QCOMPARE(r.get(), r.written);

    // Exactly one key more: the getter stored nothing and the setter stored nothing beside its own
    // key.
    QCOMPARE(StoredSettings::read(commonFile()).size(), before.size() + 1);
}

// The file the table left behind, read by plistlib: every key holds the type
// its accessor writes.
void TestSettingsStore::writtenFileTypes()
{
    const QJsonObject py = writtenByPlistlib(commonFile());
    const QList<KeyRow> rows = keyRows();
    // Needs the whole of keyTable to have run; with a single row selected there, the counts
    // differ.
    QCOMPARE(py.size(), rows.size());
    for (const KeyRow& r : rows) {
        // The plugin id is the one name in the table with dots, and the file holds it with middle
        // dots. LAYOUTS/com.orvane.twitch is looked up as LAYOUTS.com·orvane·twitch.
        const QString plistKey = QString(QLatin1String(r.group) + QLatin1Char('.') + QLatin1String(r.key))
                                     .replace(QStringLiteral("com.orvane.twitch"), QString::fromUtf8("com\u00b7orvane\u00b7twitch"));
        const QJsonArray entry = py.value(plistKey).toArray();
        // A key that is not in the file gives an empty array here.
        QVERIFY2(!entry.isEmpty(), r.name);
        QVERIFY2(entry.at(0).toString() == QLatin1String(r.plistType),
                 qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(r.name), entry.at(0).toString())));
        // Two kinds of row stop at the type. Array elements are themselves pairs of type and
        // value, and the theme list is stored as text, so neither compares directly with the
        // written value.
        if (entry.at(0).toString() != QLatin1String("array") && r.written.metaType().id() != QMetaType::QStringList)
            QVERIFY2(entry.at(1).toVariant() == r.written, r.name);
    }
    // Makes up for the array row skipped above: three elements, the first of which is a bool and
    // not a number.
    const QJsonArray guide = py.value(QStringLiteral("ZD77_GUIDE_WATCHED.ZD77_GUIDE_WATCHED")).toArray().at(1).toArray();
    QCOMPARE(guide.size(), 3);
    QCOMPARE(guide.at(0).toArray().at(0).toString(), QStringLiteral("bool"));
}

// With no file at all, init writes a full set of starting values. Later cases count on the size of
// that set.
void TestSettingsStore::seedNewFile()
{
    wipeConfig();
    QVERIFY(store()->init());
    const QJsonObject py = writtenByPlistlib(commonFile());
    // The value is held as JSON because that is how plistlib's answer arrives.
    struct Seed { const char* key; const char* type; QJsonValue value; };
    // Some seeds differ from what the getters give for an absent key: brightness is seeded as 50
    // and reads as 100 while absent.
    const Seed seeds[] = {
        {"PROPERTY.created", "string", QDate::currentDate().toString(Qt::ISODate)},
        {"PROPERTY.firstRun", "bool", true},
        {"PROPERTY.engineeringMode", "bool", false},
        {"PROPERTY.fileDialogDir", "string", QString()},
        {"SCREEN.powerSaving", "integer", 1200},
        {"SCREEN.brightness", "integer", 50},
        {"SCREEN.gridAlpha", "integer", 50},
        {"SCREEN.gridAutoHide", "bool", false},
        {"SCREEN.bgSetting", "string", kBgDefault},
        {"LED.button", "string", kLedButton},
        {"LED.knob", "string", QStringLiteral(R"({"color":"#0099ff","mode":8,"peakEnable":false,"section":2,"speed":0})")},
        {"LED.aura", "string", kLedAura},
        {"LED.record", "string", kLedRecord},
        {"LED.stream", "string", kLedStream},
        {"LED.isStreamFirst", "bool", true},
        {"AUDIO.sampleRate", "string", kAudioFormat},
        {"AUDIO.lineoutSource", "integer", 1},
        {"AUDIO.micSource", "integer", 1},
        {"AUDIO.micType", "integer", 0},
        {"AUDIO.micGain", "integer", 15},
        {"STREAMLABS.token", "string", QString()},
        {"STREAMLABS.port", "integer", -1},
    };
    // The 22 seeds are the whole file. A new seed has to be added here, and the counts of 22 and
    // 23 in later cases go up with it.
    QCOMPARE(py.size(), int(std::size(seeds)));
    for (const Seed& s : seeds) {
        const QJsonArray entry = py.value(QLatin1String(s.key)).toArray();
        QVERIFY2(entry.at(0).toString() == QLatin1String(s.type), s.key);
        QVERIFY2(entry.at(1) == s.value, s.key);
    }
    // The getters now give the seeded values, 50 and #0099ff, in place of their own defaults, 100
    // and #007dff.
    QCOMPARE(store()->getScreenBrightness(), 50);
    QCOMPARE(store()->getLedSetting(CommonSettingController::LED_KNOB),
             QStringLiteral(R"({"color":"#0099ff","mode":8,"peakEnable":false,"section":2,"speed":0})"));
}

// A file from an earlier run keeps its values and receives the seeded keys
// it lacks (a first start writes the language before the seed runs).
void TestSettingsStore::seedOlderFile()
{
    using PlistPy::tagged;
    wipeConfig();
    // The wipe removed the folder, and plistlib writes the file here without the store's help, so
    // the folder has to be made first.
    QVERIFY(QDir().mkpath(OrvPaths::path(OrvPaths::Config)));
    QJsonObject entries;
    // Not among the seeds, so it has to survive as an extra key. The next two are seeded keys with
    // other values, which the seed must leave alone.
    entries.insert(QStringLiteral("AppConfiguration.Language"), tagged("integer", 3));
    entries.insert(QStringLiteral("SCREEN.brightness"), tagged("integer", 77));
    entries.insert(QStringLiteral("PROPERTY.created"), tagged("string", QStringLiteral("2020-01-02")));
    QVERIFY(PlistPy::write(commonFile(), entries));

    store()->init();
    QCOMPARE(store()->getLanguage(), 3);
    QCOMPARE(store()->getScreenBrightness(), 77);
    // This key was not in the older file, so true shows the seed or the getter's default; the
    // count below shows that it was stored.
    QCOMPARE(store()->getZd77FirstRun(), true);
    QCOMPARE(store()->getMicType(), 0);
    const QJsonObject py = writtenByPlistlib(commonFile());
    // 22 seeded keys and the language make 23. The two keys already present were not added twice.
    QCOMPARE(py.size(), 23);
    // The old date stays, although a new file would get the date of today.
    QCOMPARE(py.value(QStringLiteral("PROPERTY.created")).toArray().at(1).toString(), QStringLiteral("2020-01-02"));
    QCOMPARE(py.value(QStringLiteral("AUDIO.micGain")).toArray().at(1).toInt(), 15);

    // A second start adds nothing.
    bool read = false;
    const QByteArray once = StoreWrites::fileBytes(commonFile(), &read);
    // Without this check two failed reads could give two empty arrays, and the comparison below
    // would pass.
    QVERIFY(read);
    store()->init();
    // Compares bytes and not values, so even a rewrite in another order would show.
    QCOMPARE(StoreWrites::fileBytes(commonFile()), once);
}

void TestSettingsStore::unreadableFileStartsFromDefaults()
{
    wipeConfig();
    QVERIFY(QDir().mkpath(OrvPaths::path(OrvPaths::Config)));
    // Cut off inside the brightness value, so a reader that kept partial results would give 7
    // instead of the seeded 50.
    const QByteArray garbage("<?xml version=\"1.0\"?><plist><dict><key>SCREEN.brightness</key><integer>7");
    {
        // The block closes the file, and with that flushes it, before init reads it.
        QFile f(commonFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(garbage);
    }
    // The failure has to be reported as critical, and the message has to be announced before init
    // runs.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("unreadable settings file")));
    store()->init();
    const QStringList aside =
        StoreWrites::entries(OrvPaths::path(OrvPaths::Config), {QStringLiteral("CommonSetting.plist.unreadable-*")},
                             QDir::AllEntries);
    QCOMPARE(aside.size(), 1);
    QFile kept(OrvPaths::filePath(OrvPaths::Config, aside.first()));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The damaged file is kept unchanged under the other name.
    QCOMPARE(kept.readAll(), garbage);
    QCOMPARE(store()->getScreenBrightness(), 50);
    // The new file holds the full seed and nothing taken over from the damaged one.
    QCOMPARE(writtenByPlistlib(commonFile()).size(), 22);
}

void TestSettingsStore::brightnessStaysInRange_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("read");
    // An invalid QVariant stands for no stored key; the getter's default of 100 applies.
    QTest::newRow("absent") << QVariant() << 100;
    QTest::newRow("in range") << QVariant(50) << 50;
    QTest::newRow("lower bound") << QVariant(1) << 1;
    // The range runs from 1 to 100, so zero is raised to 1.
    QTest::newRow("zero") << QVariant(0) << 1;
    QTest::newRow("negative") << QVariant(-5) << 1;
    // Above the range, so 150 is read as 100.
    QTest::newRow("old default") << QVariant(150) << 100;
    QTest::newRow("byte max") << QVariant(255) << 100;
    // Text without a number converts to 0, which is then raised to 1. It does not fall back to the
    // default of 100.
    QTest::newRow("text") << QVariant(QStringLiteral("abc")) << 1;
}

void TestSettingsStore::brightnessStaysInRange()
{
    QFETCH(QVariant, stored);
    QFETCH(int, read);
    wipeConfig();
    if (stored.isValid())
        writeRaw(QStringLiteral("SCREEN"), QStringLiteral("brightness"), stored);
    QCOMPARE(store()->getScreenBrightness(), read);
    // The setter limits as well: setting 150 stores 100, and setting 0 stores 1. The absent row
    // and the text row have no number to set and end here.
    if (stored.metaType().id() == QMetaType::Int) {
        store()->setScreenBrightness(stored.toInt());
        // Looks at the file, because the getter would hide an unlimited stored value behind its
        // own limit.
        QCOMPARE(StoredSettings::value(commonFile(), QStringLiteral("SCREEN/brightness")).toInt(), read);
    }
}

void TestSettingsStore::versionAndLogLevels()
{
    wipeConfig();
    // A starting value that no getter gives, so a getter that leaves its output argument untouched
    // is caught.
    QString levels = QStringLiteral("x");
    QCOMPARE(store()->getVersion(), QString());
    store()->getLogLevels(levels);
    QCOMPARE(levels, QString());
    store()->getUserLogLevel(levels);
    // While the file for the user's log level does not exist, a default list of levels is given.
    // The other levels, read just before, are empty when absent.
    QCOMPARE(levels, QStringLiteral("info_warning_critical_fatal"));

    store()->setVersion(QStringLiteral("1.1.2.73"));
    QCOMPARE(store()->getVersion(), QStringLiteral("1.1.2.73"));
    // Version and log levels live in a file of their own, not in the one with the common settings.
    // This value is put in from outside, without a setter.
    QVERIFY(StoredSettings::setValue(CommonSettingController::configurationFilePath(),
                                     QStringLiteral("VANTOR Configuration/LogLevels"), QStringLiteral("info_critical")));
    store()->getLogLevels(levels);
    QCOMPARE(levels, QStringLiteral("info_critical"));
    QCOMPARE(writtenByPlistlib(CommonSettingController::configurationFilePath())
                 .value(QStringLiteral("VANTOR Configuration.Version")).toArray().at(1).toString(),
             QStringLiteral("1.1.2.73"));

    // An empty file is not the same as a missing one: it gives empty text and not the default
    // list.
    QFile f(CommonSettingController::userLogLevelFilePath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    store()->getUserLogLevel(levels);
    QCOMPARE(levels, QString());
    // Opening for writing again starts from an empty file.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("debug_info\n");
    f.close();
    store()->getUserLogLevel(levels);
    // The content comes back as it is, the line break at the end included; a caller that needs
    // bare text has to trim it.
    QCOMPARE(levels, QStringLiteral("debug_info\n"));
}

void TestSettingsStore::nasMode()
{
    wipeConfig();
    // The mode is 1 while nothing is stored.
    QCOMPARE(store()->getNasMode(), 1);
    // Stored as text and not as a number; the getter has to convert it.
    writeRaw(QStringLiteral("PROPERTY"), QStringLiteral("nasMode"), QStringLiteral("2"));
    QCOMPARE(store()->getNasMode(), 2);
}

void TestSettingsStore::bgThemes_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QStringList>("read");
    // Valid JSON, but an array at the top; the getter wants an object with a "themes" member.
    QTest::newRow("json array") << QVariant(QStringLiteral("[\"a\"]")) << QStringList{};
    QTest::newRow("empty text") << QVariant(QString()) << QStringList{};
    QTest::newRow("zero") << QVariant(QStringLiteral("0")) << QStringList{};
    // The member is there but is a string, so there is no list to read.
    QTest::newRow("themes not array") << QVariant(QStringLiteral(R"({"themes":"a"})")) << QStringList{};
    // Elements that are not strings keep their place: the object becomes an empty string and the
    // number 2 becomes "2", so the positions in the list stay the same.
    QTest::newRow("mixed elements") << QVariant(QStringLiteral(R"({"themes":["a",{"b":1},2]})"))
                                    << QStringList{QStringLiteral("a"), QString(), QStringLiteral("2")};
}

void TestSettingsStore::bgThemes()
{
    QFETCH(QVariant, stored);
    QFETCH(QStringList, read);
    wipeConfig();
    writeRaw(QStringLiteral("SCREEN"), QStringLiteral("bgThemes"), stored);
    QCOMPARE(QStringList(store()->getScreenBgThemes()), read);

    // Despite its name the setter replaces the list: after "one" and then "two", just "two" is
    // left. The first call also has to cope with the unusable text stored above.
    store()->addScreenBgThemes({QStringLiteral("one")});
    store()->addScreenBgThemes({QStringLiteral("two")});
    QCOMPARE(QStringList(store()->getScreenBgThemes()), QStringList{QStringLiteral("two")});
    // An empty list clears what was stored.
    store()->addScreenBgThemes({});
    QCOMPARE(QStringList(store()->getScreenBgThemes()), QStringList{});
}

void TestSettingsStore::guideWatchedRefusesText()
{
    wipeConfig();
    // Passes a QList of bool, where the table passes a QVariantList; the setter has to accept
    // both.
    store()->setZd77GuideWatched(QVariant::fromValue(QList<bool>{true, false, true}));
    QCOMPARE(store()->getZd77GuideWatched(), (QList<bool>{true, false, true}));
    // Text is not a list, even if it spells a bool. The getter gives an empty list afterwards and
    // not the three values set before.
    store()->setZd77GuideWatched(QStringLiteral("true"));
    QCOMPARE(store()->getZd77GuideWatched(), QList<bool>{});
}

void TestSettingsStore::emptyProfileIdKeepsProperty()
{
    wipeConfig();
    store()->init();
    // Page 3 differs from the default of 2, so a deletion can be told from a value that was kept.
    store()->setWidgetsPage(QStringLiteral("p"), 3);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused: empty key")));
    // An empty id names no key inside the PROPERTY group. The call has to be refused with a
    // warning, so that the other settings of the group stay; the page and the first-run mark are
    // checked for that.
    store()->deleteWidgetsPage(QString());
    QCOMPARE(store()->getWidgetsPage(QStringLiteral("p")), 3);
    QCOMPARE(store()->getZd77FirstRun(), true);
    store()->deleteWidgetsPage(QStringLiteral("p"));
    // With the key gone the getter is back at its default.
    QCOMPARE(store()->getWidgetsPage(QStringLiteral("p")), 2);
    store()->deleteWidgetsPage(QStringLiteral("never-there"));
    // 22 seeded keys, one page added and the same page removed. Deleting an id that was not stored
    // changes nothing.
    QCOMPARE(writtenByPlistlib(commonFile()).size(), 22);
}

void TestSettingsStore::ledIdOutOfRange()
{
    wipeConfig();
    store()->init();
    bool read = false;
    // Taken after the seed, so that there is a file that a refused write could have changed.
    const QByteArray before = StoreWrites::fileBytes(commonFile(), &read);
    QVERIFY(read);
    // Casts a number to the enum that names none of the LEDs. The getter answers with empty text
    // and not with the setting of another LED.
    QCOMPARE(store()->getLedSetting(CommonSettingController::LED_SETTING_ID(5)), QString());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("setLedSetting.*refused")));
    store()->setLedSetting(CommonSettingController::LED_SETTING_ID(7), QStringLiteral("x"));
    // The refused call did not touch the file, not even to write the same content again.
    QCOMPARE(StoreWrites::fileBytes(commonFile()), before);
}

void TestSettingsStore::settingPageRecords()
{
    // There is no init after the wipe, so the records are built from the getters' defaults:
    // brightness 100 and not the seeded 50, knob colour #007dff and not #0099ff.
    wipeConfig();
    const QHash<QString, QVariant> zd77 = store()->getZd77SettingPageData().toHash();
    // Fixes the number of sections, so adding one to the record means a change here.
    QCOMPARE(zd77.size(), 8);
    const QHash<QString, QVariant> fn = zd77.value(QStringLiteral("FnKey")).toHash();
    QCOMPARE(fn.value(QStringLiteral("fnKeyLTString")).toString(), kLedButton);
    // This getter takes its fallback from the caller, and the record passes #0000ff. The table row
    // uses #111111 for the same key.
    QCOMPARE(fn.value(QStringLiteral("fnKeyRTColor")).toString(), QStringLiteral("#0000ff"));
    QCOMPARE(zd77.value(QStringLiteral("Knob")).toHash().value(QStringLiteral("audienceColor")).toString(),
             QStringLiteral("#FF7d00"));
    QCOMPARE(zd77.value(QStringLiteral("Knob")).toHash().value(QStringLiteral("knobMasterString")).toString(),
             kLedKnobAbsent);
    const QHash<QString, QVariant> panel = zd77.value(QStringLiteral("Panel")).toHash();
    // Seven entries, each of which is checked below.
    QCOMPARE(panel.size(), 7);
    QCOMPARE(panel.value(QStringLiteral("sleep")), QVariant(1200));
    QCOMPARE(panel.value(QStringLiteral("bright")), QVariant(100));
    QCOMPARE(panel.value(QStringLiteral("transparency")), QVariant(50));
    QCOMPARE(panel.value(QStringLiteral("hide")), QVariant(false));
    QCOMPARE(panel.value(QStringLiteral("panelBgList")).toStringList(), QStringList{});
    QCOMPARE(panel.value(QStringLiteral("setting")).toString(), kBgDefault);
    QCOMPARE(panel.value(QStringLiteral("touchEffect")), QVariant(true));
    const QHash<QString, QVariant> inter = zd77.value(QStringLiteral("Interactive")).toHash();
    QCOMPARE(inter.value(QStringLiteral("enableInteractive")), QVariant(true));
    QCOMPARE(inter.value(QStringLiteral("isStreamFirst")), QVariant(true));
    QCOMPARE(inter.value(QStringLiteral("streamLedString")).toString(), kLedStream);
    QCOMPARE(inter.value(QStringLiteral("recordLedString")).toString(), kLedRecord);
    QCOMPARE(zd77.value(QStringLiteral("Output")).toHash().value(QStringLiteral("hpVolume")), QVariant(85));
    QCOMPARE(zd77.value(QStringLiteral("Output")).toHash().value(QStringLiteral("lineoutVolume")), QVariant(85));
    // These two sections hold JSON objects, where the others hold hashes. With nothing stored the
    // port is -1 and the token is empty.
    QCOMPARE(zd77.value(QStringLiteral("Obs")).toJsonObject().value(QStringLiteral("port")).toInt(), -1);
    QCOMPARE(zd77.value(QStringLiteral("Slobs")).toJsonObject().value(QStringLiteral("token")).toString(), QString());

    const QHash<QString, QVariant> zd44 = store()->getZd44SettingPageData().toHash();
    QCOMPARE(zd44.size(), 4);
    const QHash<QString, QVariant> knob = zd44.value(QStringLiteral("Knob")).toHash();
    QCOMPARE(knob.value(QStringLiteral("knobMode")), QVariant(0));
    for (const char* k : {"knobA", "knobB", "knobC", "knobD"})
        QCOMPARE(knob.value(QLatin1String(k)).toString(), QStringLiteral("#0000ff"));
    // The panel settings are shared by both devices, so the two records have to agree on them.
    QCOMPARE(zd44.value(QStringLiteral("Panel")).toHash(), panel);
    QVERIFY(!StoreWrites::fileExists(commonFile())); // building the records writes nothing
}

void TestSettingsStore::languageReachesAttributes()
{
    store()->setLanguage(7);
    QCOMPARE(store()->getLanguage(), 7);
    // Setting the language also updates the attributes object, which the rest of the program can
    // ask without going to the store.
    QCOMPARE(KxVantorAttr::getInstance()->appLanguageIndex(), 7);
    // The attributes object lives for the whole process, so the language is set to 1 again for the
    // cases that follow.
    store()->setLanguage(1);
}

void TestSettingsStore::visibleFromAnotherThread()
{
    wipeConfig();
    store()->setScreenGridAlpha(33);
    int seen = -1;
    // Goes both ways: the thread reads what this one wrote and writes a value that this one reads
    // below. The result is carried out and compared here, after the thread has ended.
    QThread* t = QThread::create([&seen] { seen = store()->getScreenGridAlpha(); store()->setPowerSaving(60); });
    t->start();
    // The thread writes into a local variable of this function, so it has to have ended before the
    // variable is read or goes out of scope. The wait gives up after ten seconds.
    QVERIFY(t->wait(10000));
    // A thread made with QThread::create belongs to the caller.
    delete t;
    QCOMPARE(seen, 33);
    QCOMPARE(store()->getPowerSaving(), 60);
}

// A write the file does not take is reported with the file and the key, for
// single keys and for the records written in one go. (The settings folder is
// a plain file here, so that nothing can be written under it, even by root.)
void TestSettingsStore::failedWritesAreReported()
{
    wipeConfig();
    // Without a trailing slash, so that the path can be used as the name of a file below.
    const QString folder = QDir::cleanPath(CommonSettingController::settingsFolder());
    QVERIFY(StoreWrites::removeFolder(folder));
    // The folder above has to exist for the blocking file to be created.
    QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
    {
        // A plain file now stands where the folder should be. Missing permissions would not do,
        // because root can write regardless.
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    // The pattern is anchored at both ends, so the message has to end with the key that was lost.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
        R"(^\[OrvSettingsAccess\]\[commit\] settings not written \(status \d\): .*CommonSetting\.plist PROPERTY/engineeringMode$)")));
    store()->setEngineeringMode(true);
    // This one ends at the file name: the call stores several values in one go, so no single key
    // is named.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
        R"(^\[OrvSettingsAccess\]\[commit\] settings not written \(status \d\): .*CommonSetting\.plist$)")));
    store()->setDRC(QStringLiteral("profile-1"), KxEffect::DynamicRangeCompression{}, KxEffect::DynamicRangeCompression{}, 3);
    // A write handed on is refused when the writer comes to it.
    QVERIFY(StoreWrites::done());
    // Takes the blocking file away, so that the settings folder can be made again for the cases
    // that follow.
    QVERIFY(QFile::remove(folder));
    wipeConfig();
}

// The "CloudHosts" group follows the SDK's host table: each row's key and
// default; a plain address where the row wants a secure one is refused and
// the default used, a loopback one taken.
void TestSettingsStore::cloudHostRows()
{
    CommonSettingController* c = CommonSettingController::getInstance();
    // A default-constructed object holds the default of each host, which is what an unset or
    // refused row has to give.
    const CloudServiceSettings defaults;
    QCOMPARE(c->getCloudHosts().optivoEngineUrl, QStringLiteral("ws://127.0.0.1:42667"));
    // Three addresses without encryption: two on the loopback address, which are taken, and one to
    // another host, which is refused.
    writeRaw("CloudHosts", "optivoEngineUrl", "ws://127.0.0.1:5555");
    writeRaw("CloudHosts", "officialUrl", "http://example.com");
    writeRaw("CloudHosts", "devUrl", "http://127.0.0.1:5556");
    // Given as plain text and not as a pattern, so the whole message has to match, the row's key
    // and the refused address included.
    QTest::ignoreMessage(QtWarningMsg, "[CloudHosts] refused a plain address for officialUrl : http://example.com");
    CloudServiceSettings hosts = c->getCloudHosts();
    QCOMPARE(hosts.optivoEngineUrl, QStringLiteral("ws://127.0.0.1:5555"));
    // The refused address is replaced for this row alone; the two loopback rows keep what was
    // stored.
    QCOMPARE(hosts.officialUrl, defaults.officialUrl);
    QCOMPARE(hosts.devUrl, QStringLiteral("http://127.0.0.1:5556"));
    // Nothing was stored for this row, so it shows the plain default.
    QCOMPARE(hosts.testUrl, defaults.testUrl);
    // Written back, every row has its key.
    hosts.supportUrl = QStringLiteral("https://support.example");
    // Writes the rows that hold defaults as well. The refused address is thereby overwritten in
    // the file with the default that took its place.
    c->setCloudHosts(hosts);
    const QSettings::SettingsMap file = StoredSettings::read(commonFile());
    // Goes by the table, so a new row is covered without a change here. The member pointer picks
    // the field that belongs to the row's key.
    for (const CloudHostRow& row : CloudHostTable::rows())
        QCOMPARE(file.value(QStringLiteral("CloudHosts/") + QLatin1String(row.key)).toString(), hosts.*row.member);
    // Leaves defaults instead of the test addresses in the file.
    c->setCloudHosts(defaults);
}

// A store named with a link and ".." after it ("link/.." is the folder
// that holds the link's target, not the one that holds the link): its file
// is the one the system opens at that name, and the store is one with the
// store named plainly, before its write and after.
void TestSettingsStore::storeNamedThroughALinkAndDotDot()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The temporary folder may itself be reached through a link. The canonical path leaves the
    // link made below as the one link in play.
    const QString root = QFileInfo(dir.path()).canonicalFilePath();
    QVERIFY(QDir().mkpath(root + QStringLiteral("/real/inner")));
    QVERIFY(QFile::link(root + QStringLiteral("/real/inner"), root + QStringLiteral("/link")));
    // The system follows the link first, to real/inner, and then goes up one, to real. Shortening
    // the text alone would give s.plist directly under the root folder, which is another file.
    const QString spelled = root + QStringLiteral("/link/../s.plist");
    const QString plain = root + QStringLiteral("/real/s.plist");
    QVERIFY(OrvStoreFiles::change(spelled, [](QSettings::SettingsMap& m) { m.insert(QStringLiteral("a/b"), 1); }));
    // Read under the plain name before any wait for the writer: a value set under one name has to
    // be visible under the other at once.
    QCOMPARE(OrvStoreFiles::read(plain).map.value(QStringLiteral("a/b")).toInt(), 1);
    // Adds a second key through the other name. If the two names stood for separate stores, the
    // later write could drop the first key.
    QVERIFY(OrvStoreFiles::change(plain, [](QSettings::SettingsMap& m) { m.insert(QStringLiteral("a/c"), 2); }));
    QVERIFY(OrvStoreFiles::waitForWrites(30000));
    // The place that shortening the text would have led to has to stay empty.
    QVERIFY(!QFileInfo::exists(root + QStringLiteral("/s.plist")));
    // What the system opens at the spelled name.
    const int fd = ::open(QFile::encodeName(spelled).constData(), O_RDONLY);
    QVERIFY(fd >= 0);
    QFile file;
    // The file object takes over the descriptor and closes it; by default it would leave a
    // descriptor it was given open.
    QVERIFY(file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    QSettings::SettingsMap stored;
    QVERIFY(OrvPlistFormat::parse(file.readAll(), stored));
    QCOMPARE(stored.value(QStringLiteral("a/b")).toInt(), 1);
    // Both keys are in the one file on disk, whichever name they were set under.
    QCOMPARE(stored.value(QStringLiteral("a/c")).toInt(), 2);
    OrvStoreFiles::forgetWritten();
    // The reverse of the first read: this key was set under the plain name and is asked for
    // through the link.
    QCOMPARE(OrvStoreFiles::read(spelled).map.value(QStringLiteral("a/c")).toInt(), 2);
}

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
