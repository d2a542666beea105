/*
 * Holds one LED setting and turns it into two other forms: a KxSdk::LedControl command and a JSON
 * text. The setters only store; section, mode, colour and speed are combined when getLedControl()
 * runs, so a section or mode without a case there is accepted and ends in a default branch.
 * toString() and fromString() are a pair built on the same five keys. The print methods write a
 * setting or a finished command to the device log.
 */
#include "device/LedSetting.h"

#include "device/DeviceLog.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace {
// fromString() insists on each of these keys and toString() writes them as literals, so a key
// added or renamed on one side needs the same change on the other.
const char* const kKeys[] = {"section", "mode", "color", "speed", "peakEnable"};
const QString kRule = QString(37, QLatin1Char('='));

// Strict reading of a JSON number: a text, a fraction or a value outside int gives 0 instead of
// being rounded or cut. So 3 stays 3, while 2.5 and "3" both become 0.
int integerOf(const QJsonValue& v)
{
    if (!v.isDouble())
        return 0;
    const double d = v.toDouble();
    if (d != qint64(d) || d < double(INT_MIN) || d > double(INT_MAX))
        return 0;
    return int(d);
}
} // namespace

// Blue makes a new setting valid at once; a default-constructed QColor is invalid and would be
// sent as black.
LedSetting::LedSetting() : m_color(Qt::blue) {}

LedSetting::LedSetting(LED_SECTION section) : m_section(section), m_color(Qt::blue) {}

LedSetting::LED_SECTION LedSetting::getSection() const { return m_section; }
void LedSetting::setSection(LED_SECTION section) { m_section = section; }
LedSetting::LED_MODE LedSetting::getMode() const { return m_mode; }
void LedSetting::setMode(LED_MODE mode) { m_mode = mode; }
QColor LedSetting::getColor() const { return m_color; }
void LedSetting::setColor(const QColor& color) { m_color = color; }
int LedSetting::getSpeed() const { return m_speed; }
void LedSetting::setSpeed(int speed) { m_speed = speed; }
int LedSetting::getNodeIndex() const { return m_speed; }
// Overwrites the speed. With a constant colour the index stays out of the command: index 2 with
// MODE_CONSTANT makes getLedControl() send speed 0.
void LedSetting::setNodeIndex(int index) { m_speed = index; }
bool LedSetting::getPeakEnable() const { return m_peakEnable; }
void LedSetting::setPeakEnable(bool enable) { m_peakEnable = enable; }

// Example: SECTION_KNOB, MODE_BREATHE, red and speed 3 give group 0, flash mode 2, colour 255, 0,
// 0 and speed 3. MODE_WAVE instead gives flash mode 6 and white, whatever colour is stored.
KxSdk::LedControl LedSetting::getLedControl() const
{
    KxSdk::LedControl c;
    switch (m_section) {
    case SECTION_FN_KEY: c.group = 7; break;
    case SECTION_KNOB: c.group = 0; break;
    case SECTION_AROUND: c.group = 12; break;
    default: c.group = 13; break;
    }
    bool white = false;
    bool withSpeed = true;
    switch (m_mode) {
    case MODE_CONSTANT:
    case MODE_IMAGE_COLOR: c.flashMode = 3; withSpeed = false; break;
    case MODE_BREATHE: c.flashMode = 2; break;
    case MODE_RAINBOW_BREATHE: c.flashMode = 4; white = true; break;
    case MODE_BLINK: c.flashMode = 1; break;
    case MODE_RAINBOW_BLINK: c.flashMode = 5; white = true; break;
    case MODE_WAVE: c.flashMode = 6; white = true; break;
    // Without the peak option the knob light is sent just like a constant colour, flash mode 3.
    case MODE_KNOB_LIGHT: c.flashMode = m_peakEnable ? 7 : 3; withSpeed = false; break;
    default: c.flashMode = 0; withSpeed = false; break;
    }
    if (white) {
        c.red = c.green = c.blue = 255;
    } else {
        // An invalid colour reads as black.
        const QColor rgb = m_color.isValid() ? m_color.toRgb() : QColor(0, 0, 0);
        c.red = quint8(rgb.red());
        c.green = quint8(rgb.green());
        c.blue = quint8(rgb.blue());
    }
    c.speed = withSpeed ? m_speed : 0;
    return c;
}

QString LedSetting::toString() const
{
    QJsonObject o;
    o.insert(QStringLiteral("section"), int(m_section));
    o.insert(QStringLiteral("mode"), int(m_mode));
    // name() writes #rrggbb, so an alpha value does not survive a round trip.
    o.insert(QStringLiteral("color"), m_color.isValid() ? m_color.name() : QStringLiteral("#000000"));
    o.insert(QStringLiteral("speed"), m_speed);
    o.insert(QStringLiteral("peakEnable"), m_peakEnable);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

bool LedSetting::fromString(const QString& text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject())
        return false;
    const QJsonObject o = doc.object();
    for (const char* key : kKeys)
        if (!o.contains(QLatin1String(key)))
            return false;
    // Writing starts only after the key check, so a refused text cannot change the record halfway.
    // The enums have a fixed qint32 type, which makes the cast well defined even for an unlisted
    // value such as 99.
    m_section = LED_SECTION(integerOf(o.value(QLatin1String("section"))));
    m_mode = LED_MODE(integerOf(o.value(QLatin1String("mode"))));
    const QString name = o.value(QLatin1String("color")).toString();
    m_color = QColor::fromString(name);  // invalid for a text that names no colour
    m_speed = integerOf(o.value(QLatin1String("speed")));
    m_peakEnable = o.value(QLatin1String("peakEnable")).toBool(false);
    return true;
}

void LedSetting::print() const
{
    const QColor rgb = m_color.isValid() ? m_color.toRgb() : QColor(0, 0, 0);
    qCDebug(lcOrvDevice).noquote() << QStringLiteral("==============%1==============")
                                          .arg(QLatin1String("void LedSetting::print() const"));
    qCDebug(lcOrvDevice).noquote() << QStringLiteral("Section: %1").arg(int(m_section));
    qCDebug(lcOrvDevice).noquote() << QStringLiteral("Mode: %1").arg(int(m_mode));
    qCDebug(lcOrvDevice).noquote()
        << QStringLiteral("Color: R %1, G %2, B %3").arg(rgb.red()).arg(rgb.green()).arg(rgb.blue());
    qCDebug(lcOrvDevice).noquote() << QStringLiteral("Speed: %1").arg(m_speed);
    qCDebug(lcOrvDevice).noquote() << (m_peakEnable ? QStringLiteral("Peak: enable") : QStringLiteral("Peak: disable"));
    qCDebug(lcOrvDevice).noquote() << kRule;
}

void LedSetting::printLedControl(const KxSdk::LedControl& control)
{
    qCDebug(lcOrvDevice).noquote()
        << QStringLiteral("==============%1==============")
               .arg(QLatin1String("static void LedSetting::printLedControl(const LedControl &)"));
    qCDebug(lcOrvDevice).noquote() << QStringLiteral("Group: %1").arg(control.group);
    qCDebug(lcOrvDevice).noquote() << QStringLiteral("Flash mode: %1").arg(control.flashMode);
    qCDebug(lcOrvDevice).noquote()
        << QStringLiteral("Color: R %1, G %2, B %3").arg(control.red).arg(control.green).arg(control.blue);
    qCDebug(lcOrvDevice).noquote() << QStringLiteral("Speed: %1").arg(control.speed);
    qCDebug(lcOrvDevice).noquote() << kRule;
}
