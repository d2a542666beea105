#pragma once
// The panel background the user chooses: a solid colour, or a picture placed
// in one of five ways. Stored in the settings as a compact JSON text, carried
// in event payloads as the meta type "BackgroundSetting", and drawn by
// Screen::getBackground.

#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtGui/QColor>

class BackgroundSetting
{
public:
    enum BG_MODE : qint32 {
        BG_MODE_PICTURE = 0,  // label LAB_SET_BG_PIC
        BG_MODE_COLOR = 1,    // label LAB_SET_BG_COLOR
    };

    // How a picture is placed (picture mode only).
    enum DISPLAY_MODE : qint32 {
        DISPLAY_MODE_FILL = 0,     // LAB_SET_BG_PIC_FILL: covers the target, aspect kept, centre cut out
        DISPLAY_MODE_FIT = 1,      // LAB_SET_BG_PIC_FIT: fits inside, aspect kept, centred on black
        DISPLAY_MODE_STRETCH = 2,  // LAB_SET_BG_PIC_STRETCH: scaled to the target
        DISPLAY_MODE_TILE = 3,     // LAB_SET_BG_PIC_TILE: unscaled, repeated from the top left
        DISPLAY_MODE_CENTER = 4,   // LAB_SET_BG_PIC_CENTER: unscaled, centred on black
    };

    BackgroundSetting();

    BG_MODE getBackgroundMode() const;
    void setBackgroundMode(BG_MODE mode);
    DISPLAY_MODE getDisplayMode() const;
    void setDisplayMode(DISPLAY_MODE mode);
    QString getImagePath() const;
    void setImagePath(const QString& path);
    QColor getColor() const;
    void setColor(const QColor& color);

    // {"backgroundMode":0,"color":"#000000","displayMode":0,"imagePath":""}:
    // the colour as #rrggbb in lower case without alpha ("#000000" when
    // invalid).
    QString toString() const;
    // Takes a JSON object holding all of "backgroundMode", "displayMode",
    // "imagePath" and "color" (other members are ignored); anything else is
    // refused with false and the record stays as it was. The values are not
    // range-checked; a colour text Qt cannot name gives an invalid colour.
    bool fromString(const QString& text);

private:
    BG_MODE m_backgroundMode = BG_MODE_PICTURE;
    DISPLAY_MODE m_displayMode = DISPLAY_MODE_FILL;
    QString m_imagePath;
    QColor m_color;
};

Q_DECLARE_METATYPE(BackgroundSetting)
