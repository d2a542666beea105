#pragma once
// One function key of the ZD77: the press state machine of ClickableButton
// behind a 16 ms guard against contact bounce, and a small visual record of
// the key (the face's icon and colour, the brightness and a refresh flag that
// the key lights read).

#include "device/ClickableButton.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QColor>
#include <QtGui/QImage>

class KxButton : public ClickableButton
{
public:
    // Contact bounce: a status change this soon after the last accepted release
    // (or after construction) is dropped. Real time, never scaled.
    static constexpr int kBounceGuardMs = 16;

    KxButton(int id, QObject* parent);
    ~KxButton() override;

    // The bounce guard, then the press state machine.
    void setCurrentStatus(ClickableButton::Sataus status) override;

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
    QElapsedTimer m_lastRelease;  // started by the constructor and by every accepted release
    int m_brightness = 100;
    QImage m_pluginIcon;
    QColor m_pluginColor;
    bool m_needRefresh = false;
};
