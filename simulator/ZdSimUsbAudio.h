#pragma once
// The USB audio function of a virtual ZD77 as its host driver sees it over
// libusb: string descriptors, the sampling-frequency class requests on the
// audio control interface, the two streaming interfaces with their alternate
// settings, and isochronous transfers on a virtual clock of 8000 microframes
// a second. The OUT endpoint (0x01) carries System, Game and Chat in 24-byte
// frames; the IN endpoint (0x81) carries Creator Mix, Audience Mix and Chat
// Mic in 32-byte frames. Every sample word on the wire holds a signed 24-bit
// sample in bits 8-31; the function keeps and takes "ring-order" words, the
// wire word rotated right by 8 bits (the sample in bits 0-23).
//
// Everything here is guarded by the bus lock; the libusb layer calls the
// "libusb layer" operations with it held.

#include "ZdSim.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QVector>

struct libusb_transfer;
struct libusb_device_handle;

namespace ZdSim {

class ZDSIM_EXPORT UsbAudioFunction
{
public:
    enum class ClockMode { FreeRunning, Stepped };
    // OUT streams (slots of the 24-byte frame) and IN streams (of the 32-byte frame).
    enum OutStream { System = 0, Game = 1, Chat = 2 };
    enum InStream { CreatorMix = 0, AudienceMix = 1, ChatMic = 2 };

    static constexpr int kMicroframesPerSecond = 8000;
    static constexpr qint64 kMicroframeNs = 125000;
    static constexpr int kOutFrameBytes = 24;
    static constexpr int kInFrameBytes = 32;
    static constexpr quint8 kOutEndpoint = 0x01;
    static constexpr quint8 kInEndpoint = 0x81;
    static constexpr quint16 kOutMaxPacket = 288;
    static constexpr quint16 kInMaxPacket = 416;
    static constexpr int kCaptureFrames = 1 << 20; // newest frames kept per OUT stream
    static constexpr quint8 kManufacturerIndex = 1;
    static constexpr quint8 kProductIndex = 2;
    static constexpr quint8 kSerialIndex = 3;
    static constexpr quint16 kLanguage = 0x0409;

    // What one IN stream plays.
    struct Feed
    {
        enum Kind { Silence, Sine, Words, Loop };
        Kind kind = Silence;
        double frequency = 0;     // Sine: Hz
        double amplitude = 0;     // Sine: fraction of full scale, 0..1
        QVector<quint32> words;   // Words: ring-order words, two per frame, repeated
        int loopStream = System;  // Loop: the OUT stream whose captured frames it plays:
        // IN frame n plays OUT frame n, or, with a delay of d frames (d >= 0),
        // each OUT frame d frames after it arrived, counted from the setFeed
        qint64 loopDelay = -1;
        qint64 loopOffset = 0;    // OUT frame = IN frame + offset (set by setFeed)
    };

    // One OUT transfer as it reached the function.
    struct OutTransfer
    {
        quint64 firstMicroframe = 0;
        QList<int> packetLengths;
    };

    struct Stats
    {
        quint32 rate = 0;
        quint64 outFrames = 0; // frames received on the OUT endpoint
        quint64 inFrames = 0;  // frames sent on the IN endpoint
        quint64 gaps = 0;      // times an endpoint ran dry between two transfers while streaming
    };

    UsbAudioFunction(const QString& serial, const QString& product);
    ~UsbAudioFunction();

    // ---- descriptors (tests may override what the function reports)
    void setIds(quint16 vendorId, quint16 productId);
    quint16 reportedVendorId() const;
    quint16 reportedProductId() const;
    void setString(quint8 index, const QString& text); // UTF-16LE, cut at 126 code units
    void setRawString(quint8 index, const QByteArray& descriptor);
    QString string(quint8 index) const;

    // ---- sampling frequency
    quint32 rate() const;
    void setRate(quint32 rate);

    // ---- opening, claiming, resetting
    // What libusb_open answers for the function (0, LIBUSB_ERROR_BUSY, LIBUSB_ERROR_ACCESS, ...).
    void setOpenResult(int libusbResult);
    int openResult() const;
    // Claiming this interface fails with the libusb error (0 clears it).
    void failClaim(int interfaceNumber, int libusbError);
    int claimResult(int interfaceNumber) const;
    int resets() const;
    int altSetting(int interfaceNumber) const;

    // ---- virtual clock
    void setClockMode(ClockMode mode);
    ClockMode clockMode() const;
    quint64 nowMicroframe() const;
    // Stepped mode: moves the clock on and wakes the libusb event handling.
    void advanceMicroframes(quint64 count);

    // ---- streams
    // Captured ring-order words of an OUT stream, two per frame, oldest
    // first: all that are kept, or the newest `newest` frames of them.
    QVector<quint32> captured(int stream, quint64 newest = kCaptureFrames) const;
    quint64 capturedFrames(int stream) const; // all frames ever received
    QList<OutTransfer> outTransfers() const;
    void setFeed(int inStream, const Feed& feed);
    Stats stats() const;
    // Writes an OUT stream's captured frames as raw interleaved little-endian
    // 32-bit words (24-bit samples in the low three bytes).
    bool writeCapture(int stream, const QString& path, QString* error, quint64 newest = kCaptureFrames) const;

    // ---- injections
    void shortenNextInTransfer(int frames);
    // The k-th transfer (1-based) of the endpoint to complete from now on ends
    // with this libusb transfer status.
    void failTransfer(quint8 endpoint, int k, int libusbStatus);
    // The next submission on the endpoint is refused with this libusb error.
    void refuseNextSubmission(quint8 endpoint, int libusbError);
    // Control requests with this index (0x2900: the clock source, for
    // example) fail with the libusb error from now on (0 clears it).
    void failRequests(quint16 index, int libusbError);
    // The endpoint's transfers are reported complete this many microframes
    // after their last one, as a busy host hears of them late; the wire's
    // schedule stays as it is (0 clears it).
    void delayCompletions(quint8 endpoint, quint64 microframes);

    // ---- libusb layer (bus lock held)
    int control(quint8 requestType, quint8 request, quint16 value, quint16 index, unsigned char* data,
                quint16 length);
    int setAltSetting(int interfaceNumber, int alt);
    int submit(libusb_transfer* transfer, bool claimed);
    bool cancel(libusb_transfer* transfer);
    // Transfers whose last microframe has passed, or that were ended, with
    // their data moved and status set, in completion order.
    void takeCompleted(QList<libusb_transfer*>& out);
    // Nanoseconds of CLOCK_MONOTONIC until the next transfer is due (-1: none
    // in free-running mode).
    qint64 nsUntilNextDue() const;
    // Ends every queued transfer with the status (all, or those of a handle);
    // they complete at the next takeCompleted.
    void endAll(int libusbStatus, libusb_device_handle* handle = nullptr);
    // Takes the queued transfers of a handle out at once (the handle closes).
    QList<libusb_transfer*> takeForHandle(libusb_device_handle* handle);
    // The device was reset: alternate settings 0, queued transfers end.
    void noteReset();

private:
    struct Queued
    {
        libusb_transfer* transfer = nullptr;
        quint64 start = 0;
        quint64 end = 0;
        int forcedStatus = -1; // a libusb transfer status once ended early
    };
    struct Endpoint
    {
        QList<Queued> queue;
        quint64 end = 0;      // microframe after the last queued transfer
        bool hadTransfer = false;
        quint64 completed = 0;
        QMap<quint64, int> failAt; // completion number -> status
        int refuse = 0;
        quint64 completionDelay = 0; // microframes after a transfer's end
    };

    Endpoint& endpoint(quint8 address);
    quint64 nowLocked() const;
    void completeOut(libusb_transfer* t, quint64 start);
    void completeIn(libusb_transfer* t);
    quint32 feedWord(int stream, quint64 frame, int channel) const;
    QByteArray stringDescriptor(quint8 index) const;

    QString m_strings[4];
    QMap<quint8, QByteArray> m_rawStrings;
    quint16 m_vendorId;
    quint16 m_productId;
    quint32 m_rate = 48000;
    int m_openResult = 0;
    QMap<int, int> m_claimFailures;
    QMap<quint16, int> m_requestFailures;
    int m_resets = 0;
    int m_alt[3] = {0, 0, 0};

    ClockMode m_mode = ClockMode::FreeRunning;
    qint64 m_originNs = 0;      // free-running: CLOCK_MONOTONIC of microframe 0
    quint64 m_steppedNow = 0;

    Endpoint m_out;
    Endpoint m_in;
    QVector<quint32> m_capture[3]; // ring of kCaptureFrames frames, allocated on first use
    quint64 m_captureFrames[3] = {0, 0, 0};
    QList<OutTransfer> m_outLog;
    Feed m_feeds[3];
    quint64 m_inPosition[3] = {0, 0, 0};
    int m_inShort = 0;
    Stats m_stats;
};

} // namespace ZdSim
