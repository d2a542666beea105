/*
 * A pure abstract interface: apart from the defaulted destructor, each method is pure virtual and
 * there is no data, so a class that leaves one out cannot be instantiated. Control runs from the
 * dealer into the UI. Most calls push device or profile state to the widgets, while a few get
 * calls hand a value back at once. The records in the signatures come from the mixer, knob and SDK
 * headers included here, so a change to those types reaches implementers and callers alike.
 */
#pragma once
// What the model dealers need of the UI facade and the main window. The UI
// facade and main window work (page routing, forwarding and pop-ups)
// implements it; tests use the recording UI of DealerTestSupport.h.

#include "device/Zd77KnobButton.h"
#include "records/AudioMixerRecords.h"

#include "KxTypes.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

// Naming the two classes is enough here. Even QColor, passed by value in
// updateFunctionKeyLedSetting, needs its full definition only where that method is defined or
// called.
class QColor;
class QWidget;

class IDeviceDealerUi
{
public:
    virtual ~IDeviceDealerUi() = default;

    virtual void createKnobPos(QWidget* widget, int x) = 0;
    virtual QString getFunctionKeyIdWithPos(int pos) = 0;
    virtual QString getPluginIdWithPos(int column, int row) = 0;
    virtual void triggerFunctionKeyPlugin(int pos) = 0;
    virtual void triggerScreenPlugin(int column, int row) = 0;
    virtual void switchWidgetsPage(int page) = 0;
    virtual void onFunctionKeyRender() = 0;
    virtual void updateKnobAudioLevel(int mixer, QString channel, int level) = 0;
    virtual AudioMixer::PluginAudioMixerNode getMixerData(int mix) = 0;
    virtual void restorePluginInfo() = 0;
    virtual void enableWidgetStoreMainPage(bool enable) = 0;
    virtual void setupKnobCategory(const QList<AudioMixer::PluginKnobNode>& list) = 0;
    virtual void setupKnobInfo(QWidget* widget) = 0;
    virtual void setupKnobPos(QWidget* widget, int x) = 0;
    virtual void setupKnobProfiles(QList<AudioMixer::KnobProfiles> list, int index) = 0;
    virtual void setupLineOutSource(const Zd77KnobButton::MIXER& mixer) = 0;
    virtual void setupMicSource(const AudioMixer::MicSource& source) = 0;
    virtual void setupAudioFormatList(QList<KxSdk::AudioFormat> formats) = 0;
    virtual void setupAudioFormat(const KxSdk::AudioFormat& format) = 0;
    // The four bar and dashboard setters for volume and mute share one argument order: mix,
    // channel, then value. All are plain integers (a bool converts too), so swapped arguments
    // still compile.
    virtual void setupMixerBarVolume(int mix, int channel, int volume) = 0;
    virtual void setupMixerBarMuted(int mix, int channel, bool muted) = 0;
    virtual void setupMixerDashboardVolume(int mix, int channel, int volume) = 0;
    virtual void setupMixerDashboardMuted(int mix, int channel, bool muted) = 0;
    virtual void setupMixerDashboardColor(const QColor& color) = 0;
    virtual void setupPluginCategory(const QList<AudioMixer::PluginHotKeyNode>& list) = 0;
    virtual void showDialogZd44Tutorial() = 0;
    virtual void showDialogZd77Tutorial() = 0;
    virtual void showDialogZd77WhatsNew(int page) = 0;
    virtual void updateAudioRoutingData(AudioMixer::AudioRoutingTable table) = 0;
    virtual void updateFunctionKeyLedSetting(int mode, QColor key0, QColor key1, QColor key2, QColor key3) = 0;
    virtual void updateZd44KnobData(const QVariant& data) = 0;

    // The main window's part.
    virtual int getWidgetMixerCurrentMixerNumber() = 0;
    virtual void showMask(bool show) = 0;
    // The modal guide through allowing and activating the driver extension.
    virtual void runDriverActivationGuide() = 0;
};
