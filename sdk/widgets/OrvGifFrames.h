#pragma once
// Resizes every frame of an animated picture through ImageMagick (Magick++).
// ImageMagick itself is only in the picture module (liborvgifframes.so of the
// program's library folder, see OrvGifFramesModule.h), opened on the first
// call, so that a program that never resizes an animation maps none of it.
// Where the module is missing or refuses, every call answers an error that
// says so (logged once); nothing else stops.
//
// The work is bounded: ImageMagick's resource limits cap memory, pixel area,
// width, height and the number of frames, and the pixel cache never spills
// to disk. Input that breaks a limit or cannot be decoded gives an error text,
// never a crash. The function is safe to call from a worker thread; it reads
// and writes no file.

#include <QtCore/QByteArray>
#include <QtCore/QSize>
#include <QtCore/QString>

class OrvGifFrames
{
public:
    // Limits of one conversion.
    static constexpr qint64 kMaxInputBytes = 64 * 1024 * 1024;
    static constexpr int kMaxFrames = 1000;
    static constexpr int kMaxSide = 8192;                      // width or height of a frame or canvas
    static constexpr qint64 kMaxArea = 16 * 1024 * 1024;       // pixels of one frame
    static constexpr qint64 kMaxMemory = 512ll * 1024 * 1024;  // bytes of pixel cache

    // The picture module, in OrvModuleFile's folder.
    static constexpr char kModuleFileName[] = "liborvgifframes.so";

    struct Result
    {
        QByteArray data;     // the encoded animation; empty on failure
        int frameCount = 0;  // frames written
        QString error;       // why it failed; empty on success

        bool ok() const { return error.isEmpty(); }
    };

    // Decodes every frame of `encoded`, coalesces them so that each frame is a
    // whole picture, resizes each into `box` (aspect ratio kept) and encodes
    // all of them as one animation in `format` (an ImageMagick format name
    // such as "GIF").
    static Result resizeFrames(const QByteArray& encoded, const QSize& box, const QByteArray& format);
};
