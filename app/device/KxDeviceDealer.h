#pragma once
// A model dealer gives one controller model its behaviour: it turns bus events
// into model-specific work and runs the model's set-up steps when it connects.
// The device controller owns one dealer per model and offers every hub event
// to them. A dealer reaches the controller only through the device
// controller's guarded pass-throughs.
//
// A plain class without a virtual destructor: an owner deletes a dealer through
// its concrete type, which OwnedDealer carries (own<T>() makes one).
//
// The routed handlers knobClicked, knobTurned and ledChanged take events 263,
// 264 and 321 while a device interface is held; the model dealers forward them
// to their own handlers (ZD77KnobClicked(data, mixerData, false),
// ZD77KnobTurned, ZD77LEDChanged, ZD44KnobClicked, ZD44KnobTurned,
// ZD44LEDChanged).

#include "records/IDealerResultParser.h"
#include "records/KxDeviceType.h"

#include <QtCore/QVariant>

#include <memory>

struct AudioMixerData;
class CommonSettingController;
class DeviceController;
class IDeviceDealerHub;
class IDeviceDealerUi;
class IProfileTaskRunner;
class RemoteCommandController;

class KxDeviceDealer
{
public:
    // A dealer with the deleter of its concrete type.
    struct OwnedDealer
    {
        KxDeviceDealer* dealer = nullptr;
        void (*destroy)(KxDeviceDealer*) = nullptr;
    };
    template<class T>
    static OwnedDealer own(T* dealer)
    {
        return {dealer, [](KxDeviceDealer* d) { delete static_cast<T*>(d); }};
    }
    // The dealer of a model; empty for a model without one.
    static OwnedDealer create(KxDeviceType type);

    virtual void setup(IDeviceDealerHub* hub, DeviceController* deviceController);
    virtual void clean();
    virtual bool initPluginCategory() = 0;
    virtual void initDeviceInterface(AudioMixerData& mixerData) = 0;
    virtual QVariant getSettingPageData() const = 0;
    virtual bool getFirstRun() const = 0;
    virtual void executeTutorial() = 0;
    virtual bool eventProcessed(int eventId, const QVariant& data, AudioMixerData& mixerData);
    virtual void refreshWhenPackageInstalled() = 0;
    virtual void knobClicked(const QVariant& data, AudioMixerData& mixerData);
    virtual void knobTurned(const QVariant& data, AudioMixerData& mixerData);
    virtual void ledChanged(const QVariant& data, AudioMixerData& mixerData);

    void setUiController(IDeviceDealerUi* ui) { m_uiController = ui; }
    void setMainWindow(IDeviceDealerUi* window) { m_mainWindow = window; }
    void setSettings(CommonSettingController* settings) { m_settings = settings; }
    void setRemoteCommandController(RemoteCommandController* rcc) { m_rcc = rcc; }
    void setProfileController(IProfileTaskRunner* profiles) { m_profileController = profiles; }
    // The profile results' converter (it lives with the profile results,
    // above this area); the hub hands it over with the profile controller.
    // Without one the catalogues and knob profiles are not set up.
    void setResultParser(std::unique_ptr<IDealerResultParser> parser);
    IDealerResultParser* resultParser() const { return m_parser.get(); }

    IDeviceDealerHub* mainController() const { return m_mainController; }
    IDeviceDealerUi* uiController() const { return m_uiController; }
    IDeviceDealerUi* mainWindow() const { return m_mainWindow; }
    DeviceController* deviceController() const { return m_deviceController; }
    CommonSettingController* settings() const { return m_settings; }
    RemoteCommandController* remoteCommandController() const { return m_rcc; }
    IProfileTaskRunner* profileController() const { return m_profileController; }

protected:
    KxDeviceDealer() = default;
    ~KxDeviceDealer();

    IDeviceDealerHub* m_mainController = nullptr;
    IDeviceDealerUi* m_uiController = nullptr;
    DeviceController* m_deviceController = nullptr;
    CommonSettingController* m_settings = nullptr;
    RemoteCommandController* m_rcc = nullptr;
    IProfileTaskRunner* m_profileController = nullptr;
    std::unique_ptr<IDealerResultParser> m_parser;
    // The main window (its mixer-number and mask operations); the ZD77 dealer's.
    IDeviceDealerUi* m_mainWindow = nullptr;
};
