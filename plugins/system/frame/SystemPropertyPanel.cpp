#include "frame/SystemPropertyPanel.h"

#include "widgets/BasePropertyWidget.h"

SystemPropertyPanel::SystemPropertyPanel(QWidget* parent)
    : QWidget(parent)
{
}

SystemPropertyPanel::~SystemPropertyPanel()
{
    // The form deletes "base" after this: its last signals go nowhere.
    if (m_base)
        m_base->disconnect(this);
}

void SystemPropertyPanel::attachBase(BasePropertyWidget* base)
{
    m_base = base;
    m_base->setIconType(BaseIconProperty::Image, true);
    m_base->setIconChangeable(true);
    m_base->setCurrentId(0);
    m_base->setTextEditable(true);
    connect(m_base, &BasePropertyWidget::pluginTitleChanged, this, &SystemPropertyPanel::titleChanged);
    connect(m_base, &BasePropertyWidget::pluginIconChanged, this, &SystemPropertyPanel::assetChanged);
    connect(m_base, &BasePropertyWidget::viewAttributeChanged, this, &SystemPropertyPanel::viewAttributeChanged);
}

void SystemPropertyPanel::setPluginTitle(const QString& title)
{
    m_base->setPluginTitleList({title});
}

void SystemPropertyPanel::setPluginIconPath(const QString& path)
{
    m_base->setPluginIconList({path});
}

void SystemPropertyPanel::setActionModeState()
{
    m_base->setTitleIsReadOnly(true);
    m_base->setIconChangeable(false);
    m_base->setTextEditable(false);
}

void SystemPropertyPanel::setViewAttribute(const KxDisplayViewAttribute& attribute)
{
    m_base->setViewAttribute(attribute);
}

void SystemPropertyPanel::adjustView(const KxDisplayViewAttribute& attribute)
{
    m_base->adjustTextLabel(attribute);
}
