// Checks of the shared name tables of the command protocol.

#include "constants/KxRemoteCommands.h"

#include <QtCore/QSet>
#include <QtTest/QtTest>

class TestRemoteNames : public QObject
{
    Q_OBJECT
private slots:
    void allNamesDistinct();
    void wireStrings_data();
    void wireStrings();
    void formOfNames();
};

namespace {
QStringList allCommands()
{
    return {
        KxRemoteCommands::kRegisterToServer,
        KxRemoteCommands::kSubscribeSubject,
        KxRemoteCommands::kSubscribeSubjects,
        KxRemoteCommands::kSubjectMessage,
        KxRemoteCommands::kSubjectSendMessage,
        KxRemoteCommands::kQueryMixerMute,
        KxRemoteCommands::kUpdateMixerMute,
        KxRemoteCommands::kQueryMixerVolume,
        KxRemoteCommands::kUpdateMixerVolume,
        KxRemoteCommands::kQueryMixerEffect,
        KxRemoteCommands::kUpdateMixerEffect,
        KxRemoteCommands::kQueryHeadphoneOutput,
        KxRemoteCommands::kUpdateHeadphoneOutput,
        KxRemoteCommands::kUpdateMixOutput,
        KxRemoteCommands::kQueryMonitor,
        KxRemoteCommands::kUpdateMonitor,
        KxRemoteCommands::kUpdatePageSwitch,
        KxRemoteCommands::kQueryAccountInfo,
        KxRemoteCommands::kQueryHotkeyProfile,
        KxRemoteCommands::kUpdateHotkeyProfile,
        KxRemoteCommands::kQueryMixerProfile,
        KxRemoteCommands::kUpdateMixerProfile,
        KxRemoteCommands::kQueryKnobProfile,
        KxRemoteCommands::kUpdateKnobProfile,
        KxRemoteCommands::kEnterGroup,
        KxRemoteCommands::kUpdateSettingLoginPage,
        KxRemoteCommands::kUpdateFunctionKeyLedLevel,
        KxRemoteCommands::kUpdateFunctionKeyLedAppControl,
        KxRemoteCommands::kUpdateFunctionKeyImageColor,
        KxRemoteCommands::kQueryFunctionkeySlot,
        KxRemoteCommands::kQueryPropertyDisplayItem,
        KxRemoteCommands::kRequestForceUpdateToken,
        KxRemoteCommands::kUpdateRefreshCDNAccountToken,
        KxRemoteCommands::kUpdateStreamlabsToken,
        KxRemoteCommands::kLaunchSettingPage,
        KxRemoteCommands::kQueryWebSocketConnectState,
        KxRemoteCommands::kUpdateWebSocketConnectState,
        KxRemoteCommands::kQueryOptivoDeviceList,
        KxRemoteCommands::kQueryOptivoConnectState,
        KxRemoteCommands::kQueryOptivoGraphRunningState,
        KxRemoteCommands::kQueryOptivoProfileMode,
        KxRemoteCommands::kUpdateOptivoConnected,
        KxRemoteCommands::kUpdateOptivoGraphRunningState,
        KxRemoteCommands::kUpdateOptivoProfileMode,
        KxRemoteCommands::kQueryOptivoEptzImage,
        KxRemoteCommands::kUpdateOptivoDeviceList,
        KxRemoteCommands::kUpdateOptivoDeviceFoundState,
        KxRemoteCommands::kUpdateOptivoEptzImage,
        KxRemoteCommands::kQueryOptivoEptzEnable,
        KxRemoteCommands::kUpdateOptivoEptzEnable,
        KxRemoteCommands::kQueryOptivoEptzSupport,
        KxRemoteCommands::kUpdateOptivoEptzSupport,
        KxRemoteCommands::kUpdateOptivoEptzClientRecordingData,
        KxRemoteCommands::kManipulateOptivoEptz,
        KxRemoteCommands::kClearTwitchAccount,
        KxRemoteCommands::kUpdateTwitchStatus,
        KxRemoteCommands::kNotifyTwitchTokenStatus,
        KxRemoteCommands::kUpdateTwitchToken,
        KxRemoteCommands::kQueryTwitchToken,
        KxRemoteCommands::kUpdateYoutubeToken,
        KxRemoteCommands::kQueryYoutubeToken,
        KxRemoteCommands::kClearYoutubeAccount,
        KxRemoteCommands::kQueryYtWatchingCount,
        KxRemoteCommands::kUpdateYtWatchingCount,
        KxRemoteCommands::kRefreshTwitchToken,
        KxRemoteCommands::kConnectTwitchIRC,
        KxRemoteCommands::kCheckTwitchIRCToken,
        KxRemoteCommands::kSendTwitchCommand,
        KxRemoteCommands::kJoinTiwtchIRC,
        KxRemoteCommands::kQueryViewerCount,
        KxRemoteCommands::kUpdateViewerCount,
        KxRemoteCommands::kQueryChatUrl,
        KxRemoteCommands::kUpdateChatContent,
        KxRemoteCommands::kQueryFollowerCount,
        KxRemoteCommands::kQuerySubscribeUrl,
        KxRemoteCommands::kQueryYtChatUrl,
        KxRemoteCommands::kUpdateYtChatContent,
        KxRemoteCommands::kUpdateYtChatStatus,
        KxRemoteCommands::kUpdateSubscribeContent,
        KxRemoteCommands::kUpdateFollowerCount,
        KxRemoteCommands::kTurnOffPanel,
        KxRemoteCommands::kQueryPackageSupportCategories,
        KxRemoteCommands::kUpdatePackageSupportCategories,
        KxRemoteCommands::kConnectStrimora4,
        KxRemoteCommands::kUpdateStrimora4Status,
        KxRemoteCommands::kSendStrimora4Command,
        KxRemoteCommands::kQueryDspProfiles,
        KxRemoteCommands::kUpdateDspProfiles,
        KxRemoteCommands::kSwitchDspProfile,
        KxRemoteCommands::kNotificationPageIndicatorChanged,
        KxRemoteCommands::kQueryPageIndicatorNumber,
        KxRemoteCommands::kSendTrackingData,
        KxRemoteCommands::kUpdateOBSConnectState,
        KxRemoteCommands::kUpdateOBSAuthenticationState,
        KxRemoteCommands::kUpdateOBSSceneList,
        KxRemoteCommands::kUpdateOBSCurrentScene,
        KxRemoteCommands::kUpdateOBSSceneItemList,
        KxRemoteCommands::kUpdateOBSSceneItemEnabled,
        KxRemoteCommands::kUpdateOBSSourceList,
        KxRemoteCommands::kUpdateOBSSceneCollectionList,
        KxRemoteCommands::kUpdateOBSTransitionList,
        KxRemoteCommands::kUpdateOBSFilterList,
        KxRemoteCommands::kUpdateOBSProfileList,
        KxRemoteCommands::kUpdateOBSStreamStatus,
        KxRemoteCommands::kUpdateOBSSystemStatus,
        KxRemoteCommands::kUpdateOBSStreamActiveState,
        KxRemoteCommands::kUpdateOBSSourceVolumeDbValue,
        KxRemoteCommands::kUpdateOBSSourceMuteState,
        KxRemoteCommands::kUpdateOBSCurrentSceneCollection,
        KxRemoteCommands::kUpdateOBSCurrentTransition,
        KxRemoteCommands::kUpdateOBSCurrentProfile,
        KxRemoteCommands::kUpdateOBSFilterEnabled,
        KxRemoteCommands::kUpdateOBSVirtualCameraStatus,
        KxRemoteCommands::kUpdateOBSStudioModeStatus,
        KxRemoteCommands::kUpdateOBSPreviewScene,
        KxRemoteCommands::kUpdateOBSSceneImage,
        KxRemoteCommands::kUpdateOBSStudioSceneImage,
        KxRemoteCommands::kUpdateOBSSceneAndSourceList,
        KxRemoteCommands::kUpdateOBSSourceMonitorType,
        KxRemoteCommands::kUpdateOBSRecordStatus,
        KxRemoteCommands::kQueryOBSConnectState,
        KxRemoteCommands::kQueryOBSAuthorizationState,
        KxRemoteCommands::kQueryOBSSceneList,
        KxRemoteCommands::kQueryOBSCurrentScene,
        KxRemoteCommands::kQueryOBSSceneItemList,
        KxRemoteCommands::kQueryOBSSceneItemEnabled,
        KxRemoteCommands::kQueryOBSSourceList,
        KxRemoteCommands::kQueryOBSSceneAndSourceList,
        KxRemoteCommands::kQueryOBSSourceVolume,
        KxRemoteCommands::kQueryOBSSourceMuteState,
        KxRemoteCommands::kQueryOBSSceneCollectionList,
        KxRemoteCommands::kQueryOBSCurrentSceneCollection,
        KxRemoteCommands::kQueryOBSTransitionList,
        KxRemoteCommands::kRefreshOBSTransitionList,
        KxRemoteCommands::kQueryOBSCurrentTransition,
        KxRemoteCommands::kQueryOBSFilterList,
        KxRemoteCommands::kQueryOBSFilterEnabled,
        KxRemoteCommands::kQueryOBSProfileList,
        KxRemoteCommands::kQueryOBSCurrentProfile,
        KxRemoteCommands::kQueryOBSVirtualCameraStatus,
        KxRemoteCommands::kQueryOBSStudioModeStatus,
        KxRemoteCommands::kQueryOBSCurrentPreview,
        KxRemoteCommands::kRegisterOBSSceneImage,
        KxRemoteCommands::kUnregisterOBSSceneImage,
        KxRemoteCommands::kRegisterOBSStudioSceneImage,
        KxRemoteCommands::kUnregisterOBSStudioSceneImage,
        KxRemoteCommands::kQueryOBSSceneImage,
        KxRemoteCommands::kQueryOBSStudioSceneImage,
        KxRemoteCommands::kQueryOBSSourceMonitorType,
        KxRemoteCommands::kQueryOBSRecordStatus,
        KxRemoteCommands::kQueryOBSStreamStatus,
        KxRemoteCommands::kManipulateOBS,
        KxRemoteCommands::kQueryStreamlabsToken,
        KxRemoteCommands::kLaunchMultiActionEditor,
        KxRemoteCommands::kMultiActionCreateInstance,
        KxRemoteCommands::kMultiActionDeleteInstance,
        KxRemoteCommands::kMultiActionQueryList,
        KxRemoteCommands::kMultiActionQueryPropertyView,
        KxRemoteCommands::kMultiActionReindex,
        KxRemoteCommands::kManipulateMultiAction,
        KxRemoteCommands::kUpdateMultiActionList,
        KxRemoteCommands::kUpdateMultiActionPropertyView,
        KxRemoteCommands::kRequestMixerParams,
        KxRemoteCommands::kUpdateMixerParams,
        KxRemoteCommands::kSpotifyQueryAuthorizationState,
        KxRemoteCommands::kSpotifyCreateAccount,
        KxRemoteCommands::kSpotifyPlay,
        KxRemoteCommands::kSpotifyPause,
        KxRemoteCommands::kSpotifySetVolume,
        KxRemoteCommands::kSpotifyShuffle,
        KxRemoteCommands::kSpotifyRepeatMode,
        KxRemoteCommands::kSpotifyNextTrack,
        KxRemoteCommands::kSpotifyPrevTrack,
        KxRemoteCommands::kSpotifyQueryDevices,
        KxRemoteCommands::kSpotifyTransferDevice,
        KxRemoteCommands::kSpotifyThrottledWarning,
        KxRemoteCommands::kSpotifySettingsSetInfo,
        KxRemoteCommands::kSpotifySettingsGetInfo,
        KxRemoteCommands::kSpotifyPostLoginUiUpdate,
        KxRemoteCommands::kSlobsServiceTask,
        KxRemoteCommands::kSoundControl,
        KxRemoteCommands::kSoundOutputList,
        KxRemoteCommands::kFileShowDialog,
        KxRemoteCommands::kFileListCheck,
        KxRemoteCommands::kUpdateGAPayload,
        KxRemoteCommands::kNotificationSLOBSUpdated,
        KxRemoteCommands::kNotificationSyncMixerParams,
        KxRemoteCommands::kNotificationAudioMixerMode,
        KxRemoteCommands::kNotificationAudioMixerDeck,
        KxRemoteCommands::kNotificationAudioMixerVolume,
        KxRemoteCommands::kNotificationAudioMixerPeak,
        KxRemoteCommands::kNotificationAudioMixerMuted,
        KxRemoteCommands::kNotificationSpotifyPlayer,
        KxRemoteCommands::kNotificationKnobPluginValueChanged,
        KxRemoteCommands::kNotificationKnobPluginClicked,
        KxRemoteCommands::kNotificationKnobPluginUpdateColor,
        KxRemoteCommands::kNotificationKnobPluginUpdateIntrinsicData,
        KxRemoteCommands::kUpdateKnobPluginIntrinsicData,
        KxRemoteCommands::kUpdateKnobPluginColor,
        KxRemoteCommands::kUpdateKnobPluginValue,
        KxRemoteCommands::kUpdateKnobPluginMode,
    };
}

QStringList allSubjects()
{
    return {
        KxRemoteSubjects::kSubjectAudioMixerParams,
        KxRemoteSubjects::kSubjectMixerMute,
        KxRemoteSubjects::kSubjectMixerVolume,
        KxRemoteSubjects::kSubjectMixerEffect,
        KxRemoteSubjects::kSubjectHeadphoneOutput,
        KxRemoteSubjects::kSubjectMonitor,
        KxRemoteSubjects::kSubjectSwitchHotkeyProfile,
        KxRemoteSubjects::kSubjectSwitchMixerProfile,
        KxRemoteSubjects::kSubjectSwitchKnobProfile,
        KxRemoteSubjects::kSubjectSwitchDspProfile,
        KxRemoteSubjects::kSubjectSoundBoardStop,
        KxRemoteSubjects::kSubjectFunctionkeySlot,
        KxRemoteSubjects::kSubjectPropertyDisplay,
        KxRemoteSubjects::kSubjectStreamlabsToken,
        KxRemoteSubjects::kSubjectSpotify,
        KxRemoteSubjects::kSubjectOptivoEptz,
        KxRemoteSubjects::kSubjectKnobEvents,
        KxRemoteSubjects::kSubjectObsEvents,
        KxRemoteSubjects::kSubjectClearTwitchAccountsEvents,
        KxRemoteSubjects::kSubjectTwitchTokenEvents,
        KxRemoteSubjects::kSubjectTwitchAckEvents,
        KxRemoteSubjects::kSubjectTwitchLiveEvents,
        KxRemoteSubjects::kSubjectYoutubeTokenEvents,
        KxRemoteSubjects::kSubjectClearYoutubeAccountsEvents,
        KxRemoteSubjects::kSubjectYoutubeLiveEvents,
        KxRemoteSubjects::kSubjectPageIndicator,
        KxRemoteSubjects::kSubjectMultiAction,
        KxRemoteSubjects::kSubjectPackageCategories,
        KxRemoteSubjects::kSubjectStreamlabsResponse,
        KxRemoteSubjects::kSubjectSoundOutputList,
        KxRemoteSubjects::kSubjectFileDialogPath,
        KxRemoteSubjects::kSubjectFileListCheckResult,
        KxRemoteSubjects::kSubjectStrimora4AckEvents,
    };
}
} // namespace

void TestRemoteNames::allNamesDistinct()
{
    const QStringList commands = allCommands();
    const QStringList subjects = allSubjects();
    QCOMPARE(commands.size(), KxRemoteCommands::kCommandCount);
    QCOMPARE(commands.size(), 201);
    QCOMPARE(subjects.size(), KxRemoteSubjects::kSubjectCount);
    QCOMPARE(subjects.size(), 33);
    QSet<QString> seen;
    for (const QString& name : commands + subjects) {
        QVERIFY2(!name.isEmpty(), "empty name");
        QVERIFY2(!seen.contains(name), qPrintable(QStringLiteral("duplicate name ") + name));
        seen.insert(name);
    }
    QCOMPARE(seen.size(), 234);
}

void TestRemoteNames::wireStrings_data()
{
    QTest::addColumn<QString>("constant");
    QTest::addColumn<QString>("wire");
    // Strings that differ from their constant's name or are misspelt: peers
    // match them exactly as they stand.
    QTest::newRow("mix ouput") << KxRemoteCommands::kUpdateMixOutput << "remote.command.update.mix.ouput";
    QTest::newRow("led App.Control") << KxRemoteCommands::kUpdateFunctionKeyLedAppControl
                                     << "remote.command.update.function.key.led.App.Control";
    QTest::newRow("Image.Color") << KxRemoteCommands::kUpdateFunctionKeyImageColor
                                 << "remote.command.update.function.key.Image.Color";
    QTest::newRow("chat content") << KxRemoteCommands::kUpdateChatContent << "remote.command.query.twitch.chat.content";
    QTest::newRow("yt chat content") << KxRemoteCommands::kUpdateYtChatContent
                                     << "remote.command.query.youtube.chat.content";
    QTest::newRow("yt chat status") << KxRemoteCommands::kUpdateYtChatStatus
                                    << "remote.command.query.youtube.chat.status";
    QTest::newRow("unsupport list") << KxRemoteCommands::kQueryPackageSupportCategories
                                    << "remote.command.query.package.unsupport.list";
    QTest::newRow("reindex") << KxRemoteCommands::kMultiActionReindex
                             << "remote.command.multiaction.query.multiaction.reindex";
    QTest::newRow("shuffle") << KxRemoteCommands::kSpotifyShuffle << "SpotifyShuffleState";
    QTest::newRow("spotify player") << KxRemoteCommands::kNotificationSpotifyPlayer
                                    << "NotificationSpotifyCurrentlyPlaying";
    QTest::newRow("tiwtch") << KxRemoteCommands::kJoinTiwtchIRC << "remote.command.join.twitch.irc";
    QTest::newRow("obs sourcelist") << KxRemoteCommands::kUpdateOBSSourceList << "remote.command.update.obs.sourcelist";
    QTest::newRow("obs source.list") << KxRemoteCommands::kQueryOBSSourceList << "remote.command.query.obs.source.list";
    QTest::newRow("obs scenecollectionlist") << KxRemoteCommands::kUpdateOBSSceneCollectionList
                                             << "remote.command.update.obs.scenecollectionlist";
    QTest::newRow("greeting") << KxRemoteCommands::kRegisterToServer << "remote.command.register.to.server";
    QTest::newRow("file list subject") << KxRemoteSubjects::kSubjectFileListCheckResult
                                       << "remote.subject.file.list.check";
    QTest::newRow("mixer params subject") << KxRemoteSubjects::kSubjectAudioMixerParams
                                          << "remote.subject.audio.mixer.params";
}

void TestRemoteNames::wireStrings()
{
    QFETCH(QString, constant);
    QFETCH(QString, wire);
    QCOMPARE(constant, wire);
}

void TestRemoteNames::formOfNames()
{
    // Dotted command names start with remote.command., the others are bare
    // upper-camel-case names; every subject starts with remote.subject.
    int dotted = 0;
    int bare = 0;
    for (const QString& name : allCommands()) {
        if (name.startsWith(QLatin1String("remote.command."))) {
            ++dotted;
        } else {
            QVERIFY2(!name.contains(QLatin1Char('.')) && name.at(0).isUpper(), qPrintable(name));
            ++bare;
        }
    }
    QCOMPARE(dotted, 167);
    QCOMPARE(bare, 34);
    for (const QString& name : allSubjects())
        QVERIFY2(name.startsWith(QLatin1String("remote.subject.")) && name == name.toLower(), qPrintable(name));
}

QTEST_GUILESS_MAIN(TestRemoteNames)
#include "tst_remote_names.moc"
