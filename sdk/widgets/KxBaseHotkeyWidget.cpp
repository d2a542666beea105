#include "KxBaseHotkeyWidget.h"

#include "KeyFaceLook.h"
#include "KxDisplayViewAttribute.h"
#include "KxDisplayViewLabelHandler.h"
#include "OrvMixerHelper.h"
#include "OrvPictureFile.h"
#include "OrvStyleSheet.h"
#include "ui_KxBaseHotkeyWidget.h"

#include <QtCore/QFileInfo>
#include <QtGui/QMovie>
#include <QtGui/QPixmap>

namespace {
constexpr int kFaceHeight = 108;
// The most memory the decoded frames of one face's animation may take: an
// animation that fits is decoded once and then stepped through from memory;
// a longer one is decoded as it plays.
constexpr qint64 kMovieCacheBytes = 8 * 1024 * 1024;
const QString kIconStyle = QStringLiteral("border:0px;background-color:#00000000;");
} // namespace

KxBaseHotkeyWidget::KxBaseHotkeyWidget(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui_KxBaseHotkeyWidget>()), m_movie(std::make_unique<QMovie>())
{
    ui->setupUi(this);
    ui->lblMaskClick->hide();
    ui->lblMaskInvalid->hide();
    ui->lblMaskInactive->hide();
    ui->lblTitle->setText(QStringLiteral("Template"));
    ui->lblIcon->setScaledContents(true);
    // The face paints nothing of its own, its icon blits its picture (one
    // shown scaled is scaled once and kept): while no mask (a tiled
    // picture) shows, the host renders the face in one pass.
    setProperty(KeyFaceLook::kSinglePassRender, true);
    ui->lblIcon->setProperty(KeyFaceLook::kSinglePassRender, true);
}

KxBaseHotkeyWidget::~KxBaseHotkeyWidget()
{
    // The label lets go of the movie before the movie goes.
    ui->lblIcon->clear();
}

void KxBaseHotkeyWidget::setIconAsset(const QString& path)
{
    // Only the exact lower-case suffix plays: "x.GIF" is a still picture.
    const QFileInfo file(path);
    if (file.suffix() == QLatin1String("gif")) {
        // The same unchanged animation already plays: nothing to set up.
        const bool playing = m_movie->state() == QMovie::Running && ui->lblIcon->movie() == m_movie.get()
                             && m_moviePath == path && file.size() == m_movieBytes
                             && file.lastModified() == m_movieModified;
        if (playing) {
            OrvStyleSheet::set(ui->lblIcon, kIconStyle);
            return;
        }
        // Played from the bytes read: a path that names no picture file gives
        // no frame, and the face no picture.
        const OrvPictureFile gif = OrvPictureFile::read(path);
        const QImage firstFrame = gif.image();
        m_movie->stop();
        m_moviePath.clear();
        if (firstFrame.isNull()) {
            ui->lblIcon->clear();
        } else {
            ui->lblIcon->setMovie(m_movie.get());
            const QSize shown = OrvMixerHelper::keyFaceMovieSize(firstFrame.size());
            const qint64 bytes = qint64(qMax(gif.imageCount(), 1)) * shown.width() * shown.height() * 4;
            m_movie->setCacheMode(bytes <= kMovieCacheBytes ? QMovie::CacheAll : QMovie::CacheNone);
            m_movie->setScaledSize(shown);
            gif.playIn(m_movie.get());
            m_movie->start();
            m_moviePath = path;
            m_movieBytes = file.size();
            m_movieModified = file.lastModified();
            ui->lblIcon->setScaledContents(false);
        }
    } else {
        m_movie->stop();
        const QImage face = OrvMixerHelper::fittedPicture(path, ui->lblIcon->size());
        if (face.isNull())
            ui->lblIcon->clear();
        else
            OrvMixerHelper::showPicture(ui->lblIcon, face);
        ui->lblIcon->setScaledContents(true);
    }
    OrvStyleSheet::set(ui->lblIcon, kIconStyle);
}

void KxBaseHotkeyWidget::setIconPixmap(const QPixmap& pixmap)
{
    m_movie->stop();
    ui->lblIcon->setPixmap(pixmap);
}

void KxBaseHotkeyWidget::setDownImage(const QPixmap& pixmap)
{
    m_movie->stop();
    ui->lblIcon->setScaledContents(false);
    ui->lblIcon->setPixmap(pixmap);
}

void KxBaseHotkeyWidget::setIconTitle(const QString& title)
{
    ui->lblTitle->setText(title);
}

void KxBaseHotkeyWidget::showText()
{
    ui->lblTitle->show();
}

void KxBaseHotkeyWidget::hideText()
{
    ui->lblTitle->hide();
}

void KxBaseHotkeyWidget::keyDown()
{
    ui->lblMaskClick->show();
}

void KxBaseHotkeyWidget::keyUp()
{
    ui->lblMaskClick->hide();
}

void KxBaseHotkeyWidget::showInvalid()
{
    ui->lblMaskInvalid->show();
}

void KxBaseHotkeyWidget::hideInvalid()
{
    ui->lblMaskInvalid->hide();
}

void KxBaseHotkeyWidget::showInactive()
{
    ui->lblMaskInactive->show();
}

void KxBaseHotkeyWidget::hideInactive()
{
    ui->lblMaskInactive->hide();
}

void KxBaseHotkeyWidget::adjustView(const KxDisplayViewAttribute& attribute)
{
    KxDisplayViewLabelHandler::modifyIconWidgetLabel(ui->lblTitle, kFaceHeight, attribute);
}

QImage KxBaseHotkeyWidget::processHotkeyIcon(const QImage& image, const QSize& size)
{
    return OrvMixerHelper::getProcessPluginIcon(image, size);
}
