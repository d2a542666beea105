#pragma once
// Runs drivers written against the stand-in: a libusb context with its event
// thread, hot-plug matching of USB devices by vendor and product to a service
// class (the device object is the provider: init and Start on arrival, Stop
// and release on departure), the registry of published services, and user
// clients opened in-process with the opener's credentials. Matching work runs
// on a serial queue of its own, never inside libusb's event handling.
//
// Process-wide parts (the class registry, the properties entries, the test
// hooks) are static; one host runs at a time.

#include "DriverKit.h"

#include <mutex>
#include <string>
#include <vector>

struct libusb_context;
struct libusb_device;

class IOUSBHostDevice;
class DriverKitServer;

class ORV_DK_EXPORT DriverKitHost
{
public:
    using Factory = std::function<IOService*()>;

    DriverKitHost();
    // Stops every running driver, then ends the event thread and the context.
    ~DriverKitHost();
    DriverKitHost(const DriverKitHost&) = delete;
    DriverKitHost& operator=(const DriverKitHost&) = delete;

    static DriverKitHost* current();

    // ---- classes and matching (before start)
    static void registerClass(const std::string& className, Factory factory);
    // A properties entry of the driver bundle naming the class IOService::Create makes.
    static void setPropertiesEntry(const std::string& key, const std::string& className);
    static std::string propertiesEntry(const std::string& key);
    static IOService* createInstance(const std::string& className);
    void addMatch(uint16_t vendorId, uint16_t productId, const std::string& className);

    // Opens the libusb context, starts the event thread and registers the
    // matches (devices already present arrive). False with a reason on failure.
    bool start(std::string* error);
    // Stops every driver (Stop, then release) and the event handling.
    void stop();

    // ---- registry
    void publish(IOService* service);
    void unpublish(IOService* service);
    // Tells the service's interest subscribers that its properties changed.
    void propertiesChanged(IOService* service);
    // The published services of a class, retained (the caller releases them).
    std::vector<IOService*> copyServices(const std::string& className);
    // Waits until a service of the class is published; retained, or null.
    IOService* waitForService(const std::string& className, int timeoutMs);

    // ---- user clients
    // Opens a user client of the service as the process (uid, pid) would.
    kern_return_t openUserClient(IOService* service, uint32_t type, uid_t uid, pid_t pid, IOUserClient** client);
    // Stops and releases it.
    void closeUserClient(IOUserClient* client);
    // The credentials of the opener, during NewUserClient (false elsewhere).
    static bool openerCredentials(uid_t* uid, pid_t* pid);

    // ---- other processes (DriverKitWire.h)
    // Serves the registry and user clients on socketPath(): the folder is
    // made 0700 (one another user made is refused, UserSocket.h), the socket
    // 0600, a stale socket file is replaced. False with a reason when it
    // cannot listen, with `*another` set when a running driver program of
    // this user already answers there.
    bool serve(std::string* error, bool* another = nullptr);
    // $ORV_DRIVERKIT_SOCKET, else $XDG_RUNTIME_DIR/orvane/driverkit.sock
    // (orvane-<uid>/driverkit.sock in the temporary folder without a runtime folder).
    static std::string socketPath();
    // Serves one connected socket (taken over) as if accepted from the peer
    // (uid, pid); for tests and the fuzz target.
    void serveSocket(int fd, uid_t uid, pid_t pid);
    // The published service with that registry id, retained, or null.
    IOService* copyService(uint64_t registryId);

    // Waits until the hot-plug notices so far have been matched and their
    // drivers started or stopped; false after `timeoutMs`.
    bool waitIdle(int timeoutMs);

    libusb_context* context() const { return m_context; }
    // Called by the hot-plug callback (libusb's event thread).
    void hotplugNotice(libusb_device* device, size_t match, bool arrived);

    // ---- test hooks
    // The n-th buffer-descriptor creation from now (1-based) fails with
    // kIOReturnNoMemory; 0 clears it.
    static void failDescriptorCreation(int n);
    // Called by the descriptor creation: false when it is to fail.
    static bool takeDescriptorCreation();
    struct ObjectRecord
    {
        enum Kind { Created, Released };
        Kind kind;
        std::string className;
        uint64_t id;
        uint64_t size; // capacity of a buffer descriptor
    };
    // Records creations of buffer descriptors and every final release while on.
    static void setObjectLogging(bool on);
    static std::vector<ObjectRecord> objectLog();
    static void clearObjectLog();
    static void noteObject(ObjectRecord::Kind kind, const OSObject* object, uint64_t size = 0);

    struct Private;

private:
    void arrived(libusb_device* device, size_t match);
    void departed(libusb_device* device);
    Private* d;
    libusb_context* m_context = nullptr;
    DriverKitServer* m_server = nullptr;
};
