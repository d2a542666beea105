#pragma once
// The LED sub-interface of an opened device: it keeps the LED settings the
// application wants on the controller and turns them into LED commands.
// KxLedInterface is the base with the knob LEDs (applied and wanted) and a
// 300 ms repeating sync timer; Zd77LedInterface adds the function keys (as a
// group or one key at a time, paced at one command per 350 ms) and the LEDs
// around the device; Zd44LedInterface sends one knob at a time.
//
// Group settings of the ZD77 leave as task 1 (a KxSdk::LedControl) through
// deviceTask to the device task thread; single-key commands, all ZD44 LEDs,
// the closing and firmware-update patterns and setKnobLeds go straight to the
// core, their codes logged and not returned.

#include "device/KxBasicPart.h"
#include "device/LedSetting.h"

#include "OrvUserMark.h"

#include <QtCore/QList>
#include <QtCore/QVariant>

class QTimer;

// A LedSetting as the device layer takes it; equal when section, mode,
// colour, speed and peak flag are equal.
class KxLedsGroupSetting : public LedSetting
{
public:
    KxLedsGroupSetting() = default;
    explicit KxLedsGroupSetting(LED_SECTION section) : LedSetting(section) {}
    KxLedsGroupSetting(const LedSetting& setting) : LedSetting(setting) {}  // NOLINT: implicit by design

    bool operator==(const KxLedsGroupSetting& other) const;
    bool operator!=(const KxLedsGroupSetting& other) const { return !(*this == other); }
};

class KxLedInterface : public KxBasicPart
{
    Q_OBJECT
public:
    static constexpr int kSyncIntervalMs = 300;

    KxLedInterface(KxSdk::KxCore* core, KxDeviceInterface* owner);
    ~KxLedInterface() override;

    bool init();
    void uninit();
    // Every remembered setting back to its section's defaults (nothing is sent).
    void restoreDefaultSetting();

    virtual KxLedsGroupSetting getLeds(LedSetting::LED_SECTION section) = 0;
    virtual void setLeds(const KxLedsGroupSetting& group, bool force) = 0;
    virtual void setClosingLeds() = 0;
    virtual void setFwUpdateLeds() = 0;
    virtual void setKnobLeds(const KxLedsGroupSetting& group);
    virtual void syncLedStatusImpl() = 0;
    virtual void restoreMoreDefaultSetting();

signals:
    void deviceTask(QObject* sender, int id, const QVariant& value);

public slots:
    void onSyncLedStatus();

protected:
    // A wanted setting changed: synchronised at the next sync tick.
    void markDirty();
    // Sends one command to the core at once; a non-zero code is logged with `label`.
    void sendToCore(const KxSdk::LedControl& control, const QString& label);

    KxLedsGroupSetting m_knobApplied{LedSetting::SECTION_KNOB};
    KxLedsGroupSetting m_knobWanted{LedSetting::SECTION_KNOB};
    bool m_knobForce = false;
    bool m_dirty = false;          // a wanted setting changed and is not yet synchronised (markDirty)
    QTimer* m_syncTimer = nullptr; // runs while m_dirty
    OrvUserMark::Held m_dirtyMark; // a wanted setting changed for a user
};

class Zd77LedInterface : public KxLedInterface
{
    Q_OBJECT
public:
    static constexpr int kKeyIntervalMs = 350;

    Zd77LedInterface(KxSdk::KxCore* core, KxDeviceInterface* owner);
    ~Zd77LedInterface() override;

    KxLedsGroupSetting getLeds(LedSetting::LED_SECTION section) override;
    void setLeds(const KxLedsGroupSetting& group, bool force) override;
    void setClosingLeds() override;
    void setFwUpdateLeds() override;
    void setKnobLeds(const KxLedsGroupSetting& group) override;
    void syncLedStatusImpl() override;
    void restoreMoreDefaultSetting() override;

    // Queues one function-key command (group id + 8); a newer command for the
    // key at the queue's end replaces it. Nothing during a firmware upgrade.
    void setSingleButtonLed(int id, KxSdk::LedControl& command);

public slots:
    void updateFnkeyLedTask();

private:
    void markKeysForRefresh();

    KxLedsGroupSetting m_keysApplied{LedSetting::SECTION_FN_KEY};
    KxLedsGroupSetting m_keysWanted{LedSetting::SECTION_FN_KEY};
    KxLedsGroupSetting m_aroundApplied{LedSetting::SECTION_AROUND};
    KxLedsGroupSetting m_aroundWanted{LedSetting::SECTION_AROUND};
    bool m_keysForce = false;
    bool m_aroundForce = false;
    QTimer* m_keyTimer = nullptr;  // no parent; scheduled for deletion by the destructor
    struct KeyLed
    {
        KxSdk::LedControl control;
        bool user = false; // asked for while answering a user (OrvUserMark)
    };
    QList<KeyLed> m_keyQueue;
};

class Zd44LedInterface : public KxLedInterface
{
    Q_OBJECT
public:
    Zd44LedInterface(KxSdk::KxCore* core, KxDeviceInterface* owner);

    KxLedsGroupSetting getLeds(LedSetting::LED_SECTION section) override;
    // Knob section only; synchronised at once.
    void setLeds(const KxLedsGroupSetting& group, bool force) override;
    void setClosingLeds() override;
    void setFwUpdateLeds() override;
    void syncLedStatusImpl() override;

    void setSingleKnobLed(KxLedsGroupSetting* group);
    void setKnobLed2SDK(int id, KxSdk::LedControl& command);
};
