/*
 * Encodes a QImage to JPEG with TurboJPEG, keeping one compressor handle and one output buffer
 * between frames. encodeFrame() rebuilds both when the image size changes, compresses into the
 * buffer and passes the result through outputCallback(), which copies it into a local QByteArray
 * that m_output points to during the call. The caller's frame is assigned only after compression
 * has succeeded and produced data.
 */
#include "KxJpegEncoderVT.h"
#include "KxCoreCommon.h"

#include <turbojpeg.h>

#include <QtCore/QDebug>
#include <algorithm>
#include <cstring>

namespace KxSdk {

KxJpegEncoderVT::KxJpegEncoderVT() = default;

KxJpegEncoderVT::~KxJpegEncoderVT()
{
    destroySession();
}

// m_width and m_height must already hold the new size. The members are set only once both handle
// and buffer exist, so a non-null m_session implies a buffer.
int KxJpegEncoderVT::createSession()
{
    if (m_width <= 0 || m_height <= 0)
        return KxResult::Refused;
    tjhandle handle = tjInitCompress();
    if (!handle)
        return KxResult::Refused;
    // The worst-case size for these dimensions and 4:2:0 subsampling. encodeFrame() forbids
    // reallocation with the same subsampling, so the buffer has to hold any result. TurboJPEG
    // reports an error here as -1 cast to unsigned long.
    const unsigned long size = tjBufSize(m_width, m_height, TJSAMP_420);
    unsigned char* buffer = (size == static_cast<unsigned long>(-1)) ? nullptr : tjAlloc(int(size));
    if (!buffer) {
        tjDestroy(handle);
        return KxResult::Refused;
    }
    m_session = handle;
    m_pixelBuffer = buffer;
    m_pixelBufferSize = size;
    return 0;
}

void KxJpegEncoderVT::destroySession()
{
    if (m_pixelBuffer) {
        tjFree(m_pixelBuffer);
        m_pixelBuffer = nullptr;
        m_pixelBufferSize = 0;
    }
    if (m_session) {
        tjDestroy(static_cast<tjhandle>(m_session));
        m_session = nullptr;
    }
}

void KxJpegEncoderVT::outputCallback(void* outputRef, void* frameRef, int status, const unsigned char* data,
                                     unsigned long length)
{
    Q_UNUSED(outputRef);
    auto* encoder = static_cast<KxJpegEncoderVT*>(frameRef);
    if (!encoder || !encoder->m_output || status != 0 || !data)
        return;
    encoder->m_output->resize(qsizetype(length));
    memcpy(encoder->m_output->data(), data, length);
}

int KxJpegEncoderVT::encodeFrame(const QImage& image, Frame* frame, int quality)
{
    if (!frame || image.isNull())
        return KxResult::BadArgument;

    if (!m_session || image.width() != m_width || image.height() != m_height) {
        m_width = image.width();
        m_height = image.height();
        // The old session goes first, since createSession() overwrites the pointers without
        // freeing them. If creation fails, m_session stays null and the next call tries again.
        destroySession();
        if (createSession() != 0)
            return KxResult::EncodeFailed;
    }

    // 32-bit pixels, B G R x in memory on little-endian hosts; rows are read with
    // the image's own stride, so padded rows need no copy.
    QImage pixels = image;
    if (pixels.format() != QImage::Format_RGB32 && pixels.format() != QImage::Format_ARGB32)
        pixels = pixels.convertToFormat(QImage::Format_RGB32);
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    const int pixelFormat = TJPF_BGRX;
#else
    const int pixelFormat = TJPF_XRGB;
#endif

    QByteArray encoded;
    m_output = &encoded;
    unsigned char* out = m_pixelBuffer;
    unsigned long outSize = m_pixelBufferSize;
    // A quality of 0 becomes 1 and 150 becomes 100.
    const int q = std::clamp(quality, 1, 100);
    const int status = tjCompress2(static_cast<tjhandle>(m_session), pixels.constBits(), m_width,
                                   int(pixels.bytesPerLine()), m_height, pixelFormat, &out, &outSize,
                                   TJSAMP_420, q, TJFLAG_NOREALLOC | TJFLAG_FASTDCT);
    if (status != 0) {
        qCWarning(lcCore).noquote() << QStringLiteral("[SDK] jpeg compression failed: %1")
                                    .arg(QString::fromLocal8Bit(tjGetErrorStr2(static_cast<tjhandle>(m_session))));
        // m_output points at a local, so it must not outlive this call.
        m_output = nullptr;
        return KxResult::EncodeFailed;
    }
    outputCallback(nullptr, this, 0, out, outSize);
    m_output = nullptr;
    if (encoded.isEmpty())
        return KxResult::EncodeFailed;
    frame->data = encoded;
    return 0;
}

} // namespace KxSdk
