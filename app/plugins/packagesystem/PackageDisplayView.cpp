#include "plugins/packagesystem/PackageDisplayView.h"

#include "ui_PackageDisplayView.h"

#include "widgets/KxDisplayViewAttribute.h"
#include "widgets/KxDisplayViewLabelHandler.h"
#include "widgets/OrvPictureFile.h"

#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtGui/QMovie>

PackageDisplayView::PackageDisplayView(int w, int h, QWidget* parent)
    : IPackageDisplayView(parent), ui(std::make_unique<Ui_PackageDisplayView>()),
      m_overlayTimer(new QTimer(this)), m_iconTimer(new QTimer(this)), m_movie(new QMovie(this))
{
    ui->setupUi(this);
    // The form's dark background is drawn wherever the face is hosted.
    setAttribute(Qt::WA_StyledBackground);
    ui->lblIcon->raise();
    ui->lblTitle->raise();
    ui->lblOverlay->raise();
    ui->lblEffect->raise();
    ui->lblKeyPressEffectMask->raise();
    connect(m_overlayTimer, &QTimer::timeout, this, &PackageDisplayView::onOverlayTimeout, Qt::QueuedConnection);
    connect(m_iconTimer, &QTimer::timeout, this, &PackageDisplayView::onIconTimeout, Qt::QueuedConnection);
    m_overlayTimer->start(kRefreshMs);
    m_iconTimer->start(kRefreshMs);
    ui->lblOverlay->hide();
    ui->lblEffect->hide();
    ui->lblKeyPressEffectMask->hide();
    setIconSize(w, h);
}

PackageDisplayView::~PackageDisplayView() = default;

void PackageDisplayView::setIconSize(int w, int h)
{
    const QSize size(158 * w - 8, 116 * h - 8);
    resize(size);
    for (QLabel* label : {ui->lblIcon, ui->lblOverlay, ui->lblEffect, ui->lblKeyPressEffectMask})
        label->setGeometry(QRect(QPoint(0, 0), size));
    const QSize icon = ui->lblIcon->size();
    ui->lblTitle->setGeometry(0, icon.height() - 36, icon.width(), 30);
}

void PackageDisplayView::setIconAsset(const QString& path)
{
    m_iconPending = false;
    if (m_movie->state() == QMovie::Running)
        m_movie->stop();
    // Read once from the file opened (OrvPictureFile): a path that names no
    // picture file shows none, and no file beside it.
    const OrvPictureFile picture = OrvPictureFile::read(path);
    const bool animated = QFileInfo(path).suffix().toLower().contains(QLatin1String("gif"));
    if (!animated || picture.isNull()) {
        const QImage still = picture.image();
        m_iconPixmap = still.isNull() ? QPixmap()
                                      : QPixmap::fromImage(still).scaled(ui->lblIcon->size(), Qt::IgnoreAspectRatio,
                                                                         Qt::FastTransformation);
        ui->lblIcon->setPixmap(m_iconPixmap);
        ui->lblIcon->setScaledContents(true);
        return;
    }
    // Letter-boxed: the side that would overflow is fitted, the other follows
    // the picture's proportions (single precision, truncated).
    const QSize image = picture.size();
    const int labelWidth = ui->lblIcon->width();
    const int labelHeight = ui->lblIcon->height();
    int width = labelWidth;
    int height = labelHeight;
    if (image.width() > 0 && image.height() > 0 && labelHeight > 0) {
        const float imageRatio = float(image.width()) / float(image.height());
        const float labelRatio = float(labelWidth) / float(labelHeight);
        if (imageRatio > labelRatio)
            height = int(float(labelWidth) * float(image.height()) / float(image.width()));
        else if (labelRatio > imageRatio)
            width = int(float(image.width()) * float(labelHeight) / float(image.height()));
    }
    m_movie->setCacheMode(QMovie::CacheNone);
    picture.playIn(m_movie);
    m_movie->setScaledSize(QSize(width, height));
    ui->lblIcon->setMovie(m_movie);
    m_movie->start();
    ui->lblIcon->setScaledContents(false);
}

void PackageDisplayView::setIconPixmap(const QPixmap& pixmap)
{
    if (m_movie->state() == QMovie::Running)
        m_movie->stop();
    m_iconPixmap = pixmap;
    m_iconPending = true;
}

void PackageDisplayView::setIconTitle(const QString& title)
{
    ui->lblTitle->setText(title);
}

void PackageDisplayView::adjustView(const KxDisplayViewAttribute& attribute)
{
    KxDisplayViewLabelHandler::modifyIconWidgetLabel(ui->lblTitle, ui->lblIcon->height(), attribute);
}

void PackageDisplayView::setOverlayPixmap(const QPixmap& pixmap)
{
    m_overlayPixmap = pixmap;
    m_overlayPending = true;
    ui->lblOverlay->show();
}

void PackageDisplayView::hideOverlay()
{
    ui->lblOverlay->hide();
}

void PackageDisplayView::onOverlayTimeout()
{
    if (!m_overlayPending)
        return;
    m_overlayPending = false;
    ui->lblOverlay->setPixmap(m_overlayPixmap);
}

void PackageDisplayView::onIconTimeout()
{
    if (!m_iconPending)
        return;
    m_iconPending = false;
    ui->lblIcon->setPixmap(m_iconPixmap);
    ui->lblIcon->setScaledContents(true);
}

void PackageDisplayView::setKeyPressEffect(const QPixmap& pixmap)
{
    const QSize size(ui->lblEffect->width() - 50, ui->lblEffect->height() - 36);
    ui->lblEffect->setPixmap(pixmap.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    ui->lblEffect->show();
    ui->lblKeyPressEffectMask->show();
    ui->lblOverlay->hide();
    ui->lblTitle->hide();
    ui->lblIcon->hide();
}

void PackageDisplayView::setInvalidEffect(const QPixmap& pixmap)
{
    ui->lblEffect->setPixmap(pixmap);
    ui->lblEffect->show();
}

void PackageDisplayView::setInactiveEffect(const QPixmap& pixmap)
{
    ui->lblEffect->setPixmap(pixmap.scaled(ui->lblEffect->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
    ui->lblEffect->show();
}

void PackageDisplayView::clearEffect()
{
    ui->lblEffect->setPixmap(QPixmap());
    ui->lblEffect->hide();
    ui->lblKeyPressEffectMask->hide();
    ui->lblOverlay->show();
    ui->lblTitle->show();
    ui->lblIcon->show();
}
