#include "KxJpegEncoder.h"
#include "KxCoreCommon.h"

#include <QtCore/QBuffer>
#include <QtCore/QDebug>

namespace KxSdk {

KxJpegEncoder* KxJpegEncoder::pEncoder = nullptr;
QMutex KxJpegEncoder::mInstanceMutex;

int KxJpegEncoderPrivate::encodeFrame(QImage image, Frame* frame, int quality)
{
    return m_encoder.encodeFrame(image, frame, quality);
}

KxJpegEncoder::KxJpegEncoder() : d(new KxJpegEncoderPrivate) {}

KxJpegEncoder::~KxJpegEncoder()
{
    delete d;
}

KxJpegEncoder* KxJpegEncoder::getInstance()
{
    QMutexLocker l(&mInstanceMutex);
    if (!pEncoder)
        pEncoder = new KxJpegEncoder;
    return pEncoder;
}

int KxJpegEncoder::encodeFrame(QImage image, Frame* frame, int quality)
{
    if (!frame || image.isNull())
        return KxResult::BadArgument;
    if (!m_lastData.isEmpty() && image == m_lastImage) {
        frame->data = m_lastData;
        return 0;
    }

    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    const bool saved = image.save(&buffer, "JPG", quality);
    buffer.close();
    if (!saved || encoded.isEmpty()) {
        qCWarning(lcCore).noquote() << "[SDK] failed to encode the panel image";
        return KxResult::EncodeFailed;
    }
    frame->data = encoded;
    m_lastImage = image;
    m_lastData = encoded;
    return 0;
}

} // namespace KxSdk
