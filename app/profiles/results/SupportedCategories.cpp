/*
 * Builds the category id lists from fixed tables of pointers to the id constants. The ZD44 list
 * has no table of its own: it is made on each call by walking the ZD77 table, dropping what the
 * exclusion table names and inserting one extra id. An entry added to the ZD77 table therefore
 * reaches both models unless it is also put in the exclusion table. The knob list is separate and
 * shares nothing with the two tables.
 */
#include "profiles/results/SupportedCategories.h"

#include "constants/OrvPluginCategories.h"

#include <algorithm>
#include <iterator>

namespace {

using namespace OrvPluginCategories;

// The ZD77's list, the one the ZD44's is derived from.
const QString* const kZd77Categories[] = {
    // Mixer, sound board, profile and page actions.
    &kOrvaneMonitor, &kOrvaneMixSwitch, &kOrvaneMixerMuteAudioChannel, &kOrvaneSoundboardPlayer,
    &kOrvaneSoundboardStop, &kOrvaneMixerSwitchHotkeyProfile, &kOrvaneMixerSwitchMixerProfile,
    &kOrvaneMixerSwitchDspProfile, &kOrvanePageSwitch, &kOrvaneMixerVolume, &kOrvaneMixerEffect,
    // Multi-action, mixer dashboard, web view, panel, group and system actions.
    &kSystemMultiAction, &kMixerMixerVolumes, &kSystemWebView, &kSystemPanelOff, &kSystemGroup,
    &kSystemGroupBack, &kSystemPageIndicator, &kSystemDelay, &kSystemOpenUrl, &kSystemOpenApp, &kSystemHotkey,
    &kSystemMultimedia, &kSystemText, &kSystemWindowsControl,
    // Camera.
    &kOptivoFilter, &kOptivoEffect, &kOptivoEptz, &kOptivoSnapshot,
    // OBS Studio.
    &kOBSScene, &kOBSMixerAudio, &kOBSSource, &kOBSStream, &kOBSRecord, &kOBSRecordPauseResume, &kOBSCpuUsage,
    &kOBSSourceVolumeUp, &kOBSSourceVolumeDown, &kOBSSourceVolumeSet, &kOBSSourceMonitorSet,
    &kOBSSceneCollection, &kOBSTransition, &kOBSFilter, &kOBSProfile, &kOBSPreviousScene, &kOBSVirtualCamera,
    &kOBSStudioMode, &kOBSHotkeyTrigger, &kOBSDroppedFramesAlarm, &kOBSScenePreview, &kOBSStudioScenePreview,
    &kOBSPreviewToProgram,
    // YouTube.
    &kYoutubeWatching, &kYoutubeSubscribe, &kYoutubeChatbox,
    // Twitch.
    &kTwitchViewer, &kTwitchFollower, &kTwitchChatbox, &kTwitchChatMessage, &kTwitchChatClear,
    &kTwitchChatEmote, &kTwitchChatFollowers, &kTwitchChatSlow, &kTwitchChatSub, &kTwitchStreamTitle,
    &kTwitchStreamMarker, &kTwitchStreamClip, &kTwitchLastClip,
    // Spotify.
    &kSpotifyPlay, &kSpotifyPrevious, &kSpotifyNext, &kSpotifyVolumeUp, &kSpotifyVolumeDown, &kSpotifyShuffle,
    &kSpotifyRepeat, &kSpotifyInfo,
    // Streamlabs Desktop.
    &kStreamlabsStream, &kStreamlabsRecord, &kStreamlabsScene, &kStreamlabsSource, &kStreamlabsAudio,
};

// What the ZD44 leaves out of the ZD77's list.
const QString* const kNotOnZd44[] = {
    &kOrvaneMonitor, &kOrvaneMixSwitch, &kOrvaneMixerMuteAudioChannel, &kOrvaneMixerSwitchMixerProfile,
    &kOrvaneMixerSwitchDspProfile, &kOrvaneMixerVolume, &kOrvaneMixerEffect, &kMixerMixerVolumes,
    &kSystemGroupBack, &kSystemPageIndicator, &kSystemDelay,
};

// Compares addresses, not texts. This works because both tables point at the same constants; a
// different constant with an equal text would not be found.
bool notOnZd44(const QString* category)
{
    return std::find(std::begin(kNotOnZd44), std::end(kNotOnZd44), category) != std::end(kNotOnZd44);
}

}  // namespace

// Table order becomes list order, so moving an entry in the table moves it in the result.
void appendZd77SupportCategories(QStringList& categories)
{
    for (const QString* category : kZd77Categories)
        categories.append(*category);
}

// The count follows from the tables: 81 entries less 11 exclusions plus 1 insertion gives 71.
void appendZd44SupportCategories(QStringList& categories)
{
    for (const QString* category : kZd77Categories) {
        if (notOnZd44(category))
            continue;
        categories.append(*category);
        // The extra id hangs on this entry. If the hot-key profile switch were ever excluded, the
        // continue above would skip this test and the knob-profile switch would vanish too.
        if (category == &kOrvaneMixerSwitchHotkeyProfile)
            categories.append(kOrvaneMixerSwitchKnobProfile);
    }
}

QStringList zd44KnobSupportCategories()
{
    return {kSystemOutput, kSystemInput, kOptivoImage, kOptivoZoom, kOptivoFocus};
}
