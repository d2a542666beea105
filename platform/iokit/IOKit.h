#pragma once
// Our stand-in for the user-space IOKit calls the audio server plug-in makes:
// matching services by registry name with first-publish and general-interest
// notifications, registry properties, iterators, and user-client connections
// with shared memory and external methods. The services live in the driver
// program (platform/driverkit's DriverKitHost::serve), reached over its
// Unix-domain socket (DriverKitWire.h): one registry connection per process,
// retried every second until a driver program answers, and one socket per
// open user client. Every request waits at most 2 s (scaled by OrvClock).
// Notifications run on the dispatch queue of their notification port.
// Plain threads; no Qt application object is needed.

#include "CoreFoundation.h"
#include "Dispatch.h"
#include "IOReturn.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#define ORV_IOKIT_EXPORT __attribute__((visibility("default")))

typedef uint32_t mach_port_t;
typedef mach_port_t io_object_t;
typedef io_object_t io_service_t;
typedef io_object_t io_iterator_t;
typedef io_object_t io_connect_t;
typedef io_object_t io_registry_entry_t;
typedef mach_port_t task_port_t;
typedef uint64_t mach_vm_address_t;
typedef uint64_t mach_vm_size_t;
typedef uint32_t natural_t;
typedef struct IONotificationPort* IONotificationPortRef;

typedef void (*IOServiceMatchingCallback)(void* refcon, io_iterator_t iterator);
typedef void (*IOServiceInterestCallback)(void* refcon, io_service_t service, natural_t messageType,
                                          void* messageArgument);

constexpr mach_port_t MACH_PORT_NULL = 0;
constexpr mach_port_t kIOMainPortDefault = 0;
constexpr mach_port_t kIOMasterPortDefault = 0;
constexpr uint32_t kIOMessageServiceIsTerminated = 0xE0000010;
constexpr uint32_t kIOMessageServicePropertyChange = 0xE0000300;
constexpr uint32_t kIOMapAnywhere = 0x00000001;
#define kIOFirstPublishNotification "IOServiceFirstPublish"
#define kIOGeneralInterest "IOGeneralInterest"
#define kIOServicePlane "IOService"
#define kIONameMatchKey "IONameMatch"
#define kIOUserServicePropertiesKey "IOUserServiceProperties"

extern "C" {
ORV_IOKIT_EXPORT task_port_t mach_task_self();

ORV_IOKIT_EXPORT kern_return_t IOMasterPort(mach_port_t bootstrap, mach_port_t* mainPort);
ORV_IOKIT_EXPORT IONotificationPortRef IONotificationPortCreate(mach_port_t mainPort);
// Ends the port's notifications; none runs once it has returned (blocks
// already queued are dropped).
ORV_IOKIT_EXPORT void IONotificationPortDestroy(IONotificationPortRef port);
ORV_IOKIT_EXPORT void IONotificationPortSetDispatchQueue(IONotificationPortRef port, dispatch_queue_t queue);

// {"IONameMatch": name}; the caller owns it (the matching calls consume it).
ORV_IOKIT_EXPORT CFMutableDictionaryRef IOServiceNameMatching(const char* name);
// kIOFirstPublishNotification only. The iterator holds the services already
// published; the callback runs on the port's queue when more arrive (also
// after a driver program starts later, or starts again).
ORV_IOKIT_EXPORT kern_return_t IOServiceAddMatchingNotification(IONotificationPortRef port, const char* type,
                                                                CFDictionaryRef matching,
                                                                IOServiceMatchingCallback callback, void* refcon,
                                                                io_iterator_t* notification);
// kIOGeneralInterest only: kIOMessageServicePropertyChange when the driver
// sets the service's properties, kIOMessageServiceIsTerminated when the
// service stops or its driver program goes away.
ORV_IOKIT_EXPORT kern_return_t IOServiceAddInterestNotification(IONotificationPortRef port, io_service_t service,
                                                                const char* interestType,
                                                                IOServiceInterestCallback callback, void* refcon,
                                                                io_object_t* notification);
ORV_IOKIT_EXPORT io_object_t IOIteratorNext(io_iterator_t iterator);
ORV_IOKIT_EXPORT kern_return_t IOServiceGetMatchingServices(mach_port_t mainPort, CFDictionaryRef matching,
                                                            io_iterator_t* existing);
// The registry is flat: services have no children and no parents here.
ORV_IOKIT_EXPORT kern_return_t IORegistryEntryGetChildIterator(io_registry_entry_t entry, const char* plane,
                                                               io_iterator_t* iterator);
ORV_IOKIT_EXPORT kern_return_t IORegistryEntryGetParentIterator(io_registry_entry_t entry, const char* plane,
                                                                io_iterator_t* iterator);
// A fresh request to the driver every call: "IOName", "IOClass" and
// "IOUserServiceProperties".
ORV_IOKIT_EXPORT kern_return_t IORegistryEntryCreateCFProperties(io_registry_entry_t entry,
                                                                 CFMutableDictionaryRef* properties,
                                                                 CFAllocatorRef allocator, uint32_t options);

ORV_IOKIT_EXPORT kern_return_t IOObjectRetain(io_object_t object);
ORV_IOKIT_EXPORT kern_return_t IOObjectRelease(io_object_t object);
ORV_IOKIT_EXPORT bool IOObjectIsEqualTo(io_object_t a, io_object_t b);
ORV_IOKIT_EXPORT bool IOObjectConformsTo(io_object_t object, const char* className);

ORV_IOKIT_EXPORT kern_return_t IOServiceOpen(io_service_t service, task_port_t owningTask, uint32_t type,
                                             io_connect_t* connect);
ORV_IOKIT_EXPORT kern_return_t IOServiceClose(io_connect_t connect);
// Maps the memory the driver hands over; a file smaller than the size it
// announces is refused.
ORV_IOKIT_EXPORT kern_return_t IOConnectMapMemory64(io_connect_t connect, uint32_t memoryType, task_port_t intoTask,
                                                    mach_vm_address_t* atAddress, mach_vm_size_t* ofSize,
                                                    uint32_t options);
ORV_IOKIT_EXPORT kern_return_t IOConnectUnmapMemory64(io_connect_t connect, uint32_t memoryType,
                                                      task_port_t fromTask, mach_vm_address_t atAddress);
ORV_IOKIT_EXPORT kern_return_t IOConnectCallMethod(io_connect_t connect, uint32_t selector, const uint64_t* input,
                                                   uint32_t inputCount, const void* inputStruct,
                                                   size_t inputStructCount, uint64_t* output,
                                                   uint32_t* outputCount, void* outputStruct,
                                                   size_t* outputStructCount);
ORV_IOKIT_EXPORT kern_return_t IOConnectTrap0(io_connect_t connect, uint32_t index);
ORV_IOKIT_EXPORT kern_return_t IOConnectSetNotificationPort(io_connect_t connect, uint32_t type, mach_port_t port,
                                                            uintptr_t reference);
}

namespace IOKitStandIn {
// Requests sent to a driver's user clients so far (open, call, map, trap).
ORV_IOKIT_EXPORT uint64_t userClientRequests();
// The same, counted for the calling thread only.
ORV_IOKIT_EXPORT uint64_t userClientRequestsOnThisThread();
// Whether the registry connection is up.
ORV_IOKIT_EXPORT bool registryConnected();
// The memory each open user-client connection of this process has mapped, by
// memory type, in the order the connections were opened.
ORV_IOKIT_EXPORT std::vector<std::map<uint32_t, void*>> connectionMappings();
} // namespace IOKitStandIn
