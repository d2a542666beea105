#include "OptivoKeyPictures.h"

#include "widgets/OrvMixerHelper.h"
#include "widgets/OrvPictureFile.h"
#include "widgets/OrvStyleSheet.h"

#include <QtCore/QFileInfo>
#include <QtGui/QImage>
#include <QtGui/QMovie>
#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>

namespace OrvPluginOptivo::OptivoKeyPictures {

QSize movieSize(const QSize& frame, const QSize& box)
{
    if (frame.width() <= 0 || frame.height() <= 0)
        return box;
    const float ratio = float(frame.width()) / float(frame.height());
    const float boxRatio = 1.3888888f; // 150 / 108 and 75 / 54
    if (ratio > boxRatio)
        return QSize(box.width(), int(double(box.width()) * frame.height() / frame.width()));
    if (ratio < boxRatio)
        return QSize(int(double(frame.width()) * box.height() / frame.height()), box.height());
    return box;
}

bool show(QLabel* label, const QString& path, QMovie*& movie, const QSize& box)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    if (movie) {
        movie->stop();
        movie->deleteLater();
        movie = nullptr;
    }
    // A path that names no picture file falls to the still picture, which
    // is then none. The movie plays the bytes read (OrvPictureFile).
    const OrvPictureFile gif =
        QFileInfo(path).suffix() == QLatin1String("gif") ? OrvPictureFile::read(path) : OrvPictureFile();
    if (!gif.isNull()) {
        const QSize frame = gif.image().size();
        movie = new QMovie();
        gif.playIn(movie);
        movie->setScaledSize(movieSize(frame, box));
        label->setMovie(movie);
        movie->start();
    } else {
        // Decoded and fitted once while the file stays the same.
        const QImage fitted = OrvMixerHelper::fittedPicture(path, box);
        OrvMixerHelper::showPicture(
            label, fitted.isNull() ? OrvMixerHelper::transparentCanvas(box, QImage::Format_Invalid) : fitted);
    }
    OrvStyleSheet::set(label, QStringLiteral("border:0px;background-color:#00000000;"));
    return true;
}

} // namespace OrvPluginOptivo::OptivoKeyPictures
