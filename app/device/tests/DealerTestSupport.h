/*
 * Lets a test run dealers and the device controller without the real application and then compare
 * what they called, in order, with expected texts. An event raised on the hub goes to the
 * controller first and is kept by the hub only when the controller does not consume it. Questions
 * put to the UI or the task runner are answered from fields the test fills beforehand. Nothing
 * here locks, so calls and checks belong on one thread.
 */
#pragma once
// Recording stand-ins for the dealers' neighbours: the hub, the UI facade and
// main window, the profile task runner, and a dealer that records what the
// device controller hands it. Each records calls as "name(args)" texts.

#include "device/DeviceController.h"
#include "device/IDeviceDealerHub.h"
#include "device/IDeviceDealerUi.h"
#include "device/KxDeviceDealer.h"
#include "records/AudioMixerData.h"
#include "records/IProfileTaskRunner.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtGui/QColor>

#include <functional>

namespace DealerTest {

// A hub whose raiseEvent offers the event to a device controller first, as
// the hub's own dispatch does, and records what was not consumed.
class RecordingHub : public QObject, public IDeviceDealerHub
{
    Q_OBJECT
public:
    // Progress values, failure codes and bus events go to the lists below and not in here, so
    // their order relative to these calls cannot be read back.
    QStringList calls;
    QList<int> progress;  // onProgressChanged values
    QList<int> failures;  // onUpgradeFailed codes
    QList<QPair<int, QVariant>> received;  // bus events that reached the hub's own handling
    // Not owned. While it is null every event ends up in `received`; once set, it has to stay
    // valid as long as events can arrive.
    DeviceController* controller = nullptr;
    // Passed by reference with each event, so a test sets the mixer state here beforehand and
    // finds here what the controller's side changed.
    AudioMixerData mixerData;

    QObject* context() override { return this; }
    // A direct call: when it returns, the event has already been consumed or recorded.
    void raiseEvent(int eventId, const QVariant& data) override { eventReceived(this, eventId, data); }
    void updateGoogleAnalytics(const QString& name, const QMap<QString, QString>& params) override
    {
        // QMap iterates in key order, so the text does not depend on insertion order: name x with
        // b=2 and a=1 gives "updateGoogleAnalytics(x,a=1;b=2)".
        QStringList p;
        for (auto it = params.begin(); it != params.end(); ++it)
            p << it.key() + QLatin1Char('=') + it.value();
        calls << QStringLiteral("updateGoogleAnalytics(%1,%2)").arg(name, p.join(QLatin1Char(';')));
    }
    void triggerTouchEffect(const QVariant& data) override
    {
        // Expects a list of two numbers. value() tolerates a short list, so a missing element is
        // recorded as 0, and data that is no list gives "triggerTouchEffect(0,0)".
        const QVariantList l = data.toList();
        calls << QStringLiteral("triggerTouchEffect(%1,%2)")
                     .arg(l.value(0).toFloat())
                     .arg(l.value(1).toFloat());
    }
    void runInteractiveLed() override { calls << QStringLiteral("runInteractiveLed()"); }
    void updateAutoInstallingProgress() override { calls << QStringLiteral("updateAutoInstallingProgress()"); }
    void InstallNextPackageOrHidePackageInstallWindow() override
    {
        calls << QStringLiteral("InstallNextPackageOrHidePackageInstallWindow()");
    }
    void doKnobChangeAudioMixerModeDeckDeviceSyncWorkaround() override
    {
        calls << QStringLiteral("doKnobChangeAudioMixerModeDeckDeviceSyncWorkaround()");
    }
    void doZd77PluginMutingWorkaround() override { calls << QStringLiteral("doZd77PluginMutingWorkaround()"); }
    void doZd77PluginMuteOutOfSyncWorkaround() override
    {
        calls << QStringLiteral("doZd77PluginMuteOutOfSyncWorkaround()");
    }
    void doSetupMixerDashboardColor() override { calls << QStringLiteral("doSetupMixerDashboardColor()"); }

    // Counts unconsumed events only; one the controller handled adds nothing, so 0 does not prove
    // that the event was never raised.
    int count(int eventId) const
    {
        int n = 0;
        for (const auto& e : received)
            n += e.first == eventId;
        return n;
    }

public slots:
    void eventReceived(QObject*, int eventId, const QVariant& data)
    {
        // A consumed event leaves no trace in the hub; a test has to look for its effect in the
        // UI, the mixer data or a dealer's log.
        if (controller && controller->eventProcessed(eventId, data, mixerData))
            return;
        received.append({eventId, data});
    }
    void onProgressChanged(int percent) { progress << percent; }
    void onUpgradeFailed(int code) { failures << code; }
};

// The UI facade and main window; answers come from the public fields.
class RecordingUi : public IDeviceDealerUi
{
public:
    // Getters are recorded as well, so a comparison with the whole list has to include the
    // questions a dealer asks and not just its updates.
    QStringList calls;
    QMap<int, AudioMixer::PluginAudioMixerNode> mixerData;
    int currentMix = 0;

    // The widget pointer is left out of the text here and in the other knob calls that take one,
    // so the records stay the same from run to run.
    void createKnobPos(QWidget*, int x) override { calls << QStringLiteral("createKnobPos(%1)").arg(x); }
    QString getFunctionKeyIdWithPos(int pos) override
    {
        calls << QStringLiteral("getFunctionKeyIdWithPos(%1)").arg(pos);
        return QString();
    }
    QString getPluginIdWithPos(int column, int row) override
    {
        calls << QStringLiteral("getPluginIdWithPos(%1,%2)").arg(column).arg(row);
        return QString();
    }
    void triggerFunctionKeyPlugin(int pos) override { calls << QStringLiteral("triggerFunctionKeyPlugin(%1)").arg(pos); }
    void triggerScreenPlugin(int column, int row) override
    {
        calls << QStringLiteral("triggerScreenPlugin(%1,%2)").arg(column).arg(row);
    }
    void switchWidgetsPage(int page) override { calls << QStringLiteral("switchWidgetsPage(%1)").arg(page); }
    void onFunctionKeyRender() override { calls << QStringLiteral("onFunctionKeyRender()"); }
    void updateKnobAudioLevel(int mixer, QString channel, int level) override
    {
        calls << QStringLiteral("updateKnobAudioLevel(%1,%2,%3)").arg(mixer).arg(channel).arg(level);
    }
    AudioMixer::PluginAudioMixerNode getMixerData(int mix) override
    {
        calls << QStringLiteral("getMixerData(%1)").arg(mix);
        // A mix the test did not fill is answered with a default-constructed node, and value()
        // does not add it to the map.
        return mixerData.value(mix);
    }
    void restorePluginInfo() override { calls << QStringLiteral("restorePluginInfo()"); }
    void enableWidgetStoreMainPage(bool enable) override
    {
        // A bool is formatted as a number, here and in the muted and mask calls: true gives
        // "enableWidgetStoreMainPage(1)".
        calls << QStringLiteral("enableWidgetStoreMainPage(%1)").arg(enable);
    }
    void setupKnobCategory(const QList<AudioMixer::PluginKnobNode>& list) override
    {
        // Only the length of the list is recorded, as in the other list calls, so wrong contents
        // of the right length go unnoticed.
        calls << QStringLiteral("setupKnobCategory(%1)").arg(list.size());
    }
    void setupKnobInfo(QWidget*) override { calls << QStringLiteral("setupKnobInfo()"); }
    void setupKnobPos(QWidget*, int x) override { calls << QStringLiteral("setupKnobPos(%1)").arg(x); }
    void setupKnobProfiles(QList<AudioMixer::KnobProfiles> list, int index) override
    {
        calls << QStringLiteral("setupKnobProfiles(%1,%2)").arg(list.size()).arg(index);
    }
    void setupLineOutSource(const Zd77KnobButton::MIXER& mixer) override
    {
        calls << QStringLiteral("setupLineOutSource(%1)").arg(int(mixer));
    }
    void setupMicSource(const AudioMixer::MicSource& source) override
    {
        calls << QStringLiteral("setupMicSource(%1)").arg(int(source));
    }
    void setupAudioFormatList(QList<KxSdk::AudioFormat> formats) override
    {
        calls << QStringLiteral("setupAudioFormatList(%1)").arg(formats.size());
    }
    void setupAudioFormat(const KxSdk::AudioFormat&) override { calls << QStringLiteral("setupAudioFormat()"); }
    void setupMixerBarVolume(int mix, int channel, int volume) override
    {
        calls << QStringLiteral("setupMixerBarVolume(%1,%2,%3)").arg(mix).arg(channel).arg(volume);
    }
    void setupMixerBarMuted(int mix, int channel, bool muted) override
    {
        calls << QStringLiteral("setupMixerBarMuted(%1,%2,%3)").arg(mix).arg(channel).arg(muted);
    }
    void setupMixerDashboardVolume(int mix, int channel, int volume) override
    {
        calls << QStringLiteral("setupMixerDashboardVolume(%1,%2,%3)").arg(mix).arg(channel).arg(volume);
    }
    void setupMixerDashboardMuted(int mix, int channel, bool muted) override
    {
        calls << QStringLiteral("setupMixerDashboardMuted(%1,%2,%3)").arg(mix).arg(channel).arg(muted);
    }
    void setupMixerDashboardColor(const QColor& color) override
    {
        // name() gives "#rrggbb" without alpha: opaque and half-transparent red both appear as
        // "#ff0000".
        calls << QStringLiteral("setupMixerDashboardColor(%1)").arg(color.name());
    }
    void setupPluginCategory(const QList<AudioMixer::PluginHotKeyNode>& list) override
    {
        calls << QStringLiteral("setupPluginCategory(%1)").arg(list.size());
    }
    void showDialogZd44Tutorial() override { calls << QStringLiteral("showDialogZd44Tutorial()"); }
    void showDialogZd77Tutorial() override { calls << QStringLiteral("showDialogZd77Tutorial()"); }
    void showDialogZd77WhatsNew(int page) override { calls << QStringLiteral("showDialogZd77WhatsNew(%1)").arg(page); }
    void updateAudioRoutingData(AudioMixer::AudioRoutingTable table) override
    {
        calls << QStringLiteral("updateAudioRoutingData(%1,%2)").arg(table.mixerMode).arg(table.deckSelected);
    }
    void updateFunctionKeyLedSetting(int mode, QColor k0, QColor k1, QColor k2, QColor k3) override
    {
        // The first arg() fills %1 with the mode, and the four-text form then fills %2 to %5 in
        // one pass, in key order k0 to k3.
        calls << QStringLiteral("updateFunctionKeyLedSetting(%1,%2,%3,%4,%5)")
                     .arg(mode)
                     .arg(k0.name(), k1.name(), k2.name(), k3.name());
    }
    void updateZd44KnobData(const QVariant& data) override
    {
        // QJsonObject keeps its keys sorted, so equal maps give equal text whatever order they
        // were filled in. Data that is not a map is recorded as "updateZd44KnobData({})".
        calls << QStringLiteral("updateZd44KnobData(%1)")
                     .arg(QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(data.toMap()))
                                                .toJson(QJsonDocument::Compact)));
    }
    int getWidgetMixerCurrentMixerNumber() override
    {
        calls << QStringLiteral("getWidgetMixerCurrentMixerNumber()");
        return currentMix;
    }
    void showMask(bool show) override { calls << QStringLiteral("showMask(%1)").arg(show); }
    void runDriverActivationGuide() override { calls << QStringLiteral("runDriverActivationGuide()"); }
};

// The profile controller's task entry: records each task; the answer comes
// from a function the test sets.
class RecordingTaskRunner : public IProfileTaskRunner
{
public:
    QList<QJsonObject> tasks;
    std::function<QJsonObject(const QJsonObject&)> answer;

    void executeTask(const QJsonObject& task, QJsonObject& result) override
    {
        // Stored before the answer is computed, so the test's function already finds the current
        // task last in `tasks`. Without a function, `result` stays as the caller passed it.
        tasks << task;
        if (answer)
            result = answer(task);
    }
};

// A dealer that records the calls the device controller makes and consumes
// the event ids in `consumes`. `log` may be shared by two dealers to see the
// order across them.
class RecordingDealer final : public KxDeviceDealer
{
public:
    // A shared log is not owned and must outlive the dealer, because the destructor still writes
    // to it. Without one the dealer uses its own list, and m_log is not null after construction
    // either way.
    explicit RecordingDealer(QString name, QStringList* log = nullptr) : m_name(std::move(name)), m_log(log)
    {
        if (!m_log)
            m_log = &m_ownLog;
    }
    // Shows when the controller lets go of a dealer. The entry can be read only in a shared log,
    // since the dealer's own list is destroyed right after it.
    ~RecordingDealer() { *m_log << m_name + QStringLiteral(".deleted"); }

    QSet<int> consumes;
    QStringList& log() { return *m_log; }

    void setup(IDeviceDealerHub* hub, DeviceController* controller) override
    {
        // The base class runs first, here and in clean, so the entry means that its part is
        // complete.
        KxDeviceDealer::setup(hub, controller);
        record(QStringLiteral("setup"));
    }
    void clean() override
    {
        KxDeviceDealer::clean();
        record(QStringLiteral("clean"));
    }
    bool initPluginCategory() override
    {
        record(QStringLiteral("initPluginCategory"));
        return false;
    }
    void initDeviceInterface(AudioMixerData&) override { record(QStringLiteral("initDeviceInterface")); }
    QVariant getSettingPageData() const override { return {}; }
    bool getFirstRun() const override { return false; }
    void executeTutorial() override { record(QStringLiteral("executeTutorial")); }
    bool eventProcessed(int eventId, const QVariant&, AudioMixerData&) override
    {
        record(QStringLiteral("eventProcessed(%1)").arg(eventId));
        // The call is logged whether or not it is consumed. With 265 in `consumes` the answer is
        // true for that id and false for the others.
        return consumes.contains(eventId);
    }
    void refreshWhenPackageInstalled() override { record(QStringLiteral("refreshWhenPackageInstalled")); }
    void knobClicked(const QVariant& data, AudioMixerData&) override
    {
        record(QStringLiteral("knobClicked(%1)").arg(data.toInt()));
    }
    void knobTurned(const QVariant& data, AudioMixerData&) override
    {
        // Only the second list element is recorded: a list of 3 and 12 gives "knobTurned(12)", and
        // a list that is too short gives 0.
        record(QStringLiteral("knobTurned(%1)").arg(data.toList().value(1).toInt()));
    }
    void ledChanged(const QVariant& data, AudioMixerData&) override
    {
        record(QStringLiteral("ledChanged(%1)").arg(data.toString()));
    }

private:
    // The name prefix tells dealers apart in a shared log: a dealer named "a" writes "a.setup".
    void record(const QString& call) { *m_log << m_name + QLatin1Char('.') + call; }

    QString m_name;
    QStringList m_ownLog;
    QStringList* m_log;
};

}  // namespace DealerTest
