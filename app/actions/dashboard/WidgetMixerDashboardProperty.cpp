/*
 * Fills the panel's form and turns what the user does into signals, while the dashboard action
 * writes its own values back through the setters. Those setters must not echo as user changes:
 * title and input type drop their connection during the write, the mix buttons are connected to
 * clicked, which setChecked does not raise, and the sync box does report a real change. The two
 * stored connection handles are therefore shared state, and each disconnect has to be followed by
 * a reconnect.
 */
#include "actions/dashboard/WidgetMixerDashboardProperty.h"

#include "actions/ActionsLog.h"

#include "ui_WidgetMixerDashboardProperty.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QListView>

WidgetMixerDashboardProperty::WidgetMixerDashboardProperty(PluginMultiLayout::PluginIconViewerLayout layout,
                                                           QWidget* parent)
    : QWidget(parent), ui(new Ui::WidgetMixerDashboardProperty)
{
    ui->setupUi(this);
    // The row is only hidden; the box is still filled and connected, so the input type setters
    // work in this layout too.
    if (layout == PluginMultiLayout::Layout1x3) {
        ui->lblInput->hide();
        ui->cbInputType->hide();
    }
    ui->lblIcon->setPixmap(QPixmap(QStringLiteral(":/images/touchpanel_widget_kx_volume.png")));
    ui->lblLock->setText(tr("LAB_PLUGIN_LOCK_MIX"));
    ui->lblInput->setText(tr("LAB_PLUGIN_INPUT_INDICATOR"));
    // The positions carry meaning: 0 is volume and 1 is peak, both in the setters and in
    // onInputTypeChanged.
    ui->cbInputType->insertItem(0, tr("LAB_SET_TITLE_VOLUME_INDICATORS"));
    ui->cbInputType->insertItem(1, tr("LAB_SET_PEAK"));
    ui->cbInputType->setView(new QListView(ui->cbInputType));
    ui->radioCreator->setText(tr("LAB_SIDEBAR_AM_MIXER1"));
    ui->radioAudience->setText(tr("LAB_SIDEBAR_AM_MIXER2"));
    ui->editPluginTitle->setText(QStringLiteral("Mixer Dashboard"));

    // Connected after the default title and the items are in place. The first item put into an
    // empty combo box moves its index from -1 to 0, which would otherwise be reported as a choice
    // of the user.
    connectTitle();
    connectInputType();
    connect(ui->radioCreator, &QRadioButton::clicked, this, &WidgetMixerDashboardProperty::onWillSwitchToCreatorMix);
    connect(ui->radioAudience, &QRadioButton::clicked, this, &WidgetMixerDashboardProperty::onWillSwitchToAudienceMix);
    connect(ui->cbSyncWithMixer, &QCheckBox::stateChanged, this, &WidgetMixerDashboardProperty::onSyncModeChanged);
}

WidgetMixerDashboardProperty::~WidgetMixerDashboardProperty()
{
    delete ui;
}

// Keeps the handle so that setPluginTitle can remove exactly this connection. Calling it while the
// old connection is alive would report each edit twice.
void WidgetMixerDashboardProperty::connectTitle()
{
    m_titleConnection =
        connect(ui->editPluginTitle, &QLineEdit::textChanged, this, &WidgetMixerDashboardProperty::onTitleChanged);
}

void WidgetMixerDashboardProperty::connectInputType()
{
    m_inputTypeConnection = connect(ui->cbInputType, &QComboBox::currentIndexChanged, this,
                                    &WidgetMixerDashboardProperty::onInputTypeChanged);
}

void WidgetMixerDashboardProperty::setPluginTitle(const QString& title)
{
    qCDebug(lcActions).noquote() << "[MixerDashboard][WidgetMixerDashboardProperty][setPluginTitle]" << title;
    // Without this, writing the title would raise pluginTitleChanged and send the action's own
    // value back to it.
    disconnect(m_titleConnection);
    ui->editPluginTitle->setText(title);
    connectTitle();
}

// The index signal does not tell a user's choice from a call, so the connection is dropped while
// the index is set.
void WidgetMixerDashboardProperty::setInputVolumeType()
{
    disconnect(m_inputTypeConnection);
    ui->cbInputType->setCurrentIndex(0);
    connectInputType();
}

void WidgetMixerDashboardProperty::setInputPeakType()
{
    disconnect(m_inputTypeConnection);
    ui->cbInputType->setCurrentIndex(1);
    connectInputType();
}

void WidgetMixerDashboardProperty::setCreatorMix()
{
    // The two buttons are exclusive: checking one clears the other, and the
    // checked one cannot be cleared first.
    ui->radioCreator->setChecked(true);
    ui->radioAudience->setChecked(false);
}

void WidgetMixerDashboardProperty::setAudienceMix()
{
    ui->radioAudience->setChecked(true);
    ui->radioCreator->setChecked(false);
}

// The connection stays in place here: going from unchecked to checked emits startSyncWithMixer,
// while a call on a box that is already checked emits nothing.
void WidgetMixerDashboardProperty::startSyncMode()
{
    ui->cbSyncWithMixer->setChecked(true);
}

void WidgetMixerDashboardProperty::stopSyncMode()
{
    ui->cbSyncWithMixer->setChecked(false);
}

// Only the visibility changes. The chosen mix and the sync box keep their state through basic mode
// and show it again in advanced mode.
void WidgetMixerDashboardProperty::setAssignRowVisible(bool visible)
{
    ui->lblLock->setVisible(visible);
    ui->radioCreator->setVisible(visible);
    ui->radioAudience->setVisible(visible);
    ui->line->setVisible(visible);
    ui->cbSyncWithMixer->setVisible(visible);
}

void WidgetMixerDashboardProperty::setBasicMode()
{
    setAssignRowVisible(false);
}

void WidgetMixerDashboardProperty::setAdvancedMode()
{
    setAssignRowVisible(true);
}

void WidgetMixerDashboardProperty::onTitleChanged(const QString& title)
{
    emit pluginTitleChanged(title);
}

// An index of -1, which a combo box has when nothing is selected, raises no signal.
void WidgetMixerDashboardProperty::onInputTypeChanged(int index)
{
    if (index == 0)
        emit willSwitchToInputVolume();
    else if (index == 1)
        emit willSwitchToInputPeak();
}

// Runs on a click, including one on the button that is already checked, so the signal may repeat
// the current mix. The buttons are settled before the signal goes out, so a receiver that reads or
// sets them finds the new state.
void WidgetMixerDashboardProperty::onWillSwitchToCreatorMix()
{
    ui->radioCreator->setChecked(true);
    ui->radioAudience->setChecked(false);
    emit willSwitchToCreatorMix();
}

void WidgetMixerDashboardProperty::onWillSwitchToAudienceMix()
{
    ui->radioAudience->setChecked(true);
    ui->radioCreator->setChecked(false);
    emit willSwitchToAudienceMix();
}

void WidgetMixerDashboardProperty::onSyncModeChanged(int state)
{
    if (state == Qt::Unchecked)
        emit stopSyncWithMixer();
    else if (state == Qt::Checked)
        emit startSyncWithMixer();
}
