#pragma once
// What both panel editors do with a rendered picture of their virtual panel:
// cut the device's screen out of it and encode it as one JPEG frame, on a
// thread of the editor's own. Inline, so that only the editors, which link
// the core library, compile it.

#include "KxJpegEncoderVT.h"

#include <QtCore/QByteArray>
#include <QtCore/QHashFunctions>
#include <QtCore/QList>
#include <QtCore/QMetaObject>
#include <QtCore/QRect>
#include <QtCore/QRunnable>
#include <QtCore/QThreadPool>
#include <QtGui/QImage>
#include <QtGui/QRegion>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace PanelFrames {

// The rectangle `screen` of `picture` as a JPEG of the given quality. An
// empty array when the encoding failed or gave nothing; `status` is the
// encoder's (0 when it succeeded).
inline QByteArray encodeScreen(KxSdk::KxJpegEncoderVT& encoder, const QImage& picture, const QRect& screen, int quality,
                               int& status)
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
// uses), one frame at a time. encode() keeps a shallow copy of the picture
// (the render cache composes its next change into another picture while a
// copy is held) and the encoder reads the screen in place; a screen handed in
// while another is being encoded waits, and a newer one replaces it. `done`
// runs on the thread of `context` with the JPEG (empty when the encoding
// failed) and the encoder's status, through a queued call to an object of
// the encoder's own (receiver()); nothing runs after the encoder is gone.
// The JPEGs of the last screens are kept by the screens' content (two
// independent 64-bit hashes of their pixels, band by band: a band where the
// editor says nothing changed keeps its hashes): a screen equal to one of them
// (an animated face going round, or two faces each going round at their own
// pace) gets that JPEG again without being encoded. `done` gets each JPEG
// as soon as it is ready, before the next waiting screen is started, so that
// screens coming faster than they are encoded never starve the device. All
// calls come from the context's thread.
class FrameEncoder
{
public:
    FrameEncoder(QObject* context, int quality, std::function<void(QByteArray, int)> done)
        : m_context(context), m_quality(quality), m_done(std::move(done)), m_alive(std::make_shared<bool>(true))
    {
        if (m_context)
            m_receiver.moveToThread(m_context->thread());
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

    // `changed`: where the picture may differ from the one handed in before
    // (picture coordinates; the whole picture when not known).
    void encode(const QImage& picture, const QRect& screen, const QRegion& changed)
    {
        Screen next{picture, screen, changed};
        if (m_busy) {
            // The screen waiting is replaced: what changed since the last
            // screen started is what either changed.
            if (m_waiting)
                next.changed += m_waiting->changed;
            m_waiting = std::move(next);
            return;
        }
        start(std::move(next));
    }
    void encode(const QImage& picture, const QRect& screen) { encode(picture, screen, QRegion(picture.rect())); }
    // A frame is being encoded or waits for it.
    bool busy() const { return m_busy; }
    // The object whose queued calls hand each JPEG to `done` (a render tick
    // need not follow them: `done` gets the JPEG itself).
    const QObject* receiver() const { return &m_receiver; }

private:
    static constexpr int kThreadIdleMs = 5000;
    // JPEGs kept (some 50 kB each for a panel screen): enough for the
    // screens two faces of four pictures each make going round out of step.
    static constexpr qsizetype kRecentScreens = 16;

    // The rows of a screen hashed together (see keyOf).
    static constexpr int kBandRows = 16;

    struct Screen
    {
        QImage picture; // shares the editor's picture
        QRect rect;
        QRegion changed; // since the screen started before it
    };
    // What tells two screens apart: their size, format and the two hashes
    // of their pixels.
    struct Key
    {
        QSize size;
        QImage::Format format = QImage::Format_Invalid;
        size_t first = 0;
        size_t second = 0;
        bool operator==(const Key& other) const
        {
            return size == other.size && format == other.format && first == other.first && second == other.second;
        }
    };
    struct Encoded
    {
        Key key;
        QByteArray jpeg;
    };

    // The key of `rect` of `picture`: two hashes with seeds of their own of
    // each band of kBandRows rows, and the key two hashes of those, so that
    // two screens that differ share a key with a chance of 2^-128. A band
    // outside `changed` (picture coordinates) keeps its hashes of the screen
    // before, which had the same rectangle and format.
    Key keyOf(const QImage& picture, const QRect& rect, const QRegion& changed)
    {
        const int bands = (rect.height() + kBandRows - 1) / kBandRows;
        const bool known = m_bandRect == rect && m_bandFormat == picture.format() && m_bands.size() == bands;
        m_bandRect = rect;
        m_bandFormat = picture.format();
        m_bands.resize(bands);
        const size_t bytes = size_t(rect.width()) * size_t(picture.depth() / 8);
        const size_t offset = size_t(rect.left()) * size_t(picture.depth() / 8);
        Key key{rect.size(), picture.format(), 0x6f72766e, 0x70616e6c};
        for (int b = 0; b < bands; ++b) {
            const int top = rect.top() + b * kBandRows;
            const int bottom = std::min(rect.bottom(), top + kBandRows - 1);
            std::pair<size_t, size_t>& band = m_bands[b];
            if (!known || changed.intersects(QRect(rect.left(), top, rect.width(), bottom - top + 1))) {
                band = {0x6f72766e, 0x70616e6c};
                for (int y = top; y <= bottom; ++y) {
                    const uchar* row = picture.constScanLine(y) + offset;
                    band.first = qHashBits(row, bytes, band.first);
                    band.second = qHashBits(row, bytes, band.second ^ 0x9e3779b97f4a7c15ULL);
                }
            }
            key.first = qHashMulti(key.first, band.first);
            key.second = qHashMulti(key.second ^ 0x9e3779b97f4a7c15ULL, band.second);
        }
        return key;
    }

    // Pool thread: the JPEG of a kept screen equal to `rect` of `picture`,
    // else the screen encoded (and kept when it was).
    QByteArray recentOrEncoded(const QImage& picture, const QRect& rect, const QRegion& changed, int& status)
    {
        status = 0;
        const bool whole = (rect & picture.rect()) == rect && picture.depth() % 8 == 0;
        Key key;
        if (!whole)
            m_bands.clear();
        if (whole) {
            key = keyOf(picture, rect, changed);
            for (qsizetype i = 0; i < m_recent.size(); ++i) {
                if (m_recent.at(i).key == key) {
                    m_recent.move(i, 0);
                    return m_recent.first().jpeg;
                }
            }
        }
        QByteArray jpeg = encodeScreen(m_encoder, picture, rect, m_quality, status);
        if (!jpeg.isEmpty() && whole) {
            m_recent.prepend(Encoded{key, jpeg});
            if (m_recent.size() > kRecentScreens)
                m_recent.removeLast();
        }
        return jpeg;
    }

    void start(Screen screen)
    {
        m_busy = true;
        const std::shared_ptr<bool> alive = m_alive;
        // The context outlives the pool's work: the encoder is part of it and
        // waits for that work when it goes.
        m_pool.start(QRunnable::create([this, alive, screen = std::move(screen)]() mutable {
            int status = 0;
            // Only this pool's one thread uses the encoder.
            QByteArray jpeg = recentOrEncoded(screen.picture, screen.rect, screen.changed, status);
            // The picture is let go here, not on the context's thread.
            screen.picture = QImage();
            QMetaObject::invokeMethod(
                &m_receiver,
                [this, alive, jpeg = std::move(jpeg), status] {
                    if (*alive)
                        finished(jpeg, status);
                },
                Qt::QueuedConnection);
        }));
    }
    void finished(const QByteArray& jpeg, int status)
    {
        // The JPEG goes first: with a screen waiting the encoder is busy
        // again at once, and a receiver that hands over only while it is not
        // would never hand over anything while the screens change faster
        // than they are encoded.
        m_busy = false;
        std::optional<Screen> next = std::move(m_waiting);
        m_waiting.reset();
        if (m_done)
            m_done(jpeg, status);
        // A screen handed in by `done` itself is newer and has started.
        if (next && !m_busy)
            start(std::move(*next));
    }

    QObject* m_context;
    QObject m_receiver; // on the context's thread
    const int m_quality;
    std::function<void(QByteArray, int)> m_done;
    std::shared_ptr<bool> m_alive;    // false once the encoder is being destroyed
    KxSdk::KxJpegEncoderVT m_encoder; // pool thread only
    QList<Encoded> m_recent;          // pool thread only, the newest first
    // Pool thread only: the hashes of the bands of the screen hashed last.
    QList<std::pair<size_t, size_t>> m_bands;
    QRect m_bandRect;
    QImage::Format m_bandFormat = QImage::Format_Invalid;
    QThreadPool m_pool;
    bool m_busy = false;
    std::optional<Screen> m_waiting;
};

// What an editor hands to its device of the frames it renders: a frame whose
// bytes differ from the last one the device was handed, and the newest frame
// once after the device came (a new frame handler, or deviceCame(): the
// device holds none of this editor's frames yet). The same bytes are never
// handed over twice in a row: a frame the device lost is the core library's
// to send again, not the editor's. While the editor holds frames back (`held`:
// no controller, ticks suspended) nothing is handed over; the newest frame
// goes once the hold is over (handOverWaiting). `failed` gets the encoder's
// status of a frame that was not encoded. All calls come from the context's
// thread.
class FrameOutlet
{
public:
    FrameOutlet(QObject* context, int quality, const QRect& screen, std::function<bool()> held,
                std::function<void(int)> failed)
        : m_screen(screen), m_held(std::move(held)), m_failed(std::move(failed)),
          m_encoder(context, quality, [this](QByteArray jpeg, int status) { encoded(jpeg, status); })
    {}

    // The handler of a new connection (empty: none); it gets the newest frame.
    void setHandler(std::function<void(QByteArray)> handler)
    {
        m_handler = std::move(handler);
        m_waiting = !m_newest.isEmpty();
    }
    // The device came (again): it gets the newest frame.
    void deviceCame() { m_waiting = !m_newest.isEmpty(); }
    // The picture changed (within `changed`, in its coordinates, since the
    // picture handed in before; all of it when not said): its screen is
    // encoded and handed over if new.
    void pictureChanged(const QImage& picture, const QRegion& changed) { m_encoder.encode(picture, m_screen, changed); }
    void pictureChanged(const QImage& picture) { m_encoder.encode(picture, m_screen); }
    // Hands over the newest frame if it waits and nothing holds it back; not
    // while a newer one is being encoded, which then goes instead.
    void handOverWaiting()
    {
        if (!m_waiting || !m_handler || m_encoder.busy() || (m_held && m_held()))
            return;
        m_waiting = false;
        m_handler(m_newest);
    }
    // A frame is being encoded, or waits for a hand-over to a handler.
    bool busy() const { return m_encoder.busy() || waiting(); }
    bool waiting() const { return m_waiting && m_handler; }
    // The object of the encoder's queued calls (FrameEncoder::receiver).
    const QObject* encoderReceiver() const { return m_encoder.receiver(); }

private:
    void encoded(const QByteArray& jpeg, int status)
    {
        if (jpeg.isEmpty()) {
            if (m_failed)
                m_failed(status);
            return;
        }
        // The same bytes again: the device has them already, unless they
        // wait for it.
        if (jpeg != m_newest) {
            m_newest = jpeg;
            m_waiting = true;
        }
        handOverWaiting();
    }

    const QRect m_screen;
    std::function<bool()> m_held;
    std::function<void(int)> m_failed;
    std::function<void(QByteArray)> m_handler;
    QByteArray m_newest;    // the newest frame encoded
    bool m_waiting = false; // the device lacks m_newest
    FrameEncoder m_encoder; // last: its work ends before the members it uses go
};

} // namespace PanelFrames
