#pragma once
// The controller models the application drives. A plain int enumeration: the
// value is stored in settings and passed between areas as an int, and any
// value other than 1 and 2 names no model.

enum KxDeviceType : int {
    DEVICE_NONE = 0,
    DEVICE_ZD77 = 1,
    DEVICE_ZD44 = 2,
};
