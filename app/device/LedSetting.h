#pragma once
// One LED setting: which LEDs (section), which effect (mode), the colour, the
// speed (which doubles as the key or knob index of a single-LED setting) and
// the knob peak option. A plain copyable value that travels in a QVariant; its
// JSON text is what the settings store keeps per LED group, and
// getLedControl() is the command the core library takes.

#include "KxLedControl.h"

#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtGui/QColor>

class LedSetting
{
public:
    enum LED_SECTION : qint32 {
        SECTION_NONE = 0,
        SECTION_FN_KEY = 1,  // the ZD77 function keys
        SECTION_KNOB = 2,    // the knob LEDs (both models)
        SECTION_AROUND = 3,  // the LEDs around the ZD77
    };
    enum LED_MODE : qint32 {
        MODE_OFF = 0,
        MODE_CONSTANT = 1,
        MODE_IMAGE_COLOR = 2,  // function keys: each key in a colour of its own
        MODE_BREATHE = 3,
        MODE_RAINBOW_BREATHE = 4,
        MODE_BLINK = 5,
        MODE_RAINBOW_BLINK = 6,
        MODE_WAVE = 7,
        MODE_KNOB_LIGHT = 8,
    };

    LedSetting();
    explicit LedSetting(LED_SECTION section);

    LED_SECTION getSection() const;
    void setSection(LED_SECTION section);
    LED_MODE getMode() const;
    void setMode(LED_MODE mode);
    QColor getColor() const;
    void setColor(const QColor& color);
    int getSpeed() const;
    void setSpeed(int speed);
    // The speed field, read as the index of one key or knob.
    int getNodeIndex() const;
    void setNodeIndex(int index);
    bool getPeakEnable() const;
    void setPeakEnable(bool enable);

    // Group 7, 0 or 12 by section (13 for any other); flash mode, colour and
    // speed by mode. Modes 4, 6 and 7 send white; speed only for modes 3-7.
    KxSdk::LedControl getLedControl() const;

    // Compact JSON with the keys in alphabetical order; an invalid colour is "#000000".
    QString toString() const;
    // Takes all five keys or nothing: false, record unchanged, for a text that
    // is not a JSON object or lacks one of them. Values are not range-checked.
    bool fromString(const QString& text);

    void print() const;
    static void printLedControl(const KxSdk::LedControl& control);

private:
    LED_SECTION m_section = SECTION_NONE;
    LED_MODE m_mode = MODE_OFF;
    QColor m_color;
    qint32 m_speed = 0;
    bool m_peakEnable = false;
};

Q_DECLARE_METATYPE(LedSetting)
