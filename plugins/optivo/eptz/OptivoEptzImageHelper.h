#pragma once
// Preset images of the ePTZ cameras: stores a picture the webcam engine sent
// (Base64 text) as "<data folder>/optivo_eptz/<qHash(device id, 0)>/<n>.png",
// and fits a picture into a box for the key face and the property panel.

#include <QtCore/QString>
#include <QtGui/QPixmap>

#include <functional>

class QObject;
class QSize;

class OptivoEptzImageHelper
{
public:
    // Limits of what saveImage decodes.
    static constexpr qsizetype kMaxBase64Bytes = 16 * 1024 * 1024;
    static constexpr int kMaxSide = 4096;

    // The camera's folder of preset images.
    static QString folderOf(const QString& deviceId);

    // Decodes the Base64 text (a PNG or JPEG picture, by its signature, at
    // most 4096 x 4096 and 16 MiB of text) and hands it to the store writer
    // as preset `index` of the camera, replacing an older file. `saved` is
    // called later on the thread of `context` (not at all once it is gone)
    // with the file's path once the file is whole, or with an empty string,
    // nothing written, when the text, the picture or the write fails.
    void saveImage(const QString& base64, const QString& deviceId, int index, const QObject* context,
                   std::function<void(const QString& path)> saved) const;

    // A picture of exactly `size` (transparent), with `pixmap` scaled smoothly
    // to the largest size that fits, centred.
    QPixmap getResizedPixmap(const QPixmap& pixmap, const QSize& size) const;
};
