// Checks of the shared constant tables: counts, distinctness and the
// strings that peers and stored files rely on letter for letter.

#include "TestHome.h"
#include "constants/ApiKeyWord.h"
#include "constants/KxConstants.h"
#include "OrvPaths.h"
#include "constants/KxProfileTasks.h"
#include "constants/OrvKxPluginEventType.h"
#include "constants/OrvPluginCategories.h"

#include <QtCore/QSet>
#include <QtCore/QStandardPaths>
#include <QtTest/QtTest>

namespace {
// The rows are typed in by hand, so a constant added to the header stays unchecked until it is
// added here too. Row order matters in this table alone: the first twelve rows are message field
// names and the remaining eighteen are event names, and eventNames() cuts the list at that border
// with mid(12). A new field name put among the first rows would shift the cut, so the offset there
// has to move with it.
QStringList eventTable()
{
    return {
        OrvKxPluginEventType::kFieldTarget,
        OrvKxPluginEventType::kFieldEvent,
        OrvKxPluginEventType::kFieldType,
        OrvKxPluginEventType::kFieldSDK,
        OrvKxPluginEventType::kFieldApp,
        OrvKxPluginEventType::kFieldPayload,
        OrvKxPluginEventType::kJsonRpc,
        OrvKxPluginEventType::kMethod,
        OrvKxPluginEventType::kParams,
        OrvKxPluginEventType::kId,
        OrvKxPluginEventType::kResult,
        OrvKxPluginEventType::kError,
        OrvKxPluginEventType::kSetSettingsEvent,
        OrvKxPluginEventType::kGetSettingsEvent,
        OrvKxPluginEventType::kKeyUpEvent,
        OrvKxPluginEventType::kKeyDownEvent,
        OrvKxPluginEventType::kAppTriggeredEvent,
        OrvKxPluginEventType::kDidReceiveSettingsEvent,
        OrvKxPluginEventType::kDidUpdateSettingsEvent,
        OrvKxPluginEventType::kUpdateSettingsEvent,
        OrvKxPluginEventType::kSetLanguageEvent,
        OrvKxPluginEventType::kPluginWillRemoveEvent,
        OrvKxPluginEventType::kSetSLOBSParamEvent,
        OrvKxPluginEventType::kDeviceDidConnectEvent,
        OrvKxPluginEventType::kDeviceDidDisconnectEvent,
        OrvKxPluginEventType::kPluginWillAppearEvent,
        OrvKxPluginEventType::kPluginWillDisappearEvent,
        OrvKxPluginEventType::kPluginPropertyInspectorWillAppearEvent,
        OrvKxPluginEventType::kPluginPropertyInspectorWillDisappearEvent,
        OrvKxPluginEventType::kApplicationWillQuitEvent,
    };
}
// Used for the count, for distinctness and for the form check in categoryIds(), none of which
// depends on row order. A new category needs three edits that agree: the row here, kCategoryCount
// in the header and the literal 96 in countsAndDistinctness().
QStringList categoryTable()
{
    return {
        OrvPluginCategories::kUnsupportPlugin,
        OrvPluginCategories::kOrvaneMixerGroup,
        OrvPluginCategories::kOrvaneMixerMuteAudioChannel,
        OrvPluginCategories::kOrvaneMixerEQ,
        OrvPluginCategories::kOrvaneMixerSwitchHotkeyProfile,
        OrvPluginCategories::kOrvaneMixerSwitchMixerProfile,
        OrvPluginCategories::kOrvaneMixerSwitchDspProfile,
        OrvPluginCategories::kOrvaneMixerSwitchKnobProfile,
        OrvPluginCategories::kOrvaneMonitor,
        OrvPluginCategories::kOrvaneMixSwitch,
        OrvPluginCategories::kOrvaneSoundboardPlayer,
        OrvPluginCategories::kOrvaneSoundboardStop,
        OrvPluginCategories::kOrvanePageSwitch,
        OrvPluginCategories::kOrvaneMixerVolume,
        OrvPluginCategories::kOrvaneMixerEffect,
        OrvPluginCategories::kMixerMixerVolumes,
        OrvPluginCategories::kSystemDelay,
        OrvPluginCategories::kSystemOpenUrl,
        OrvPluginCategories::kSystemOpenApp,
        OrvPluginCategories::kSystemHotkey,
        OrvPluginCategories::kSystemMultimedia,
        OrvPluginCategories::kSystemText,
        OrvPluginCategories::kSystemMultiAction,
        OrvPluginCategories::kSystemWindowsControl,
        OrvPluginCategories::kSystemWebView,
        OrvPluginCategories::kSystemOutput,
        OrvPluginCategories::kSystemInput,
        OrvPluginCategories::kSystemPanelOff,
        OrvPluginCategories::kSystemPageIndicator,
        OrvPluginCategories::kSystemGroup,
        OrvPluginCategories::kSystemGroupBack,
        OrvPluginCategories::kOBSScene,
        OrvPluginCategories::kOBSSource,
        OrvPluginCategories::kOBSMixerAudio,
        OrvPluginCategories::kOBSRecord,
        OrvPluginCategories::kOBSRecordPauseResume,
        OrvPluginCategories::kOBSStream,
        OrvPluginCategories::kOBSCpuUsage,
        OrvPluginCategories::kOBSSourceVolumeUp,
        OrvPluginCategories::kOBSSourceVolumeDown,
        OrvPluginCategories::kOBSSourceVolumeSet,
        OrvPluginCategories::kOBSSourceMonitorSet,
        OrvPluginCategories::kOBSSourceMute,
        OrvPluginCategories::kOBSSceneCollection,
        OrvPluginCategories::kOBSTransition,
        OrvPluginCategories::kOBSFilter,
        OrvPluginCategories::kOBSProfile,
        OrvPluginCategories::kOBSVirtualCamera,
        OrvPluginCategories::kOBSStudioMode,
        OrvPluginCategories::kOBSPreviousScene,
        OrvPluginCategories::kOBSDroppedFramesAlarm,
        OrvPluginCategories::kOBSScenePreview,
        OrvPluginCategories::kOBSStudioScenePreview,
        OrvPluginCategories::kOBSHotkeyTrigger,
        OrvPluginCategories::kOBSPreviewToProgram,
        OrvPluginCategories::kStrimoraScene,
        OrvPluginCategories::kStrimoraScreenshot,
        OrvPluginCategories::kStrimoraRecord,
        OrvPluginCategories::kStrimoraStream,
        OrvPluginCategories::kYoutubeSubscribe,
        OrvPluginCategories::kYoutubeWatching,
        OrvPluginCategories::kYoutubeChatbox,
        OrvPluginCategories::kTwitchViewer,
        OrvPluginCategories::kTwitchFollower,
        OrvPluginCategories::kTwitchChatbox,
        OrvPluginCategories::kTwitchChatMessage,
        OrvPluginCategories::kTwitchChatClear,
        OrvPluginCategories::kTwitchChatEmote,
        OrvPluginCategories::kTwitchChatFollowers,
        OrvPluginCategories::kTwitchChatSlow,
        OrvPluginCategories::kTwitchChatSub,
        OrvPluginCategories::kTwitchStreamTitle,
        OrvPluginCategories::kTwitchStreamMarker,
        OrvPluginCategories::kTwitchStreamClip,
        OrvPluginCategories::kTwitchLastClip,
        OrvPluginCategories::kSpotifyPlay,
        OrvPluginCategories::kSpotifyNext,
        OrvPluginCategories::kSpotifyPrevious,
        OrvPluginCategories::kSpotifyVolumeUp,
        OrvPluginCategories::kSpotifyVolumeDown,
        OrvPluginCategories::kSpotifyShuffle,
        OrvPluginCategories::kSpotifyRepeat,
        OrvPluginCategories::kSpotifyInfo,
        OrvPluginCategories::kOptivoFilter,
        OrvPluginCategories::kOptivoEffect,
        OrvPluginCategories::kOptivoSnapshot,
        OrvPluginCategories::kOptivoRtxEffect,
        OrvPluginCategories::kOptivoEptz,
        OrvPluginCategories::kOptivoImage,
        OrvPluginCategories::kOptivoZoom,
        OrvPluginCategories::kOptivoFocus,
        OrvPluginCategories::kStreamlabsStream,
        OrvPluginCategories::kStreamlabsRecord,
        OrvPluginCategories::kStreamlabsScene,
        OrvPluginCategories::kStreamlabsSource,
        OrvPluginCategories::kStreamlabsAudio,
    };
}
// This table is only counted. Its texts do not share a common form as the categories do, so the
// ones that matter by exact spelling are pinned one by one in strings_data().
QStringList keyWordTable()
{
    return {
        ApiKeyWord::SUCCESS,
        ApiKeyWord::ID,
        ApiKeyWord::ICON,
        ApiKeyWord::CATEGORY,
        ApiKeyWord::PACKAGE_ID,
        ApiKeyWord::PACKAGE_NAME,
        ApiKeyWord::WIDGET_NAME,
        ApiKeyWord::TYPE,
        ApiKeyWord::MODE_MIXER,
        ApiKeyWord::OUTPUT_MIXER,
        ApiKeyWord::LAYOUTS,
        ApiKeyWord::TITLE,
        ApiKeyWord::MIC_TYPE,
        ApiKeyWord::MIC_XLR_GAIN,
        ApiKeyWord::MIC_48V_GAIN,
        ApiKeyWord::MIC_63MM_GAIN,
        ApiKeyWord::SUBTITLE,
        ApiKeyWord::HOTKEY,
        ApiKeyWord::WIDGET,
        ApiKeyWord::WIDGETS,
        ApiKeyWord::DECK,
        ApiKeyWord::GROUP,
        ApiKeyWord::DECKS,
        ApiKeyWord::FUNCTION_KEY,
        ApiKeyWord::MENU_ICON,
        ApiKeyWord::VERSION,
        ApiKeyWord::SUPPORT_MULTIACTION,
        ApiKeyWord::ONLY_MULTIACTION,
        ApiKeyWord::PANEL_ICON,
        ApiKeyWord::TOOLTIP,
        ApiKeyWord::WIDTH,
        ApiKeyWord::HEIGHT,
        ApiKeyWord::LAYOUT,
        ApiKeyWord::W,
        ApiKeyWord::H,
        ApiKeyWord::WIDGETS_NODE,
        ApiKeyWord::MIXER_NODE,
        ApiKeyWord::MIXER_HALF,
        ApiKeyWord::SUB,
        ApiKeyWord::SLOT,
        ApiKeyWord::PAGE,
        ApiKeyWord::X,
        ApiKeyWord::Y,
        ApiKeyWord::GROUP_ID,
        ApiKeyWord::PARAM,
        ApiKeyWord::BUILT_IN,
        ApiKeyWord::SUBNODE,
        ApiKeyWord::EXPAND,
        ApiKeyWord::MIC,
        ApiKeyWord::LINE_IN,
        ApiKeyWord::CONSOLE,
        ApiKeyWord::SYSTEM,
        ApiKeyWord::GAME,
        ApiKeyWord::CHAT,
        ApiKeyWord::LEVEL,
        ApiKeyWord::VOLUME,
        ApiKeyWord::MONITOR,
        ApiKeyWord::MUTED,
        ApiKeyWord::KNOBS,
        ApiKeyWord::DRIVER,
        ApiKeyWord::FIRMWARE,
        ApiKeyWord::ZD77,
        ApiKeyWord::MASTER_MIX,
        ApiKeyWord::CREATORS_MIX,
        ApiKeyWord::AUDIENCE_MIX,
        ApiKeyWord::CHAT_MIC,
        ApiKeyWord::PLUGIN_STRIMORA,
        ApiKeyWord::PLUGIN_OBS,
        ApiKeyWord::PLUGIN_SLOBS,
        ApiKeyWord::PLUGIN_RECORD,
        ApiKeyWord::PLUGIN_STREAM,
        ApiKeyWord::LOCAL_SOCKET_NAME,
        ApiKeyWord::SHUT_DOWN,
    };
}
// Feeds the count, the distinctness check and the tally of rows that carry the long task prefix. A
// new task raises the expected 52, and also the expected 46 if its text starts with that prefix.
QStringList taskTable()
{
    return {
        KxProfileTasks::kExportDspProfile,
        KxProfileTasks::kExportHotkeyProfile,
        KxProfileTasks::kExportMixerProfile,
        KxProfileTasks::kImportDspProfile,
        KxProfileTasks::kImportHotkeyProfile,
        KxProfileTasks::kImportMixerProfile,
        KxProfileTasks::kCloneGroup,
        KxProfileTasks::kCreateDsp,
        KxProfileTasks::kCreateMixerProfile,
        KxProfileTasks::kCreatePlugin,
        KxProfileTasks::kCreateWidgetProfile,
        KxProfileTasks::kDeleteGroup,
        KxProfileTasks::kDeletePlugin,
        KxProfileTasks::kDeleteWidgetProfile,
        KxProfileTasks::kQueryDspContent,
        KxProfileTasks::kQueryDspProfiles,
        KxProfileTasks::kQueryDspRecent,
        KxProfileTasks::kQueryGroupContent,
        KxProfileTasks::kQueryMixerProfileContent,
        KxProfileTasks::kQueryMixerProfiles,
        KxProfileTasks::kQueryPlugin,
        KxProfileTasks::kQueryPluginCategory,
        KxProfileTasks::kQueryProfileContent,
        KxProfileTasks::kQueryProfileMixerMode,
        KxProfileTasks::kQueryProfileMixerOutput,
        KxProfileTasks::kQueryProfilePackages,
        KxProfileTasks::kQueryProfiles,
        KxProfileTasks::kQueryRecentUsedHotkeyProfile,
        KxProfileTasks::kQueryRecentUsedMixerProfile,
        KxProfileTasks::kRefreshUnsupport,
        KxProfileTasks::kRemoveDsp,
        KxProfileTasks::kRemoveMixerProfile,
        KxProfileTasks::kResetDspEffect,
        KxProfileTasks::kRestoreDsp,
        KxProfileTasks::kRestoreHotkeyProfileTitle,
        KxProfileTasks::kSentEventToPlugin,
        KxProfileTasks::kSetDspIcon,
        KxProfileTasks::kSwitchDsp,
        KxProfileTasks::kSwitchHotkeyProfile,
        KxProfileTasks::kSwitchMixerProfile,
        KxProfileTasks::kUpdateDsp,
        KxProfileTasks::kUpdateHotkeyProfileTitle,
        KxProfileTasks::kUpdateMixerProfileDeckParameters,
        KxProfileTasks::kUpdateMixerProfileKnobParameters,
        KxProfileTasks::kUpdateMixerProfileMicParam,
        KxProfileTasks::kUpdateMixerProfileMicTypeGain,
        KxProfileTasks::kUpdateMixerProfileTitle,
        KxProfileTasks::kUpdatePluginSlot,
        KxProfileTasks::kUpdatePluginSlotBatch,
        KxProfileTasks::kUpdateProfileMixerMode,
        KxProfileTasks::kUpdateProfileMixerOutput,
        KxProfileTasks::kUpdateRecentUsedMixerProfile,
    };
}

// Putting the list into a set folds equal texts together, so the result equals the list's size
// only when no text occurs twice. With 30 rows of which two are equal, the set holds 29. The
// comparison is case-sensitive, so texts that differ only in case count as two.
int distinctCount(const QStringList& list)
{
    // The cast gives QCOMPARE an int on both sides, whatever integer type the container uses for
    // its size.
    return int(QSet<QString>(list.begin(), list.end()).size());
}
} // namespace

// Qt Test calls the private slots in the order of their declaration, and initTestCase() once
// before the others. That order matters here, because the folder tests must find the temporary
// home already in place.
class TestConstants : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void countsAndDistinctness();
    void eventNames();
    void categoryIds();
    // Qt Test pairs this with strings() by the _data suffix and runs strings() once for each row.
    // It is not run as a test itself, and renaming one of the two without the other breaks the
    // pairing.
    void strings_data();
    void strings();
    void settingsFilePath();
    void folders();
};

// The paths compared later are asked for inside the test functions, after this has run, so they
// resolve within the temporary home. folders() deletes a whole configuration folder, which makes
// this step a precondition and not just tidiness.
void TestConstants::initTestCase()
{
    // A home of its own: the test-mode folders are shared by every test
    // process, and the pictures written here would race with other tests.
    useTemporaryHome();
}

void TestConstants::countsAndDistinctness()
{
    // Each table is held against two numbers. The literal catches a row lost from or added to the
    // list above, and the header's own count catches a header that was changed without this test.
    // The distinct count then catches a text copied from one constant to another, which would
    // leave both sizes intact.
    QCOMPARE(eventTable().size(), 30);
    QCOMPARE(OrvKxPluginEventType::kConstantCount, 30);
    QCOMPARE(distinctCount(eventTable()), 30);

    QCOMPARE(categoryTable().size(), 96);
    QCOMPARE(OrvPluginCategories::kCategoryCount, 96);
    QCOMPARE(distinctCount(categoryTable()), 96);

    // No distinct count is taken for the key words, so two of them may hold the same text without
    // failing here.
    QCOMPARE(keyWordTable().size(), 73);
    QCOMPARE(ApiKeyWord::kKeyWordCount, 73);

    QCOMPARE(taskTable().size(), 52);
    QCOMPARE(KxProfileTasks::kTaskCount, 52);
    QCOMPARE(distinctCount(taskTable()), 52);
    // Counts the rows with the long prefix instead of demanding it of each row: 46 of the 52 have
    // it and six are spelled otherwise. A task that loses or gains the prefix by mistake changes
    // the tally even though size and distinctness still hold.
    int prefixed = 0;
    for (const QString& t : taskTable())
        prefixed += t.startsWith(QLatin1String("profile.controller.task.")) ? 1 : 0;
    QCOMPARE(prefixed, 46);
}

void TestConstants::eventNames()
{
    // Rows 13 to 30 are event names: orv.kx.plugin.event.* except three short ones.
    const QStringList names = eventTable().mid(12);
    // 30 rows less the 12 field names leaves 18. The check fails if the table grows without the
    // offset being looked at again, before the loop below judges field names as if they were
    // events.
    QCOMPARE(names.size(), 18);
    int shortNames = 0;
    for (const QString& n : names) {
        // Names with the long prefix need no further look. The others must prove that they are
        // short names on purpose and not long ones with a slip in them.
        if (!n.startsWith(QLatin1String("orv.kx.plugin.event."))) {
            // The second half of the condition is what finds a misspelled long name. A text such
            // as orv.kx.plugin.evnt.key.up misses the full prefix and does start with "orv.", but
            // it still contains kx.plugin and so fails, while orv.set.language passes. The last
            // argument prints the offending text on failure.
            QVERIFY2(n.startsWith(QLatin1String("orv.")) && !n.contains(QLatin1String("kx.plugin")), qPrintable(n));
            ++shortNames;
        }
    }
    // The loop accepts any number of well-formed short names, so the tally is compared as well.
    // The next three lines then pin which texts those are.
    QCOMPARE(shortNames, 3);
    QCOMPARE(OrvKxPluginEventType::kSetLanguageEvent, QStringLiteral("orv.set.language"));
    QCOMPARE(OrvKxPluginEventType::kPluginWillRemoveEvent, QStringLiteral("orv.will.remove"));
    QCOMPARE(OrvKxPluginEventType::kSetSLOBSParamEvent, QStringLiteral("orv.set.slobs.param"));
    QVERIFY(OrvKxPluginEventType::kPluginPropertyInspectorWillDisappearEvent
            != OrvKxPluginEventType::kPluginPropertyInspectorWillAppearEvent);
}

void TestConstants::categoryIds()
{
    // The prefix "com.orvane." already holds two dots, so asking for three or more demands at
    // least one further level. com.orvane.mixer.volume has three and passes, while a bare
    // com.orvane.mixer has two and fails.
    for (const QString& id : categoryTable())
        QVERIFY2(id.startsWith(QLatin1String("com.orvane.")) && id.count(QLatin1Char('.')) >= 3, qPrintable(id));
}

void TestConstants::strings_data()
{
    // The column names are looked up as text by QFETCH in strings(), so they must match its
    // variable names exactly. The rows below put the constant first and the literal second.
    QTest::addColumn<QString>("constant");
    QTest::addColumn<QString>("expected");
    // The expected texts are written out in full and not built from shared prefixes, so that a
    // change to a constant cannot change its expectation along with it.
    QTest::newRow("key up") << OrvKxPluginEventType::kKeyUpEvent << "orv.kx.plugin.event.key.up";
    QTest::newRow("app triggered") << OrvKxPluginEventType::kAppTriggeredEvent << "orv.kx.plugin.event.app.triggered";
    QTest::newRow("SDKVersion") << OrvKxPluginEventType::kFieldSDK << "SDKVersion";
    QTest::newRow("AppVersion") << OrvKxPluginEventType::kFieldApp << "AppVersion";
    QTest::newRow("youtube watching") << OrvPluginCategories::kYoutubeWatching << "com.orvane.youtube.follower";
    QTest::newRow("orvaneMixer monitor") << OrvPluginCategories::kOrvaneMonitor << "com.orvane.orvaneMixer.monitor";
    QTest::newRow("mixer volume") << OrvPluginCategories::kOrvaneMixerVolume << "com.orvane.mixer.volume";
    QTest::newRow("mixer EQ") << OrvPluginCategories::kOrvaneMixerEQ << "com.orvane.orvaneMixer.EQ";
    QTest::newRow("slobs mute") << OrvPluginCategories::kStreamlabsAudio << "com.orvane.slobs.webapp.mute";
    QTest::newRow("last clip") << OrvPluginCategories::kTwitchLastClip << "com.orvane.twitch.open.last.clip";
    QTest::newRow("unsupport") << OrvPluginCategories::kUnsupportPlugin << "com.orvane.plugin.unsupport";
    QTest::newRow("studio mode") << OrvPluginCategories::kOBSStudioMode << "com.orvane.obsStudio.studio.mode.toggle";
    // A constant's name does not always foretell its text: MODE_MIXER holds just "mode" and
    // OUTPUT_MIXER just "output". Renaming the constant is harmless to this check, changing the
    // text is not.
    QTest::newRow("MODE_MIXER") << ApiKeyWord::MODE_MIXER << "mode";
    QTest::newRow("OUTPUT_MIXER") << ApiKeyWord::OUTPUT_MIXER << "output";
    // The next three hold digits as text. The columns are QString, so it is the characters that
    // are compared, and a constant turned into a number would no longer fit the column.
    QTest::newRow("ZD77") << ApiKeyWord::ZD77 << "120";
    QTest::newRow("DRIVER") << ApiKeyWord::DRIVER << "10";
    QTest::newRow("FIRMWARE") << ApiKeyWord::FIRMWARE << "20";
    // The text has the singular Creator although the constant's name has the plural, so the value
    // cannot be derived from the name.
    QTest::newRow("CREATORS_MIX") << ApiKeyWord::CREATORS_MIX << "Creator Mix";
    QTest::newRow("SHUT_DOWN") << ApiKeyWord::SHUT_DOWN << "Shut Down";
    QTest::newRow("LOCAL_SOCKET_NAME") << ApiKeyWord::LOCAL_SOCKET_NAME << "com.orvane.Orvane.VANTOR";
    QTest::newRow("mic 48v") << ApiKeyWord::MIC_48V_GAIN << "mic_48v_gain";
    QTest::newRow("restore task") << KxProfileTasks::kRestoreHotkeyProfileTitle
                                  << "profile.controller.task.restore.hotkey.profile.title";
    QTest::newRow("remove mixer") << KxProfileTasks::kRemoveMixerProfile << "profile.controller.task.remove.mixer.profile";
    QTest::newRow("event task") << KxProfileTasks::kSentEventToPlugin << "profile.controller.task.sent.event.to.plugin";
    // The bare name, without an extension; settingsFilePath() shows that .plist is added where the
    // full path is put together.
    QTest::newRow("settings file") << KxConstants::COMMON_SETTING_FILE_NAME << "CommonSetting";
    QTest::newRow("application name") << KxConstants::APPLICATION_NAME << "Orvane Vantor";
}

void TestConstants::strings()
{
    // Both fetches go by column name and exact type, and a mismatch with strings_data() ends the
    // test at run time, not at compile time.
    QFETCH(QString, constant);
    QFETCH(QString, expected);
    QCOMPARE(constant, expected);
}

void TestConstants::settingsFilePath()
{
    // The folder helper's configuration folder: follows the test mode set at
    // run time, keeps the blank, ends as written.
    const QString folder = KxConstants::VOICE_COMMON_SETTING_PROFILE_PATH();
    // The expected value is computed from the standard location at this moment, so it agrees only
    // if the tested function also resolves its path under the current test home. The closing slash
    // is part of the contract, since the file name is appended directly.
    QCOMPARE(folder, QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Orvane Vantor/");
    // The path helper gives the same folder without a slash at the end, hence the slash added
    // here.
    QCOMPARE(folder, OrvPaths::path(OrvPaths::Config) + "/");
    // In its test mode QStandardPaths places its folders under a qttest directory. Finding that
    // part in the path shows that the mode took effect and that the path is not the user's
    // ordinary configuration folder.
    QVERIFY(folder.contains(QLatin1String("qttest")));
    QCOMPARE(KxConstants::VOICE_COMMON_SETTING_PROFILE_PATH_AND_FILE_NAME(), folder + "CommonSetting.plist");
    // Two functions name one folder in two forms, with and without the slash. Code that swaps one
    // for the other must add or drop it.
    QCOMPARE(KxConstants::getConfigDir() + "/", folder);
}

void TestConstants::folders()
{
    // Before and after the folders exist, and after the application renames
    // itself: the helper's folders, never one derived from the new name.
    const QString config = KxConstants::getConfigDir();
    // Both paths are remembered while the application still has its first name, as the reference
    // for the comparisons after the renaming.
    const QString data = KxConstants::getAppDataDir();
    // Starts from a state in which the folder is missing, whatever earlier tests left there. This
    // removes the folder with all its contents, so it relies on initTestCase() having moved the
    // home.
    QDir(config).removeRecursively();
    QCOMPARE(KxConstants::getConfigDir() + "/", KxConstants::VOICE_COMMON_SETTING_PROFILE_PATH());
    // Checked after the getters have been called, so it also shows that asking for the path does
    // not create the folder. Callers that want to write there have to create it first, as the
    // mkpath below does.
    QVERIFY(!QFileInfo::exists(config));
    QCOMPARE(data, OrvPaths::path(OrvPaths::Data));
    QVERIFY(QDir().mkpath(config));
    // The same path must come back now that the folder exists, so the answer may not depend on
    // what is on disk.
    QCOMPARE(KxConstants::getConfigDir(), config);

    const QString oldName = QCoreApplication::applicationName();
    // By default Qt derives its application-specific standard folders from this name, so a getter
    // that relied on those would now return another path than the one remembered.
    QCoreApplication::setApplicationName(QStringLiteral("Something Else"));
    QCOMPARE(KxConstants::getConfigDir(), config);
    QCOMPARE(KxConstants::getAppDataDir(), data);
    // The name is shared by the whole process, so it is put back for whatever runs after these
    // comparisons.
    QCoreApplication::setApplicationName(oldName);

    // The log folder has no closing slash while the crash folder below it has one. If the first
    // gained a slash, the joined path on the next line would hold two in a row.
    QVERIFY(!KxConstants::getAppLogDir().endsWith(QLatin1Char('/')));
    QCOMPARE(KxConstants::getCrashLogDir(), KxConstants::getAppLogDir() + "/DiagnosticReports/");
    // Only a path in text form; no such file is created, because the filter is matched against the
    // name and never against the disk. The crash folder's closing slash lets the file name follow
    // directly.
    const QString report = KxConstants::getCrashLogDir() + "Orvane Corvalen-2026-12-19-124000.ips";
    // QDir::match compares wildcard patterns with a bare file name, so the folder part is stripped
    // first.
    QVERIFY(QDir::match(QStringList{KxConstants::getCrashLogFilter()}, QFileInfo(report).fileName()));
    // This name has the same .ips ending as the one accepted above. The filter must therefore look
    // at the start of the name too, or reports of other programs would be taken in.
    QVERIFY(!QDir::match(QStringList{KxConstants::getCrashLogFilter()}, QStringLiteral("Other-2026.ips")));
}

// Supplies a main() with a QCoreApplication, which the application name calls in folders() need,
// and without any GUI. The moc include below it is required because the class with Q_OBJECT is
// defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestConstants)
#include "tst_constants.moc"
