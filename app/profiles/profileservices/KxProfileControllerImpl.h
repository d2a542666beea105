#pragma once
// Private part of the profile controller, shared by the files that add
// routines to its table.

#include "profiles/profileservices/KxProfileController.h"
#include "profiles/profileservices/HotkeyProfileController.h"
#include "profiles/profileservices/PluginSystemProxy.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <functional>
#include <map>
#include <memory>

class DspProfileController;
class MixerProfileController;
class PluginInfoQueryService;

class KxProfileController::Impl
{
public:
    // Takes the task's "param" object (read-only) and the result to fill.
    using Routine = std::function<void(const QJsonObject& param, QJsonObject& result)>;

    explicit Impl(KxProfileController* owner);

    void addHotkeyRoutines();
    void addEventRoutine();
    void addMixerRoutines();
    void addDspRoutines();
    // Creates the mixer store, then the DSP store; false when one fails.
    bool initStores();
    void fillPluginSystemProxy();
    // Asks the action for its current settings and stores what it reports.
    void saveWidgetSettings(const QString& id);

    KxProfileController* q;
    std::shared_ptr<KxInterfacePluginSystem> pluginSystem;
    PluginSystemProxy proxy;
    std::unique_ptr<HotkeyProfileController> hotkey;
    std::unique_ptr<MixerProfileController> mixer;
    std::unique_ptr<DspProfileController> dsp;
    // The service handed to the plug-in system, which owns it; detached from
    // this controller when the controller goes.
    std::weak_ptr<PluginInfoQueryService> infoService;
    // Task name -> routine; names compare exactly. Built once by the constructor.
    std::map<QString, Routine> routines;
};
