#pragma once
// Picture paths as a stored profile, a payload or a package's manifest may
// hold them, good and odd, written into a folder for the tests of the faces
// that show a picture from a path: a fifo, a device, a folder with a picture
// of its name and a suffix beside it (what an image reader given the name
// tries), a truncated picture, a large file that is no picture, and good
// pictures, a link to one among them. Each odd path comes with a still name
// and a ".gif" name, since faces play a name ending in "gif" as a movie (the
// truncated one is a PNG under both names: Qt shows what it could decode of
// a GIF cut short, as a browser does).

#include "TestGif.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QImage>

namespace OddPicturePaths {

// The colours of the good pictures and of the neighbours of the folders.
constexpr QRgb kStill = 0xffff0000;     // good.png
constexpr QRgb kMovie = 0xff0000ff;     // good.gif, both frames
constexpr QRgb kNeighbour = 0xff00ff00; // the picture beside a folder

// What a face should show for a path.
enum class Shows
{
    Nothing,
    Still, // kStill
    Movie, // kMovie, played where the face plays a "gif" name, else its first frame
    Any    // a resource picture
};

struct Path
{
    QString kind; // what stands there
    QString name; // relative to the folder, or absolute
    Shows shows = Shows::Nothing;
    // The fifo this path names, or names through a link (relative to the
    // folder; empty for none): made by the test's FifoReaderWatch, the link
    // by link().
    QString fifo;

    bool isLink() const { return !fifo.isEmpty() && fifo != name; }
};

// The size of the file that is no picture.
constexpr qint64 kLargeBytes = 50ll * 1024 * 1024;

inline QByteArray pngOf(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The paths, with `tag` in the fifos' names (a fifo per test row or face,
// so that a reader of one is told apart).
inline QList<Path> paths(const QString& tag = QString())
{
    const QString suffix = tag.isEmpty() ? QString() : QLatin1Char('-') + tag;
    const QString fifo = QStringLiteral("faces/fifo") + suffix;
    return {
        {QStringLiteral("fifo"), fifo + QStringLiteral(".png"), Shows::Nothing, fifo + QStringLiteral(".png")},
        {QStringLiteral("fifo"), fifo + QStringLiteral(".gif"), Shows::Nothing, fifo + QStringLiteral(".gif")},
        {QStringLiteral("link to a fifo"), QStringLiteral("faces/fifolink") + suffix + QStringLiteral(".gif"),
         Shows::Nothing, fifo + QStringLiteral(".png")},
        {QStringLiteral("device"), QStringLiteral("/dev/zero"), Shows::Nothing},
        {QStringLiteral("link to a device"), QStringLiteral("faces/zero.gif"), Shows::Nothing},
        {QStringLiteral("folder"), QStringLiteral("faces/mfolder"), Shows::Nothing},
        {QStringLiteral("folder"), QStringLiteral("faces/mfolder.gif"), Shows::Nothing},
        {QStringLiteral("truncated"), QStringLiteral("faces/cut.png"), Shows::Nothing},
        {QStringLiteral("truncated"), QStringLiteral("faces/cut.gif"), Shows::Nothing},
        {QStringLiteral("50 MB, no picture"), QStringLiteral("faces/big.png"), Shows::Nothing},
        {QStringLiteral("50 MB, no picture"), QStringLiteral("faces/big.gif"), Shows::Nothing},
        {QStringLiteral("good"), QStringLiteral("faces/good.png"), Shows::Still},
        {QStringLiteral("good"), QStringLiteral("faces/good.gif"), Shows::Movie},
        {QStringLiteral("link to a good one"), QStringLiteral("faces/link.png"), Shows::Still},
        {QStringLiteral("resource"), QStringLiteral(":/images/component_btn_color_select.png"), Shows::Any},
    };
}

inline QString absolute(const QString& folder, const Path& path)
{
    return path.name.startsWith(QLatin1Char('/')) || path.name.startsWith(QLatin1Char(':'))
               ? path.name
               : folder + QLatin1Char('/') + path.name;
}

// Makes path's link to its fifo; true when it needs none.
inline bool link(const QString& folder, const Path& path)
{
    return !path.isLink() || QFile::link(folder + QLatin1Char('/') + path.fifo, folder + QLatin1Char('/') + path.name);
}

// Writes everything but the fifos and their links into folder; false when
// something failed.
inline bool write(const QString& folder)
{
    const QDir dir(folder);
    if (!dir.mkpath(QStringLiteral("faces/mfolder")) || !dir.mkpath(QStringLiteral("faces/mfolder.gif")))
        return false;
    auto put = [&folder](const QString& name, const QByteArray& bytes) {
        QFile file(folder + QLatin1Char('/') + name);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    const QByteArray png = pngOf(60, 40, kStill);
    const QByteArray gif = TestGif::makeGif(60, 40, {kMovie, kMovie});
    auto large = [&folder](const QString& name) {
        QFile file(folder + QLatin1Char('/') + name);
        return file.open(QIODevice::WriteOnly) && file.resize(kLargeBytes);
    };
    return put(QStringLiteral("faces/good.png"), png) && put(QStringLiteral("faces/good.gif"), gif)
           && QFile::link(folder + QStringLiteral("/faces/good.png"), folder + QStringLiteral("/faces/link.png"))
           && put(QStringLiteral("faces/cut.png"), png.left(png.size() / 2))
           && put(QStringLiteral("faces/cut.gif"), png.left(png.size() / 2))
           && put(QStringLiteral("faces/mfolder.png"), pngOf(60, 40, kNeighbour))
           && put(QStringLiteral("faces/mfolder.gif.png"), pngOf(60, 40, kNeighbour))
           && put(QStringLiteral("faces/mfolder.gif.gif"), TestGif::makeGif(60, 40, {kNeighbour, kNeighbour}))
           && QFile::link(QStringLiteral("/dev/zero"), folder + QStringLiteral("/faces/zero.gif"))
           && large(QStringLiteral("faces/big.png")) && large(QStringLiteral("faces/big.gif"));
}

} // namespace OddPicturePaths
