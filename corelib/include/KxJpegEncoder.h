#pragma once
// The process-wide JPEG encoder for panel frames. It encodes with Qt's image
// writer and skips the work when the same image comes again. Only the frame's
// data is filled; the caller sets width, height and format and queues the frame.

#include "KxJpegEncoderVT.h"

#include <QtCore/QMutex>
#include <QtGui/QImage>

namespace KxSdk {

class ZD77CORE_EXPORT KxJpegEncoderPrivate
{
public:
    int encodeFrame(QImage image, Frame* frame, int quality);

    KxJpegEncoderVT m_encoder;
};

class ZD77CORE_EXPORT KxJpegEncoder
{
public:
    static KxJpegEncoder* getInstance();

    // 0 on success; -9 for a null frame or image; -21 when the image could not be
    // written (the frame's data is then unchanged).
    int encodeFrame(QImage image, Frame* frame, int quality);

private:
    KxJpegEncoder();
    ~KxJpegEncoder();

    KxJpegEncoderPrivate* d = nullptr;
    QImage m_lastImage;
    QByteArray m_lastData;

    static KxJpegEncoder* pEncoder;
    static QMutex mInstanceMutex;
};

} // namespace KxSdk
