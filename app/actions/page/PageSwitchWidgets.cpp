#include "actions/page/PageSwitchWidgets.h"

#include "widgets/BasePropertyWidget.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyledItemDelegate>

WidgetIconPageSwitch::WidgetIconPageSwitch(QWidget* parent)
    : KeyFaceWidget(QStringLiteral("WidgetIconPageSwitch"), parent)
{}

WidgetPropertyPageSwitch::WidgetPropertyPageSwitch(QWidget* parent)
    : ActionPropertyPanel(QStringLiteral("WidgetPropertyPageSwitch"), ActionMode::LockTitleAndIcon, parent)
{
    base()->setStyleSheet(QStringLiteral("margin:0px; \t\npadding:0px;\t\nborder:0px;"));
    loadStyle(QStringLiteral(":/actions/styles/WidgetPropertyPageSwitch.qss"));
    m_label = new QLabel(base());
    m_label->setObjectName(QStringLiteral("lblPage"));
    m_label->setGeometry(256, 62, 344, 24);
    m_label->setText(tr("LAB_PAGESWITCH_PAGE"));
    m_pages = new QComboBox(base());
    m_pages->setObjectName(QStringLiteral("cbPage"));
    m_pages->setGeometry(256, 86, 344, 24);
    m_pages->setItemDelegate(new QStyledItemDelegate(m_pages));
    startBase(true, true);
    connect(m_pages, &QComboBox::activated, this, [this](int) { emit settingDidChange(); });
}

void WidgetPropertyPageSwitch::addPageItem(const QString& text, const QVariant& data)
{
    m_pages->addItem(text, data);
}

void WidgetPropertyPageSwitch::clearPageItem()
{
    m_pages->clear();
}

QVariant WidgetPropertyPageSwitch::currentPageData() const
{
    return m_pages->currentData();
}

void WidgetPropertyPageSwitch::setCurrentPageItem(const QVariant& data)
{
    m_pages->setCurrentIndex(m_pages->findData(data));
}
