/*
 * Fits pictures to a target size, fades the panel grid, does HSV arithmetic on ring light colours
 * and stores the panel backgrounds. getIconTransform hands its work to transform, which checks the
 * mode, decodes the picture and only then arranges it. saveFile decodes through the same
 * OrvPictureFile::readImage before it writes. removeFile finds the saved files by their name
 * prefix alone, so nothing is remembered between calls.
 */
#include "ui/helpers/KxHardwarePageSettingHelper.h"

#include "OrvPaths.h"
#include "widgets/OrvPictureFile.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLoggingCategory>
#include <QtGui/QPainter>

#include <algorithm>
#include <cstdlib>

Q_LOGGING_CATEGORY(lcUiHelpers, "orv.ui.helpers")

namespace {

// saveFile builds its names from this and removeFile matches on it, so the two must keep using the
// same prefix.
const QString kBackgroundPrefix = QStringLiteral("back_ground_");

// A cleared canvas in the format of the picture it receives.
QImage canvasFor(const QImage& picture, const QSize& target)
{
    if (picture.isNull())
        return QImage();
    QImage::Format format = picture.format();
    // QPainter cannot paint on an indexed image, so a palette picture gets a 32-bit canvas.
    if (format == QImage::Format_Indexed8)
        format = QImage::Format_ARGB32;
    QImage canvas(target, format);
    canvas.fill(Qt::transparent);
    return canvas;
}

void smoothPainter(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
}

} // namespace

QPixmap KxHardwarePageSettingHelper::getPanelGridTransparency(int value) const
{
    const QPixmap grid(QStringLiteral(":/images/img_set_device_grid.svg"));
    QPixmap out(grid.size());
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawPixmap(0, 0, grid);
    // The fraction is cut off: 50 gives 127.5 and so 127. The clamp below keeps values outside 0
    // to 100 within the range QColor accepts.
    const int alpha = int(double(value) * 2.55);
    // DestinationIn multiplies what is already painted by the alpha of the fill and ignores its
    // black, so the grid keeps its colours and clear pixels stay clear.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.fillRect(out.rect(), QColor(0, 0, 0, std::clamp(alpha, 0, 255)));
    painter.end();
    return out;
}

QImage KxHardwarePageSettingHelper::getIconTransform(QString path, const int mode) const
{
    return transform(path, mode, QSize(kPanelWidth, kPanelHeight),
                     "QImage KxHardwarePageSettingHelper::getIconTransform(QString, const int)");
}

QImage KxHardwarePageSettingHelper::transform(const QString& path, int mode, const QSize& target, const char* caller)
{
    if (mode > 4) {
        qCWarning(lcUiHelpers, "[%s] Unexpect background mode", caller);
        return QImage();
    }
    const int W = target.width();
    const int H = target.height();
    const QImage picture = OrvPictureFile::readImage(path);
    // A picture that does not load gives a null image in every mode.
    if (picture.isNull())
        return QImage();
    switch (mode) {
    case 0: {
        // The scaled picture covers the target and may overhang on one side: 400 x 100 for 200 x
        // 120 becomes 480 x 120, and the copy starts at x = 140.
        const QImage scaled = picture.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        if (scaled.isNull())
            return QImage();
        return scaled.copy((scaled.width() - W) / 2, (scaled.height() - H) / 2, W, H);
    }
    case 1: {
        const QImage scaled = picture.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QImage canvas = canvasFor(scaled, target);
        if (canvas.isNull())
            return canvas;
        QPainter painter(&canvas);
        smoothPainter(painter);
        painter.drawImage((W - scaled.width()) / 2, (H - scaled.height()) / 2, scaled);
        return canvas;
    }
    case 2: return picture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    case 3: {
        QImage canvas = canvasFor(picture, target);
        if (canvas.isNull())
            return canvas;
        QPainter painter(&canvas);
        smoothPainter(painter);
        // The null check above ensures that both steps are at least 1, so the loops end. Tiles
        // that cross the right or bottom edge are clipped by the painter.
        for (int y = 0; y < H; y += picture.height())
            for (int x = 0; x < W; x += picture.width())
                painter.drawImage(x, y, picture);
        return canvas;
    }
    default: {
        QImage canvas = canvasFor(picture, target);
        if (canvas.isNull())
            return canvas;
        const int w = picture.width();
        const int h = picture.height();
        // The axes are settled separately: a smaller side is centred, a larger one cut. A 400 x
        // 100 picture on 200 x 120 gives to = (0, 10) and from = (100, 0, 200, 100).
        const QPoint to(w < W ? (W - w) / 2 : 0, h < H ? (H - h) / 2 : 0);
        const QRect from(W < w ? (w - W) / 2 : 0, H < h ? (h - H) / 2 : 0, std::min(W, w), std::min(H, h));
        QPainter painter(&canvas);
        smoothPainter(painter);
        painter.drawImage(to, picture, from);
        return canvas;
    }
    }
}

int KxHardwarePageSettingHelper::getAuraColorBrightness(const QColor& color) const
{
    return color.value();
}

QColor KxHardwarePageSettingHelper::getAuraColorByBrightness(const QColor& color, int value) const
{
    // The value must lie in 0 to 255, or fromHsv gives an invalid colour. The alpha of the given
    // colour is replaced by 255.
    return QColor::fromHsv(color.hsvHue(), color.hsvSaturation(), value, 255);
}

bool KxHardwarePageSettingHelper::isAuraSimilar(const QColor& a, const QColor& b) const
{
    // Hues are compared as plain numbers, so 358 and 1 are 357 apart. Greys have hue -1 and
    // saturation 0 and therefore match one another.
    return std::abs(a.hsvHue() - b.hsvHue()) <= 2 && std::abs(a.hsvSaturation() - b.hsvSaturation()) <= 2;
}

QString KxHardwarePageSettingHelper::saveFile(int slot, const QString& picture) const
{
    const QString suffix = QFileInfo(picture).suffix();
    const QString name = QStringLiteral("%1%2.%3").arg(kBackgroundPrefix).arg(slot).arg(suffix);
    // Decoding comes before the folder is asked for, so a picture that does not load changes
    // nothing on disk.
    const QImage image = OrvPictureFile::readImage(picture);
    if (image.isNull()) {
        qCWarning(lcUiHelpers) << "[saveFile] the picture does not load:" << picture;
        return QString();
    }
    const QString folder = OrvPaths::ensure(OrvPaths::Config);
    if (folder.isEmpty())
        return QString();
    // One arg call inserts both parts, so a percent sign in the folder path is not taken for a
    // placeholder.
    const QString destination = QStringLiteral("%1/%2").arg(folder, name);
    if (!image.save(destination, suffix.toLatin1().constData())) {
        qCWarning(lcUiHelpers) << "[saveFile] not written:" << destination;
        return QString();
    }
    return destination;
}

void KxHardwarePageSettingHelper::removeFile() const
{
    QDir folder(OrvPaths::path(OrvPaths::Config));
    // The list is complete before the first deletion and covers every slot and suffix; QDir::Files
    // keeps subfolders out of it.
    const QStringList names = folder.entryList({kBackgroundPrefix + QLatin1Char('*')}, QDir::Files, QDir::Unsorted);
    for (const QString& name : names)
        folder.remove(name);
}
