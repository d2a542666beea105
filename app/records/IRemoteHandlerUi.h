#pragma once
// What the local-command handlers need of the UI facade. The UI facade and
// main window work (page routing, forwarding and pop-ups) implements it;
// tests use a recording fake.
//
// The facade forwards by the connected model: ZD77 calls reach the ZD77 panel
// editor or DSP page, ZD44 calls the ZD44 panel editor; a call meant for the
// other model does nothing and a getter then returns an empty value.
//
// Operations that the device dealers' UI interface (device/IDeviceDealerUi.h)
// also declares carry exactly its signatures, so one override in the facade
// serves both interfaces.

#include "records/AudioMixerRecords.h"

#include <QtCore/QList>
#include <QtCore/QString>

class QJsonObject;

class IRemoteHandlerUi
{
public:
    virtual ~IRemoteHandlerUi() = default;

    // Mixer (ZD77 panel editor).
    // Shows the mute state of channel `channel` of mix `mix` in the mixer bar.
    virtual void setupMixerBarMuted(int mix, int channel, bool muted) = 0;
    virtual void updateAudioRoutingData(AudioMixer::AudioRoutingTable table) = 0;
    // The editor's node of mix `mix`; an empty node for other models.
    virtual AudioMixer::PluginAudioMixerNode getMixerData(int mix) = 0;
    virtual void setupMixerProfileContent(QList<AudioMixer::PluginAudioMixerNode> list) = 0;
    virtual void updateMixerCurrentModeAndOutput(int mode, int deck) = 0;
    // Selects mix 0 or 1 when it differs from the selected one; the editor
    // then raises the mode-and-deck bus event that the ZD77 dealer applies.
    virtual void updateMixerDeck(int deck) = 0;
    // Monitor flag of the microphone (channel 0 of mix 0); setting it raises
    // the mic-monitor bus event. The getter is false for other models.
    virtual void updateMicMonitor(bool on) = 0;
    virtual bool getMicMonitor() = 0;
    // Sets one microphone effect editor: noise gate, compressor, equaliser
    // (with preset), echo or reverb (with preset); other types change nothing.
    virtual void updateMicCoreData(bool enable, AudioMixer::MicCoreType type, int preset) = 0;

    // Pages and profiles.
    // Touch-panel page of the connected model's editor (ZD77: 0 to 4; a
    // request while a switch runs, or outside the range, is ignored). Not
    // the device dealer's switchWidgetsPage(int), which takes a swipe code.
    virtual void showWidgetsPage(int page) = 0;
    // Select a hot-key profile (both models), mixer profile (ZD77) or knob
    // profile (ZD44); an unknown id keeps the current profile.
    virtual void updateWidgetProfile(QString id) = 0;
    virtual void updateMixerProfile(QString id) = 0;
    virtual void switchKnobProfile(QString id) = 0;
    // The ZD44 editor's knob profiles; empty for other models.
    virtual QList<AudioMixer::KnobProfiles> getKnobProfiles() = 0;

    // Settings dialog: raises, activates and shows it on `page` (0 General,
    // 1 Audio Output, 2 OBS, 3 Streamlabs Desktop, 4 Link Applications,
    // 5 Custom Lighting, 6 Interactive Lighting, 7 Backup and Recovery,
    // 8 Setting Guide, 9 Feedback).
    virtual void switchSettingPage(int page) = 0;
    // Shows the OBS connection and authentication state (ZD77 connected).
    virtual void updateObsState(bool connected, bool authenticated) = 0;

    // Function keys (ZD77).
    // Key 0 to 3 that carries the action `instanceId`; -1 when none.
    virtual int getFunctionKeyPosWithId(const QString& instanceId) = 0;
    // Renders the four function keys again and derives their LED colours.
    virtual void onFunctionKeyRender() = 0;

    // DSP page (ZD77): selects and applies the DSP profile with that id.
    virtual void updateDspProfile(const QString& id) = 0;
    // Settings dialog: shows or hides the Spotify warning.
    virtual void updateSpotifyWarning(bool warn) = 0;

    // Widget store and package installation.
    // Hands an install notice to the widget store page.
    virtual void widgetStoreReceiveWidgets(const QJsonObject& result) = 0;
    virtual void enableWidgetStoreMainPage(bool enable) = 0;
    // The main window's dimming mask.
    virtual void showMask(bool show) = 0;
    // Opens the package install window when needed and shows id and title.
    virtual void updatePackageInstallWindowIdAndTitle(const QString& packageId, const QString& title) = 0;
    // Upgrade progress of the package in both panel editors and the install window.
    virtual void upgradingPackage(QString id, int percent) = 0;
    // Marks the package as having an update in both panel editors.
    virtual void needUpgradePackageId(QString id) = 0;
    // The widget store's upgrade tip in the drawer.
    virtual void showWidgetStoreUpgradeTip(bool show) = 0;
    // Clears the upgrading mark of the package in both panel editors.
    virtual void cancelUpdatingPackageId(const QString& id) = 0;
    // Closes and deletes the package install window.
    virtual void hidePackageInstallWindow() = 0;
    // For an account type that is not signed in: the account warning, and on
    // confirmation the matching settings page.
    virtual void showAccountSettingDialog(int accountType) = 0;
};
