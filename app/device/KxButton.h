#pragma once
// One function key of the ZD77: the press state machine of ClickableButton,
// and a small visual record of the key (the face's icon and colour, the
// brightness and a refresh flag that the key lights read). Every status the
// controller reports is taken, however soon after the last one: a press a
// millisecond after a release is a press of its own.

#include "device/ClickableButton.h"

#include <QtGui/QColor>
#include <QtGui/QImage>

class KxButton : public ClickableButton
{
public:
    KxButton(int id, QObject* parent);
    ~KxButton() override;

    QImage getPluginIcon() const;
    // Takes the icon's dominant colour; when it differs from the stored colour
    // the icon and that colour are stored and the key needs a refresh, else
    // nothing is stored, not even the icon.
    void setPluginIcon(const QImage& icon);
    // Reading the colour clears the refresh flag.
    QColor getPluginColor();
    void setPluginColor(const QColor& color);
    int getBrightness() const;
    // Clamped to 0..100. A new value keeps the colour's hue and saturation and
    // sets its value to brightness * 255 / 100 (an invalid colour turns grey).
    void setBrightness(int brightness);
    bool isNeedRefresh() const;
    void setRefresh(bool refresh);

private:
    int m_brightness = 100;
    QImage m_pluginIcon;
    QColor m_pluginColor;
    bool m_needRefresh = false;
};
