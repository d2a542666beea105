/*
 * Shows a partner action's key face in separate labels: the asset in the icon label, run-time
 * pictures in lblOSD and the pressed-key effect in two more. Run-time pictures take a detour
 * through a pending slot that the tick timer empties, while the other setters change the labels at
 * once. Set the size before the asset and the title style, since both are worked out from the icon
 * label's current size.
 */
#include "plugins/widgetpackage/WidgetIconPartnerAction.h"

#include "ui_WidgetIconPartnerAction.h"

#include "widgets/KxDisplayViewAttribute.h"
#include "widgets/KxDisplayViewLabelHandler.h"
#include "widgets/OrvPictureFile.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMutexLocker>
#include "OrvWebViews.h"

namespace {

constexpr int kTickMs = 200;
// Every GIF is fitted into one cell's face.
constexpr int kGifWidth = 150;
constexpr int kGifHeight = 108;
// This is 150 / 108, the width over height at which a GIF fills the box exactly.
constexpr float kGifRatio = 1.3888888f;

} // namespace

WidgetIconPartnerAction::WidgetIconPartnerAction(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::WidgetIconPartnerAction>())
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("WidgetIconPartnerAction"));
    ui->setupUi(this);
    connect(&m_tick, &QTimer::timeout, this, &WidgetIconPartnerAction::onTick, Qt::QueuedConnection);
    m_tick.start(kTickMs);
    ui->lblOSD->hide();
    ui->lblKeyPressEffect->hide();
    ui->lblKeyPressEffectMask->hide();
}

WidgetIconPartnerAction::~WidgetIconPartnerAction()
{
    m_tick.stop();
    m_movie.stop();
    // A child widget is deleted with its parent, so the page is detached first. The parent check
    // leaves it alone if it has been placed elsewhere since.
    if (const std::shared_ptr<OrvWebView> page = m_pageView.lock(); page && page->widget()->parent() == ui->lblIcon)
        page->widget()->setParent(nullptr);
}

void WidgetIconPartnerAction::setIconSize(int w, int h)
{
    // One cell gives 150 x 108, two cells side by side 308 x 108. The title strip starts 36 above
    // the bottom edge and is 30 high, which leaves 6 below it.
    const QSize size(158 * w - 8, 116 * h - 8);
    resize(size);
    for (QLabel* label : {ui->lblIcon, ui->lblOSD, ui->lblKeyPressEffect, ui->lblKeyPressEffectMask})
        label->resize(size);
    ui->lblTitle->setGeometry(0, size.height() - 36, size.width(), 30);
}

void WidgetIconPartnerAction::setIconTitle(const QString& title)
{
    ui->lblTitle->setText(title);
}

void WidgetIconPartnerAction::setIconAsset(const QString& path)
{
    m_assetPath = path;
    if (m_movie.state() == QMovie::Running)
        m_movie.stop();
    // Read once from the file opened (OrvPictureFile): a path that names no
    // picture file shows none, and no file beside it.
    const OrvPictureFile picture = OrvPictureFile::read(path);
    // The suffix only selects the movie path; a GIF that could not be read falls through to the
    // still branch, which then clears the label.
    if (QFileInfo(path).suffix().toLower().contains(QLatin1String("gif")) && !picture.isNull()) {
        const QSize source = picture.size();
        QSize target(kGifWidth, kGifHeight);
        if (source.width() > 0 && source.height() > 0) {
            // The side that would overflow is fixed and the other follows. A 300 x 100 GIF has
            // ratio 3 and becomes 150 x 50; a 100 x 200 one has 0.5 and becomes 54 x 108.
            const float ratio = float(source.width()) / float(source.height());
            if (ratio > kGifRatio)
                target.setHeight(int(qint64(source.height()) * kGifWidth / source.width()));
            else if (ratio < kGifRatio)
                target.setWidth(int(qint64(source.width()) * kGifHeight / source.height()));
        }
        m_movie.setCacheMode(QMovie::CacheNone);
        picture.playIn(&m_movie);
        m_movie.setScaledSize(target);
        // Turned off because an earlier still leaves it on, and the label would then stretch the
        // fitted movie over its whole area.
        ui->lblIcon->setScaledContents(false);
        ui->lblIcon->setMovie(&m_movie);
        m_movie.start();
        return;
    }
    const QImage still = picture.image();
    ui->lblIcon->setPixmap(still.isNull() ? QPixmap()
                                          : QPixmap::fromImage(still).scaled(ui->lblIcon->size(), Qt::IgnoreAspectRatio,
                                                                             Qt::FastTransformation));
    ui->lblIcon->setScaledContents(true);
}

// Touches no widget, which is what lets other threads call it. A second picture before the tick
// replaces the first.
void WidgetIconPartnerAction::setIconPixmap(const QPixmap& picture)
{
    QMutexLocker locker(&m_lock);
    m_pendingPicture = picture;
    m_pending = true;
}

void WidgetIconPartnerAction::onTick()
{
    QPixmap picture;
    {
        // The lock covers only the hand-over; the label is updated after it is released, so a
        // thread delivering pictures does not wait for that.
        QMutexLocker locker(&m_lock);
        if (!m_pending)
            return;
        picture = m_pendingPicture;
        m_pending = false;
    }
    ui->lblOSD->setPixmap(picture);
    if (!ui->lblOSD->isVisible())
        ui->lblOSD->show();
}

void WidgetIconPartnerAction::adjustView(const KxDisplayViewAttribute& attribute)
{
    KxDisplayViewLabelHandler::modifyIconWidgetLabel(ui->lblTitle, ui->lblIcon->height(), attribute);
}

void WidgetIconPartnerAction::runPluginWebView(std::weak_ptr<OrvWebView> view)
{
    const std::shared_ptr<OrvWebView> page = view.lock();
    if (!page)
        return;
    m_pageView = page;
    QWidget* widget = page->widget();
    widget->resize(1, 1);
    widget->setParent(ui->lblIcon);
    // setParent hides a widget, so it has to be shown again.
    widget->show();
}

void WidgetIconPartnerAction::KeyPressEffect(const QPixmap& picture)
{
    // The picture is smaller than the face by 50 and 36: on a 150 x 108 face it is scaled to 100 x
    // 72. A null picture is passed on unscaled and empties the label.
    const QSize size = ui->lblKeyPressEffect->size() - QSize(50, 36);
    ui->lblKeyPressEffect->setPixmap(
        picture.isNull() ? picture : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    ui->lblKeyPressEffect->show();
    ui->lblKeyPressEffectMask->show();
}

void WidgetIconPartnerAction::recoverKeyPressEffect()
{
    ui->lblKeyPressEffect->hide();
    ui->lblKeyPressEffectMask->hide();
}
