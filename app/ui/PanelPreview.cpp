#include "ui/PanelPreview.h"

#include <QtGui/QPainter>
#include <QtGui/QPaintEvent>
#include <QtWidgets/QLabel>

#include <cstring>

namespace {

// Paints the preview image over the label it fills, only where it is asked
// to (the parts that changed, or those the window system exposed).
class PreviewView : public QWidget
{
public:
    explicit PreviewView(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("panelPreviewView"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

    // The shown image: at the label's size, or (device pixel ratio 2) at
    // twice it.
    QImage image;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (image.isNull())
            return;
        QPainter painter(this);
        const qreal ratio = image.devicePixelRatio();
        for (const QRect& rect : event->region())
            painter.drawImage(QRectF(rect), image,
                              QRectF(rect.x() * ratio, rect.y() * ratio, rect.width() * ratio, rect.height() * ratio));
    }
};

} // namespace

PanelPreview::PanelPreview(QSize pictureSize) : m_pictureSize(pictureSize) {}

PanelPreview::~PanelPreview()
{
    delete m_view.data();
}

void PanelPreview::changed(const QRegion& region)
{
    m_behind += region;
}

void PanelPreview::show(QLabel& label, const QImage& picture)
{
    // A screen of more than one device pixel a point shows the picture at
    // full size: one picture pixel a device pixel.
    const int scale = label.devicePixelRatio() > 1.0 ? 1 : 2;
    auto* view = static_cast<PreviewView*>(m_view.data());
    if (!view || view->parentWidget() != &label) {
        delete view;
        // Under whatever else the label holds.
        view = new PreviewView(&label);
        view->lower();
        view->show();
        m_view = view;
        m_scale = 0;
    }
    if (picture.size() != m_pictureSize || scale != m_scale || view->image.isNull()) {
        m_pictureSize = picture.size();
        m_scale = scale;
        view->image = QImage(m_pictureSize.width() / scale, m_pictureSize.height() / scale, QImage::Format_RGB32);
        view->image.setDevicePixelRatio(2.0 / scale);
        m_behind = QRect(QPoint(), m_pictureSize);
    }
    // Over the whole label. Not marked opaque: the label under it still gets
    // its paint events (the editors follow the pointer on the label's
    // events), for the changed parts only.
    const QRect area = label.contentsRect();
    if (view->geometry() != area)
        view->setGeometry(area);

    QRegion todo = m_behind & QRect(QPoint(), m_pictureSize);
    if (todo.rectCount() > kMostPieces)
        todo = QRegion(todo.boundingRect());
    QRegion repaint;
    QImage& image = view->image;
    for (const QRect& rect : todo) {
        // The image pixels the changed picture pixels lie under.
        const QRect part(QPoint(rect.left() / scale, rect.top() / scale),
                         QPoint(rect.right() / scale, rect.bottom() / scale));
        copyIn(picture, image, scale, part & image.rect());
        // On the view, half the picture's size whatever the scale.
        repaint += QRect(QPoint(rect.left() / 2, rect.top() / 2), QPoint(rect.right() / 2, rect.bottom() / 2));
    }
    m_behind = QRegion();
    if (!repaint.isEmpty())
        view->update(repaint);
}

QImage PanelPreview::shownOn(const QLabel& label)
{
    for (const QObject* child : label.children())
        if (const auto* view = dynamic_cast<const PreviewView*>(child))
            return view->image;
    return QImage();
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
    // Rows by their strides; nothing else holds the image, so writing into
    // it copies nothing.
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
