#pragma once
// The style of an action's key title: font family, pixel size, colour,
// alignment, bold, italic and underline. Actions keep it in their payload as a
// JSON object under "displayView"; key faces and property panels draw their
// title labels with it.

#include <QtCore/QJsonObject>
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtGui/QColor>

class KxDisplayViewAttribute
{
public:
    // The payload key under which an action keeps the attribute object.
    static inline const QString pluginPayloadKey = QStringLiteral("displayView");

    QString family;                            // empty: the label keeps its own family
    QColor color = QColor(255, 255, 255);
    int size = 13;                             // pixels in property panels; key faces draw twice this
    int verAlignment = 64;                     // carried only: not in JSON, not compared, not styled
    int horAlignment = 132;                    // Qt alignment flags (centre horizontally and vertically)
    bool italic = false;
    bool bold = false;
    bool underLine = false;

    // All seven keys, always written; the colour as "#rrggbb" (alpha dropped).
    static QJsonObject toJson(const KxDisplayViewAttribute& attribute);
    // Starts from the defaults and overwrites every field whose key is
    // present; a value of the wrong type gives the field's zero value.
    static KxDisplayViewAttribute fromJson(const QJsonObject& object);
};

// Equal when every field but verAlignment is equal; family names are compared
// case-sensitively, colours with Qt's colour equality.
bool operator==(const KxDisplayViewAttribute& a, const KxDisplayViewAttribute& b);
inline bool operator!=(const KxDisplayViewAttribute& a, const KxDisplayViewAttribute& b)
{
    return !(a == b);
}

Q_DECLARE_METATYPE(KxDisplayViewAttribute)

// The JSON keys of the attribute object.
struct KxDisplayViewJsonKey
{
    static inline const QString family = QStringLiteral("family");
    static inline const QString size = QStringLiteral("size");
    static inline const QString color = QStringLiteral("color");
    static inline const QString horizontalAlignment = QStringLiteral("horAlignment");
    static inline const QString bold = QStringLiteral("bold");
    static inline const QString italic = QStringLiteral("italic");
    static inline const QString underLine = QStringLiteral("underLine");
};

// Style-sheet texts built from a colour (alpha ignored) and a pixel size.
class KxDisplayViewStyleSheet
{
public:
    static QString getColorLabelString(const QColor& color);
    static QString getIconViewLabelTextString(const QColor& color, int pixelSize);
    static QString getPropertyViewLabelTextString(const QColor& color, int pixelSize);
};
