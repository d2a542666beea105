#pragma once
// Result codes of the library's operations. Every operation returns an int:
// 0 for success, one of these negative codes otherwise. The values are the
// library's interface and never change; code returns and compares the names.

#include "KxTypes.h"

namespace KxSdk {

struct ZD77CORE_EXPORT KxResult
{
    enum Code : int {
        Ok = 0,
        Refused = -1,             // a refused transport call or a failed transfer; an upgrade stopped
        NoDevice = -2,            // no such controller, or it cannot be opened
        NoThreads = -3,           // worker threads missing at init
        StreamStartFailed = -4,   // an audio stream could not be started
        StreamStopFailed = -5,    // an audio stream could not be stopped
        DeviceMissing = -6,       // a host audio device is missing
        AudioUnitFailed = -7,     // an audio unit could not be opened
        TransferFailed = -8,      // a feature report could not be written or read; the input channel is in error
        BadArgument = -9,
        DriverInitFailed = -10,   // a driver could not be initialised
        Unsupported = -11,        // the connected model lacks the operation
        VerifyFailed = -12,       // a write did not verify; a download or confirmation failed
        NoAudioDevice = -14,      // no host audio device, or its format could not be read
        FormatWriteFailed = -15,  // a host audio device's format could not be written
        FrameTooLarge = -18,      // a panel frame above 200000 bytes
        BootLoaderFailed = -20,   // the MCU did not enter its boot loader
        EncodeFailed = -21,       // JPEG compression failed
        FrameWriteFailed = -22,   // a panel output report could not be written
        TouchModeFailed = -23,    // the touch controller did not confirm its mode switch
        TouchEraseFailed = -24,   // the touch controller's erase did not finish
        TouchBootFailed = -25,    // the touch controller did not enter its boot loader
        TouchChecksumFailed = -26, // the touch controller's checksum step failed or differed
        DfuResetFailed = -30,     // the audio processor could not be reset into DFU mode
    };

    // The code's name for log lines ("TransferFailed(-8)"); "unknown(<n>)" for other values.
    static const char* name(int code);
    static QByteArray toString(int code);
};

} // namespace KxSdk
