#include "actions/TwitchChatModePanel.h"

#include "widgets/BasePropertyWidget.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListView>
#include <QtWidgets/QRadioButton>

TwitchChatModePanel::TwitchChatModePanel(const char* className, QWidget* parent)
    : TwitchPropertyPanel(className, parent)
{
}

void TwitchChatModePanel::setUpEditor()
{
    const QByteArray context = className().toLatin1();
    base()->generateButtonsByStateNames({QCoreApplication::translate(context.constData(), "LAB_TIP_OFF"),
                                         QCoreApplication::translate(context.constData(), "LAB_TIP_ON")},
                                        false);
    base()->setCurrentId(1);
    base()->setIconType(BaseIconProperty::Image, true);
    base()->setIconChangeable(true);
    base()->setTextEditable(true);
}

void TwitchChatModePanel::attachMode(QRadioButton* on, QRadioButton* off, QComboBox* duration,
                                     const QList<const char*>& durationKeys)
{
    m_on = on;
    m_off = off;
    m_duration = duration;
    connect(on, &QRadioButton::clicked, this, &TwitchChatModePanel::onChosen);
    connect(off, &QRadioButton::clicked, this, &TwitchChatModePanel::offChosen);
    if (!duration)
        return;
    const QByteArray context = className().toLatin1();
    for (const char* key : durationKeys)
        duration->addItem(QCoreApplication::translate(context.constData(), key));
    duration->setView(new QListView(duration));
    duration->setCurrentIndex(0);
    connect(duration, &QComboBox::currentIndexChanged, this, &TwitchChatModePanel::durationIndexChanged);
}

void TwitchChatModePanel::setPluginIconList(const QStringList& icons)
{
    base()->setPluginIconList(icons);
}

void TwitchChatModePanel::updateStatus(bool on)
{
    const QSignalBlocker blockOn(m_on);
    const QSignalBlocker blockOff(m_off);
    (on ? m_on : m_off)->setChecked(true);
}

void TwitchChatModePanel::activeDuration(int row)
{
    if (!m_duration)
        return;
    const QSignalBlocker blocker(m_duration);
    m_duration->setCurrentIndex(row >= 0 && row < m_duration->count() ? row : -1);
}

int TwitchChatModePanel::durationRow() const
{
    return m_duration ? m_duration->currentIndex() : -1;
}

QComboBox* TwitchChatModePanel::durationBox() const
{
    return m_duration;
}
