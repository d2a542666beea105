#pragma once
// Device objects of the core library, opened through its public interface on
// controllers of the virtual bus: one per model, kept for the whole run and
// closed before the bus goes at exit.

#include "FuzzSupport.h"

#include "KxCore.h"
#include "KxWaitCheck.h"
#include "OrvClock.h"
#include "ZdSim.h"

#include <hidapi.h>

#include <array>
#include <functional>

namespace SimulatedCores {

// The fuzz thread drives the device objects as the program's workers do,
// synchronous commands included: the test build's check that the main thread
// never waits for the controller is lifted, as in the core's unit tests.
[[maybe_unused]] inline const bool kFuzzThreadMayWait = (KxSdk::KxWaitCheck::allowOnMainThread(true), true);

struct Device
{
    ZdSim::ControllerPtr controller;
    KxSdk::KxCore* core = nullptr;
};

inline std::array<Device, 3>& devices()
{
    static std::array<Device, 3> all;
    return all;
}

inline void closeAll()
{
    for (Device& d : devices()) {
        delete d.core;
        d.core = nullptr;
    }
}

// Plugs one controller of each model and opens a device object on it;
// `prepare` sees each controller before its device object starts.
inline void openAll(const std::function<void(ZdSim::VirtualController&)>& prepare = {})
{
    // Start-up waits (the audio mixer's retries) take milliseconds.
    OrvClock::setScale(0.001);
    const ZdSim::Model models[3] = {ZdSim::Model::ZD77, ZdSim::Model::ZD77L, ZdSim::Model::ZD77G2};
    for (int i = 0; i < 3; ++i) {
        const QString serial = QStringLiteral("FUZZ%1").arg(i);
        Device& d = devices()[size_t(i)];
        d.controller = ZdSim::Bus::instance().plug(models[i], serial);
        if (prepare)
            prepare(*d.controller);
        const QString id = QStringLiteral("%1:%2:%3")
                               .arg(ZdSim::vendorId(), 4, 16, QLatin1Char('0'))
                               .arg(ZdSim::productIdOf(models[i]), 4, 16, QLatin1Char('0'))
                               .arg(serial)
                               .toUpper();
        hid_device* handle = hid_open_path(QStringLiteral("zdsim:%1:0").arg(serial).toUtf8().constData());
        d.core = new KxSdk::KxCore;
        FuzzSupport::check(handle && d.core->init(id, handle, false) == 0, "a simulated controller opens");
    }
    // Registered after the bus exists, so it runs before the bus is destroyed.
    atexit(closeAll);
}

} // namespace SimulatedCores
