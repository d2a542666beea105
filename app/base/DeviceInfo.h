#pragma once

#include <QString>

// The connected controller's versions, as the device layer reports them.
struct DeviceInfo
{
    QString serialNumber;
    QString driverVersion;   // dotted a.b.c
    QString firmwareVersion; // dotted a.b.c.d ("firewire")
    int n9h26Version = 0;    // "n9h26"
    int mcuVersion = 0;      // "mcu"
    int xmosVersion = 0;     // "xmos"
    int touchVersion = 0;    // "touch"
    QString touchVid;        // "touch_vid": "57" or "ca"
    bool touchUpdate = false;
};
