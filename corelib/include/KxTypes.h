#pragma once
// Value records shared by the core library and its callers.

#include <QtCore/QByteArray>
#include <QtCore/QMetaType>
#include <QtCore/QtGlobal>

#if defined(ZD77CORE_LIBRARY)
#  define ZD77CORE_EXPORT Q_DECL_EXPORT
#else
#  define ZD77CORE_EXPORT Q_DECL_IMPORT
#endif

namespace KxSdk {

// Versions of the controller's processors, as the firmware-version read reports them.
struct FirmwareVersion
{
    quint8 versionA[4] = {0, 0, 0, 0};       // main processor
    quint8 versionB[4] = {0, 0, 0, 0};       // MCU (ZD77, ZD77L)
    quint8 versionC[4] = {0, 0, 0, 0};       // audio processor (ZD77)
    quint8 projectVersion[4] = {0, 0, 0, 0};
    quint32 value = 0;
    quint8 code[2] = {0, 0};                 // code[0]: touch controller firmware
    quint16 audioCoreVersion = 0;            // ZD77 only
};

// One encoded panel image.
struct Frame
{
    enum FORMAT : qint32 { FORMAT_JPEG = 0 };
    QByteArray data;
    quint16 width = 0;
    quint16 height = 0;
    FORMAT format = FORMAT_JPEG;
};

// Six channel values of one mix; position p holds channel (p + 3) mod 6.
struct MixerVolume
{
    quint8 volume[6] = {0, 0, 0, 0, 0, 0};
};

struct MixerMute
{
    bool mute[6] = {false, false, false, false, false, false};
};

struct MixerLevel
{
    quint16 level[6] = {0, 0, 0, 0, 0, 0};
};

struct AudioFormat
{
    quint32 sampleRate = 0;
    quint8 bitsPerChannel = 0;
    quint8 channelsPerFrame = 0;
};

inline bool operator==(const AudioFormat& a, const AudioFormat& b)
{
    return a.sampleRate == b.sampleRate && a.bitsPerChannel == b.bitsPerChannel
        && a.channelsPerFrame == b.channelsPerFrame;
}

} // namespace KxSdk

Q_DECLARE_METATYPE(KxSdk::MixerLevel)
Q_DECLARE_METATYPE(KxSdk::AudioFormat)
