#pragma once
// The picture module's interface. ImageMagick (Magick++ and the libraries it
// pulls in) is only linked by the picture module, liborvgifframes.so in the
// program's library folder (built from sdk/gifframes); OrvGifFrames opens it
// through OrvModuleFile the first time an animation is resized, so that an
// idle program maps none of ImageMagick. Only plain Qt values cross: both
// sides are built together with the same compiler and share Qt.
//
// Raise kOrvGifFramesLevel whenever OrvGifFramesModule or OrvGifFrames::Result
// changes: a module of another level is refused.

#include "OrvGifFrames.h"

inline constexpr int kOrvGifFramesLevel = 1;
// The module's one exported function:
// `const OrvGifFramesModule* orv_gif_frames(int level)`, null for a level it
// does not speak.
inline constexpr char kOrvGifFramesSymbol[] = "orv_gif_frames";

struct OrvGifFramesModule
{
    // OrvGifFrames::resizeFrames, limits and all.
    OrvGifFrames::Result (*resizeFrames)(const QByteArray& encoded, const QSize& box, const QByteArray& format);
};

namespace OrvGifFramesInput {

// Why `encoded` and `box` cannot be converted at all; empty when they may be.
// Checked before the module is opened, and again inside it.
inline QString error(const QByteArray& encoded, const QSize& box)
{
    if (encoded.isEmpty())
        return QStringLiteral("no input");
    if (encoded.size() > OrvGifFrames::kMaxInputBytes)
        return QStringLiteral("input larger than %1 bytes").arg(OrvGifFrames::kMaxInputBytes);
    if (box.width() <= 0 || box.height() <= 0 || box.width() > OrvGifFrames::kMaxSide
        || box.height() > OrvGifFrames::kMaxSide)
        return QStringLiteral("invalid frame size %1 x %2").arg(box.width()).arg(box.height());
    return QString();
}

} // namespace OrvGifFramesInput
