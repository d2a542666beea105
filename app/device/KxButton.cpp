/*
 * Setters that change the look raise one refresh flag, and getPluginColor lowers it, so ask
 * isNeedRefresh before reading the colour.
 */
#include "device/KxButton.h"

#include "device/DominantColor.h"

#include <algorithm>

KxButton::KxButton(int id, QObject* parent) : ClickableButton(id, parent) {}

KxButton::~KxButton() = default;

QImage KxButton::getPluginIcon() const
{
    return m_pluginIcon;
}

void KxButton::setPluginIcon(const QImage& icon)
{
    const QColor dominant = getDominantColor(icon);
    if (dominant == m_pluginColor)
        return;
    m_pluginIcon = icon;
    m_pluginColor = dominant;
    m_needRefresh = true;
}

QColor KxButton::getPluginColor()
{
    m_needRefresh = false;
    return m_pluginColor;
}

void KxButton::setPluginColor(const QColor& color)
{
    m_pluginColor = color;
    m_needRefresh = true;
}

int KxButton::getBrightness() const
{
    return m_brightness;
}

void KxButton::setBrightness(int brightness)
{
    const int value = std::clamp(brightness, 0, 100);
    if (value == m_brightness)
        return;
    m_brightness = value;
    // Brightness replaces the HSV value: 50 gives 50 * 255 / 100 = 127. Qt reports hue -1 for
    // greys, hence the qMax. An invalid colour keeps the zeros, which makes a grey.
    int hue = 0, saturation = 0, v = 0;
    if (m_pluginColor.isValid())
        m_pluginColor.getHsv(&hue, &saturation, &v);
    m_pluginColor = QColor::fromHsv(qMax(hue, 0), saturation, value * 255 / 100, 255);
    m_needRefresh = true;
}

bool KxButton::isNeedRefresh() const
{
    return m_needRefresh;
}

void KxButton::setRefresh(bool refresh)
{
    m_needRefresh = refresh;
}
