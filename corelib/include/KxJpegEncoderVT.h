#pragma once
// JPEG encoder for panel frames over TurboJPEG. It keeps one compression
// session (a TurboJPEG compressor and its output buffer) per image size and
// replaces it when the size changes.

#include "KxTypes.h"

#include <QtGui/QImage>

namespace KxSdk {

class ZD77CORE_EXPORT KxJpegEncoderVT
{
public:
    KxJpegEncoderVT();
    ~KxJpegEncoderVT();
    KxJpegEncoderVT(const KxJpegEncoderVT&) = delete;
    KxJpegEncoderVT& operator=(const KxJpegEncoderVT&) = delete;

    // Fills the frame's data with a JPEG encoding of the image: 0, -9 for a null
    // frame or image, -21 when no session could be made or the image could not
    // be encoded (the frame's data is then unchanged).
    int encodeFrame(const QImage& image, Frame* frame, int quality);

    // Makes the session for the stored size: 0, or a negative status.
    int createSession();
    void destroySession();

    // Takes one encoded image into the output of the frame being encoded.
    static void outputCallback(void* outputRef, void* frameRef, int status, const unsigned char* data,
                               unsigned long length);

    qint32 m_width = -1;
    qint32 m_height = -1;
    void* m_session = nullptr;          // the TurboJPEG compressor
    unsigned char* m_pixelBuffer = nullptr; // JPEG output buffer sized for the session's images
    unsigned long m_pixelBufferSize = 0;
    QByteArray* m_output = nullptr;
};

} // namespace KxSdk
