#pragma once
// The firmware side of a virtual controller: the stored blocks (serial numbers,
// project version), the in-system-programming channel with the main processor's
// and the MCU's page buffers and flashes, the touch controller behind it, and
// the USB audio function with its DFU mode, reached through the libusb
// functions this library provides. Tests inject faults at any step.

#include "ZdSim.h"
#include "ZdSimUsbAudio.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <memory>

namespace ZdSim {

// One control transfer that reached the audio function or its DFU mode.
struct UsbControlRecord
{
    quint16 productId = 0;
    quint8 requestType = 0;
    quint8 request = 0;
    quint16 value = 0;
    quint16 index = 0;
    quint16 length = 0;
    QByteArray data; // OUT data
    int result = 0;
};

// An interface of a USB configuration as the libusb layer describes it.
struct UsbInterfaceSetup
{
    quint8 interfaceClass = 0;
    quint8 interfaceSubClass = 0;
    QList<quint8> endpoints;      // addresses; bit 7 set = IN
    quint16 maxPacketSize = 64;
    // A streaming interface: alternate setting 0 without endpoints, then
    // alternate setting 1 with `endpoints` as isochronous endpoints.
    bool streaming = false;
};

// Balance of libusb_init and libusb_exit calls made on the virtual bus.
ZDSIM_EXPORT int libusbOpenContexts();
// Whether libusb reports the hot-plug capability, and what registering a
// hot-plug callback returns (0: it succeeds).
ZDSIM_EXPORT void setLibusbHotplug(bool capable, int registerResult = 0);
// Hot-plug callbacks registered and not yet deregistered, over all contexts.
ZDSIM_EXPORT int libusbHotplugRegistrations();

class ZDSIM_EXPORT FirmwareSide
{
public:
    // What happens to a matching ISP command.
    enum class Action { Refuse, NoAnswer, Unplug };
    enum class AudioMode { Normal, Dfu, Absent };

    explicit FirmwareSide(const ControllerPtr& controller);

    // Gives a newly plugged controller its firmware side (called by the bus).
    static void attach(const ControllerPtr& controller);
    // The firmware side of the controller with this serial (null when unknown).
    static std::shared_ptr<FirmwareSide> of(const QString& serial);
    static QList<std::shared_ptr<FirmwareSide>> all();

    QString serial() const { return m_serial; }
    Model model() const { return m_model; }
    bool isPlugged() const;

    // ---- stored blocks
    QByteArray primarySerial() const;   // 13 bytes
    QByteArray secondarySerial() const; // 13 bytes
    void setPrimarySerial(const QByteArray& bytes);
    void setSecondarySerial(const QByteArray& bytes);
    QByteArray projectVersion() const;  // 4 bytes
    // Project-version writes are answered but not stored.
    void setProjectVersionIgnored(bool ignored);
    // The next project-version write also wipes the primary serial number.
    void setWipePrimarySerialOnVersionWrite(bool wipe);
    int projectVersionWrites() const;

    // ---- ISP channel
    int selectedChip() const;
    QByteArray mainFlash() const;
    int mainEraseBlocks() const;
    QByteArray mcuFlash() const;
    quint8 mcuBoot() const;
    void setMcuBoot(quint8 boot);
    void setMcuRefusesBootLoader(bool refuses);
    void setCorruptMainPage(int page);
    void setMcuCheckWrong(bool wrong);
    // Fails the occurrence-th (1-based) ISP command with these first two bytes;
    // for touch messages (0x02 0x41) message names the message's first byte.
    void failCommand(quint8 byte0, quint8 byte1, int occurrence, Action action, int message = -1);
    int commandCount(quint8 byte0, quint8 byte1, int message = -1) const;

    // ---- touch controller
    QByteArray touchFlash() const;
    bool touchInBoot() const;
    quint8 touchVersion() const;
    void setTouchAppValid(bool valid);
    void setTouchStdModeRefused(bool refused);
    void setTouchBootNeverReady(bool never);
    void setTouchEraseNeverEnds(bool never);
    void setTouchPacketStatusWrongAt(int address);
    void setTouchChecksumNeverReady(bool never);
    void setTouchChecksumWrong(bool wrong);

    // ---- USB audio function and its DFU mode
    AudioMode audioMode() const;
    void setAudioMode(AudioMode mode);
    void setRefuseResetIntoDfu(bool refuse);
    // The DFU-mode device shows after this many failed opens (-1: never).
    void setDfuAppearAfterOpens(int opens);
    void failDfuDownloadAt(int block);  // the block-th DNLOAD (0-based) fails
    void failDfuStatusAt(int call);     // the call-th GETSTATUS (0-based) fails
    void unplugDfuAt(int block);        // the device vanishes at that DNLOAD
    void setDfuConfigFails(bool fails); // the DFU mode's configuration cannot be read
    void setClaimFails(bool fails);
    void setInterfaces(quint16 productId, const QList<UsbInterfaceSetup>& interfaces);
    QList<UsbInterfaceSetup> interfaces(quint16 productId) const;
    QList<UsbControlRecord> usbLog() const;
    QByteArray dfuImage() const;       // the 64-byte blocks received, in order
    bool dfuManifested() const;        // the zero-length download arrived
    QList<int> claimedInterfaces() const;
    // The audio function's descriptors, class requests, alternate settings
    // and isochronous streaming.
    UsbAudioFunction& usbAudio() { return *m_usbAudio; }

    // Used by the libusb layer (bus lock held).
    bool usbPresent(quint16 productId);
    int usbControl(quint16 productId, quint8 requestType, quint8 request, quint16 value, quint16 index,
                   unsigned char* data, quint16 length);
    bool usbConfigFails(quint16 productId) const;
    int usbClaim(int interfaceNumber, bool claim);
    // The audio function was reset: claims end, streaming stops.
    void usbAudioReset();

    // Feature-report handling (bus lock held).
    bool handle(VirtualController& vc, const QByteArray& request, QByteArray& answer);

private:
    bool handleStoredBlock(VirtualController& vc, const QByteArray& request, QByteArray& answer);
    bool handleIsp(VirtualController& vc, const QByteArray& request, QByteArray& answer);
    void handleTouchMessage(const QByteArray& message);
    bool applyFault(VirtualController& vc, const QByteArray& request, QByteArray& answer);

    struct FaultRule
    {
        quint8 byte0;
        quint8 byte1;
        int message;
        int occurrence;
        Action action;
    };

    QString m_serial;
    Model m_model;
    std::weak_ptr<VirtualController> m_controller;

    QByteArray m_primarySerial;
    QByteArray m_secondarySerial;
    bool m_versionIgnored = false;
    bool m_wipePrimaryOnVersion = false;
    int m_versionWrites = 0;

    int m_chip = -1;
    QByteArray m_mainBank[2];
    QByteArray m_mcuBank[2];
    QByteArray m_mainFlash;
    int m_eraseBlocks = 0;
    QByteArray m_mcuFlash;
    quint8 m_mcuBoot = 0xC0;
    bool m_mcuRefusesBoot = false;
    int m_corruptPage = -1;
    bool m_mcuCheckWrong = false;
    QList<FaultRule> m_rules;
    QMap<QString, int> m_counts;

    // touch controller
    bool m_touchAppValid = true;
    bool m_touchInBoot = false;
    bool m_touchResetArmed = false;
    quint8 m_touchVersion = 0;
    quint32 m_touchLength = 0;
    quint16 m_touchStatus = 0;
    quint8 m_touchChecksum = 0;
    QByteArray m_touchFlash;
    QByteArray m_touchAnswer;
    QMap<quint8, quint8> m_touchRegisters;
    bool m_touchStdRefused = false;
    bool m_touchBootNever = false;
    bool m_touchEraseNever = false;
    int m_touchWrongAt = -1;
    bool m_touchChecksumNever = false;
    bool m_touchChecksumWrong = false;

    // USB audio function
    AudioMode m_audioMode = AudioMode::Absent;
    bool m_refuseDfu = false;
    int m_dfuAppearAfter = 0;
    int m_dfuOpensLeft = 0;
    bool m_dfuPending = false;
    int m_failDownloadAt = -1;
    int m_failStatusAt = -1;
    int m_unplugAt = -1;
    bool m_dfuConfigFails = false;
    bool m_claimFails = false;
    int m_downloads = 0;
    int m_statusCalls = 0;
    QByteArray m_dfuImage;
    bool m_manifested = false;
    QMap<quint16, QList<UsbInterfaceSetup>> m_interfaces;
    QList<UsbControlRecord> m_usbLog;
    QList<int> m_claimed;
    std::unique_ptr<UsbAudioFunction> m_usbAudio;
};

} // namespace ZdSim
