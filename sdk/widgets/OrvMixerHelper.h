#pragma once
// Fits a picture into a canvas of a given size (a key face, a property
// panel's preview): larger pictures are scaled to cover the canvas and cut to
// their middle, smaller ones are centred on transparent margins.

#include <QtGui/QImage>

class QLabel;
class QSize;
class QString;

class OrvMixerHelper
{
public:
    // getProcessPluginIcon of the picture in the file at path
    // (OrvPictureFile: a regular file, read by its content), or a null image
    // when path names no such file or it holds no picture that reads. The
    // result is kept (up to a few megabytes of the latest) and given again
    // while the file keeps its size and time: a face or a preview shows the
    // same picture on every refresh without reading, decoding and scaling it
    // again.
    static QImage fittedPicture(const QString& path, const QSize& size);

    static QImage getProcessPluginIcon(const QImage& image, const QSize& size);

    // Shows picture (one fittedPicture gave) on label, unless the label
    // still shows the pixmap made of that same picture last time: a refresh
    // of an unchanged face or preview converts nothing.
    static void showPicture(QLabel* label, const QImage& picture);

    // A canvas of size filled with transparent, in pictureFormat where a
    // painter can draw on it, else in 32-bit ARGB (indexed, one-bit and
    // invalid formats).
    static QImage transparentCanvas(const QSize& size, QImage::Format pictureFormat);

    // The size at which an animation whose first frame is frame is shown on
    // a 150 x 108 key face: fitted to the width when it is wider than the
    // face, else to the height.
    static QSize keyFaceMovieSize(const QSize& frame);
};
