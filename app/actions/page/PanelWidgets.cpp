#include "actions/page/PanelWidgets.h"

#include "widgets/BasePropertyWidget.h"

#include <QtWidgets/QLabel>

namespace {

QString numberStyle(int pixels)
{
    return QStringLiteral("border:none;\nbackground-color:#00000000;\ncolor:rgba(255, 255, 255, 1);\nfont-size:%1px;\n")
        .arg(pixels);
}

} // namespace

WidgetIconPanelOff::WidgetIconPanelOff(QWidget* parent) : KeyFaceWidget(QStringLiteral("WidgetIconPanelOff"), parent) {}

WidgetIconPageIndicator::WidgetIconPageIndicator(QWidget* parent)
    : KeyFaceWidget(QStringLiteral("WidgetIconPageIndicator"), parent), m_page(new QLabel(this)),
      m_pageMax(new QLabel(this))
{
    m_page->setObjectName(QStringLiteral("lblPage"));
    m_page->setGeometry(10, 40, 56, 50);
    m_page->setStyleSheet(numberStyle(42));
    m_page->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_page->setText(QStringLiteral("1"));
    m_pageMax->setObjectName(QStringLiteral("lblPageMax"));
    m_pageMax->setGeometry(77, 49, 60, 40);
    m_pageMax->setStyleSheet(numberStyle(24));
    m_pageMax->setText(QStringLiteral("/ 5"));
}

void WidgetIconPageIndicator::updatePageNumber(int page)
{
    m_page->setText(QString::number(page));
}

WidgetPropertyPageIndicator::WidgetPropertyPageIndicator(QWidget* parent)
    : ActionPropertyPanel(QStringLiteral("WidgetPropertyPageIndicator"), ActionMode::HideButtonsAndLock, parent)
{
    startBase(false, false);
}

WidgetPropertyPanelOff::WidgetPropertyPanelOff(QWidget* parent)
    : ActionPropertyPanel(QStringLiteral("WidgetPropertyPanelOff"), ActionMode::HideButtonsAndLock, parent)
{
    base()->setStyleSheet(QStringLiteral("margin:0px;\npadding:0px; \nborder:0px;"));
    startBase(true, true);
}
