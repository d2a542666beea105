#include "actions/mixer/VolumeWidgets.h"

#include "widgets/BasePropertyWidget.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>

WidgetIconVolume::WidgetIconVolume(QWidget* parent) : KeyFaceWidget(QStringLiteral("WidgetIconVolume"), parent) {}

WidgetPropertyVolume::WidgetPropertyVolume(QWidget* parent)
    : ActionPropertyPanel(QStringLiteral("WidgetPropertyVolume"), ActionMode::LockTitleAndIcon, parent)
{
    loadStyle(QStringLiteral(":/actions/styles/WidgetPropertyVolume.qss"));
    QWidget* b = base();
    addLabel(b, "lblMode", QRect(256, 62, 344, 24), tr("LAB_VOLUME_MODE_TITLE"));
    m_modes = addCombo(b, "cbMode", QRect(256, 86, 344, 24));
    addLabel(b, "lblSelect", QRect(256, 116, 344, 24), tr("LAB_VOLUME_SELECTSOURCE"));
    m_channels = addCombo(b, "cbChannel", QRect(256, 140, 344, 24));
    addLabel(b, "lblVolume", QRect(256, 174, 50, 24), tr("LAB_TITLE_QV_VOLUME"));
    m_slider = new QSlider(Qt::Horizontal, b);
    m_slider->setObjectName(QStringLiteral("sbVolume"));
    m_slider->setGeometry(330, 175, 224, 22);
    m_slider->setMinimumSize(168, 22);
    m_slider->setRange(0, 100);
    m_slider->setValue(100);
    m_number = addLabel(b, "lblNumber", QRect(576, 174, 24, 24), QStringLiteral("100"));
    startBase(true, true);
    connect(m_modes, &QComboBox::activated, this, [this](int) { emit settingDidChange(); });
    connect(m_channels, &QComboBox::activated, this, [this](int) { emit settingDidChange(); });
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        m_number->setText(QString::number(value));
        emit volumeDidChange(value);
    });
}

void WidgetPropertyVolume::addModeItem(const QString& text, const QVariant& data)
{
    m_modes->addItem(text, data);
}

void WidgetPropertyVolume::setCurrentModeItem(const QVariant& data)
{
    m_modes->setCurrentIndex(m_modes->findData(data));
}

void WidgetPropertyVolume::clearModeItem()
{
    m_modes->clear();
}

QVariant WidgetPropertyVolume::currentModeData() const
{
    return m_modes->currentData();
}

void WidgetPropertyVolume::addChannelItem(const QString& text, const QVariant& data)
{
    m_channels->addItem(text, data);
}

void WidgetPropertyVolume::setCurrentChannelItem(const QVariant& data)
{
    m_channels->setCurrentIndex(m_channels->findData(data));
}

void WidgetPropertyVolume::clearChannelItem()
{
    m_channels->clear();
}

QVariant WidgetPropertyVolume::currentChannelData() const
{
    return m_channels->currentData();
}

void WidgetPropertyVolume::setVolume(int volume)
{
    m_number->setText(QString::number(volume));
    m_slider->setValue(volume);
}
