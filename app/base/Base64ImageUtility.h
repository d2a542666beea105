#pragma once

#include <QPixmap>
#include <QString>

// Converts between images and the Base64 texts in which packages send images.
// Pixmaps: GUI thread only.
class Base64ImageUtility
{
public:
    // The image a Base64 text encodes, with or without a leading
    // "data:image/<subtype>;base64," head; a null pixmap when it is no image.
    static QPixmap toPixmap(QString text);
    // Base64 (standard, padded) of the file's image re-encoded as PNG; empty
    // when the file cannot be loaded.
    static QString toBase64(const QString& path);
};
