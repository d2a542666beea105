// A picture module of another interface level: it answers null to the
// level the program asks for.

#include "OrvGifFramesModule.h"

extern "C" Q_DECL_EXPORT const OrvGifFramesModule* orv_gif_frames(int level)
{
    static const OrvGifFramesModule module{nullptr};
    return level == kOrvGifFramesLevel + 1 ? &module : nullptr;
}
