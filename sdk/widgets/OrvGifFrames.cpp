#include "OrvGifFrames.h"

#include "OrvGifFramesModule.h"
#include "OrvModuleFile.h"
#include "OrvSdkLog.h"

namespace {

struct Opened
{
    const OrvGifFramesModule* module = nullptr; // lives in the module, which stays loaded
    QString error;                              // the text of every Result while there is no module
};

using Entry = const OrvGifFramesModule* (*)(int);

Opened openModule()
{
    Opened opened;
    const QString fileName = QLatin1String(OrvGifFrames::kModuleFileName);
    QString reason;
    const auto entry = reinterpret_cast<Entry>(OrvModuleFile::open(fileName, kOrvGifFramesSymbol, reason));
    if (entry) {
        opened.module = entry(kOrvGifFramesLevel);
        if (!opened.module)
            reason = QStringLiteral("its module %1 does not speak level %2")
                         .arg(OrvModuleFile::path(fileName))
                         .arg(kOrvGifFramesLevel);
        else if (!opened.module->resizeFrames)
            reason = QStringLiteral("its module %1 gives no resize function").arg(OrvModuleFile::path(fileName));
    }
    if (opened.module && opened.module->resizeFrames) {
        qCInfo(lcSdk).noquote() << "[OrvGifFrames] picture module opened:" << OrvModuleFile::path(fileName);
    } else {
        opened.module = nullptr;
        opened.error = QStringLiteral("animations cannot be resized: %1").arg(reason);
        qCCritical(lcSdk).noquote() << "[OrvGifFrames]" << opened.error;
    }
    return opened;
}

// Opened (or found missing) once, on the first call from whichever thread;
// the answer holds for the rest of the run.
const Opened& module()
{
    static const Opened opened = openModule();
    return opened;
}

} // namespace

OrvGifFrames::Result OrvGifFrames::resizeFrames(const QByteArray& encoded, const QSize& box, const QByteArray& format)
{
    Result result;
    // Input that cannot be converted at all does not open the module.
    result.error = OrvGifFramesInput::error(encoded, box);
    if (!result.error.isEmpty())
        return result;
    const Opened& opened = module();
    if (!opened.module) {
        result.error = opened.error;
        return result;
    }
    result = opened.module->resizeFrames(encoded, box, format);
    if (!result.ok()) {
        result.data.clear();
        result.frameCount = 0;
    }
    return result;
}
