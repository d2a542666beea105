/*
 * Samples a picture on a coarse grid twice: once to choose a hue class, once to choose a colour
 * inside it. Both passes must use the same grid and hueClassOf, or the second could find no pixel
 * of the winning class.
 */
#include "device/DominantColor.h"

#include <QtCore/QMap>
#include <QtGui/QImage>

#include <array>

namespace {

// Also the last index of the count array, after the hue classes 0 to 5.
constexpr int kAchromatic = 6;

int hueClassOf(const QColor& color)
{
    // Qt reports -1 for greys, which have no hue. Otherwise 30 to 89 gives class 1, 90 gives 2 and
    // 329 gives 5.
    const int hue = color.hsvHue();
    if (hue < 0)
        return kAchromatic;
    if (hue < 30 || hue >= 330)
        return 0;
    return (hue - 30) / 60 + 1;
}

QColor opaquePixel(const QImage& image, int x, int y)
{
    const QRgb pixel = image.pixel(x, y);
    return QColor(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

} // namespace

QColor getDominantColor(const QImage& image)
{
    // Never below 1, so the loops advance and the divisions are valid. A width of 105 gives step
    // 10 and 11 samples a row.
    const int stepX = image.width() >= 10 ? image.width() / 10 : 1;
    const int stepY = image.height() >= 10 ? image.height() / 10 : 1;
    if (image.isNull())
        return QColor();

    // First pass: the hue class that first reached the highest count.
    std::array<int, kAchromatic + 1> counts{};
    int winner = -1;
    int maximum = 0;
    const int expected = image.width() * image.height() / stepX / stepY;
    for (int y = 0; y < image.height(); y += stepY) {
        for (int x = 0; x < image.width(); x += stepX) {
            int& count = counts[size_t(hueClassOf(opaquePixel(image, x, y)))];
            const int before = count++;
            // True only when this count passes the maximum, so a class that merely ties does not
            // take the lead.
            if (before >= maximum) {
                winner = hueClassOf(opaquePixel(image, x, y));
                maximum = count;
            }
            // Leaves the row only; since the maximum never falls, each later row counts just its
            // first sample.
            if (2 * maximum > expected)
                break;
        }
    }

    // Second pass: within that class, colours counted by their red value.
    QMap<int, int> byRed;
    QColor result;
    maximum = 0;
    for (int y = 0; y < image.height(); y += stepY) {
        for (int x = 0; x < image.width(); x += stepX) {
            const QColor color = opaquePixel(image, x, y);
            if (hueClassOf(color) != winner)
                continue;
            int& count = byRed[color.red()];
            const int before = count++;
            if (before >= maximum) {
                result = color;
                maximum = count;
            }
        }
    }
    return result;
}
