#include "OptivoEptzImageHelper.h"

#include "OptivoLog.h"
#include "OrvPaths.h"
#include "OrvStoreWriter.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QHashFunctions>
#include <QtCore/QMetaObject>
#include <QtCore/QStringBuilder>
#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <QtGui/QPainter>

namespace {

// The picture formats the engine sends, told by their first bytes.
QByteArray formatBySignature(const QByteArray& data)
{
    if (data.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1a\n")))
        return QByteArrayLiteral("png");
    if (data.startsWith(QByteArrayLiteral("\xff\xd8\xff")))
        return QByteArrayLiteral("jpeg");
    return QByteArray();
}

} // namespace

QString OptivoEptzImageHelper::folderOf(const QString& deviceId)
{
    return OrvPaths::path(OrvPaths::Data) % QLatin1String("/optivo_eptz/")
           % QString::number(static_cast<quint64>(qHash(deviceId, 0)));
}

void OptivoEptzImageHelper::saveImage(const QString& base64, const QString& deviceId, int index, const QObject* context,
                                      std::function<void(const QString& path)> saved) const
{
    // A refusal is told as a write's outcome is, on the thread of `context`
    // after this call (not at all once it is gone: its posted events go with
    // it), in one queued call made here on the caller's thread.
    const auto refuse = [context, &saved] {
        if (!context)
            return saved(QString());
        QMetaObject::invokeMethod(
            const_cast<QObject*>(context), [saved = std::move(saved)] { saved(QString()); }, Qt::QueuedConnection);
    };
    // The refusals a sender's text meets most are told in the plain form of
    // the logging macros: the same line, without a text stream built for it.
    if (base64.size() > kMaxBase64Bytes) {
        qCWarning(lcOptivo, "[OptivoEptzImageHelper][saveImage] image text too large %lld", qint64(base64.size()));
        return refuse();
    }
    const auto decoded =
        QByteArray::fromBase64Encoding(base64.toUtf8(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        qCWarning(lcOptivo, "[OptivoEptzImageHelper][saveImage] not Base64");
        return refuse();
    }
    const QByteArray data = *decoded;
    const QByteArray format = formatBySignature(data);
    if (format.isEmpty()) {
        qCWarning(lcOptivo, "[OptivoEptzImageHelper][saveImage] not a PNG or JPEG picture");
        return refuse();
    }

    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxSide || size.height() > kMaxSide) {
        qCWarning(lcOptivo, "[OptivoEptzImageHelper][saveImage] picture size refused QSize(%d, %d)", size.width(),
                  size.height());
        return refuse();
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        qCWarning(lcOptivo) << "[OptivoEptzImageHelper][saveImage] picture does not decode" << reader.errorString();
        return refuse();
    }

    const QString folder = folderOf(deviceId);
    if (!QDir().mkpath(folder)) {
        qCWarning(lcOptivo) << "[OptivoEptzImageHelper][saveImage] cannot create" << folder;
        return refuse();
    }
    const QString path = folder + QLatin1Char('/') + QStringLiteral("%1.png").arg(index);
    QByteArray png;
    QBuffer out(&png);
    if (!out.open(QIODevice::WriteOnly) || !image.save(&out, "PNG")) {
        qCWarning(lcOptivo) << "[OptivoEptzImageHelper][saveImage] cannot encode" << path;
        return refuse();
    }
    // Whole or not at all, by the store writer; the path is told once it is
    // on the disk. The bytes are the writer's alone from here.
    OrvStoreWriter::writeFile(path, std::move(png), OrvStoreWriter::runLater(context, [path, saved](bool written) {
                                  if (!written)
                                      qCWarning(lcOptivo) << "[OptivoEptzImageHelper][saveImage] cannot write" << path;
                                  saved(written ? path : QString());
                              }));
}

QPixmap OptivoEptzImageHelper::getResizedPixmap(const QPixmap& pixmap, const QSize& size) const
{
    if (size.isEmpty())
        return QPixmap();
    const QPixmap scaled = pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage::Format format = scaled.toImage().format();
    // A format without an alpha channel cannot hold the transparent margins.
    if (format == QImage::Format_Indexed8 || !QImage(1, 1, format).hasAlphaChannel())
        format = QImage::Format_ARGB32;
    QImage canvas(size, format);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.drawPixmap((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2, scaled);
    painter.end();
    return QPixmap::fromImage(canvas);
}
