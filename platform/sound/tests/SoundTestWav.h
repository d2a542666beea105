/*
 * Builds a tone of known amplitude byte by byte and measures the loudest sample of a captured
 * buffer, so a test can compare what went in with what came out.
 */
#pragma once
// Test support: a mono 16-bit WAV file of a 440 Hz tone, and the peak of
// what a host-audio device captured.

#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QtMath>

#include <algorithm>
#include <cmath>

namespace SoundTest {

inline bool writeToneWav(const QString& path, int frames, float amplitude, int rate = 48000)
{
    QByteArray pcm;
    for (int i = 0; i < frames; ++i) {
        const auto v = qint16(std::lround(amplitude * 32767.0 * std::sin(2 * M_PI * 440.0 * i / rate)));
        // Low byte first, as WAV stores samples: 16383 (0x3fff) is written as ff 3f.
        pcm.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
    }
    const auto le32 = [](quint32 v) {
        QByteArray b(4, 0);
        for (int i = 0; i < 4; ++i)
            b[i] = char((v >> (8 * i)) & 0xff);
        return b;
    };
    const auto le16 = [](quint16 v) {
        QByteArray b(2, 0);
        b[0] = char(v & 0xff);
        b[1] = char(v >> 8);
        return b;
    };
    // The RIFF size leaves out its own 8-byte chunk header: 36 more header bytes plus the samples.
    // 4800 frames are 9600 bytes of data, which gives 9636.
    const QByteArray wav = "RIFF" + le32(36 + quint32(pcm.size())) + "WAVEfmt " + le32(16) + le16(1) + le16(1)
                           + le32(quint32(rate)) + le32(quint32(rate) * 2) + le16(2) + le16(16) + "data"
                           + le32(quint32(pcm.size())) + pcm;
    QFile file(path);
    // A short write counts as a failure too.
    return file.open(QIODevice::WriteOnly) && file.write(wav) == wav.size();
}

// The largest magnitude, negative samples included; 0 for an empty list.
inline float peak(const QList<float>& samples)
{
    float p = 0;
    for (float s : samples)
        p = std::max(p, std::abs(s));
    return p;
}

} // namespace SoundTest
