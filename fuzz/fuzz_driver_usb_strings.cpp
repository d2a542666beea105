// The USB audio driver's start-up over the virtual controller's audio
// function, with the string descriptors and the sampling-frequency reply the
// device gives: the three text fields stay zero-terminated with at most 63
// characters, and the rate the driver keeps is never 0 (nothing divides by it).
//
// Input: four parts (FuzzSupport::splitParts): the raw string descriptors 1
// (manufacturer), 2 (product) and 3 (serial number), then the rate reply as
// up to four little-endian bytes.

#include "FuzzSupport.h"

#include "DriverKitHost.h"
#include "IOUSBHost.h"
#include "ZD77Driver.h"
#include "ZdSim.h"
#include "ZdSimFirmware.h"

#include <libusb.h>

#include <cstring>

namespace {

libusb_context* g_context = nullptr;
DriverKitHost* g_host = nullptr;

libusb_device* audioFunction()
{
    libusb_device** list = nullptr;
    const ssize_t n = libusb_get_device_list(g_context, &list);
    libusb_device* found = nullptr;
    for (ssize_t i = 0; i < n; ++i) {
        libusb_device_descriptor d{};
        if (libusb_get_device_descriptor(list[i], &d) == 0 && d.idProduct == 0x0310)
            found = libusb_ref_device(list[i]);
    }
    libusb_free_device_list(list, 1);
    return found;
}

bool terminated(const char* field)
{
    return memchr(field, '\0', 64) != nullptr && strlen(field) <= 63;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp();
    DriverKitLog::setEcho(false);
    ZD77DriverRegisterClasses();
    libusb_init(&g_context);
    // The registry the driver publishes into (no matching: the driver is
    // started here directly).
    g_host = new DriverKitHost;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> parts = FuzzSupport::splitParts(data, size, 4);
    ZdSim::Bus::instance().reset();
    ZdSim::Bus::instance().plug(ZdSim::Model::ZD77, QStringLiteral("FZ0000000001"));
    ZdSim::UsbAudioFunction& audio = ZdSim::FirmwareSide::of(QStringLiteral("FZ0000000001"))->usbAudio();
    for (int i = 0; i < 3; ++i)
        audio.setRawString(quint8(i + 1), parts.at(i));
    quint32 rate = 0;
    for (int i = 0; i < 4 && i < parts.at(3).size(); ++i)
        rate |= quint32(quint8(parts.at(3).at(i))) << (8 * i);
    audio.setRate(rate);

    libusb_device* device = audioFunction();
    FuzzSupport::check(device != nullptr, "the audio function is on the bus");
    IOUSBHostDevice* provider = IOUSBHostDevice::withLibusbDevice(device);
    libusb_unref_device(device);
    provider->init();
    auto* driver = new ZD77Driver;
    FuzzSupport::check(driver->init(), "init");
    const kern_return_t r = driver->Start(provider);
    FuzzSupport::check(r == kIOReturnSuccess, "start-up over a plugged function succeeds");
    ZD77Driver_IVars* s = driver->state();
    FuzzSupport::check(terminated(s->manufacturer) && terminated(s->product) && terminated(s->serialNumber),
                       "the text fields stay zero-terminated, at most 63 characters");
    FuzzSupport::check(s->sampleRate != 0 && s->ringPeriod != 0, "the rate is never 0");
    OSDictionary* properties = driver->CopyProperties();
    FuzzSupport::check(properties->stringValue("device UID").size() <= 127, "properties cut at 128 bytes");
    properties->release();
    driver->Stop(provider);
    FuzzSupport::check(driver->waitStopped(5000), "the driver stops");
    driver->release();
    provider->release();
    // The controller leaves and the driver's log (kept for tests) is emptied
    // before the input ends: what the input made goes with it.
    ZdSim::Bus::instance().reset();
    DriverKitLog::clear();
    return 0;
}
