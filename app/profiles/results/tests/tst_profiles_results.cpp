// The profile-result parsers: supported categories per model, the action and
// knob catalogues, profile lists and finders, hot-key, knob and mixer content.
// Replies are written by hand in the shapes the profile stores answer with.

#include "profiles/results/ParserTaskCommand.h"
#include "profiles/results/SupportedCategories.h"

#include "records/AudioMixerRecords.h"
#include "records/OrvSlotList.h"
#include "settings/CommonSettingController.h"
#include "TestHome.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTranslator>
#include <QtTest/QTest>

#include <numeric>

using namespace AudioMixer;

namespace {

// A text that does not parse, or whose top level is not an object, comes back as an empty object
// without an error. A typo in a fixture would therefore look like an empty reply, so tests that
// expect an empty result rely on their text being well formed.
QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// `base` with every key of `extra` put over it.
QJsonObject merged(QJsonObject base, const QJsonObject& extra)
{
    // insert() replaces a value whose key is already there, so `extra` wins over the defaults.
    // `base` is a by-value copy, and the caller's object stays as it was.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

// Builds one action entry with the title "T". Together with group()'s "G" this gives the display
// name "G - T" that later tests look for. A "title" in `extra` replaces the default.
QJsonObject action(const QString& category, const QString& type, const QJsonObject& extra = {})
{
    return merged({{"category", category}, {"type", type}, {"title", "T"}}, extra);
}

// Builds one group with its actions under "subnode". Since `extra` goes over the defaults, a test
// can change the title or add "version", "library", "removable" or icon keys without repeating the
// rest.
QJsonObject group(const QString& category, const QJsonArray& actions, const QJsonObject& extra = {})
{
    return merged({{"category", category}, {"title", "G"}, {"subnode", actions}}, extra);
}

// {"param": {...}} with the arrays that are given.
QJsonObject categoryReply(const QJsonArray& builtIn, const QJsonArray& v2 = {}, const QJsonArray& partner = {},
                          const QJsonArray& packageV2 = {})
{
    QJsonObject param;
    // The table holds pointers to the parameters, which stay alive until the function returns, so
    // no array is copied before it is known to be needed.
    const std::pair<const char*, const QJsonArray*> arrays[] = {
        {"built_in", &builtIn}, {"V2", &v2}, {"Partner", &partner}, {"PackageV2", &packageV2}};
    for (const auto& [key, array] : arrays) {
        // An empty array leaves its key out altogether. Passing {} therefore tests a source that
        // is absent from the reply, not one that is present and empty. With four empty arrays the
        // result is still {"param": {}}.
        if (!array->isEmpty())
            param.insert(QLatin1String(key), *array);
    }
    return QJsonObject{{QStringLiteral("param"), param}};
}

// One line per group: category|version|removable|actions, each action as
// category:WxH:flags (M supports multi-action, O only multi-action).
QStringList summary(const QList<PluginHotKeyNode>& tree)
{
    // Turns the parsed tree into plain strings, so that a data row can state a whole expected tree
    // and a failed comparison shows readable text. Example: a removable group "p" with version 3.0
    // and no actions becomes "p|3.0|R|", with nothing after the last bar.
    QStringList lines;
    for (const PluginHotKeyNode& node : tree) {
        QStringList subs;
        // The two flags go into one arg() call and so fill %4 and %5 in a single pass. An action
        // of 2 by 1 cells without flags ends in ":2x1:--", one that supports multi-action in
        // ":2x1:M-".
        for (const PluginHotKeySub& sub : node.subs)
            subs << QStringLiteral("%1:%2x%3:%4%5")
                        .arg(sub.category)
                        .arg(sub.width)
                        .arg(sub.height)
                        .arg(sub.supportMultiAction ? "M" : "-", sub.onlyMultiAction ? "O" : "-");
        // The four values are put in by one arg() call, so a percent sign inside an action's text
        // cannot be taken for a further place marker.
        lines << QStringLiteral("%1|%2|%3|%4")
                     .arg(node.category, node.version, node.removable ? "R" : "-", subs.join(QLatin1Char(' ')));
    }
    return lines;
}

// Drops the slots of a content row that were left unset and keeps the rest in slot order. An empty
// text or a zero is a valid QVariant and stays, which lets a test tell "stored as empty" from "not
// stored". The slot numbers are lost, so tests that care about a position read the row by its
// index as well.
QList<QVariant> validEntries(const QList<QVariant>& row)
{
    QList<QVariant> valid;
    for (const QVariant& v : row) {
        if (v.isValid())
            valid << v;
    }
    return valid;
}

// The ZD77 list as the models offer it, written out.
const QStringList kZd77Expected = {
    "com.orvane.orvaneMixer.monitor", "com.orvane.orvaneMixer.mixSwitch",
    "com.orvane.orvaneMixer.muteAudioChannel", "com.orvane.mixer.soundboard.player",
    "com.orvane.mixer.soundboard.stop", "com.orvane.orvaneMixer.switchHotkeyProfile",
    "com.orvane.orvaneMixer.switchMixerProfile", "com.orvane.orvaneMixer.switchDspProfile",
    "com.orvane.mixer.pageswitch", "com.orvane.mixer.volume", "com.orvane.mixer.effect",
    "com.orvane.system.multiaction", "com.orvane.mixer.mixer.volumes", "com.orvane.system.webview",
    "com.orvane.system.panel.off", "com.orvane.system.group", "com.orvane.system.group.back",
    "com.orvane.system.page.indicator", "com.orvane.system.delay", "com.orvane.system.openurl",
    "com.orvane.system.openapp", "com.orvane.system.hotkey", "com.orvane.system.multimedia",
    "com.orvane.system.text", "com.orvane.system.windowscontrol", "com.orvane.optivo.filter",
    "com.orvane.optivo.effect", "com.orvane.optivo.eptz", "com.orvane.optivo.snapshot",
    "com.orvane.obsStudio.scene", "com.orvane.obsStudio.mixerAudio", "com.orvane.obsStudio.source",
    "com.orvane.obsStudio.stream", "com.orvane.obsStudio.record", "com.orvane.obsStudio.record.pauseresume",
    "com.orvane.obsStudio.cpuusage", "com.orvane.obsStudio.source.volumeup",
    "com.orvane.obsStudio.source.volumedown", "com.orvane.obsStudio.source.volumeset",
    "com.orvane.obsStudio.source.monitorset", "com.orvane.obsStudio.scenecollection",
    "com.orvane.obsStudio.transition", "com.orvane.obsStudio.filter", "com.orvane.obsStudio.profile",
    "com.orvane.obsStudio.previous.scene", "com.orvane.obsStudio.virtual.camera",
    "com.orvane.obsStudio.studio.mode.toggle", "com.orvane.obsStudio.hotkey.trigger",
    "com.orvane.obsStudio.dropped.frames.alarm", "com.orvane.obsStudio.scene.preview",
    "com.orvane.obsStudio.studio.scene.preview", "com.orvane.obsStudio.preview.to.program",
    "com.orvane.youtube.follower", "com.orvane.youtube.subscribe", "com.orvane.youtube.chatbox",
    "com.orvane.twitch.viewer", "com.orvane.twitch.follower", "com.orvane.twitch.chatbox",
    "com.orvane.twitch.chat.message", "com.orvane.twitch.chat.clear", "com.orvane.twitch.chat.emote",
    "com.orvane.twitch.chat.followers", "com.orvane.twitch.chat.slow", "com.orvane.twitch.chat.sub",
    "com.orvane.twitch.stream.title", "com.orvane.twitch.stream.marker", "com.orvane.twitch.stream.clip",
    "com.orvane.twitch.open.last.clip", "com.orvane.spotify.play", "com.orvane.spotify.previous",
    "com.orvane.spotify.next", "com.orvane.spotify.volume.up", "com.orvane.spotify.volume.down",
    "com.orvane.spotify.shuffle", "com.orvane.spotify.repeat", "com.orvane.spotify.info",
    "com.orvane.slobs.webapp.stream", "com.orvane.slobs.webapp.record", "com.orvane.slobs.webapp.scene",
    "com.orvane.slobs.webapp.source", "com.orvane.slobs.webapp.mute",
};

// The default mixer profile as the store answers it.
const char* const kDefaultMixerReply = R"({"success": {
    "id": "default-mixer-profile", "title": "LAB_PANEL_MIX_DEFAULT", "type": "mixer_profile",
    "48V": false, "micGain": 0, "mode": 0, "output": 0,
    "mic_type": 0, "mic_xlr_gain": 45, "mic_48v_gain": 20, "mic_63mm_gain": 0,
    "decks": [
      {"deck": 0, "title": "Creator Mix", "volume": 100, "muted": false, "knobs": [
        {"category": 0, "type": "mic", "title": "LAB_AM_MIC", "volume": 50, "muted": false, "monitor": true},
        {"category": 1, "type": "line_in", "title": "LAB_AM_LINEIN", "volume": 50, "muted": false, "monitor": false},
        {"category": 2, "type": "console", "title": "LAB_AM_CONSOLE", "volume": 50, "muted": false, "monitor": false},
        {"category": 3, "type": "system", "title": "LAB_AM_SYSTEM", "volume": 50, "muted": false, "monitor": false},
        {"category": 4, "type": "game", "title": "LAB_AM_GAME", "volume": 50, "muted": false, "monitor": false},
        {"category": 5, "type": "chat", "title": "LAB_AM_CHAT", "volume": 50, "muted": false, "monitor": false}]},
      {"deck": 1, "title": "Audience Mix", "volume": 100, "muted": false, "knobs": [
        {"category": 0, "type": "mic", "title": "LAB_AM_MIC", "volume": 50, "muted": false, "monitor": true},
        {"category": 1, "type": "line_in", "title": "LAB_AM_LINEIN", "volume": 50, "muted": false, "monitor": false},
        {"category": 2, "type": "console", "title": "LAB_AM_CONSOLE", "volume": 50, "muted": false, "monitor": false},
        {"category": 3, "type": "system", "title": "LAB_AM_SYSTEM", "volume": 50, "muted": false, "monitor": false},
        {"category": 4, "type": "game", "title": "LAB_AM_GAME", "volume": 50, "muted": false, "monitor": false},
        {"category": 5, "type": "chat", "title": "LAB_AM_CHAT", "volume": 50, "muted": false, "monitor": false}]}
    ]}})";

}  // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot of the same name. The tests share the settings object and the
// translator, so a setting stored by one test is still there for the later ones. Parsers are made
// locally instead, because a parser remembers category titles from call to call and would carry
// them into the next test.
class TestProfilesResults : public QObject
{
    Q_OBJECT

    QTranslator m_english;
    // Set in initTestCase() and not deleted by this class. Tests pass it to the parsers, and write
    // to it when they need a stored fold state, layout or page.
    CommonSettingController* m_settings = nullptr;

private slots:
    void initTestCase()
    {
        // Comes before getInstance() below, so that the home it sets up is already in place when
        // the settings object is fetched and the tests start storing values in it.
        useTemporaryHome();
        // The expected titles, such as "Hotkeys & Widgets Default" or "LINE IN", are the English
        // texts behind LAB_ keys, so the tests depend on this file. When a check fails here, Qt
        // Test does not go on to the test functions.
        QVERIFY(m_english.load(QStringLiteral(":/languages/language_en_US.qm")));
        // The application keeps a pointer to the translator and does not own it. Being a member,
        // the translator lives as long as the test object and so outlasts the tests that need it.
        QVERIFY(QCoreApplication::installTranslator(&m_english));
        m_settings = CommonSettingController::getInstance();
        QVERIFY(m_settings);
    }

    // ---------------------------------------------------------------------
    // Supported categories per model.

    void supportedLists()
    {
        QStringList zd77;
        appendZd77SupportCategories(zd77);
        QCOMPARE(zd77.size(), 81);
        // Compares order as well as content, so moving an id within the list fails here even
        // though the count of 81 still holds.
        QCOMPARE(zd77, kZd77Expected);

        // The ZD44's list: the ZD77's without eleven ids, with the knob-profile
        // switch after the hot-key profile switch.
        QStringList zd44Expected = kZd77Expected;
        // Each id must be removed exactly once, which proves that it stood in the ZD77 list and
        // was no duplicate. The arithmetic is 81 - 11 = 70, and the id inserted below makes the 71
        // that the size check expects.
        for (const char* dropped :
             {"com.orvane.orvaneMixer.monitor", "com.orvane.orvaneMixer.mixSwitch",
              "com.orvane.orvaneMixer.muteAudioChannel", "com.orvane.orvaneMixer.switchMixerProfile",
              "com.orvane.orvaneMixer.switchDspProfile", "com.orvane.mixer.volume", "com.orvane.mixer.effect",
              "com.orvane.mixer.mixer.volumes", "com.orvane.system.group.back", "com.orvane.system.page.indicator",
              "com.orvane.system.delay"})
            QCOMPARE(zd44Expected.removeAll(QLatin1String(dropped)), 1);
        // Index 3 is counted after the removals: the two soundboard ids are then at 0 and 1 and
        // the hot-key profile switch at 2. Inserting before the loop above would put the id in a
        // different place.
        zd44Expected.insert(3, QStringLiteral("com.orvane.orvaneMixer.switchKnobProfile"));
        QStringList zd44;
        appendZd44SupportCategories(zd44);
        QCOMPARE(zd44.size(), 71);
        QCOMPARE(zd44, zd44Expected);
        // Spells out the head of the list once more as literals, because the expected list above
        // is derived and a mistake in the derivation would be harder to see.
        QCOMPARE(zd44.mid(0, 5), QStringList({"com.orvane.mixer.soundboard.player", "com.orvane.mixer.soundboard.stop",
                                              "com.orvane.orvaneMixer.switchHotkeyProfile",
                                              "com.orvane.orvaneMixer.switchKnobProfile",
                                              "com.orvane.mixer.pageswitch"}));

        QVERIFY(zd77.contains("com.orvane.system.delay") && !zd44.contains("com.orvane.system.delay"));
        QVERIFY(zd44.contains("com.orvane.orvaneMixer.switchKnobProfile")
                && !zd77.contains("com.orvane.orvaneMixer.switchKnobProfile"));
        // Ids are told apart by letter case: "System" and "Mixer" with a capital do not match the
        // lower-case entries.
        QVERIFY(!zd77.contains("com.orvane.System.delay") && !zd44.contains("com.orvane.Mixer.pageswitch"));

        // Appending adds to what the list holds.
        appendZd77SupportCategories(zd77);
        QCOMPARE(zd77.size(), 162);
        // A second call adds the ids again without looking for those already present, so 81
        // becomes 162 and each id counts twice. A caller that wants a plain list has to start with
        // an empty one.
        QCOMPARE(zd77.count("com.orvane.system.delay"), 2);

        // Unlike the two functions above, this one returns its list instead of appending to one.
        // It is also the list by which the knob catalogue picks its actions, see knobCategory().
        QCOMPARE(zd44KnobSupportCategories(),
                 QStringList({"com.orvane.system.output", "com.orvane.system.input", "com.orvane.optivo.image",
                              "com.orvane.optivo.zoom", "com.orvane.optivo.focus"}));
    }

    // ---------------------------------------------------------------------
    // Action catalogue.

    void categoryTree_data()
    {
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<QStringList>("expected");

        // The sizes show the rule for built-in actions. A "hotkey" is reported as 1x1 even though
        // the reply says 3x2. A "widgets" action takes its size from the reply, with 0x0 when none
        // is given. The group-back action is supported on the ZD77 but is left out of the tree.
        const QJsonArray mixerGroup = {group(
            "com.orvane.orvaneMixer",
            {action("com.orvane.orvaneMixer.monitor", "hotkey", {{"width", 3}, {"height", 2}}),
             action("com.orvane.system.webview", "widgets"),
             action("com.orvane.mixer.mixer.volumes", "widgets", {{"width", 2}, {"height", 1}}),
             action("com.orvane.system.group.back", "hotkey")})};
        QTest::newRow("zd77 sizes, group-back left out")
            << 1 << categoryReply(mixerGroup)
            << QStringList{"com.orvane.orvaneMixer||-|com.orvane.orvaneMixer.monitor:1x1:-- "
                           "com.orvane.system.webview:0x0:-- com.orvane.mixer.mixer.volumes:2x1:--"};

        // One group for each of the other three sources, in the order V2, Partner, PackageV2. The
        // V2 hot-key comes out as 1x1 despite its width of 4, the Partner one as 0x0 because it
        // gives no size, and the PackageV2 one keeps its 2x3.
        const QJsonArray others[] = {
            {group("v2.pkg", {action("v2.a", "hotkey", {{"width", 4}})})},
            {group("partner.pkg", {action("partner.a", "hotkey")})},
            {group("v2pkg.pkg", {action("v2pkg.a", "hotkey", {{"width", 2}, {"height", 3}})})}};
        const QStringList otherLines = {"v2.pkg||-|v2.a:1x1:M-", "partner.pkg||R|partner.a:0x0:--",
                                        "v2pkg.pkg||R|v2pkg.a:2x3:M-"};
        // With device type 0 the built-in group disappears, while the three other sources are read
        // just as they are for the ZD77.
        QTest::newRow("device type 0: no built-in group, others alone")
            << 0 << categoryReply(mixerGroup, others[0], others[1], others[2]) << otherLines;
        QTest::newRow("zd77: built-in groups first")
            << 1 << categoryReply(mixerGroup, others[0], others[1], others[2])
            << QStringList{"com.orvane.orvaneMixer||-|com.orvane.orvaneMixer.monitor:1x1:-- "
                           "com.orvane.system.webview:0x0:-- com.orvane.mixer.mixer.volumes:2x1:--"}
                   + otherLines;

        // How the flags are read depends on the source. Built-in actions take both from the reply,
        // and a missing flag counts as false. V2 actions count as multi-action even when the reply
        // says false. Partner actions get neither flag. PackageV2 actions count as multi-action
        // unless the reply says false, and their "only" flag is ignored.
        const QJsonObject bothFlags{{"supportMultiAction", true}, {"onlyMultiAction", true}};
        QTest::newRow("multi-action flags per source")
            << 1
            << categoryReply({group("b", {action("com.orvane.system.delay", "hotkey", bothFlags),
                                          action("com.orvane.system.text", "hotkey")})},
                             {group("v", {action("v.a", "hotkey", {{"supportMultiAction", false}})})},
                             {group("p", {action("p.a", "hotkey", bothFlags)})},
                             {group("k", {action("k.a", "hotkey"), action("k.b", "hotkey", bothFlags),
                                          action("k.c", "hotkey", {{"supportMultiAction", false}})})})
            << QStringList{"b||-|com.orvane.system.delay:1x1:MO com.orvane.system.text:1x1:--", "v||-|v.a:1x1:M-",
                           "p||R|p.a:0x0:--", "k||R|k.a:0x0:M- k.b:0x0:M- k.c:0x0:--"};

        // A built-in group is dropped when none of its actions is supported: b1 has an unlisted
        // id, b2 has no actions, b3 differs from a listed id by one capital letter, and the bare 5
        // is no group at all. Groups of the other sources stay without actions, even p2, which has
        // no "subnode" key.
        const QJsonObject noSubnode{{"category", "p2"}};
        QTest::newRow("which groups are kept")
            << 1
            << categoryReply({group("b1", {action("com.orvane.strimora.scene", "hotkey")}), group("b2", {}),
                              QJsonValue(5), group("b3", {action("com.orvane.System.delay", "hotkey")})},
                             {group("v", {})}, {group("p1", {}), noSubnode}, {group("k", {})})
            << QStringList{"v||-|", "p1||R|", "p2||R|", "k||R|"};

        // The same four actions are run against both models. On the ZD44 delay and group-back fall
        // out as unsupported and the knob-profile switch stays. On the ZD77 delay stays, the
        // knob-profile switch is unsupported, and group-back is left out by its own rule.
        const QJsonArray zd44Group = {group("com.orvane.orvaneMixer",
                                            {action("com.orvane.system.delay", "hotkey"),
                                             action("com.orvane.system.group.back", "hotkey"),
                                             action("com.orvane.orvaneMixer.switchKnobProfile", "hotkey"),
                                             action("com.orvane.mixer.pageswitch", "hotkey")})};
        QTest::newRow("zd44 offers its own list")
            << 2 << categoryReply(zd44Group)
            << QStringList{"com.orvane.orvaneMixer||-|com.orvane.orvaneMixer.switchKnobProfile:1x1:-- "
                           "com.orvane.mixer.pageswitch:1x1:--"};
        QTest::newRow("zd77 offers delay, not the knob-profile switch")
            << 1 << categoryReply(zd44Group)
            << QStringList{"com.orvane.orvaneMixer||-|com.orvane.system.delay:1x1:-- "
                           "com.orvane.mixer.pageswitch:1x1:--"};

        const QJsonArray text = {action("com.orvane.system.text", "hotkey")};
        // Built-in groups take the version from library.versionName and honour "removable". In b2
        // "library" is a text, so the version is empty and the "version" key does not stand in for
        // it. V2 groups show neither value. Partner and PackageV2 groups use "version" and are
        // removable even when the reply says false, as p does.
        QTest::newRow("version and removable per source")
            << 1
            << categoryReply({group("b1", text, {{"removable", true}, {"library", QJsonObject{{"versionName", "1.2"}}}}),
                              group("b2", text, {{"library", "1.3"}, {"version", "1.4"}})},
                             {group("v", {}, {{"version", "2.0"}, {"removable", true}})},
                             {group("p", {}, {{"version", "3.0"}, {"removable", false},
                                              {"library", QJsonObject{{"versionName", "9"}}}})},
                             {group("k", {}, {{"version", "4.0"}})})
            << QStringList{"b1|1.2|R|com.orvane.system.text:1x1:--", "b2||-|com.orvane.system.text:1x1:--",
                           "v||-|", "p|3.0|R|", "k|4.0|R|"};

        QTest::newRow("no param") << 1 << json(R"({"error": "No valid task"})") << QStringList();
        QTest::newRow("param not an object") << 1 << json(R"({"param": [1, 2]})") << QStringList();
        // A source that is not an array adds nothing, but an element that is not an object still
        // adds an entry with empty fields. The 7 becomes an empty Partner group, and the null
        // becomes an empty PackageV2 action of 0x0, with the multi-action flag that is the default
        // for that source.
        QTest::newRow("arrays of other types, elements not objects")
            << 1 << json(R"({"param": {"built_in": "x", "V2": {}, "Partner": [7], "PackageV2": [{"subnode": [null]}]}})")
            << QStringList{"||R|", "||R|:0x0:M-"};
    }

    void categoryTree()
    {
        QFETCH(int, deviceType);
        QFETCH(QJsonObject, reply);
        QFETCH(QStringList, expected);
        // Kept for comparison after the call. QJsonObject shares its data until one side is
        // written to, so a change to `reply` would not reach this copy.
        const QJsonObject before = reply;
        ParserTaskCommand parser;
        QCOMPARE(summary(parser.parserPluginCategory(KxDeviceType(deviceType), reply, m_settings)), expected);
        // Parsing must leave the reply as it was. Other tests count on this: categoryTreeFields()
        // hands one reply to two parsers, and knobCategory() parses the same one three times.
        QCOMPARE(reply, before);
    }

    // Titles, icons, layouts and the stored view settings.
    void categoryTreeFields()
    {
        // Both values have to be stored before the parse, because the tree receives its fold state
        // and layout index while it is built. A later change to the settings would not show in a
        // tree that already exists.
        m_settings->setSidebarExpand(QStringLiteral("com.orvane.folded"), false);
        m_settings->setMultiLayout(QStringLiteral("com.orvane.system.webview"), 2);

        // Each of the last two layouts lacks some keys, to show the defaults: a missing text reads
        // as empty and a missing number as 0. The second title is a translation key on purpose,
        // since layout titles are handed on as they are.
        const QJsonObject layouts{{"layouts", QJsonArray{QJsonObject{{"icon", "a.svg"}, {"title", "Multi Layout - 1"},
                                                                     {"w", 2}, {"h", 1}},
                                                         QJsonObject{{"title", "LAB_GROUP_BACK_TITLE"}, {"w", 4}},
                                                         QJsonObject{{"icon", "c.svg"}, {"h", 2}}}}};
        // Title and subtitle carry the same key, so the checks below can show that the title is
        // translated and the subtitle is not. The tooltip is there to prove that it is ignored for
        // a built-in action.
        const QJsonObject webview = action("com.orvane.system.webview", "widgets",
                                           merged(layouts, {{"title", "LAB_SIDEBAR_WEBVIEW"},
                                                            {"subtitle", "LAB_SIDEBAR_WEBVIEW"},
                                                            {"menu_icon", ":/images/webview.svg"},
                                                            {"panel_icon", ":/images/webview_panel.svg"},
                                                            {"tooltip", "not read here"}}));
        const QJsonObject back = action("com.orvane.system.group.back", "hotkey", {{"title", "LAB_GROUP_BACK_TITLE"}});
        const QJsonObject builtIn = group("com.orvane.orvaneMixer", {webview, back},
                                          {{"icon", ":/images/group.png"}, {"title", "LAB_SIDEBAR_GROUP_AM"}});
        // A PackageV2 group whose id matches the fold state stored above. It uses "menu_icon" and
        // an action tooltip, both of which are read for this source.
        const QJsonObject package =
            group("com.orvane.folded", {action("pkg.a", "hotkey", {{"tooltip", "Tip"}, {"title", "My Action"}})},
                  {{"menu_icon", "/p/icon.png"}, {"title", "LAB_SIDEBAR_GROUP_TW"}});

        QJsonObject reply = categoryReply({builtIn}, {}, {}, {package});
        ParserTaskCommand parser;
        const QList<PluginHotKeyNode> tree = parser.parserPluginCategory(DEVICE_ZD77, reply, m_settings);
        QCOMPARE(tree.size(), 2);

        const PluginHotKeyNode& mixer = tree.at(0);
        QCOMPARE(mixer.title, QStringLiteral("Corvalen"));  // stored "AM" key reads like its "OM" row
        QCOMPARE(mixer.menuIcon, QString());                // the group icon under "icon" is not read
        // Nothing was stored for this group, so it counts as expanded. The folded group further
        // down shows the stored false.
        QVERIFY(mixer.expand);
        // The reply has two actions, but group-back is left out, which leaves the web view alone.
        QCOMPARE(mixer.subs.size(), 1);
        const PluginHotKeySub& sub = mixer.subs.at(0);
        QCOMPARE(sub.title, QStringLiteral("WebView"));
        QCOMPARE(sub.subtitle, QStringLiteral("LAB_SIDEBAR_WEBVIEW"));
        QCOMPARE(sub.menuIcon, QStringLiteral(":/images/webview.svg"));
        QCOMPARE(sub.panelIcon, QStringLiteral(":/images/webview_panel.svg"));
        QCOMPARE(sub.tooltip, QString());
        // The display name joins the translated group title and the translated action title with "
        // - ". The same text goes into categoryTitles(), where the profile content parsers find it
        // by action id.
        QCOMPARE(sub.displayName, QStringLiteral("Corvalen - WebView"));
        // This is the index stored through setMultiLayout() at the top of the test. It points into
        // the `layouts` list, here at the third of three entries.
        QCOMPARE(sub.layoutIndex, 2);
        QCOMPARE(sub.layouts.size(), 3);
        // The tuples hold index, icon, title, width and height. The index is the position in the
        // reply's array, as the reply itself carries none.
        const QList<std::tuple<int, QString, QString, int, int>> expectedLayouts = {
            {0, "a.svg", "Multi Layout - 1", 2, 1}, {1, "", "LAB_GROUP_BACK_TITLE", 4, 0}, {2, "c.svg", "", 0, 2}};
        for (int i = 0; i < 3; ++i) {
            const PluginHotKeyLayout& l = sub.layouts.at(i);
            QCOMPARE(std::make_tuple(l.index, l.icon, l.title, l.w, l.h), expectedLayouts.at(i));
        }

        const PluginHotKeyNode& folded = tree.at(1);
        QCOMPARE(folded.title, QStringLiteral("Twitch"));
        QCOMPARE(folded.menuIcon, QStringLiteral("/p/icon.png"));
        QVERIFY(!folded.expand);
        QCOMPARE(folded.subs.at(0).tooltip, QStringLiteral("Tip"));
        QCOMPARE(folded.subs.at(0).displayName, QStringLiteral("Twitch - My Action"));

        // The group-back action is named although the tree leaves it out.
        QCOMPARE(parser.categoryTitles().value("com.orvane.system.group.back"), QStringLiteral("Corvalen - Back"));
        QCOMPARE(parser.categoryTitles().value("com.orvane.system.webview"), QStringLiteral("Corvalen - WebView"));

        // On the ZD44 the group-back action is unsupported and gets no name.
        ParserTaskCommand zd44;
        // The returned tree is not needed here. The call is made for its side effect of filling
        // the parser's title map, and a new parser is used because the first one already holds the
        // group-back name.
        zd44.parserPluginCategory(DEVICE_ZD44, reply, m_settings);
        QVERIFY(!zd44.categoryTitles().contains("com.orvane.system.group.back"));
    }

    // One parser reads two replies in turn, and its title map is kept between them. Ids that
    // appear again are overwritten, and ids that do not are left alone.
    void categoryTitlesAccumulate()
    {
        QJsonObject first = categoryReply({}, {}, {group("p", {action("x", "hotkey"), action("y", "hotkey")}, {{"title", "Partner"}})},
                                          {group("k", {action("y", "hotkey")}, {{"title", "PackageV2"}})});
        QJsonObject second = categoryReply({}, {group("v", {action("x", "hotkey"), action("z", "hotkey")}, {{"title", "V2"}})});

        ParserTaskCommand parser;
        parser.parserPluginCategory(DEVICE_ZD77, first, m_settings);
        // Within one call the later source wins ("PackageV2" is read last).
        QCOMPARE(parser.categoryTitles().value("y"), QStringLiteral("PackageV2 - T"));
        parser.parserPluginCategory(DEVICE_ZD77, second, m_settings);
        // x was "Partner - T" after the first reply and is renamed by the V2 group in the second.
        // y is missing from the second reply and keeps its name, and z is new. If the map were
        // cleared at the start of a call, y would be gone.
        const QMap<QString, QString> expected{{"x", "V2 - T"}, {"y", "PackageV2 - T"}, {"z", "V2 - T"}};
        QCOMPARE(parser.categoryTitles(), expected);
    }

    // ---------------------------------------------------------------------
    // Knob catalogue.

    void knobCategory()
    {
        const QJsonObject input = action("com.orvane.system.input", "knob",
                                         {{"subtitle", "Input Device"}, {"title", "LAB_SIDEBAR_KNOBS_AUDIO_CONTROL_INPUT"}});
        const QJsonObject output = action("com.orvane.system.output", "knob",
                                          {{"title", "LAB_SIDEBAR_KNOBS_AUDIO_CONTROL_OUTPUT"}});
        const QJsonObject audio = group("com.orvane.audio.control", {input, output},
                                        {{"menu_icon", "m.svg"}, {"title", "LAB_SIDEBAR_KNOBS_GROUP_AUDIO_CONTROL"}});
        // The reply mixes what must be kept and dropped. The first group has no knob action and
        // vanishes as a whole. The optivo group loses eptz and keeps zoom. The V2 group holds a
        // supported knob action but is not read for the knob catalogue. Two groups with three
        // actions remain.
        QJsonObject reply = categoryReply(
            {group("com.orvane.orvaneMixer", {action("com.orvane.mixer.pageswitch", "hotkey")}), audio,
             group("com.orvane.optivo", {action("com.orvane.optivo.eptz", "hotkey"),
                                         action("com.orvane.optivo.zoom", "knob")})},
            {group("v", {action("com.orvane.system.output", "knob")})});

        ParserTaskCommand parser;
        // For a model other than the ZD44 the catalogue is empty. These calls come first so that
        // the check on categoryTitles() can show that they name nothing either; after the ZD44
        // call the map would be filled.
        QVERIFY(parser.parserKnobCategory(DEVICE_ZD77, reply).isEmpty());
        QVERIFY(parser.parserKnobCategory(DEVICE_NONE, reply).isEmpty());
        QVERIFY(parser.categoryTitles().isEmpty());

        const QList<PluginKnobNode> nodes = parser.parserKnobCategory(DEVICE_ZD44, reply);
        QCOMPARE(nodes.size(), 2);
        const PluginKnobNode& control = nodes.at(0);
        QCOMPARE(control.category, QStringLiteral("com.orvane.audio.control"));
        QCOMPARE(control.title, QStringLiteral("Audio Volume Control"));
        QCOMPARE(control.menuIcon, QStringLiteral("m.svg"));
        QVERIFY(control.expand);
        QCOMPARE(control.subs.size(), 2);
        // Actions follow the order of the reply, input before output, and not that of the support
        // list, which has output first.
        QCOMPARE(control.subs.at(0).category, QStringLiteral("com.orvane.system.input"));
        QCOMPARE(control.subs.at(1).category, QStringLiteral("com.orvane.system.output"));
        const PluginKnobSub& in = control.subs.at(0);
        QCOMPARE(in.displayName, QStringLiteral("Audio Volume Control - Input Device"));
        QCOMPARE(in.subtitle, QStringLiteral("Input Device"));
        QCOMPARE(in.type, QStringLiteral("knob"));
        // The reply gives no size for the knob actions, and they are reported as 1x1.
        QCOMPARE(std::make_pair(in.width, in.height), std::make_pair(1, 1));
        QCOMPARE(nodes.at(1).subs.size(), 1);
        QCOMPARE(nodes.at(1).subs.at(0).category, QStringLiteral("com.orvane.optivo.zoom"));
        QCOMPARE(parser.categoryTitles().value("com.orvane.system.input"), in.displayName);
        // Input, output and zoom. A fourth entry would mean that a dropped action, such as eptz or
        // the page switch, had been named as well.
        QCOMPARE(parser.categoryTitles().size(), 3);

        QJsonObject noParam = json(R"({"param": "built_in"})");
        QVERIFY(parser.parserKnobCategory(DEVICE_ZD44, noParam).isEmpty());
    }

    // ---------------------------------------------------------------------
    // Profile lists and finders.

    void widgetsProfiles()
    {
        // Stores a page for p2 alone. The other profiles have nothing stored and show the default
        // page 2, including the entry without an id.
        m_settings->setWidgetsPage(QStringLiteral("p2"), 4);
        // The third element is no object and the fourth has numbers where texts belong. Both still
        // yield a record, with empty texts for what cannot be read, so positions in the list match
        // positions in the reply.
        QJsonObject reply = json(R"({"success": [
            {"id": "p1", "type": "t", "title": "LAB_PANEL_HW_DEFAULT"},
            {"id": "p2", "type": "t", "title": "My Keys"},
            "not an object",
            {"id": "p4", "type": 3, "title": 12}]})");
        ParserTaskCommand parser;
        const QList<WidgetsProfiles> list = parser.parserWidgetsProfiles(reply, m_settings);
        QCOMPARE(list.size(), 4);
        // make_tuple copies the fields, which allows one comparison per record instead of four.
        const auto row = [](const WidgetsProfiles& p) { return std::make_tuple(p.id, p.type, p.title, p.page); };
        QCOMPARE(row(list.at(0)), std::make_tuple(QString("p1"), QString("t"), QString("Hotkeys & Widgets Default"), 2));
        QCOMPARE(row(list.at(1)), std::make_tuple(QString("p2"), QString("t"), QString("My Keys"), 4));
        QCOMPARE(row(list.at(2)), std::make_tuple(QString(), QString(), QString(), 2));
        QCOMPARE(row(list.at(3)), std::make_tuple(QString("p4"), QString(), QString(), 2));

        for (const char* empty : {R"({"success": []})", R"({"error": "No profile existed !!"})"}) {
            QJsonObject emptyReply = json(empty);
            const QList<WidgetsProfiles> none = parser.parserWidgetsProfiles(emptyReply, m_settings);
            QVERIFY(none.isEmpty());
            QJsonObject recent = json(R"({"success": {"id": "p1"}})");
            // The finder answers 0 for an empty list too. A caller therefore has to check that the
            // list has entries before using the index.
            QCOMPARE(parser.parserRecentUsedWidgetsProfile(recent, none), 0);
        }
    }

    void otherProfileLists()
    {
        ParserTaskCommand parser;
        // The reply sets mode and output to 1, yet the record below has 0 for both: the list
        // parser does not take them over. They are read from a profile's content by
        // parserMixerMode() and parserMixerOutput().
        QJsonObject mixerReply = json(R"({"success": [{"id": "m1", "type": "mixer_profile",
                                           "title": "LAB_PANEL_MIX_DEFAULT", "mode": 1, "output": 1}]})");
        const QList<MixerProfiles> mixers = parser.parserMixerProfiles(mixerReply);
        QCOMPARE(mixers.size(), 1);
        QCOMPARE(std::make_tuple(mixers[0].id, mixers[0].type, mixers[0].title, mixers[0].mode, mixers[0].output),
                 std::make_tuple(QString("m1"), QString("mixer_profile"), QString("Mixer Default"), 0, 0));
        QJsonObject mixerError = json(R"({"error": "Profile list is empty"})");
        QVERIFY(parser.parserMixerProfiles(mixerError).isEmpty());

        QJsonObject dspReply = json(R"({"success": [{"id": "d1", "title": "LAB_PANEL_MIX_DEFAULT",
                                         "deviceName": "Orvane ZM55", "deviceIcon": "x.png"}, {"id": "d2"}]})");
        const QList<MicDspProfiles> dsps = parser.parserMicDspProfiles(dspReply);
        QCOMPARE(dsps.size(), 2);
        QCOMPARE(std::make_pair(dsps[0].id, dsps[0].title), std::make_pair(QString("d1"), QString("Mixer Default")));
        QCOMPARE(std::make_pair(dsps[1].id, dsps[1].title), std::make_pair(QString("d2"), QString()));

        // Knob profiles arrive as a bare array, without the "success" object the other lists are
        // wrapped in. The trailing 5 becomes a record with empty id and title, as in the widgets
        // list.
        QJsonArray knobArray = QJsonDocument::fromJson(R"([{"id": "k1", "title": "LAB_DEFAULT_KNOB_PROFILE"},
                                                           {"id": "k2", "title": "Stream"}, 5])").array();
        const QList<KnobProfiles> knobs = parser.parserKnobProfiles(knobArray);
        QCOMPARE(knobs.size(), 3);
        QCOMPARE(knobs[0].title, QStringLiteral("Knobs Default"));
        QCOMPARE(knobs[1].title, QStringLiteral("Stream"));
        QCOMPARE(std::make_pair(knobs[2].id, knobs[2].title), std::make_pair(QString(), QString()));
    }

    void recentProfileIndex_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<int>("expected");
        // The same id is offered under "success" and under "result", because the knob finder reads
        // the latter and the others the former. Swapping the two replies in later rows shows that
        // neither kind falls back to the other key.
        const QJsonObject b = json(R"({"success": {"id": "b"}})");
        const QJsonObject knobB = json(R"({"result": {"id": "b"}})");
        const QStringList abc = {"a", "b", "c"};
        // The id b stands at 1 and at 2, so the result tells which match a finder takes: 1 for the
        // first, 2 for the last. With a, b, c both ways would give 1.
        const QStringList abb = {"a", "b", "b"};
        QTest::newRow("hot-key b in a b c") << "widgets" << b << abc << 1;
        QTest::newRow("hot-key takes the first match") << "widgets" << b << abb << 1;
        QTest::newRow("mixer takes the last match") << "mixer" << b << abb << 2;
        QTest::newRow("dsp takes the last match") << "dsp" << b << abb << 2;
        QTest::newRow("knob reads result, first match") << "knob" << knobB << abb << 1;
        QTest::newRow("knob ignores success") << "knob" << b << abc << 0;
        QTest::newRow("hot-key ignores result") << "widgets" << knobB << abc << 0;
        // From here on nothing matches, and the finders answer 0. That is also the index of a real
        // match in first place, so the result alone does not tell the two cases apart.
        QTest::newRow("id not in the list") << "mixer" << json(R"({"success": {"id": "x"}})") << abc << 0;
        QTest::newRow("error reply") << "mixer" << json(R"({"error": "Profile is not existed"})") << abc << 0;
        QTest::newRow("success not an object") << "widgets" << json(R"({"success": "b"})") << abc << 0;
        QTest::newRow("id in another letter case") << "widgets" << json(R"({"success": {"id": "B"}})") << abc << 0;
        QTest::newRow("empty list") << "knob" << knobB << QStringList() << 0;
    }

    void recentProfileIndex()
    {
        QFETCH(QString, kind);
        QFETCH(QJsonObject, reply);
        QFETCH(QStringList, ids);
        QFETCH(int, expected);
        // Builds a list of whichever record type is passed in, with one entry per id. `record` is
        // a by-value copy that is given a new id on each turn and then appended as a copy, so the
        // entries do not affect one another.
        const auto listOf = [&ids](auto record) {
            QList<decltype(record)> list;
            for (const QString& id : ids) {
                record.id = id;
                list << record;
            }
            return list;
        };
        ParserTaskCommand parser;
        // No data row expects -1, so a kind that left the index unset would fail the comparison.
        int index = -1;
        if (kind == "widgets")
            index = parser.parserRecentUsedWidgetsProfile(reply, listOf(WidgetsProfiles()));
        else if (kind == "mixer")
            index = parser.parserRecentUsedMixerProfile(reply, listOf(MixerProfiles()));
        else if (kind == "dsp")
            index = parser.parserRecentUsedMicDspProfile(reply.value("success").toObject().value("id").toString(),
                                                         listOf(MicDspProfiles()));
        else
            index = parser.parserRecentUsedKnobProfile(reply, listOf(KnobProfiles()));
        QCOMPARE(index, expected);
    }

    // ---------------------------------------------------------------------
    // Hot-key and knob content.

    void widgetsContent()
    {
        ParserTaskCommand parser;
        QJsonObject categories = categoryReply({group("com.orvane.system", {action("com.orvane.system.text", "hotkey")})});
        // Has to run on the same parser before the content is read, because it is what puts "G -
        // T" into the title map. On a fresh parser the first widget below would get its name from
        // the package and widget names instead.
        parser.parserPluginCategory(DEVICE_ZD77, categories, m_settings);

        // The fixture has one complete widget, one with missing and malformed values, and one
        // function key. Its own id, "stored-id", differs from the "p-1" passed to the parser, to
        // show which of them ends up in the rows.
        QJsonObject reply = json(R"({"success": {"id": "stored-id", "type": "t", "title": "x", "version": 2,
            "widget": [
              {"id": "w1", "category": "com.orvane.system.text", "packageId": "pk1", "packageName": "pkg",
               "widgetName": "widget", "slot": "widget", "type": "hotkey", "page": 3, "x": 1, "y": 0,
               "w": 2, "h": 1, "layout": 1, "groupId": "g1", "payload": {"a": 1}},
              {"id": "w2", "category": "com.unknown", "packageName": "pkg", "widgetName": "widget",
               "x": 2.5, "y": "3"}],
            "function_key": [
              {"id": "f1", "category": "com.other", "slot": "function_key", "type": "hotkey",
               "page": 0, "x": 1, "y": 0, "w": 1, "h": 1, "layout": 5}]}})");
        const QList<QList<QVariant>> rows = parser.parserWidgetsProfileContent(reply, QStringLiteral("p-1"));
        QCOMPARE(rows.size(), 3);
        for (const QList<QVariant>& row : rows) {
            QCOMPARE(row.size(), OrvSlotList::kSize);
            // The rows carry the id given by the caller, not the one inside the reply.
            QCOMPARE(row.at(ProfileContentRow::ProfileId), QVariant(QStringLiteral("p-1")));
            // Samples of slots that must stay unset. Every row has the full slot count however few
            // values it holds, so reading index 99 is within range.
            for (int i : {13, 20, 22, 99})
                QVERIFY(!row.at(i).isValid());
        }

        // The fourteen stored values in slot order. The "payload" object of the widget is not
        // among them, so it is not carried in the row.
        const QList<QVariant> expectedFirst = {"w1", "com.orvane.system.text", "G - T", "widget", "hotkey", 3, 1, 0,
                                               2, 1, 1, "g1", "pk1", "p-1"};
        QCOMPARE(validEntries(rows.at(0)), expectedFirst);
        // Checks the type separately, because QVariant can treat an int and a double of the same
        // value as equal, and the comparison above would not notice the difference.
        QCOMPARE(rows.at(0).at(ProfileContentRow::Page).metaType(), QMetaType::fromType<int>());
        // Missing and malformed values read as empty texts and zeros.
        const QList<QVariant> expectedSecond = {"w2", "com.unknown", "pkg - widget", "", "", 0, 0, 0, 0, 0, 0,
                                                "", "", "p-1"};
        QCOMPARE(validEntries(rows.at(1)), expectedSecond);
        QCOMPARE(rows.at(1).at(ProfileContentRow::Layout), QVariant(0));
        // Function keys: offset row and column, no layout, no names for the
        // fallback but the separator.
        const QList<QVariant>& key = rows.at(2);
        // The key has x 1 and y 0, like the first widget, and 100 is added to both: 1 becomes 101
        // and 0 becomes 100. Widgets keep their plain coordinates, so the two do not share a
        // position in the rows.
        QCOMPARE(key.at(ProfileContentRow::Column), QVariant(101));
        QCOMPARE(key.at(ProfileContentRow::Row), QVariant(100));
        // The reply gives layout 5 for this key, yet the slot stays unset. For the second widget,
        // which has no layout in the reply, the slot holds a valid 0.
        QVERIFY(!key.at(ProfileContentRow::Layout).isValid());
        QCOMPARE(key.at(ProfileContentRow::DisplayName), QVariant(QStringLiteral(" - ")));

        // An error reply, lists of the wrong type and a "success" that is no object all end in an
        // empty result, with no partly filled row.
        for (const char* text : {R"({"error": "No such profile"})", R"({"success": {"widget": {}, "function_key": 7}})",
                                 R"({"success": []})"}) {
            QJsonObject broken = json(text);
            QVERIFY(parser.parserWidgetsProfileContent(broken, QStringLiteral("p-1")).isEmpty());
        }
    }

    void knobContent()
    {
        ParserTaskCommand parser;
        QJsonObject categories = categoryReply({group("com.orvane.audio.control", {action("com.orvane.system.input", "knob")})});
        // Fills the title map for the rows below. The device has to be the ZD44, since the knob
        // catalogue is empty and names nothing for the others tried in knobCategory().
        parser.parserKnobCategory(DEVICE_ZD44, categories);

        QJsonArray entries = QJsonDocument::fromJson(R"([
            {"id": "k1", "category": "com.orvane.system.input", "x": 2, "y": 4, "type": "knob", "page": 1},
            {"id": "k2", "category": "com.orvane.optivo.zoom", "packageName": "pkg", "widgetName": "w", "x": "3"},
            false])").array();
        const QList<QList<QVariant>> rows = parser.parserKnobProfileContent(entries);
        QCOMPARE(rows.size(), 3);
        // A knob row stores four values: id, category, display name and the column taken from "x".
        // The "y", "type" and "page" of the reply are not stored.
        QCOMPARE(validEntries(rows.at(0)), QList<QVariant>({"k1", "com.orvane.system.input", "G - T", 2}));
        // Unlike widgets, a knob without a known title gets an empty name, although package and
        // widget name are given. The x is a text and reads as 0.
        QCOMPARE(validEntries(rows.at(1)), QList<QVariant>({"k2", "com.orvane.optivo.zoom", "", 0}));
        // An element that is not an object still takes up a row, so row numbers keep matching the
        // array.
        QCOMPARE(validEntries(rows.at(2)), QList<QVariant>({"", "", "", 0}));
        QCOMPARE(rows.at(0).at(ProfileContentRow::Column), QVariant(2));
        QCOMPARE(rows.at(0).size(), OrvSlotList::kSize);
    }

    // ---------------------------------------------------------------------
    // Mixer content.

    void mixerContentOfDefaultProfile()
    {
        QJsonObject reply = json(kDefaultMixerReply);
        // Guards the fixture: json() turns a text that fails to parse into an empty object, and
        // this check reports that directly instead of as a wrong deck count.
        QVERIFY(!reply.isEmpty());
        ParserTaskCommand parser;
        const QList<PluginAudioMixerNode> nodes = parser.parserMixerProfileContent(reply);
        QCOMPARE(nodes.size(), 2);
        // The reply holds LAB_AM_ keys for the channel titles. The parser translates them, while
        // the "type" texts come through as they are.
        const QStringList titles = {"MIC", "LINE IN", "CONSOLE", "SYSTEM", "GAME", "CHAT"};
        const QStringList types = {"mic", "line_in", "console", "system", "game", "chat"};
        for (int d = 0; d < 2; ++d) {
            const PluginAudioMixerNode& node = nodes.at(d);
            QCOMPARE(node.profileId, QStringLiteral("default-mixer-profile"));
            QCOMPARE(node.deck, d);
            QCOMPARE(node.title, d == 0 ? QStringLiteral("Creator Mix") : QStringLiteral("Audience Mix"));
            QCOMPARE(std::make_pair(node.volume, node.muted), std::make_pair(100, false));
            // The microphone values stand once in the reply, at profile level, and are copied to
            // both deck nodes.
            QCOMPARE(std::make_tuple(node.micType, node.micXlrGain, node.mic48vGain, node.mic63mmGain),
                     std::make_tuple(0, 45, 20, 0));
            QCOMPARE(node.knobs.size(), 6);
            for (int c = 0; c < 6; ++c) {
                const PluginAudioMixerSub& channel = node.knobs.at(c);
                // Profile id and deck number are not part of a knob in the reply. The parser
                // copies them down from the profile and the deck, so a channel can be traced back
                // without its node.
                QCOMPARE(channel.profileId, node.profileId);
                QCOMPARE(channel.deck, d);
                QCOMPARE(channel.category, c);
                QCOMPARE(channel.type, types.at(c));
                QCOMPARE(channel.title, titles.at(c));
                // The microphone, category 0, is the one channel with "monitor" set in the reply,
                // on both decks.
                QCOMPARE(std::make_tuple(channel.volume, channel.muted, channel.monitor),
                         std::make_tuple(50, false, c == 0));
            }
        }
    }

    void mixerContentLenient()
    {
        ParserTaskCommand parser;
        // Holds values of the wrong type at each level. Numbers count when they are whole JSON
        // numbers, so "80", 50.5 and 45.5 read as 0. Flags count when they are JSON booleans, so 1
        // and "true" read as false.
        QJsonObject reply = json(R"({"success": {"id": "m", "mic_xlr_gain": 45.5, "decks": [
            {"deck": 1, "title": "LAB_AM_MIC", "volume": "80", "knobs": [
              {"category": 2, "title": "My Channel", "volume": 50.5, "muted": 1, "monitor": "true"},
              {"category": "3", "volume": "50", "muted": true},
              12]},
            {"deck": 1, "title": "Second"},
            "broken"]}})");
        const QList<PluginAudioMixerNode> nodes = parser.parserMixerProfileContent(reply);
        // Both decks numbered 1 are kept as separate nodes, and the text "broken" becomes a third.
        // Nodes follow the array, so the deck number cannot serve as an index into the list.
        QCOMPARE(nodes.size(), 3);
        QCOMPARE(nodes[0].title, QStringLiteral("LAB_AM_MIC"));  // deck titles are not translated
        QCOMPARE(std::make_tuple(nodes[0].deck, nodes[0].volume, nodes[0].micXlrGain), std::make_tuple(1, 0, 0));
        QCOMPARE(nodes[0].knobs.size(), 3);
        const PluginAudioMixerSub& own = nodes[0].knobs[0];
        QCOMPARE(own.title, QStringLiteral("My Channel"));
        // A title that is no translation key is passed through unchanged, and the bad volume
        // beside it does not spoil the category, which reads as 2.
        QCOMPARE(std::make_tuple(own.category, own.volume, own.muted, own.monitor), std::make_tuple(2, 0, false, false));
        const PluginAudioMixerSub& text = nodes[0].knobs[1];
        QCOMPARE(std::make_tuple(text.category, text.volume, text.muted, text.deck), std::make_tuple(0, 0, true, 1));
        // The bare 12 gives a channel without content of its own, but the profile id is still
        // filled in because it comes from the level above.
        QCOMPARE(nodes[0].knobs[2].profileId, QStringLiteral("m"));
        QCOMPARE(nodes[1].deck, 1);
        QVERIFY(nodes[1].knobs.isEmpty());
        QCOMPARE(std::make_pair(nodes[2].profileId, nodes[2].title), std::make_pair(QString("m"), QString()));

        // No decks can be read from these replies: one is an error, one lacks the key, and one has
        // an object where the array belongs. The result is an empty list in each case.
        for (const char* text : {R"({"error": "No such profile: m"})", R"({"success": {"id": "m"}})",
                                 R"({"success": {"decks": {}}})"}) {
            QJsonObject other = json(text);
            QVERIFY(parser.parserMixerProfileContent(other).isEmpty());
        }
    }

    void mixerModeAndOutput_data()
    {
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("output");
        // The key that is missing reads as 0, which shows that mode and output are looked up
        // independently of each other.
        QTest::newRow("mode 1") << json(R"({"success": {"mode": 1}})") << 1 << 0;
        QTest::newRow("output 1") << json(R"({"success": {"output": 1}})") << 0 << 1;
        QTest::newRow("empty success") << json(R"({"success": {}})") << 0 << 0;
        // An error reply gives 0 as well, so a caller cannot tell it from a profile whose mode and
        // output really are 0.
        QTest::newRow("no such profile") << json(R"({"error": "No such profile: abc"})") << 0 << 0;
        QTest::newRow("fraction and text") << json(R"({"success": {"mode": 0.5, "output": "1"}})") << 0 << 0;
    }

    void mixerModeAndOutput()
    {
        QFETCH(QJsonObject, reply);
        QFETCH(int, mode);
        QFETCH(int, output);
        ParserTaskCommand parser;
        QCOMPARE(parser.parserMixerMode(reply), mode);
        QCOMPARE(parser.parserMixerOutput(reply), output);
    }

    // ---------------------------------------------------------------------
    // Records travel in payloads by name.

    void recordsRegistered()
    {
        // Must come before the lookups, because fromName() finds a type by its text once it has
        // been registered under that name.
        RecordMetaTypes::registerMixerRecords();
        // A few names stand for the rest: single records and lists, written with the namespace as
        // a payload would name them. QVERIFY2 prints the name that is not found.
        for (const char* name : {"AudioMixer::PluginHotKeyNode", "QList<AudioMixer::PluginHotKeyNode>",
                                 "AudioMixer::PluginAudioMixerNode", "AudioMixer::AudioRoutingTable",
                                 "QList<AudioMixer::MixerProfiles>", "AudioMixer::MicDspData"})
            QVERIFY2(QMetaType::fromName(name).isValid(), name);

        AudioRoutingTable table;
        table.micGainText = QStringLiteral("45");
        table.channelStates[5].mix1Muted = true;
        // The variant holds its own copy of the table, and value() hands out another. The two
        // changed fields prove that real content came back and not a default table.
        const QVariant payload = QVariant::fromValue(table);
        const AudioRoutingTable back = payload.value<AudioRoutingTable>();
        QCOMPARE(back.micGainText, QStringLiteral("45"));
        QVERIFY(back.channelStates[5].mix1Muted);
        // Pins the numeric values, so that adding or moving an enumerator earlier in the list,
        // which would shift the later ones without a compile error, fails here.
        QCOMPARE(int(PROFILE_KNOB_RESTORE), 576);
        QCOMPARE(int(PANEL_MODE_DSP), 152);
    }
};

// Creates a QCoreApplication without a GUI, which installTranslator() needs, and runs the class.
// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_GUILESS_MAIN(TestProfilesResults)
#include "tst_profiles_results.moc"
