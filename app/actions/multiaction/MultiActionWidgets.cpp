#include "actions/multiaction/MultiActionWidgets.h"

#include "actions/frame/KeyFaceWidget.h"

#include "widgets/BasePropertyWidget.h"
#include "widgets/KxBaseHotkeyWidget.h"
#include "widgets/KxDisplayViewLabelHandler.h"
#include "widgets/OrvMixerHelper.h"
#include "widgets/OrvPictureFile.h"

#include <QtCore/QFileInfo>
#include <QtGui/QMovie>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace {
constexpr int kFaceWidth = 150;
constexpr int kFaceHeight = 108;
const QString kIconStyle = QStringLiteral("border:0px;background-color:#00000000;");

QLabel* faceLabel(QWidget* parent, const char* name, const QRect& rect, const QString& style)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(rect);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(style);
    return label;
}
} // namespace

WidgetIconMultiAction::WidgetIconMultiAction(QWidget* parent)
    : QWidget(parent), m_movie(new QMovie(this))
{
    setObjectName(QStringLiteral("WidgetIconMultiAction"));
    resize(kFaceWidth, kFaceHeight);
    setStyleSheet(KeyFaceWidget::kFaceStyle);
    m_icon = faceLabel(this, "lblIcon", QRect(0, 0, 150, 108), kIconStyle);
    m_title = faceLabel(this, "lblTitle", QRect(0, 72, 150, 30),
                        QStringLiteral("color:white;font-size:26px;font-weight:400;background-color:transparent;"
                                       "border:0px;"));
    m_fgImage = faceLabel(this, "lblFgImage", QRect(0, 0, 150, 108),
                          QStringLiteral("border:0px;background-image:url(:/images/mainpage_btn_click.png);"));
    m_maskImage = faceLabel(this, "lblMaskImage", QRect(0, 0, 150, 108),
                            QStringLiteral("border:0px;background-image:url(:/images/mainpage_btn_disable.png);"));
    m_fgImage->hide();
    m_maskImage->hide();
    setIconTitle(QStringLiteral("Action"));
}

WidgetIconMultiAction::~WidgetIconMultiAction()
{
    // The label lets go of the movie before the movie goes.
    m_icon->clear();
}

void WidgetIconMultiAction::setIconAsset(const QString& path)
{
    // Read once from the file opened (OrvPictureFile): a path that names no
    // picture file shows none, and no file beside it.
    const OrvPictureFile picture = OrvPictureFile::read(path);
    m_movie->stop();
    if (QFileInfo(path).suffix() != QLatin1String("gif")) {
        const QImage image = picture.image();
        m_icon->setPixmap(image.isNull()
                              ? QPixmap()
                              : QPixmap::fromImage(KxBaseHotkeyWidget::processHotkeyIcon(image, m_icon->size())));
        m_icon->setScaledContents(true);
    } else if (picture.isNull()) {
        m_icon->clear();
        m_icon->setScaledContents(false);
    } else {
        m_movie->setCacheMode(QMovie::CacheNone);
        m_icon->setMovie(m_movie);
        m_movie->setScaledSize(OrvMixerHelper::keyFaceMovieSize(picture.size()));
        picture.playIn(m_movie);
        m_movie->start();
        m_icon->setScaledContents(false);
    }
    m_icon->setStyleSheet(kIconStyle);
}

void WidgetIconMultiAction::setIconTitle(const QString& title)
{
    m_title->setText(title);
}

void WidgetIconMultiAction::keyDown()
{
    m_fgImage->show();
}

void WidgetIconMultiAction::keyUp()
{
    m_fgImage->hide();
}

void WidgetIconMultiAction::setDownImage(const QPixmap& image)
{
    m_movie->stop();
    m_icon->setScaledContents(false);
    m_icon->setPixmap(image);
}

void WidgetIconMultiAction::adjustView(const KxDisplayViewAttribute& attribute)
{
    KxDisplayViewLabelHandler::modifyIconWidgetLabel(m_title, kFaceHeight, attribute);
}

WidgetPropertyMultiAction::WidgetPropertyMultiAction(QWidget* parent)
    : ActionPropertyPanel(QStringLiteral("WidgetPropertyMultiAction"), ActionMode::LockTitleAndIcon, parent)
{
    m_edit = new QPushButton(this);
    m_edit->setObjectName(QStringLiteral("btnEdit"));
    m_edit->setGeometry(440, 86, 160, 24);
    m_edit->setText(tr("LAB_MULTIACTION_EDIT"));
    m_edit->setCursor(Qt::PointingHandCursor);
    m_edit->setStyleSheet(QStringLiteral(
        "QPushButton{color:black;font-size:12px;background-color:rgb(255,153,0);border:0px;border-radius:3px;}"
        "QPushButton:hover{background-color:rgb(255,173,51);}"
        "QPushButton:pressed{background-color:rgb(204,122,0);}"
        "QPushButton:disabled{color:rgb(50,50,50);background-color:rgba(255,153,0,77);}"));
    m_warning = new QLabel(this);
    m_warning->setObjectName(QStringLiteral("labelWarning"));
    m_warning->setGeometry(256, 120, 344, 40);
    m_warning->setMinimumWidth(100);
    m_warning->setWordWrap(true);
    m_warning->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_warning->setStyleSheet(QStringLiteral("color:rgb(161,161,161);font-size:10px;background:transparent;"));
    m_warning->setText(tr("LAB_MULTIACTION_ERROE_TIP"));
    m_warning->hide();
    startBase(true, true);
    connect(m_edit, &QPushButton::clicked, this, &WidgetPropertyMultiAction::onEditMultiAction);
    connect(this, &ActionPropertyPanel::titleChanged, this, &WidgetPropertyMultiAction::onTitleChanged);
    connect(this, &ActionPropertyPanel::assetChanged, this, &WidgetPropertyMultiAction::onAssetChanged);
}

void WidgetPropertyMultiAction::setPluginIconList(const QStringList& icons)
{
    ActionPropertyPanel::setPluginIconList(icons);
    base()->generateButtonsByStateNames({tr("Run"), tr("On")}, false);
    base()->setCurrentId(1);
}

void WidgetPropertyMultiAction::showHint()
{
    m_warning->show();
}

void WidgetPropertyMultiAction::hideHint()
{
    m_warning->hide();
}
