#include "KxDisplayViewAttribute.h"

#include <QtCore/QJsonValue>

namespace {
// Registered when the library is loaded, so that the record can travel
// through queued signal connections by name.
const int kMetaTypeId = qRegisterMetaType<KxDisplayViewAttribute>("KxDisplayViewAttribute");

QString styleWithColor(const QString& pattern, const QColor& color)
{
    return pattern.arg(color.red()).arg(color.green()).arg(color.blue());
}
}  // namespace

QJsonObject KxDisplayViewAttribute::toJson(const KxDisplayViewAttribute& attribute)
{
    // Filled in a copy of an object that holds the seven keys already: a
    // value set on a key that is there replaces it in place, where a new key
    // is looked up, stored and the object grown one entry at a time (every
    // payload an action writes carries this object).
    static const QJsonObject keys{{KxDisplayViewJsonKey::family, QString()},
                                  {KxDisplayViewJsonKey::size, 0},
                                  {KxDisplayViewJsonKey::color, QString()},
                                  {KxDisplayViewJsonKey::horizontalAlignment, 0},
                                  {KxDisplayViewJsonKey::bold, false},
                                  {KxDisplayViewJsonKey::italic, false},
                                  {KxDisplayViewJsonKey::underLine, false}};
    QJsonObject object = keys;
    object.insert(KxDisplayViewJsonKey::family, attribute.family);
    object.insert(KxDisplayViewJsonKey::size, attribute.size);
    // An invalid colour has the components 0, 0, 0 and is written "#000000".
    object.insert(KxDisplayViewJsonKey::color, attribute.color.name(QColor::HexRgb));
    object.insert(KxDisplayViewJsonKey::horizontalAlignment, attribute.horAlignment);
    object.insert(KxDisplayViewJsonKey::bold, attribute.bold);
    object.insert(KxDisplayViewJsonKey::italic, attribute.italic);
    object.insert(KxDisplayViewJsonKey::underLine, attribute.underLine);
    return object;
}

KxDisplayViewAttribute KxDisplayViewAttribute::fromJson(const QJsonObject& object)
{
    Q_UNUSED(kMetaTypeId);
    KxDisplayViewAttribute attribute;
    const auto bit = [&object](const QString& key, bool& field) {
        if (object.contains(key))
            field = object.value(key).isBool() && object.value(key).toBool();
    };
    if (object.contains(KxDisplayViewJsonKey::family)) {
        const QJsonValue value = object.value(KxDisplayViewJsonKey::family);
        attribute.family = value.isString() ? value.toString() : QString();
    }
    // toInt gives 0 for anything but a whole number within int's range.
    if (object.contains(KxDisplayViewJsonKey::size))
        attribute.size = object.value(KxDisplayViewJsonKey::size).toInt(0);
    if (object.contains(KxDisplayViewJsonKey::color)) {
        const QJsonValue value = object.value(KxDisplayViewJsonKey::color);
        attribute.color = value.isString() ? QColor::fromString(value.toString()) : QColor();
    }
    if (object.contains(KxDisplayViewJsonKey::horizontalAlignment))
        attribute.horAlignment = object.value(KxDisplayViewJsonKey::horizontalAlignment).toInt(0);
    bit(KxDisplayViewJsonKey::bold, attribute.bold);
    bit(KxDisplayViewJsonKey::italic, attribute.italic);
    bit(KxDisplayViewJsonKey::underLine, attribute.underLine);
    return attribute;
}

bool operator==(const KxDisplayViewAttribute& a, const KxDisplayViewAttribute& b)
{
    return a.family == b.family && a.color == b.color && a.size == b.size
        && a.horAlignment == b.horAlignment && a.italic == b.italic && a.bold == b.bold
        && a.underLine == b.underLine;
}

QString KxDisplayViewStyleSheet::getColorLabelString(const QColor& color)
{
    return styleWithColor(QStringLiteral("QLabel {background-color: rgb(%1,%2,%3);"
                                         "border:2px solid rgb(140,140,140);}"),
                          color);
}

QString KxDisplayViewStyleSheet::getIconViewLabelTextString(const QColor& color, int pixelSize)
{
    return styleWithColor(QStringLiteral("QLabel {color: rgb(%1,%2,%3); font-size:%4px; "
                                         "border:1px; background-color:#00000000;}"),
                          color)
        .arg(pixelSize);
}

QString KxDisplayViewStyleSheet::getPropertyViewLabelTextString(const QColor& color, int pixelSize)
{
    return styleWithColor(QStringLiteral("QLabel {color: rgb(%1,%2,%3); font-size:%4px; "
                                         "border:0px; background-color:#00000000;}"),
                          color)
        .arg(pixelSize);
}
