#include "KxResult.h"

namespace KxSdk {

const char* KxResult::name(int code)
{
    switch (code) {
    case Ok: return "Ok";
    case Refused: return "Refused";
    case NoDevice: return "NoDevice";
    case NoThreads: return "NoThreads";
    case StreamStartFailed: return "StreamStartFailed";
    case StreamStopFailed: return "StreamStopFailed";
    case DeviceMissing: return "DeviceMissing";
    case AudioUnitFailed: return "AudioUnitFailed";
    case TransferFailed: return "TransferFailed";
    case BadArgument: return "BadArgument";
    case DriverInitFailed: return "DriverInitFailed";
    case Unsupported: return "Unsupported";
    case VerifyFailed: return "VerifyFailed";
    case NoAudioDevice: return "NoAudioDevice";
    case FormatWriteFailed: return "FormatWriteFailed";
    case FrameTooLarge: return "FrameTooLarge";
    case BootLoaderFailed: return "BootLoaderFailed";
    case EncodeFailed: return "EncodeFailed";
    case FrameWriteFailed: return "FrameWriteFailed";
    case TouchModeFailed: return "TouchModeFailed";
    case TouchEraseFailed: return "TouchEraseFailed";
    case TouchBootFailed: return "TouchBootFailed";
    case TouchChecksumFailed: return "TouchChecksumFailed";
    case DfuResetFailed: return "DfuResetFailed";
    }
    return "unknown";
}

QByteArray KxResult::toString(int code)
{
    return QByteArray(name(code)) + '(' + QByteArray::number(code) + ')';
}

} // namespace KxSdk
