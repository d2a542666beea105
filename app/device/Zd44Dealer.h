#pragma once
// The ZD44's dealer. Each of the ZD44's four knob positions can hold one knob
// action, which the knob controller creates, keeps in knob profiles and
// reaches through the plug-in system. The dealer owns that knob controller,
// fills the panel editor's catalogues, publishes the knob events to the knob
// actions on "remote.subject.knob.events", handles the panel editor's knob and
// knob-profile events, keeps the knob LEDs and the settings page's knob
// colours in step, and serves the four commands knob actions send.
//
// Knob commands reach only the knob's owner: a knob id is bound to the first
// live connection that sends a command for it; the same id from another
// connection is refused until the owner disconnects or the knob is deleted or
// unloaded. Commands handed over in-process (no connection) are accepted.
//
// Leaving a knob profile turns its knob LEDs off 100 ms apart on timer steps;
// a profile event waits for the steps of the one before it, so profile events
// run whole and in order without blocking the GUI thread.

#include "device/IKnobController.h"
#include "device/KxDeviceDealer.h"
#include "remote/RemoteHandlerTables.h"
#include "tasks/PluginTaskCommand.h"

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class IDealerResultParser;
class IKnobControllerSink;
class QObject;
class QWebSocket;
class QWidget;

class Zd44Dealer final : public KxDeviceDealer
{
public:
    // The knob notifications, each {"task": <name>, "params": {...}}.
    class Notification
    {
    public:
        static QJsonObject getValueChangedParams(const QString& id, int value);
        static QJsonObject getClickedParams(const QString& id);
        static QJsonObject getUpdateColorParams(const QString& id);
        static QJsonObject getUpdateKnobParams(const QString& id);
    };

    // The colour the settings page shows for a knob position without colour.
    static constexpr const char* kNoColor = "#00000000";
    // Pause between two knob LEDs turned off when a profile is left.
    static constexpr int kLedOffStepMs = 100;

    Zd44Dealer();
    ~Zd44Dealer();

    // Set-up makes a new knob controller through the device controller's
    // maker (none without a maker) and initialises it.
    void setup(IDeviceDealerHub* hub, DeviceController* deviceController) override;
    void clean() override;
    bool initPluginCategory() override;
    void initDeviceInterface(AudioMixerData& mixerData) override;
    QVariant getSettingPageData() const override;
    bool getFirstRun() const override;
    void executeTutorial() override;
    bool eventProcessed(int eventId, const QVariant& data, AudioMixerData& mixerData) override;
    void refreshWhenPackageInstalled() override;
    void knobClicked(const QVariant& data, AudioMixerData& mixerData) override;
    void knobTurned(const QVariant& data, AudioMixerData& mixerData) override;
    void ledChanged(const QVariant& data, AudioMixerData& mixerData) override;

    IKnobController* knobController() const { return m_knobController.get(); }

    void setPluginSystem(IKnobControllerSink* pluginSystem);
    bool initZd77KnobCategory();
    // The knob commands all go to the routine table, which knows the sender;
    // the handler map gets no entry.
    void installRemoteEventHandler(RemoteHandlerMap& map);
    void initRCCRoutineTable(RemoteRoutineTable& table);

    void ZD44KnobClicked(const QVariant& data);
    void ZD44KnobTurned(const QVariant& data);
    void ZD44LEDChanged(const QVariant& data);
    void turnOffZd44KnobLed(int position);

    // Knob profiles.
    bool initKnobProfiles();
    void initKnobProfileContent(const QString& profileId);
    // Unloads a profile's knob actions and turns their LEDs off, 100 ms apart;
    // `then` runs once the last one is off (deletes no profile).
    void deleteKnobProfile(const QString& profileId, std::function<void()> then = {});
    // True while profile steps wait on their timer.
    bool profileStepsPending() const;

private:
    void onCreateKnob(const QVariant& data);
    void onShowKnobInfo(const QVariant& data);
    void onUpdateKnob(const QVariant& data);
    void onUpdateSwitchKnob(const QVariant& data);
    void moveKnob(const QVariant& data, bool freesOldPosition);
    void onDeleteKnob(const QVariant& data);

    void onUpdateKnobPluginIntrinsicData(QWebSocket* client, const QJsonObject& request);
    void onUpdateKnobPluginValue(QWebSocket* client, const QJsonObject& request);
    void onUpdateKnobPluginColor(QWebSocket* client, const QJsonObject& request);
    void onUpdateKnobPluginMode(QWebSocket* client, const QJsonObject& request);
    // The knob's position for a command from client, or no value (logged)
    // when another live connection owns the knob.
    bool admitKnobCommand(QWebSocket* client, const QString& pluginId, const char* command);
    void releaseKnob(const QString& knobId);

    void profileEvent(int eventId, const QVariant& data);
    void onProfileKnobCreate(const QVariant& data);
    void onProfileKnobCopy(const QVariant& data);
    void onProfileKnobDelete(const QVariant& data);
    void onProfileKnobUpdate(const QVariant& data);
    void onProfileKnobSwitch(const QVariant& data);
    void onProfileKnobRestore(const QVariant& data);
    void publishProfileChanged();

    void publish(const QJsonObject& notification);
    void showKnobColor(int position, const QString& color);
    void nameKnobWidget(QWidget* widget, const QString& id, const QString& title, const QString& category);
    bool queryCategories(QJsonObject& result);

    // Profile steps: run in order; a step with a delay waits on a timer first.
    struct Step
    {
        int delayMs = 0;
        std::function<void()> run;
    };
    void pushStepsFront(std::vector<Step> steps);
    void pumpSteps();

    PluginTaskCommand m_pluginTaskCommand;
    std::unique_ptr<IKnobController> m_knobController;
    QHash<QString, QPointer<QWebSocket>> m_knobOwners; // knob id → the connection bound to it
    std::deque<Step> m_steps;
    std::unique_ptr<QObject> m_stepContext; // context of the step timer; goes with the dealer
    bool m_stepWaiting = false;             // a step's timer runs
    bool m_inStep = false;                  // a step runs now (events it raises are handled at once)
};
