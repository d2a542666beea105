#pragma once
// The virtual controller's panel, power and audio-core state: what the device
// does with the panel, back-light, power-saving and level-reporting commands,
// and the audio-core frames it accepted (with their checksums verified).

#include "ZdSim.h"

#include <QtCore/QByteArray>
#include <QtCore/QMap>

namespace ZdSim {

struct DeviceSettings
{
    bool panelOn = true;
    quint8 backLight = 100;
    int openingScreens = 0;
    bool powerSavingEnabled = false;
    quint8 powerSavingTimeout = 0;
    bool powerSavingActive = false;
    bool levelReporting = false;
    QMap<quint8, QByteArray> lastCoreFrame;  // by opcode; valid frames only
    QMap<quint8, QByteArray> eqBands;         // last 0xA3 frame by band number
    int badCoreFrames = 0;                    // wrong length or checksum
};

// Installs the settings model on a controller (Bus::plug does so for every
// controller); the state lives as long as the controller.
ZDSIM_EXPORT void attachDeviceSettings(VirtualController& controller);
// Forgets a controller's state (its destructor does so): a run that plugs
// controllers again and again keeps only the states of the living ones.
ZDSIM_EXPORT void detachDeviceSettings(const VirtualController& controller);

// A copy of a controller's settings state (all defaults when none is attached).
ZDSIM_EXPORT DeviceSettings deviceSettings(const VirtualController& controller);

} // namespace ZdSim
