#pragma once
// GIF files for the tests of pictures and movies (Qt reads GIF but does not
// write it).

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtGui/QRgb>

namespace TestGif {

// A GIF of w x h with one frame per colour (at most four), each filled with
// its colour. Several frames make a movie that loops, 100 ms a frame; one
// frame makes a still picture, without the loop and frame-time extensions.
// Every second code is a clear code, so that the codes stay three bits wide.
inline QByteArray makeGif(int w, int h, const QList<QRgb>& frames)
{
    const bool movie = frames.size() > 1;
    QByteArray gif("GIF89a");
    auto le16 = [&gif](int v) { gif.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    le16(w);
    le16(h);
    gif.append(char(0xF1)).append(char(0)).append(char(0));
    for (int i = 0; i < 4; ++i) {
        const QRgb c = i < frames.size() ? frames.at(i) : 0;
        gif.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
    }
    if (movie)
        gif.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (int f = 0; f < frames.size(); ++f) {
        if (movie) {
            gif.append("\x21\xF9\x04\x00", 4);
            le16(10); // 100 ms a frame
            gif.append(char(0)).append(char(0));
        }
        gif.append(char(0x2C));
        le16(0);
        le16(0);
        le16(w);
        le16(h);
        gif.append(char(0)).append(char(2));
        QByteArray bytes;
        quint32 bits = 0;
        int count = 0;
        auto put = [&](int code) {
            bits |= quint32(code) << count;
            count += 3;
            while (count >= 8) {
                bytes.append(char(bits & 0xff));
                bits >>= 8;
                count -= 8;
            }
        };
        for (int p = 0; p < w * h; ++p) {
            if (p % 2 == 0)
                put(4);
            put(f);
        }
        put(5);
        if (count > 0)
            bytes.append(char(bits & 0xff));
        for (int at = 0; at < bytes.size(); at += 255) {
            const QByteArray block = bytes.mid(at, 255);
            gif.append(char(block.size())).append(block);
        }
        gif.append(char(0));
    }
    gif.append(char(0x3B));
    return gif;
}

} // namespace TestGif
