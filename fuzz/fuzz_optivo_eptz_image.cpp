// Preset images of the ePTZ cameras: the engine's Base64 text through
// OptivoEptzImageHelper::saveImage. The input's first byte chooses whether
// the rest is the Base64 text itself or the picture's bytes (encoded here).
// The result is an empty path, with no file written, or the path of a PNG
// file that loads and stays within 4096 x 4096.

#include "FuzzSupport.h"
#include "OrvStoreWriter.h"

#include "eptz/OptivoEptzImageHelper.h"

#include <QtCore/QCoreApplication>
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
    // A refusal is posted to the context by now, a write's answer by the
    // time the store writer says the write is done: one wait and one
    // delivery of what was posted (no pass of the event loop). The same
    // steps for every input, however soon the writer is through: a loop
    // that looked again until told would go round once or twice by the
    // timing, and the fuzzer would keep inputs for that.
    FuzzSupport::check(OrvStoreWriter::waitForWrites(30000), "a picture is written within 30 s");
    QCoreApplication::sendPostedEvents();
    FuzzSupport::check(told, "a picture is stored or refused");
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
