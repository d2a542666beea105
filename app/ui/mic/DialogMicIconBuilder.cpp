/*
 * Works with two paths: the source path remembers the picked file, while the result path names the
 * file being previewed and, after a successful OK, its copy. Opening a file and changing the
 * display mode both end in showImage, which leaves the transformed picture in m_image. OK first
 * copies the file, which redirects the result path, and then writes m_image over the copy. A
 * caller reads the result path after the dialog has closed.
 */
#include "ui/mic/DialogMicIconBuilder.h"

#include "ui/helpers/KxHardwarePageSettingHelper.h"
#include "ui/mic/MicUiLog.h"

#include "ui_DialogMicIconBuilder.h"

#include "OrvPaths.h"
#include "widgets/OrvPictureFile.h"

#include "OrvRegularFile.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QPixmap>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QListView>

namespace {

const QString kSvg = QStringLiteral("svg");
const QString kImageFilter = QStringLiteral("(*.jpg *.jpeg *.png *.svg)");
// Tries for a free name within one second before the copy gives up.
constexpr int kNameTries = 100;

} // namespace

DialogMicIconBuilder::DialogMicIconBuilder(QSize size, QWidget* parent)
    : QDialog(parent), m_ui(new Ui_DialogMicIconBuilder), m_size(size)
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Icon Builder"));
    // The combo box takes ownership of the view.
    m_ui->cbBuilderList->setView(new QListView());
    // setupUi connects slots named on_<object>_<signal> by itself; this slot's name does not
    // follow that pattern and needs its own connection. Connecting after setupUi also keeps the
    // filling of the list from triggering a preview.
    connect(m_ui->cbBuilderList, &QComboBox::currentIndexChanged, this, &DialogMicIconBuilder::onBuilderListChanged);
}

DialogMicIconBuilder::~DialogMicIconBuilder()
{
    delete m_ui;
}

void DialogMicIconBuilder::setImagePath(const QString& path)
{
    m_sourcePath = path;
    m_resultPath = path;
    setupImage();
}

void DialogMicIconBuilder::setupImage()
{
    showImage(m_ui->cbBuilderList->currentIndex());
}

void DialogMicIconBuilder::onBuilderListChanged(int mode)
{
    showImage(mode);
}

void DialogMicIconBuilder::showImage(int mode)
{
    // With no file at the path, the last preview and m_image stay as they were.
    if (!QFileInfo::exists(m_resultPath))
        return;
    // m_image is not touched for an SVG and may still hold an earlier picture. The OK handler
    // makes the same suffix comparison before saving, so that picture does not end up in the SVG's
    // copy.
    if (QFileInfo(m_resultPath).suffix() == kSvg) {
        m_ui->cbBuilderList->setEnabled(false);
        m_ui->imgIcon->setPixmap(OrvPictureFile::readPixmap(m_resultPath));
        return;
    }
    m_ui->cbBuilderList->setEnabled(true);
    // Starts from the file each time and not from the last m_image, so trying several modes in a
    // row does not add up their losses.
    m_image = getIconTransform(m_resultPath, mode);
    m_ui->imgIcon->setPixmap(QPixmap::fromImage(m_image));
}

QImage DialogMicIconBuilder::getIconTransform(QString path, const int mode) const
{
    return KxHardwarePageSettingHelper::transform(path, mode, m_size,
                                                  "QImage DialogMicIconBuilder::getIconTransform(QString, const int)");
}

void DialogMicIconBuilder::on_btnOpenFile_clicked()
{
    // Starts in the folder of the last pick, or in the user's picture folder when there was no
    // pick or its file is gone.
    QString folder = OrvPaths::path(OrvPaths::UserPictures);
    if (QFileInfo::exists(m_sourcePath))
        folder = QFileInfo(m_sourcePath).absolutePath();
    const QString chosen = QFileDialog::getOpenFileName(this, tr("LAB_FILTER_IMAGE_SELECT"), folder,
                                                        tr("LAB_FILTER_IMAGE_FILES") + kImageFilter);
    // Cancelling the file dialog gives an empty string and keeps the current picture.
    if (chosen.isEmpty())
        return;
    setImagePath(chosen);
}

void DialogMicIconBuilder::on_btnOk_clicked()
{
    // Has to come before the save below: until the copy succeeds, m_resultPath still names the
    // picked file, and saving would overwrite it.
    if (!copyImage()) {
        m_resultPath.clear();
        done(0);
        return;
    }
    // The suffix also serves as the format name for the save, so a "png" copy is written as PNG. A
    // failed save is logged and the dialog still closes with 1.
    const QString suffix = QFileInfo(m_resultPath).suffix();
    // The copy lies in the icon folder: only it is rewritten at the icon size.
    if (suffix != kSvg && !m_image.isNull() && !m_image.save(m_resultPath, suffix.toLatin1().constData()))
        qCWarning(lcMicUi) << "[DialogMicIconBuilder] the icon was not written at its size:" << m_resultPath;
    done(1);
}

bool DialogMicIconBuilder::copyImage()
{
    if (m_resultPath.isEmpty())
        return false;
    const QString folder = OrvPaths::ensure(OrvPaths::ConfigIcons);
    if (folder.isEmpty()) {
        qCWarning(lcMicUi) << "[DialogMicIconBuilder] the icon folder cannot be made";
        return false;
    }
    const QString suffix = QFileInfo(m_resultPath).suffix();
    // Taken once, so all tries share one stamp and differ only by their number. With stamp S a PNG
    // tries S.png, then S_1.png, up to S_99.png.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    for (int n = 0; n < kNameTries; ++n) {
        const QString base = n == 0 ? stamp : QStringLiteral("%1_%2").arg(stamp).arg(n);
        const QString target = QDir(folder).filePath(suffix.isEmpty() ? base : base + QLatin1Char('.') + suffix);
        if (QFileInfo::exists(target))
            continue;
        // Only a taken name leads to another try. A target refused by the folder check, which is
        // then not copied at all, or a failed copy ends the loop.
        if (!OrvPaths::isInsideFolders(target, {OrvPaths::ConfigIcons}) || !OrvRegularFile::copy(m_resultPath, target))
            break;
        // A read-only pick stays writable in its copy.
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
        // Changed only after the copy exists, so on failure the warning below still names the
        // picked file.
        m_resultPath = target;
        return true;
    }
    qCWarning(lcMicUi) << "[DialogMicIconBuilder] the picture was not copied into the icon folder:" << m_resultPath;
    return false;
}

void DialogMicIconBuilder::on_btnCancel_clicked()
{
    m_resultPath.clear();
    done(0);
}
