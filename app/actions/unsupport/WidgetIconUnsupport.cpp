/*
 * Builds the tile and the panel that are shown in place of an action. The tile consists of three
 * labels whose first geometry is provisional: changeIconSize() works out the pixel size from the
 * cell span, fits the labels to it and loads the picture, so the tile stays blank until that call.
 * The panel wraps a BasePropertyWidget that fills it and is put into missing mode at construction.
 */
#include "actions/unsupport/WidgetIconUnsupport.h"

#include "actions/ActionsLog.h"
#include "actions/frame/KeyFaceWidget.h"

#include "widgets/BasePropertyWidget.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>

WidgetIconUnsupport::WidgetIconUnsupport(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("WidgetIconUnsupport"));
    resize(304, 220);
    setWindowTitle(QStringLiteral("Form"));
    setStyleSheet(KeyFaceWidget::kFaceStyle);
    // Sibling widgets stack in the order they are made, so the background has to come first to lie
    // beneath the picture.
    m_background = new QLabel(this);
    m_background->setObjectName(QStringLiteral("lblBg"));
    m_background->setGeometry(0, 0, 271, 191);
    m_background->setStyleSheet(QStringLiteral("border: none;"));
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("lblIcon"));
    m_icon->setGeometry(80, 50, 150, 108);
    m_icon->setStyleSheet(QStringLiteral("border: none;"));
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("lblTitle"));
    m_title->setGeometry(110, 120, 58, 16);
    m_title->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    m_title->hide();
}

WidgetIconUnsupport::~WidgetIconUnsupport()
{
    qCDebug(lcActions) << "virtual WidgetIconUnsupport::~WidgetIconUnsupport()"
                       << "Icon Unsupport did destroyed";
}

void WidgetIconUnsupport::changeIconSize(const QSize& span)
{
    // A cell adds its own 150 x 108 plus a gap of 8 each way, and the last gap is taken off. A
    // span of 2 x 2 gives 308 x 224 and puts the picture at 79, 58; a span of 1 x 1 is filled
    // exactly.
    const int width = 158 * span.width() - 8;
    const int height = 116 * span.height() - 8;
    resize(width, height);
    m_background->setGeometry(0, 0, width, height);
    m_title->setGeometry(0, 0, width, height);
    m_icon->setPixmap(QPixmap(kPicture));
    m_icon->setScaledContents(true);
    m_icon->setGeometry((width - 150) / 2, (height - 108) / 2, 150, 108);
}

WidgetPropertyUnsupport::WidgetPropertyUnsupport(QWidget* parent)
    : QWidget(parent), m_base(new BasePropertyWidget(this))
{
    setObjectName(QStringLiteral("WidgetPropertyUnsupport"));
    resize(824, 234);
    setToolTipDuration(13);
    setWindowTitle(QStringLiteral("Form"));
    m_base->setObjectName(QStringLiteral("base"));
    m_base->setGeometry(0, 0, 824, 234);
    m_base->setPluginMissingMode();
}
