#pragma once

// The controller models. Any other value names no model.
enum KxDeviceType : int {
    DEVICE_ZD77 = 1,
    DEVICE_ZD44 = 2,
};
