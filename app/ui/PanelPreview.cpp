#include "ui/PanelPreview.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>

#include <cstring>

PanelPreview::PanelPreview(QSize pictureSize) : m_pictureSize(pictureSize) {}

void PanelPreview::changed(const QRegion& region)
{
    for (QRegion& behind : m_behind)
        behind += region;
}

void PanelPreview::show(QLabel& label, const QImage& picture)
{
    // A screen of more than one device pixel a point shows the picture at
    // full size, as the label's own scaling did.
    const int scale = label.devicePixelRatio() > 1.0 ? 1 : 2;
    if (picture.size() != m_pictureSize || scale != m_scale) {
        m_pictureSize = picture.size();
        m_scale = scale;
        for (size_t i = 0; i < m_images.size(); ++i) {
            m_images[i] = QImage(m_pictureSize.width() / scale, m_pictureSize.height() / scale, QImage::Format_RGB32);
            m_behind[i] = QRect(QPoint(), m_pictureSize);
        }
        m_front = -1;
    }
    const int back = m_front == 0 ? 1 : 0;
    QImage& image = m_images[size_t(back)];
    QRegion todo = m_behind[size_t(back)] & QRect(QPoint(), m_pictureSize);
    if (todo.rectCount() > kMostPieces)
        todo = QRegion(todo.boundingRect());
    for (const QRect& rect : todo) {
        // The image pixels the changed picture pixels lie under.
        const QRect part(QPoint(rect.left() / scale, rect.top() / scale),
                         QPoint(rect.right() / scale, rect.bottom() / scale));
        copyIn(picture, image, scale, part & image.rect());
    }
    m_behind[size_t(back)] = QRegion();
    // The label shares the image; the other one is free again once the
    // label lets go of it.
    label.setPixmap(QPixmap::fromImage(image));
    m_front = back;
}

QImage PanelPreview::halved(const QImage& picture)
{
    QImage half(picture.width() / 2, picture.height() / 2, QImage::Format_RGB32);
    copyIn(picture.convertToFormat(QImage::Format_RGB32), half, 2, half.rect());
    return half;
}

void PanelPreview::copyIn(const QImage& picture, QImage& image, int scale, const QRect& rect)
{
    if (rect.isEmpty())
        return;
    // One detach at most (the image is the label's no more), then rows by
    // their strides.
    uchar* target = image.bits();
    const uchar* source = picture.constBits();
    const qsizetype targetStride = image.bytesPerLine();
    const qsizetype sourceStride = picture.bytesPerLine();
    if (scale == 1) {
        const size_t bytes = size_t(rect.width()) * sizeof(QRgb);
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            std::memcpy(target + y * targetStride + rect.left() * qsizetype(sizeof(QRgb)),
                        source + y * sourceStride + rect.left() * qsizetype(sizeof(QRgb)), bytes);
        return;
    }
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const auto* upper = reinterpret_cast<const QRgb*>(source + 2 * y * sourceStride);
        const auto* lower = reinterpret_cast<const QRgb*>(source + (2 * y + 1) * sourceStride);
        auto* line = reinterpret_cast<QRgb*>(target + y * targetStride);
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb a = upper[2 * x];
            const QRgb b = upper[2 * x + 1];
            const QRgb c = lower[2 * x];
            const QRgb d = lower[2 * x + 1];
            // Red and blue side by side, green apart: four sums of at most
            // 4 x 255 each fit without touching their neighbours.
            const quint32 redBlue = (a & 0xff00ffu) + (b & 0xff00ffu) + (c & 0xff00ffu) + (d & 0xff00ffu);
            const quint32 green = (a & 0xff00u) + (b & 0xff00u) + (c & 0xff00u) + (d & 0xff00u);
            line[x] = 0xff000000u | (((redBlue + 0x20002u) >> 2) & 0xff00ffu) | (((green + 0x200u) >> 2) & 0xff00u);
        }
    }
}
