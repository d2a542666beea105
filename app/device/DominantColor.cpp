#include "device/DominantColor.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtGui/QImage>

#include <array>

namespace {

constexpr int kAchromatic = 6;

int sectorOf(const QColor& color)
{
    const int hue = color.hsvHue();
    if (hue < 0)
        return kAchromatic;
    if (hue < 30 || hue >= 330)
        return 0;
    return (hue - 30) / 60 + 1;
}

struct Sector
{
    int total = 0;
    QList<QRgb> order;       // colours in the order they were first met
    QHash<QRgb, int> counts;
};

} // namespace

QColor getDominantColor(const QImage& image)
{
    if (image.isNull())
        return QColor();
    const int stepX = qMax(1, image.width() / 10);
    const int stepY = qMax(1, image.height() / 10);
    std::array<Sector, kAchromatic + 1> sectors;
    for (int y = 0; y < image.height(); y += stepY) {
        for (int x = 0; x < image.width(); x += stepX) {
            const QRgb pixel = image.pixel(x, y);
            Sector& s = sectors[size_t(sectorOf(QColor::fromRgba(pixel)))];
            ++s.total;
            int& n = s.counts[pixel];
            if (n++ == 0)
                s.order << pixel;
        }
    }
    const Sector* fullest = &sectors[0];
    for (const Sector& s : sectors)
        if (s.total > fullest->total)
            fullest = &s;
    QRgb best = fullest->order.value(0);
    for (QRgb c : fullest->order)
        if (fullest->counts.value(c) > fullest->counts.value(best))
            best = c;
    return QColor::fromRgba(best);
}
