#pragma once
// What both panel editors do with a rendered picture of their virtual panel:
// cut the device's screen out of it and encode it as one JPEG frame. Inline,
// so that only the editors, which link the core library, compile it.

#include "KxJpegEncoderVT.h"

#include <QtCore/QByteArray>
#include <QtCore/QRect>
#include <QtGui/QPixmap>
#include <QtGui/QRegion>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace PanelFrames {

// The rectangle `screen` of `picture` as a JPEG of the given quality. An
// empty array when the encoding failed or gave nothing; `status` is the
// encoder's (0 when it succeeded).
inline QByteArray encodeScreen(KxSdk::KxJpegEncoderVT& encoder, const QPixmap& picture, const QRect& screen,
                               int quality, int& status)
{
    KxSdk::Frame frame;
    status = encoder.encodeFrame(picture.copy(screen).toImage(), &frame, quality);
    if (status != 0)
        return QByteArray();
    return frame.data;
}

// Readies a picture for the next render of the whole virtual panel. One still
// shared (the preview label holds it) is replaced by a new picture of the same
// size rather than detached: the render paints every pixel, so the copy a
// detach makes (several megabytes, on the GUI thread) would be thrown away.
// The new picture starts black, so that a part the render leaves alone reads
// the same on every tick.
inline void prepareCanvas(QPixmap& picture)
{
    if (picture.isDetached())
        return;
    picture = QPixmap(picture.size());
    picture.fill(Qt::black);
}

// The tallest band renderPanel paints at a time.
inline constexpr int kRenderBandRows = 93;

// Renders the virtual panel's rectangle `area` (with its background and
// children) into `picture` at (0, 0), in horizontal bands of at most
// kRenderBandRows rows. The raster engine splits a semi-transparent fill of
// 96 rows or more (the style-sheet backgrounds and borders of the touch cells,
// the rounded key backgrounds) across the global thread pool and waits for
// the parts: for fills this small, waking the pool's threads costs more than
// the fill, and on a busy machine the GUI thread then also waits until they
// are scheduled, which holds up the key and touch events queued behind the
// render. Within a band every fill stays on this thread; the pixels are the
// same as those of one render of the whole rectangle.
inline void renderPanel(QWidget& panel, QPixmap& picture, const QRect& area)
{
    for (int top = 0; top < area.height(); top += kRenderBandRows) {
        const int rows = std::min(kRenderBandRows, area.height() - top);
        panel.render(&picture, QPoint(0, top), QRegion(area.x(), area.y() + top, area.width(), rows),
                     QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
}

} // namespace PanelFrames
