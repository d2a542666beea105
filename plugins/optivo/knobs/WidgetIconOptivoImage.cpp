#include "WidgetIconOptivoImage.h"

#include "ui_WidgetIconOptivoImage.h"

#include <QtGui/QColor>

namespace OrvPluginOptivo {

WidgetIconOptivoImage::WidgetIconOptivoImage(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui_WidgetIconOptivoImage>())
{
    ui->setupUi(this);
    presetAutoIcon();
    hideIcon();
}

WidgetIconOptivoImage::~WidgetIconOptivoImage() = default;

void WidgetIconOptivoImage::setKnobValue(int value)
{
    m_value = value;
    ui->base->setKnobValue(value);
}

void WidgetIconOptivoImage::setKnobMinimum(int value)
{
    m_minimum = value;
    ui->base->setKnobMinimum(value);
}

void WidgetIconOptivoImage::setKnobMaximum(int value)
{
    m_maximum = value;
    ui->base->setKnobMaximum(value);
}

void WidgetIconOptivoImage::setKnobColor(const QColor& color)
{
    m_color = color.name();
    ui->base->setKnobColor(color);
}

void WidgetIconOptivoImage::setTitle(const QString& title)
{
    m_title = title;
    ui->base->setTitle(title);
}

void WidgetIconOptivoImage::showIcon()
{
    m_iconShown = true;
    ui->base->showIcon();
}

void WidgetIconOptivoImage::hideIcon()
{
    m_iconShown = false;
    ui->base->hideIcon();
}

void WidgetIconOptivoImage::presetDisableIcon()
{
    m_icon = QLatin1String(kDisableIcon);
    ui->base->setKnobIcon(m_icon);
}

void WidgetIconOptivoImage::presetAutoIcon()
{
    m_icon = QLatin1String(kAutoIcon);
    ui->base->setKnobIcon(m_icon);
}

QString WidgetIconOptivoImage::colorName() const { return m_color; }

} // namespace OrvPluginOptivo
