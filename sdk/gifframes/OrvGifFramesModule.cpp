// The picture module: every frame of an animation resized through ImageMagick
// (Magick++). This is the only place that calls ImageMagick, so that the
// differences between its major versions stay in one file; the program and
// its libraries reach it through OrvGifFrames (see OrvGifFramesModule.h).

#include "OrvGifFramesModule.h"

#include <Magick++.h>

#include <exception>
#include <list>
#include <mutex>

namespace {

// ImageMagick is initialised once per process, and its resource limits are
// process-wide; this module is their only user.
void initialiseOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Magick::InitializeMagick(nullptr);
        Magick::ResourceLimits::memory(OrvGifFrames::kMaxMemory);
        Magick::ResourceLimits::map(OrvGifFrames::kMaxMemory);
        // A pixel cache that does not fit in memory fails instead of
        // growing on disk.
        Magick::ResourceLimits::disk(0);
        Magick::ResourceLimits::area(OrvGifFrames::kMaxArea);
        Magick::ResourceLimits::width(OrvGifFrames::kMaxSide);
        Magick::ResourceLimits::height(OrvGifFrames::kMaxSide);
        Magick::ResourceLimits::listLength(OrvGifFrames::kMaxFrames);
    });
}

QString failure(const char* what, const std::string& detail)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromStdString(detail));
}

OrvGifFrames::Result resizeFrames(const QByteArray& encoded, const QSize& box, const QByteArray& format)
{
    constexpr int kMaxFrames = OrvGifFrames::kMaxFrames;
    OrvGifFrames::Result result;
    result.error = OrvGifFramesInput::error(encoded, box);
    if (!result.error.isEmpty())
        return result;
    initialiseOnce();

    const char* step = "decode";
    try {
        std::list<Magick::Image> frames;
        Magick::ReadOptions options;
        options.quiet(true);  // warnings of a readable file are not failures; errors still throw
        Magick::readImages(&frames, Magick::Blob(encoded.constData(), size_t(encoded.size())), options);
        if (frames.empty()) {
            result.error = QStringLiteral("decode: no frames");
            return result;
        }
        if (frames.size() > size_t(kMaxFrames)) {
            result.error = QStringLiteral("decode: more than %1 frames").arg(kMaxFrames);
            return result;
        }

        step = "coalesce";
        std::list<Magick::Image> whole;
        Magick::coalesceImages(&whole, frames.begin(), frames.end());
        frames.clear();
        if (whole.empty()) {
            result.error = QStringLiteral("coalesce: no frames");
            return result;
        }

        step = "resize";
        const std::string magick = format.toStdString();
        for (Magick::Image& frame : whole) {
            frame.quiet(true);
            frame.resize(Magick::Geometry(size_t(box.width()), size_t(box.height()), 0, 0));
            // The virtual canvas follows the resized frame.
            frame.page(Magick::Geometry(0, 0, 0, 0));
            frame.magick(magick);
        }

        step = "encode";
        Magick::Blob blob;
        Magick::writeImages(whole.begin(), whole.end(), &blob, true);
        if (blob.length() == 0) {
            result.error = QStringLiteral("encode: nothing written");
            return result;
        }
        result.data = QByteArray(static_cast<const char*>(blob.data()), qsizetype(blob.length()));
        result.frameCount = int(whole.size());
    } catch (const Magick::Exception& e) {
        result.error = failure(step, e.what());
    } catch (const std::exception& e) {
        result.error = failure(step, e.what());
    } catch (...) {
        result.error = QStringLiteral("%1: unknown failure").arg(QLatin1String(step));
    }
    if (!result.error.isEmpty()) {
        result.data.clear();
        result.frameCount = 0;
    }
    return result;
}

} // namespace

extern "C" Q_DECL_EXPORT const OrvGifFramesModule* orv_gif_frames(int level)
{
    if (level != kOrvGifFramesLevel)
        return nullptr;
    static const OrvGifFramesModule module{&resizeFrames};
    return &module;
}
