#pragma once
// What both panel editors do with a rendered picture of their virtual panel:
// cut the device's screen out of it and encode it as one JPEG frame, on a
// thread of the editor's own. Inline, so that only the editors, which link
// the core library, compile it.

#include "KxJpegEncoderVT.h"

#include <QtCore/QByteArray>
#include <QtCore/QMetaObject>
#include <QtCore/QRect>
#include <QtCore/QRunnable>
#include <QtCore/QThreadPool>
#include <QtGui/QImage>

#include <functional>
#include <memory>
#include <optional>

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

// Encodes the editor's frames off its thread: on a pool of one thread that
// belongs to the encoder (never Qt's global pool, which the GUI's own work
// uses), one frame at a time. encode() copies the screen out of the picture
// at once (the picture is changed in place by the next render); a screen
// handed in while another is being encoded waits, and a newer one replaces
// it. `done` runs on the thread of `context` with the JPEG (empty when the
// encoding failed) and the encoder's status; nothing runs after the encoder
// is gone. All calls come from the context's thread.
class FrameEncoder
{
public:
    FrameEncoder(QObject* context, int quality, std::function<void(QByteArray, int)> done)
        : m_context(context), m_quality(quality), m_done(std::move(done)), m_alive(std::make_shared<bool>(true))
    {
        m_pool.setMaxThreadCount(1);
        m_pool.setExpiryTimeout(kThreadIdleMs);
    }
    ~FrameEncoder()
    {
        *m_alive = false;
        m_pool.waitForDone();
    }
    FrameEncoder(const FrameEncoder&) = delete;
    FrameEncoder& operator=(const FrameEncoder&) = delete;

    void encode(const QImage& picture, const QRect& screen)
    {
        QImage part = picture.copy(screen);
        if (m_busy) {
            m_waiting = std::move(part);
            return;
        }
        start(std::move(part));
    }
    // A frame is being encoded or waits for it.
    bool busy() const { return m_busy; }

private:
    static constexpr int kThreadIdleMs = 5000;

    void start(QImage screen)
    {
        m_busy = true;
        const std::shared_ptr<bool> alive = m_alive;
        // The context outlives the pool's work: the encoder is part of it and
        // waits for that work when it goes.
        m_pool.start(QRunnable::create([this, alive, screen = std::move(screen)] {
            int status = 0;
            // Only this pool's one thread uses the encoder.
            QByteArray jpeg = encodeScreen(m_encoder, screen, screen.rect(), m_quality, status);
            QMetaObject::invokeMethod(
                m_context,
                [this, alive, jpeg = std::move(jpeg), status] {
                    if (*alive)
                        finished(jpeg, status);
                },
                Qt::QueuedConnection);
        }));
    }
    void finished(const QByteArray& jpeg, int status)
    {
        m_busy = false;
        if (m_waiting) {
            QImage next = std::move(*m_waiting);
            m_waiting.reset();
            start(std::move(next));
        }
        if (m_done)
            m_done(jpeg, status);
    }

    QObject* m_context;
    const int m_quality;
    std::function<void(QByteArray, int)> m_done;
    std::shared_ptr<bool> m_alive; // false once the encoder is being destroyed
    KxSdk::KxJpegEncoderVT m_encoder;
    QThreadPool m_pool;
    bool m_busy = false;
    std::optional<QImage> m_waiting;
};

} // namespace PanelFrames
