/*
 * Sets up the faces and panels of the mixer toggles, with nearly all the work done in
 * constructors. MixerTogglePanel prepares the state buttons on base(), and the derived panels then
 * place their own child widgets on that same base(). Style sheets for those children come from
 * resource files through styleFrom.
 */
#include "actions/mixer/MixerToggleWidgets.h"

#include "widgets/BasePropertyWidget.h"
#include "widgets/OrvTooltipButton.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtWidgets/QLabel>

namespace {

// A file that cannot be opened gives an empty string, so a missing resource is not reported to the
// caller.
QString styleFrom(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

MixerTogglePanel::MixerTogglePanel(const QString& objectName, const QStringList& stateNames, QWidget* parent)
    : ActionPropertyPanel(objectName, ActionMode::HideButtonsAndLock, parent)
{
    setToolTipDuration(13);
    base()->setStyleSheet(QString());
    base()->setIconType(BaseIconProperty::Image, true);
    base()->setIconChangeable(true);
    base()->generateButtonsByStateNames(stateNames, false);
    // Id 1 is the second of stateNames, so it is selected after the buttons are generated, and the
    // list needs two names.
    base()->setCurrentId(1);
    base()->setTextEditable(true);
}

void MixerTogglePanel::setPluginIconList(const QStringList& icons)
{
    base()->setPluginIconList(icons);
}

OrvTooltipButton* MixerTogglePanel::addInfoButton(const QString& label, const QString& tooltip)
{
    // The parent base() owns the button, so a caller may drop the returned pointer, as the monitor
    // panel does.
    auto* button = new OrvTooltipButton(base());
    button->setObjectName(QStringLiteral("btnInfo"));
    button->setGeometry(610, 32, 24, 24);
    button->setText(QString());
    button->setToolTip(tooltip);
    button->setProperty(OrvTooltipButton::kLabelProperty, label);
    button->setStyleSheet(styleFrom(QStringLiteral(":/actions/styles/MixerInfoButton.qss")));
    return button;
}

WidgetIconPluginMixSwitch::WidgetIconPluginMixSwitch(QWidget* parent)
    : KeyFaceWidget(QStringLiteral("WidgetIconPluginMixSwitch"), parent)
{
}

WidgetPluginMixSwitch::WidgetPluginMixSwitch(QWidget* parent)
    : MixerTogglePanel(QStringLiteral("WidgetPluginMixSwitch"), {tr("LAB_TIP_AUDIENCE"), tr("LAB_TIP_CREATOR")},
                       parent)
{
    m_hint = new QLabel(base());
    m_hint->setObjectName(QStringLiteral("leHint"));
    // The box ends at x = 256 + 344 = 600, short of the info button's place at 610; longer text
    // wraps.
    m_hint->setGeometry(256, 64, 344, 40);
    m_hint->setMinimumSize(0, 0);
    m_hint->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_hint->setWordWrap(true);
    m_hint->setStyleSheet(styleFrom(QStringLiteral(":/actions/styles/MixSwitchHint.qss")));
    m_hint->setText(tr("LAB_OM_MIX_SWITCH_IFO1"));
}

void WidgetPluginMixSwitch::setHintVisible(bool visible)
{
    m_hint->setVisible(visible);
}

WidgetIconPluginMonitor::WidgetIconPluginMonitor(QWidget* parent)
    : KeyFaceWidget(QStringLiteral("WidgetIconPluginMonitor"), parent)
{
}

// The state names are looked up in the BasePropertyWidget context, while tr() searches under this
// class's own name, as it does for the tooltip below.
WidgetPluginMonitor::WidgetPluginMonitor(QWidget* parent)
    : MixerTogglePanel(QStringLiteral("WidgetPluginMonitor"),
                       {QCoreApplication::translate("BasePropertyWidget", "LAB_TIP_OFF"),
                        QCoreApplication::translate("BasePropertyWidget", "LAB_TIP_ON")},
                       parent)
{
    addInfoButton(QStringLiteral("LAB_TIP_MICEF_MONITOR"), tr("LAB_TIP_MICEF_MONITOR"));
}
