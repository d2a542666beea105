#pragma once
// What the driver program publishes in the registry, read as any client of
// the IOKit layer reads it: for tests that watch the driver from outside.

#include "IOKit.h"

#include <QtCore/QtGlobal>

#include <cstdint>

// The driver's published "sample rate" (its user-service properties); 0 when
// the driver is not listed or the value cannot be read.
inline qint64 publishedDriverRate()
{
    io_iterator_t existing = 0;
    IOServiceGetMatchingServices(kIOMainPortDefault, IOServiceNameMatching("ZD77Driver"), &existing);
    io_service_t service = IOIteratorNext(existing);
    IOObjectRelease(existing);
    CFMutableDictionaryRef props = nullptr;
    int64_t published = 0;
    if (service && IORegistryEntryCreateCFProperties(service, &props, nullptr, 0) == kIOReturnSuccess) {
        CFStringRef userKey = CFStringCreateWithCString(nullptr, kIOUserServicePropertiesKey, 0);
        CFStringRef rateKey = CFStringCreateWithCString(nullptr, "sample rate", 0);
        auto user = static_cast<CFDictionaryRef>(CFDictionaryGetValue(props, userKey));
        if (user)
            if (auto n = static_cast<CFNumberRef>(CFDictionaryGetValue(user, rateKey)))
                CFNumberGetValue(n, kCFNumberSInt64Type, &published);
        CFRelease(rateKey);
        CFRelease(userKey);
        CFRelease(props);
    }
    if (service)
        IOObjectRelease(service);
    return published;
}
