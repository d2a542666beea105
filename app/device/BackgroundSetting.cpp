/*
 * Holds the background choice as four plain values and turns them into compact JSON text and back.
 * The setters store what they are given unchecked. toString and fromString use the same four keys,
 * so a key changed in one has to change in the other.
 */
#include "device/BackgroundSetting.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace {

// An integral JSON number, else 0.
qint32 integerOf(const QJsonValue& v)
{
    if (!v.isDouble())
        return 0;
    const double d = v.toDouble();
    const qint64 i = v.toInteger(0);
    // toInteger gives the default 0 for a number with a fraction, so 2.5 compares 0.0 with 2.5 and
    // ends as 0, while 3.0 passes as 3.
    return double(i) == d ? qint32(i) : 0;
}

} // namespace

BackgroundSetting::BackgroundSetting() = default;

BackgroundSetting::BG_MODE BackgroundSetting::getBackgroundMode() const
{
    return m_backgroundMode;
}

void BackgroundSetting::setBackgroundMode(BG_MODE mode)
{
    m_backgroundMode = mode;
}

BackgroundSetting::DISPLAY_MODE BackgroundSetting::getDisplayMode() const
{
    return m_displayMode;
}

void BackgroundSetting::setDisplayMode(DISPLAY_MODE mode)
{
    m_displayMode = mode;
}

QString BackgroundSetting::getImagePath() const
{
    return m_imagePath;
}

void BackgroundSetting::setImagePath(const QString& path)
{
    m_imagePath = path;
}

QColor BackgroundSetting::getColor() const
{
    return m_color;
}

void BackgroundSetting::setColor(const QColor& color)
{
    m_color = color;
}

QString BackgroundSetting::toString() const
{
    // A colour that was never set is invalid and is written as black, so a record read back from
    // its own text holds a valid black instead.
    const QColor color = m_color.isValid() ? m_color : QColor(Qt::black);
    QJsonObject o;
    o.insert(QStringLiteral("backgroundMode"), int(m_backgroundMode));
    o.insert(QStringLiteral("color"), color.name(QColor::HexRgb));
    o.insert(QStringLiteral("displayMode"), int(m_displayMode));
    o.insert(QStringLiteral("imagePath"), m_imagePath);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

bool BackgroundSetting::fromString(const QString& text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    // Text that does not parse gives a null document, which is refused here just like a JSON
    // array.
    if (!doc.isObject())
        return false;
    const QJsonObject o = doc.object();
    // The keys are checked before the first assignment, so a refusal cannot leave the record half
    // changed. Only their presence counts: a backgroundMode holding a string passes and becomes 0,
    // the picture mode.
    for (const char* key : {"backgroundMode", "displayMode", "imagePath", "color"})
        if (!o.contains(QLatin1String(key)))
            return false;
    m_backgroundMode = BG_MODE(integerOf(o.value(QLatin1String("backgroundMode"))));
    m_displayMode = DISPLAY_MODE(integerOf(o.value(QLatin1String("displayMode"))));
    m_imagePath = o.value(QLatin1String("imagePath")).toString();
    m_color = QColor::fromString(o.value(QLatin1String("color")).toString());
    return true;
}
