#pragma once
// The application's object for the one opened controller. It sits on the core
// object, takes the process-wide device task thread, and turns the signals of
// its sub-interfaces and of the core into numbered events of the application's
// bus (eventDidDispatch, with itself as sender). Two models implement it:
// Zd77DeviceImpl (type 1) and Zd44DeviceImpl (type 2).
//
// There is one instance in the process at a time (getInstance). The device
// controller initialises it on the open core object, connects eventDidDispatch
// to the hub only after init returned true, and calls uninit when the device
// goes; the object stays the instance and is initialised again on the next
// connection of the same model.
//
// init builds the model's sub-interfaces (every model: the touch panel, the
// knobs and the LEDs; the ZD77 also the function keys), initialises each and wires its
// signals to the translation slots here and its device tasks to the task
// thread; a sub-interface that fails to initialise is logged and undoes the
// whole initialisation. uninit deletes them. Every model has LEDs (its own
// LED interface); the ZD77 also the microphone effects and the microphone.
//
// Firmware: the version readers and the upgrade from a firmware package (an
// archive of FolderCompressor's format) live in KxDeviceFirmware.cpp. While an
// upgrade runs (the class-wide flag), the serial-number, driver-version and
// flash calls and the sub-interfaces refuse at once.

#include "device/ClickableButton.h"
#include "device/Screen.h"
#include "records/KxDeviceType.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>

class DeviceTaskThread;
class KxHotKeyWidgetInterface;
class KxKnobInterface;
class KxLedInterface;
class QJsonObject;
namespace KxSdk {
class KxCore;
struct FirmwareVersion;
} // namespace KxSdk

class KxDeviceInterface : public QObject
{
    Q_OBJECT
public:
    ~KxDeviceInterface() override;

    // The one instance for `type`: the existing one when its type matches;
    // otherwise the existing one is deleted and a new one made (null, with a
    // critical log line, for a type other than 1 and 2).
    static KxDeviceInterface* getInstance(KxDeviceType type);
    // "ZD77L" or "ZD44" in the model name give 2; every other name gives 1.
    static KxDeviceType deviceType(const QString& modelName);
    // "ZD77" for type 1; empty for every other type.
    static QString deviceName(KxDeviceType type);

    static bool isUpgradingFw();
    static void startFwUpgrade();
    static void stopFwUpgrade();

    virtual bool init(KxSdk::KxCore* core) = 0;
    virtual void uninit() = 0;
    virtual bool getFirmwareVersion(QString& text) const = 0;
    virtual bool upgradeFirmware(const QString& packagePath, bool withTouch, QString touchVendorId) = 0;

    KxDeviceType getDeviceType() const;
    // Changes the type when the value is 1 or 2; other values are ignored.
    void setType(KxDeviceType type);
    void getUniqueId(quint16& vendorId, quint16& productId, QString& id) const;
    // Null before init and after uninit.
    KxHotKeyWidgetInterface* getScreenInterface() const;
    KxKnobInterface* getKnobInterface() const;
    KxLedInterface* getLedInterface() const;

    bool getSN(QString& serial);
    bool getDriverVersion(QString& version) const;
    bool saveToFlash();

    // ---- firmware versions (false or an empty text when the record cannot be read)
    bool getN9H26Version(int& version) const;
    bool getMcuVersion(int& version) const;
    bool getXmosVersion(int& version) const;
    bool getTouchVersion(int& version) const;
    bool getFirmwareMajorVersion(QString& text) const;
    // "firewire" (text), "touch", "xmos", "mcu", "n9h26" (numbers) and "touch_vid" (text).
    bool getAllFirmwareVersion(QJsonObject& versions);
    // The touch controller's vendor byte in lower-case hexadecimal ("57", "ca").
    QString getTouchVendorId();

    // Unpacks the package into the folder beside it (the path without its
    // extension) and finds the part images by name; outputs that are not found
    // stay as they were.
    void UnCompressFw(KxDeviceType type, const QString& packagePath, QString& mixerFile, QString& ctpmFile,
                      QString& mcuFile, QString& touchFile, QString& version, QString touchVendorId);

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& param);
    void deviceTask(QObject* sender, int type, const QVariant& param);
    void upgradeProgress(int progress);
    void upgradeFailed(int errorCode);
    void upgradeFwVersion(const QString& version, const QString& fwPath);

public slots:
    void onScreenTriggered(int id, int column, int row);
    void onScreenKeyDown(int id, int column, int row);
    void onScreenKeyDownCoordinate(float x, float y);
    void onScreenKeyUp(int id, int column, int row);
    void onScreenEvent(int id, Screen::EVENT event);
    void onKnobEvent(int id, ClickableButton::Event event);
    void onKnobTurned(int id, int value);
    void onUpgradeProgress(quint64 current, quint64 total);
    void onUpgradeStatus(int errorCode);

public:
    // What one model's upgrade needs: its texts and the images it takes.
    struct UpgradePlan
    {
        const char* context;     // the upgrading method's signature, for log lines
        const char* loadPrefix;  // "upgradeZD77Firmware_" or "upgradeZD44Firmware_"
        bool withXmos;           // the audio-processor image and the level reports (ZD77)
    };

protected:
    KxDeviceInterface(KxDeviceType type, QObject* parent);

    // Stores the core and creates the parts every model has (hot-key widget
    // and knob interfaces) on it, and takes the task thread for `model`.
    // False (with the allocation line) without a core or a part.
    bool createCommonParts(KxSdk::KxCore* core, KxDeviceType model, const char* context);
    // The hot-key widget interface with one screen and the knob interface
    // with six knobs, and their connections; false after the failure line.
    bool initCommonParts(const char* context);
    // Initialises the LED interface and hands its tasks to the task thread;
    // false after the failure line.
    bool initLedPart(const char* context);
    // Connects the core's upgrade signals and this object's deviceTask.
    void connectCore();
    // Deletes the knob and hot-key widget interfaces (in this order).
    void deleteCommonParts();
    // Stops and releases the task thread and forgets the core.
    void uninitCommon();
    bool runFirmwareUpgrade(const UpgradePlan& plan, const QString& packagePath, bool withTouch,
                            const QString& touchVendorId);
    // Reads the version record; false (logged with `context`) without a core
    // or when the core reports an error.
    bool readFirmwareVersion(KxSdk::FirmwareVersion& version, const char* context) const;
    // One part's version as one number: 0 main processor, 1 MCU, 2 audio processor.
    bool readPartNumber(int& version, int part, const char* context) const;
    // The models' version display text; the XMOS part only `withXmos`.
    bool firmwareDisplayText(QString& text, bool withXmos, const char* context) const;
    void raise(int eventId, const QVariant& param);
    // An event of the controller's keys, knobs or panel (KxUserCommands).
    void raiseInput(int eventId, const QVariant& param);

    KxDeviceType m_type;
    // Not owned: the device controller owns the core object and deletes it
    // after uninit; a core deleted earlier reads as none.
    QPointer<KxSdk::KxCore> m_pCore;
    KxHotKeyWidgetInterface* m_pHotKeyWidgetInterface = nullptr;  // owned, from init to uninit
    KxKnobInterface* m_pKnobInterface = nullptr;                  // owned, from init to uninit
    KxLedInterface* m_pLedInterface = nullptr;                    // owned, from init to uninit
    DeviceTaskThread* m_pTaskThread = nullptr;   // the process-wide task thread while initialised
    quint16 m_vendorId;
    quint16 m_productId = 0x9201;
    QString m_uniqueId;

private:
    static KxDeviceInterface* m_pInstance;
    static bool m_upgradingFw;
};
