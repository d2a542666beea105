// Preset images of the ePTZ cameras: the engine's Base64 text through
// OptivoEptzImageHelper::saveImage. The input's first byte chooses whether
// the rest is the Base64 text itself or the picture's bytes (encoded here).
// The result is an empty path, with no file written, or the path of a PNG
// file that loads and stays within 4096 x 4096.

#include "FuzzSupport.h"
#include "OrvStoreWriter.h"

#include "eptz/OptivoEptzImageHelper.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtGui/QImage>
#include <QtGui/QImageReader>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The data folder lies in the process's scratch folder.
    qputenv("XDG_DATA_HOME", FuzzSupport::scratchDir().path().toUtf8());
    FuzzSupport::ensureApp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const QString text = (data[0] & 1) ? QString::fromLatin1(rest) : QString::fromLatin1(rest.toBase64());
    const QString path = OptivoEptzImageHelper::folderOf(QStringLiteral("cam")) + QStringLiteral("/1.png");
    QFile::remove(path);

    // Told on this thread once the picture is on the disk (or refused). The
    // context lives on: each input waits for its answer below.
    static QObject* const context = new QObject;
    bool told = false;
    QString saved;
    OptivoEptzImageHelper().saveImage(text, QStringLiteral("cam"), 1, context, [&](const QString& path) {
        told = true;
        saved = path;
    });
    // The answer is posted to the context by then, or once the store writer
    // has written the picture: it is delivered, with whatever else was posted,
    // without a pass of the event loop.
    const QDeadlineTimer bound(30000);
    for (;;) {
        QCoreApplication::sendPostedEvents();
        if (told || bound.hasExpired())
            break;
        OrvStoreWriter::waitForWrites(int(qMax<qint64>(0, bound.remainingTime())));
    }
    FuzzSupport::check(told, "a picture is stored or refused within 30 s");
    if (saved.isEmpty()) {
        FuzzSupport::check(!QFile::exists(path), "a refused picture writes no file");
        return 0;
    }
    FuzzSupport::check(saved == path, "the picture lands at the preset's path");
    QImageReader reader(saved, "png");
    const QSize picture = reader.size();
    FuzzSupport::check(picture.isValid() && picture.width() <= OptivoEptzImageHelper::kMaxSide
                           && picture.height() <= OptivoEptzImageHelper::kMaxSide,
                       "a stored picture stays within the cap");
    FuzzSupport::check(!reader.read().isNull(), "a stored picture loads");
    return 0;
}
