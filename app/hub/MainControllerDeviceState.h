#pragma once
// The application object's state of the device connection flow, of the
// per-model profile and plug-in objects and of the profile set-up
// (MainControllerDevice.cpp, MainControllerProfiles.cpp).

#include "hub/HubPluginObservers.h"

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QThread>
#include <QtCore/QTimer>

#include <memory>

class IRemoteCommandSettings;
class KxProfileController;
class ParserTaskCommand;

struct HubDeviceFlow
{
    ~HubDeviceFlow() { delete volumeCheckTimer.data(); }

    // Child of the application object; replaced with the plug-in system when
    // the other model connects.
    QPointer<KxProfileController> profile;
    // The model of the last connection whose objects were built (0 none).
    int lastDeviceType = 0;
    // Handle of monitorPackageChanges on the current plug-in system (-1 none).
    int packageMonitorId = -1;
    // plug-in system eventSent -> profile controller eventReceived.
    QMetaObject::Connection pluginToProfile;
    bool managerConnected = false;
    // The device an open attempt runs for, until its result (250 or 251)
    // has been handled.
    QString opening;
    // The listing under way, if any, and whether another was asked for
    // meanwhile: one listing runs at a time and one more follows it, so that
    // quick replugs never pile up threads behind a slow open.
    QPointer<QThread> listing;
    bool listAgain = false;
    // The program's first look for controllers: until it has settled, links
    // of the URL scheme wait in heldLinks (MainControllerDevice.cpp).
    enum class FirstLook { NotBegun, Looking, Settled };
    FirstLook firstLook = FirstLook::NotBegun;
    QStringList heldLinks;
    HubPluginObservers observers;
    // The current hot-key profile of the editor.
    QString hotkeyProfileId;
    // The converter of the profile service's replies (made on first use).
    std::shared_ptr<ParserTaskCommand> parser;
    // The headphone and line-out check timer: no parent, deleted by the
    // check when it finishes (and by the application object's teardown).
    QPointer<QTimer> volumeCheckTimer;
    // Failing passes of the volume check over the object's life (starts at 1,
    // never reset): above 30, the check ends.
    int volumeCheckFailures = 1;
    // What the command server publishes through; lives as long as the hub.
    std::shared_ptr<IRemoteCommandSettings> commandSettings;
};
