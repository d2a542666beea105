/*
 * Creates the single category object under which the device layer's messages are filtered.
 */
#include "device/DeviceLog.h"

Q_LOGGING_CATEGORY(lcOrvDevice, "orv.device")
