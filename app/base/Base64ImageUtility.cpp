/*
 * Decodes Base64 texts into pixmaps and encodes image files as Base64 PNG, without keeping any
 * state between calls.
 */
#include "base/Base64ImageUtility.h"

#include "widgets/OrvPictureFile.h"

#include <QBuffer>
#include <QRegularExpression>

QPixmap Base64ImageUtility::toPixmap(QString text)
{
    static const QRegularExpression head(QStringLiteral("^data:image\\/[a-z]+;base64,"));
    const QRegularExpressionMatch match = head.match(text);
    if (match.hasMatch())
        text.remove(match.captured(0), Qt::CaseSensitive);
    // Characters outside the Base64 alphabet, such as line breaks, are skipped. Bytes that are no
    // image leave the pixmap null.
    const QByteArray bytes = QByteArray::fromBase64(text.toUtf8());
    QPixmap pixmap;
    pixmap.loadFromData(bytes);
    return pixmap;
}

QString Base64ImageUtility::toBase64(const QString& path)
{
    const QPixmap pixmap = OrvPictureFile::readPixmap(path);
    if (pixmap.isNull())
        return QString();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    pixmap.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}
