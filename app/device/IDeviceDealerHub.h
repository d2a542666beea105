#pragma once
// What the model dealers need of the application's hub. The hub object of the
// application object and hub dispatch work implements it; the account check
// and connection set-up work at the hub add the analytics, touch-effect and
// workaround bodies. Tests use the recording hub of DealerTestSupport.h.

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QVariant>

class QObject;

class IDeviceDealerHub
{
public:
    virtual ~IDeviceDealerHub() = default;

    // The sender of raised events and the context object of the dealers'
    // timers and queued calls; lives on the GUI thread.
    virtual QObject* context() = 0;
    // Raises a bus event through the hub's own eventDidDispatch: it is handled
    // (and first offered to the device controller) before this returns.
    virtual void raiseEvent(int eventId, const QVariant& data) = 0;
    virtual void updateGoogleAnalytics(const QString& name, const QMap<QString, QString>& params) = 0;
    // Reads x and y from list elements 0 and 1 and plays the touch effect there.
    virtual void triggerTouchEffect(const QVariant& data) = 0;
    virtual void runInteractiveLed() = 0;
    virtual void updateAutoInstallingProgress() = 0;
    virtual void InstallNextPackageOrHidePackageInstallWindow() = 0;
    // Routines the ZD77 dealer's single-shot worker threads call back, on the
    // worker: they only wait (on the record's atomic countdown) and clear the
    // running flag there, then hand the dealer's final step to the GUI thread
    // by a queued call, since it drives the device, the UI and the record.
    virtual void doKnobChangeAudioMixerModeDeckDeviceSyncWorkaround() = 0;
    virtual void doZd77PluginMutingWorkaround() = 0;
    virtual void doZd77PluginMuteOutOfSyncWorkaround() = 0;
    virtual void doSetupMixerDashboardColor() = 0;
};
