#include "device/KxDeviceDealer.h"

#include "device/Zd44Dealer.h"
#include "device/Zd77Dealer.h"
#include "records/IDealerResultParser.h"

KxDeviceDealer::OwnedDealer KxDeviceDealer::create(KxDeviceType type)
{
    if (type == DEVICE_ZD77)
        return own(new Zd77Dealer);
    if (type == DEVICE_ZD44)
        return own(new Zd44Dealer);
    return {};
}

void KxDeviceDealer::setup(IDeviceDealerHub* hub, DeviceController* deviceController)
{
    m_mainController = hub;
    m_deviceController = deviceController;
}

void KxDeviceDealer::clean()
{
    m_mainController = nullptr;
    m_uiController = nullptr;
    m_deviceController = nullptr;
    m_settings = nullptr;
    m_rcc = nullptr;
    m_profileController = nullptr;
    m_mainWindow = nullptr;
}

bool KxDeviceDealer::eventProcessed(int, const QVariant&, AudioMixerData&)
{
    return false;
}

void KxDeviceDealer::knobClicked(const QVariant&, AudioMixerData&) {}
void KxDeviceDealer::knobTurned(const QVariant&, AudioMixerData&) {}
void KxDeviceDealer::ledChanged(const QVariant&, AudioMixerData&) {}

KxDeviceDealer::~KxDeviceDealer() = default;

void KxDeviceDealer::setResultParser(std::unique_ptr<IDealerResultParser> parser)
{
    m_parser = std::move(parser);
}
