#pragma once
// What both panel editors do with a rendered picture of their virtual panel:
// cut the device's screen out of it and encode it as one JPEG frame. Inline,
// so that only the editors, which link the core library, compile it.

#include "KxJpegEncoderVT.h"

#include <QtCore/QByteArray>
#include <QtCore/QRect>
#include <QtGui/QImage>

namespace PanelFrames {

// The rectangle `screen` of `picture` as a JPEG of the given quality. An
// empty array when the encoding failed or gave nothing; `status` is the
// encoder's (0 when it succeeded).
inline QByteArray encodeScreen(KxSdk::KxJpegEncoderVT& encoder, const QImage& picture, const QRect& screen,
                               int quality, int& status)
{
    KxSdk::Frame frame;
    const QRect part = screen & picture.rect();
    if (part != screen || picture.depth() != 32) {
        status = encoder.encodeFrame(picture.copy(screen), &frame, quality);
    } else {
        // The screen read in place, row by row with the picture's stride.
        const QImage view(picture.constScanLine(part.top()) + size_t(part.left()) * 4, part.width(), part.height(),
                          picture.bytesPerLine(), picture.format());
        status = encoder.encodeFrame(view, &frame, quality);
    }
    if (status != 0)
        return QByteArray();
    return frame.data;
}

} // namespace PanelFrames
