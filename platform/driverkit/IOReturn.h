/*
 * Defines the result codes as signed 32-bit constants, with 0 for success and a distinct nonzero
 * value for each kind of failure.
 */
#pragma once
// The IOReturn codes, shared by the driver side (DriverKit.h) and the IOKit
// stand-in of other processes (platform/iokit).

#include <cstdint>

typedef int32_t kern_return_t;
typedef kern_return_t IOReturn;

constexpr IOReturn kIOReturnSuccess = 0;
// The literals do not fit a signed 32-bit integer, so each needs the explicit cast and comes out
// negative: 0xE00002C2 becomes -536870206. Test for failure by comparing with kIOReturnSuccess,
// since a check for values above zero would miss these codes.
constexpr IOReturn kIOReturnInvalid = IOReturn(0xE0000001);
constexpr IOReturn kIOReturnError = IOReturn(0xE00002BC);
constexpr IOReturn kIOReturnNoMemory = IOReturn(0xE00002BD);
constexpr IOReturn kIOReturnNoResources = IOReturn(0xE00002BE);
constexpr IOReturn kIOReturnNoDevice = IOReturn(0xE00002C0);
constexpr IOReturn kIOReturnBadArgument = IOReturn(0xE00002C2);
constexpr IOReturn kIOReturnExclusiveAccess = IOReturn(0xE00002C5);
constexpr IOReturn kIOReturnUnsupported = IOReturn(0xE00002C7);
constexpr IOReturn kIOReturnNotOpen = IOReturn(0xE00002CD);
constexpr IOReturn kIOReturnTimeout = IOReturn(0xE00002D6);
constexpr IOReturn kIOReturnNotReady = IOReturn(0xE00002D8);
constexpr IOReturn kIOReturnNotAttached = IOReturn(0xE00002D9);
constexpr IOReturn kIOReturnNoSpace = IOReturn(0xE00002DB);
constexpr IOReturn kIOReturnNotPermitted = IOReturn(0xE00002E2);
constexpr IOReturn kIOReturnNoPower = IOReturn(0xE00002E3);
constexpr IOReturn kIOReturnAborted = IOReturn(0xE00002EB);
constexpr IOReturn kIOReturnNotResponding = IOReturn(0xE00002ED);
constexpr IOReturn kIOReturnNotFound = IOReturn(0xE00002F0);
