#include "IconStateWidget.h"

#include "OrvSdkLog.h"
#include "OrvPaths.h"
#include "widgets/IconBuilder.h"
#include "widgets/KxDisplayViewLabelHandler.h"
#include "widgets/OrvPictureFile.h"
#include "widgets/OrvStateButtons.h"
#include "ui_IconStateWidget.h"

#include <QtCore/QFileInfo>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QMovie>
#include <QtGui/QPixmap>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QFileDialog>

namespace {
// Bottom edge of the icon preview, under which the title sits.
constexpr int kPreviewBottom = 144;
const QString kIconStateButtonStyle = QStringLiteral(
    "QPushButton{background-image:url(:/images/component_btn_page_unselected.png);border:none;}"
    "QPushButton:hover,QPushButton:checked{border-image:url(:/images/component_btn_page_selected.png);}"
    "QToolTip{color:#FFFFFF;background-color:rgb(30,30,30);font-size:12px;border:1px solid black;}");

// The size at which an animation of frame size image is shown in a preview
// of size box: fitted to the box's width when it is relatively wider, else
// to its height.
QSize fittedMovieSize(const QSize& box, const QSize& image)
{
    const int w = box.width();
    const int h = box.height();
    const int iw = image.width();
    const int ih = image.height();
    if (iw <= 0 || ih <= 0 || h <= 0)
        return box;
    const float imageAspect = float(iw) / float(ih);
    const float boxAspect = float(w) / float(h);
    if (imageAspect > boxAspect)
        return QSize(w, int(qint64(ih) * w / iw));
    if (imageAspect < boxAspect)
        return QSize(int(qint64(iw) * h / ih), h);
    return box;
}
}  // namespace

IconStateWidget::IconStateWidget(QWidget* parent)
    : QWidget(parent),
      ui(std::make_unique<Ui_IconStateWidget>()),
      m_movie(std::make_unique<QMovie>()),
      m_group(new QButtonGroup(this))
{
    ui->setupUi(this);
    ui->lblIcon->setScaledContents(true);
    // An action's panel is made with the action and shown only while the
    // action is selected: an animated icon plays only while it is seen.
    ui->lblIcon->installEventFilter(this);
    m_group->setExclusive(true);
    connect(ui->btnSelect, &QPushButton::clicked, this, &IconStateWidget::onSelectIconFile);
}

IconStateWidget::~IconStateWidget()
{
    // The label lets go of the movie before the movie goes.
    m_movie->stop();
    ui->lblIcon->clear();
}

bool IconStateWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->lblIcon && (event->type() == QEvent::Show || event->type() == QEvent::Hide)
        && ui->lblIcon->movie() == m_movie.get() && m_movie->state() != QMovie::NotRunning)
        m_movie->setPaused(event->type() == QEvent::Hide);
    return QWidget::eventFilter(watched, event);
}

void IconStateWidget::setIconChangeable(bool changeable)
{
    ui->btnSelect->setVisible(changeable);
}

void IconStateWidget::hideImageText()
{
    ui->lblImageText->hide();
}

void IconStateWidget::showImageText()
{
    ui->lblImageText->show();
}

void IconStateWidget::hideTextEditButton()
{
    ui->btnTextEdit->hide();
}

void IconStateWidget::showTextEditButton()
{
    ui->btnTextEdit->show();
}

void IconStateWidget::setIconGeometry(const QRect& geometry)
{
    ui->lblIcon->setGeometry(geometry);
}

void IconStateWidget::setCurrentTitle(const QString& title)
{
    ui->lblImageText->setText(title);
}

void IconStateWidget::updateCurrentIcon(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) {
        qCDebug(lcSdk) << "[IconStateWidget][updateCurrentIcon][fileExists]" << false;
        return;
    }
    if (m_movie->state() == QMovie::Running)
        m_movie->stop();
    const QSize size = ui->lblIcon->size();
    const bool animated = info.suffix().toLower().contains(QLatin1String("gif"));
    // The preview still showing the unchanged file scaled to the same size
    // is not read and scaled again (each refresh of the panel sets the icon).
    const QPixmap shown = ui->lblIcon->pixmap();
    if (!animated && !shown.isNull() && shown.cacheKey() == m_shownKey && size == m_shownSize && path == m_shownPath
        && info.size() == m_shownBytes && info.lastModified() == m_shownModified) {
        ui->lblIcon->setScaledContents(true);
        return;
    }
    // Read once from the file opened (OrvPictureFile): what replaced the
    // file since is not taken for it.
    const OrvPictureFile picture = OrvPictureFile::read(path);
    m_shownPath.clear();
    if (animated) {
        if (picture.isNull()) {
            ui->lblIcon->clear();
            return;
        }
        m_movie->setCacheMode(QMovie::CacheNone);
        picture.playIn(m_movie.get());
        m_movie->setScaledSize(fittedMovieSize(size, picture.size()));
        ui->lblIcon->setMovie(m_movie.get());
        m_movie->start();
        if (!ui->lblIcon->isVisible())
            m_movie->setPaused(true);
        ui->lblIcon->setScaledContents(false);
        return;
    }
    const QImage image = picture.image();
    ui->lblIcon->setPixmap(
        image.isNull() ? QPixmap()
                       : QPixmap::fromImage(image).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    ui->lblIcon->setScaledContents(true);
    if (image.isNull())
        return;
    m_shownPath = path;
    m_shownBytes = info.size();
    m_shownModified = info.lastModified();
    m_shownKey = ui->lblIcon->pixmap().cacheKey();
    m_shownSize = size;
}

void IconStateWidget::generateButtonsByStateNames(const QStringList& names, bool leftToRight)
{
    disconnect(m_group, &QButtonGroup::idClicked, nullptr, nullptr);
    if (!OrvStateButtons::rebuild(m_group, ui->widgetIcon, names, leftToRight, kIconStateButtonStyle))
        return;
    // State 0 starts checked; the group is not connected yet, so this click
    // is not reported.
    clickButton(0);
    connect(m_group, &QButtonGroup::idClicked, this, &IconStateWidget::iconIndexChanged);
}

void IconStateWidget::clickButton(int id)
{
    if (QAbstractButton* button = m_group->button(id))
        button->click();
}

void IconStateWidget::setButtonTooltip(int id, const QString& tooltip)
{
    if (QAbstractButton* button = m_group->button(id))
        button->setToolTip(tooltip);
}

int IconStateWidget::totalButtonNum() const
{
    return int(m_group->buttons().size());
}

void IconStateWidget::hideButtons()
{
    for (QAbstractButton* button : m_group->buttons())
        button->hide();
}

void IconStateWidget::adjustView(const KxDisplayViewAttribute& attribute)
{
    KxDisplayViewLabelHandler::modifyPropertyWidgetLabel(ui->lblImageText, kPreviewBottom, attribute);
}

void IconStateWidget::initPushButtonMenu(std::function<void(QPushButton*)> builder)
{
    if (builder)
        builder(ui->btnTextEdit);
}

void IconStateWidget::onSelectIconFile()
{
    // The strip may go away while one of the modal dialogs runs.
    const QPointer<IconStateWidget> self(this);
    const int choice = IconBuilder().showIconEditMenu(ui->btnSelect->mapFromGlobal(QPoint(0, 0)));
    if (!self || choice == DialogIconEditMenu::Left)
        return;
    if (choice == DialogIconEditMenu::IconBuilder) {
        emit buildIcon();
        return;
    }

    QString folder = OrvPaths::path(OrvPaths::UserPictures);
    emit iconFolderChanging(folder);
    const QString file =
        QFileDialog::getOpenFileName(this, tr("LAB_FILTER_IMAGE_SELECT"), folder,
                                     tr("LAB_FILTER_IMAGE_FILES") + QStringLiteral("(*.jpg *.png *.gif)"));
    if (!self || file.isEmpty())
        return;
    emit iconFolderChanged(QFileInfo(file).absolutePath());

    const QString path = IconBuilder().getOpenFileName(file);
    if (!self)
        return;
    qCDebug(lcSdk).noquote() << "[IconStateWidget][onSelectIconFile][imagePath]" << path;
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    updateCurrentIcon(path);
    const int checked = m_group->checkedId();
    emit iconPathChanged(checked < 0 ? 0 : checked, path);
}
