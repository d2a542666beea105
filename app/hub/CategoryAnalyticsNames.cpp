/*
 * Turns an action's category id into the name that usage reports use for it. The pairs are written
 * once as a constant list, and the first call copies them into a sorted map that lives until the
 * process ends. Both public functions go through that fill step, so neither needs a set-up call
 * and their order doesn't matter. An id without a row is not an error: the lookup hands it back
 * unchanged.
 */
#include "hub/CategoryAnalyticsNames.h"

#include <QtCore/QList>
#include <QtCore/QPair>

namespace {

// Hands out the one shared map by reference, still empty until table() has filled it. Code in this
// file should therefore read it through table(), not directly.
QMap<QString, QString>& categoryNameMap()
{
    // Being local to the function, the map is built at the first call, so a caller that runs
    // during the start-up of other statics still finds it constructed.
    static QMap<QString, QString> map;
    return map;
}

// Rows in the order of filling.
const QList<QPair<QString, QString>>& categoryNameRows()
{
    // Each row pairs the id, matched exactly and with case, with the reported name. The name can't
    // be worked out from the id: "com.orvane.youtube.follower" is reported as "Youtube Watching
    // Now", and "com.orvane.obsStudio.mixerAudio" as "OBS Mute". A new category needs its own row,
    // since a row for "com.orvane.obsStudio.source" does not cover
    // "com.orvane.obsStudio.source.volumeup". Changing a name on the right changes what reports
    // carry for that action from then on.
    static const QList<QPair<QString, QString>> list = {
        {QStringLiteral("com.orvane.orvaneMixer.monitor"), QStringLiteral("Corvalen Monitor")},
        {QStringLiteral("com.orvane.orvaneMixer.mixSwitch"), QStringLiteral("Corvalen Mix Switch")},
        {QStringLiteral("com.orvane.orvaneMixer.muteAudioChannel"), QStringLiteral("Corvalen Mute")},
        {QStringLiteral("com.orvane.mixer.soundboard.player"), QStringLiteral("Corvalen Soundboard Player")},
        {QStringLiteral("com.orvane.mixer.soundboard.stop"), QStringLiteral("Corvalen Soundboard Stop")},
        {QStringLiteral("com.orvane.orvaneMixer.switchHotkeyProfile"), QStringLiteral("Corvalen Hotkey Profiles Switch")},
        {QStringLiteral("com.orvane.orvaneMixer.switchMixerProfile"), QStringLiteral("Corvalen Mixer Profiles Switch")},
        {QStringLiteral("com.orvane.orvaneMixer.switchDspProfile"), QStringLiteral("Corvalen DSP Profiles Switch")},
        {QStringLiteral("com.orvane.orvaneMixer.switchKnobProfile"), QStringLiteral("Corvalen Knob Profiles Switch")},
        {QStringLiteral("com.orvane.mixer.pageswitch"), QStringLiteral("Corvalen Page")},
        {QStringLiteral("com.orvane.mixer.volume"), QStringLiteral("Corvalen Volume")},
        {QStringLiteral("com.orvane.mixer.effect"), QStringLiteral("Corvalen Mic Effect")},
        {QStringLiteral("com.orvane.system.multiaction"), QStringLiteral("Corvalen Multi Action")},
        {QStringLiteral("com.orvane.mixer.mixer.volumes"), QStringLiteral("Corvalen Mixer Dashboard")},
        {QStringLiteral("com.orvane.system.openurl"), QStringLiteral("System Website")},
        {QStringLiteral("com.orvane.system.openapp"), QStringLiteral("System App/File")},
        {QStringLiteral("com.orvane.system.hotkey"), QStringLiteral("System Hotkey")},
        {QStringLiteral("com.orvane.system.multimedia"), QStringLiteral("System Multimedia")},
        {QStringLiteral("com.orvane.system.text"), QStringLiteral("System Text")},
        {QStringLiteral("com.orvane.system.windowscontrol"), QStringLiteral("System Window Control")},
        {QStringLiteral("com.orvane.system.output"), QStringLiteral("System Output")},
        {QStringLiteral("com.orvane.strimora.scene"), QStringLiteral("Strimora Scene")},
        {QStringLiteral("com.orvane.strimora.screenshot"), QStringLiteral("Strimora Screenshot")},
        {QStringLiteral("com.orvane.strimora.stream"), QStringLiteral("Strimora Stream")},
        {QStringLiteral("com.orvane.strimora.record"), QStringLiteral("Strimora Record")},
        {QStringLiteral("com.orvane.obsStudio.scene"), QStringLiteral("OBS Scene")},
        {QStringLiteral("com.orvane.obsStudio.mixerAudio"), QStringLiteral("OBS Mute")},
        {QStringLiteral("com.orvane.obsStudio.record"), QStringLiteral("OBS Record StartStop")},
        {QStringLiteral("com.orvane.obsStudio.record.pauseresume"), QStringLiteral("OBS Record PauseResume")},
        {QStringLiteral("com.orvane.obsStudio.stream"), QStringLiteral("OBS Stream")},
        {QStringLiteral("com.orvane.obsStudio.source"), QStringLiteral("OBS Source")},
        {QStringLiteral("com.orvane.obsStudio.cpuusage"), QStringLiteral("OBS Cpu Usage")},
        {QStringLiteral("com.orvane.obsStudio.source.volumeup"), QStringLiteral("OBS Source Up")},
        {QStringLiteral("com.orvane.obsStudio.source.volumedown"), QStringLiteral("OBS Source Down")},
        {QStringLiteral("com.orvane.obsStudio.source.volumeset"), QStringLiteral("OBS Source Set")},
        {QStringLiteral("com.orvane.obsStudio.source.monitorset"), QStringLiteral("OBS Source Monitor Set")},
        {QStringLiteral("com.orvane.obsStudio.scenecollection"), QStringLiteral("OBS Set SceneCollection")},
        {QStringLiteral("com.orvane.obsStudio.transition"), QStringLiteral("OBS Set Transition")},
        {QStringLiteral("com.orvane.obsStudio.filter"), QStringLiteral("OBS Set Filter")},
        {QStringLiteral("com.orvane.obsStudio.profile"), QStringLiteral("OBS Set Profile")},
        {QStringLiteral("com.orvane.obsStudio.virtual.camera"), QStringLiteral("OBS Virtual Camera")},
        {QStringLiteral("com.orvane.obsStudio.studio.mode.toggle"), QStringLiteral("OBS Studio Mode Toggle")},
        {QStringLiteral("com.orvane.obsStudio.previous.scene"), QStringLiteral("OBS Previous Scene")},
        {QStringLiteral("com.orvane.obsStudio.dropped.frames.alarm"), QStringLiteral("OBS Dropped Frame Alarm")},
        {QStringLiteral("com.orvane.obsStudio.scene.preview"), QStringLiteral("OBS Scene Preview")},
        {QStringLiteral("com.orvane.obsStudio.studio.scene.preview"), QStringLiteral("OBS Studio Scene Preview")},
        {QStringLiteral("com.orvane.obsStudio.hotkey.trigger"), QStringLiteral("OBS Hotkey Trigger")},
        {QStringLiteral("com.orvane.youtube.follower"), QStringLiteral("Youtube Watching Now")},
        {QStringLiteral("com.orvane.youtube.subscribe"), QStringLiteral("Youtube Subscribers")},
        {QStringLiteral("com.orvane.youtube.chatbox"), QStringLiteral("Youtube Chatbox")},
        {QStringLiteral("com.orvane.twitch.viewer"), QStringLiteral("Twitch Viewer Count")},
        {QStringLiteral("com.orvane.twitch.follower"), QStringLiteral("Twitch Followers")},
        {QStringLiteral("com.orvane.twitch.chatbox"), QStringLiteral("Twitch Chatbox")},
        {QStringLiteral("com.orvane.spotify.play"), QStringLiteral("Spotify Play/Pause")},
        {QStringLiteral("com.orvane.spotify.previous"), QStringLiteral("Spotify Previous track")},
        {QStringLiteral("com.orvane.spotify.next"), QStringLiteral("Spotify Next track")},
        {QStringLiteral("com.orvane.spotify.volume.up"), QStringLiteral("Spotify Volume Up")},
        {QStringLiteral("com.orvane.spotify.volume.down"), QStringLiteral("Spotify Volume Down")},
        {QStringLiteral("com.orvane.spotify.shuffle"), QStringLiteral("Spotify Shuffle")},
        {QStringLiteral("com.orvane.spotify.repeat"), QStringLiteral("Spotify Repeat")},
        {QStringLiteral("com.orvane.spotify.info"), QStringLiteral("Spotify Playing Now")},
        {QStringLiteral("com.orvane.slobs.webapp.stream"), QStringLiteral("SLOBS Stream")},
        {QStringLiteral("com.orvane.slobs.webapp.record"), QStringLiteral("SLOBS Record")},
        {QStringLiteral("com.orvane.slobs.webapp.scene"), QStringLiteral("SLOBS Scene")},
        {QStringLiteral("com.orvane.slobs.webapp.source"), QStringLiteral("SLOBS Source")},
        {QStringLiteral("com.orvane.slobs.webapp.mute"), QStringLiteral("SLOBS Mute")},
        {QStringLiteral("com.orvane.optivo.filter"), QStringLiteral("Optivo Filter")},
        {QStringLiteral("com.orvane.optivo.effect"), QStringLiteral("Optivo Effect")},
        {QStringLiteral("com.orvane.optivo.snapshot"), QStringLiteral("Optivo Snapshot")},
        {QStringLiteral("com.orvane.optivo.rtx.effect"), QStringLiteral("Optivo RTX Effect")},
        {QStringLiteral("com.orvane.optivo.eptz"), QStringLiteral("Optivo ePTZ")},
    };
    return list;
}

} // namespace

// Fills the shared map if it is still empty, then returns it by value. QMap shares its data
// implicitly, so the copy costs little, and a caller that edits its copy detaches it and leaves
// the shared table as it was.
QMap<QString, QString> CategoryAnalyticsNames::table()
{
    QMap<QString, QString>& map = categoryNameMap();
    // Emptiness serves as the "not filled yet" mark, with no separate flag. This works because the
    // row list is not empty: after one pass the map holds entries, and later calls skip the loop.
    if (map.isEmpty()) {
        // The order of the rows shows only if an id is listed twice: insert() replaces the value
        // of an existing key, so the later row would win.
        for (const auto& row : categoryNameRows())
            map.insert(row.first, row.second);
    }
    return map;
}

// Goes through table() so that the first lookup also triggers the fill.
QString CategoryAnalyticsNames::lookup(const QString& categoryId)
{
    // The id is passed twice, as the key and as the fallback. "com.orvane.system.text" gives
    // "System Text", while an id with no row, say "com.example.other", comes back as
    // "com.example.other", so a report still tells which action it was.
    return table().value(categoryId, categoryId);
}
