#pragma once
// One panel of the opened device: owns its Screen, feeds it the core's touch
// and swipe signals, and carries the panel's settings to the device (power
// saving, brightness, panel on and off, the opening picture and the frames).
//
// Brightness changes are coalesced: setBrightness stores the value and
// restarts a 100 ms single-shot timer, whose timeout hands task 2 (the back
// light) with the last value to the device task thread through deviceTask.
// setStopPushFrame is one-way for the life of the object. While a firmware
// upgrade runs, power saving, frames, the opening picture and the brightness
// task are skipped; turnOnPanel and turnOffPanel still reach the core.

#include "device/KxBasicPart.h"

#include "OrvUserMark.h"

#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <QtGui/QImage>

class BackgroundSetting;
class KxHotKeyWidgetInterface;
class Screen;

class KxScreen : public KxBasicPart
{
    Q_OBJECT
public:
    static constexpr int kBrightnessDelayMs = 100;

    // Creates the Screen at the core's panel size and reads the back light
    // (level and range; all 0 when the read fails).
    KxScreen(KxSdk::KxCore* core, int id, KxDeviceInterface* owner);
    ~KxScreen() override;

    // Wires the core's touch signals to the Screen and the Screen's and this
    // object's signals to `hub`.
    void init(KxHotKeyWidgetInterface* hub);

    int getId() const;
    Screen* getScreen() const;

    // Seconds of idle time before the panel saves power (0: never); sent as
    // whole minutes. A value the device refuses leaves the stored one.
    int getPowerSaving() const;
    void setPowerSaving(int seconds);
    void startPowerSaving();
    void stopPowerSaving();
    void setStopPushFrame();
    // Queues one encoded frame for the panel; a refused frame is logged
    // ("Render failed.") and dropped.
    void pushFrameBuffer(const QByteArray& data);
    // False only during a firmware upgrade; the core's result is logged.
    bool showDeviceOpening();
    void turnOnPanel();
    void turnOffPanel();

    quint8 getBrightness() const;
    void getBrightnessRange(quint8& minimum, quint8& maximum) const;
    void setBrightness(quint8 value);
    void getGridRule(int& columns, int& rows) const;
    void setGridRule(int columns, int rows);
    QImage getBackground(const QSize& size) const;
    void setBackgroundSetting(const BackgroundSetting& setting);

signals:
    void deviceTask(QObject* sender, int type, const QVariant& param);

public slots:
    void onChangePanelBright();

private:
    // Puts the panel into power saving or wakes it; logged under `name`.
    void switchPowerSaving(int (KxSdk::KxCore::*call)() const, const char* name);

    Screen* m_pScreen = nullptr;  // owned, no QObject parent
    int m_powerSaving = 0;
    bool m_stopPush = false;
    QTimer m_brightnessTimer;
    OrvUserMark::Held m_brightnessMark;
};
