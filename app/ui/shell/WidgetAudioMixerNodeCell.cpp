/*
 * Shows one deck's title, icon, volume and mute state and turns changes into deck events.
 * setUiStatus() stores the profile id and deck number that the later events carry, then fills the
 * widgets. The slider slot may first change the mute box and call the mute slot, so a mute event
 * precedes the volume event that belongs to it.
 */
#include "ui/shell/WidgetAudioMixerNodeCell.h"

#include "device/MixerEventSlot.h"
#include "records/AppEventIds.h"
#include "records/OrvSlotList.h"
#include "ui/shell/MixerCellStyles.h"

#include "ui_WidgetAudioMixerNodeCell.h"

#include <QtGui/QPixmap>

using namespace MixerCellStyles;

WidgetAudioMixerNodeCell::WidgetAudioMixerNodeCell(QWidget* parent)
    : QWidget(parent), ui(new Ui_WidgetAudioMixerNodeCell)
{
    ui->setupUi(this);
}

WidgetAudioMixerNodeCell::~WidgetAudioMixerNodeCell()
{
    delete ui;
}

void WidgetAudioMixerNodeCell::setUiStatus(int nodeIndex, AudioMixer::PluginAudioMixerNode node, bool selected)
{
    // The identity is stored before the widgets are filled, because setting the slider can already
    // run its slot, which reads these members.
    m_nodeIndex = nodeIndex;
    m_profileId = node.profileId;
    m_deck = node.deck;

    ui->lblTitle->setText(node.title);
    // Volume goes before mute, since the slider slot can change the mute box. With volume 40 and
    // muted true, a move up from 0 may clear the box, and the next line sets it again as the
    // record says.
    ui->sliderVolume->setValue(node.volume);
    ui->ckbMute->setChecked(node.muted);

    const bool broadcast = node.deck != 0;
    QString icon;
    if (selected)
        icon = broadcast ? QStringLiteral(":/images/component_btn_broadcast_select.png")
                         : QStringLiteral(":/images/component_btn_headset_select.svg");
    else
        icon = broadcast ? QStringLiteral(":/images/component_btn_broadcast_unselect.png")
                         : QStringLiteral(":/images/component_btn_headset_unselect.svg");
    ui->lblTitle->setStyleSheet(selected ? kTitleOrange : kTitleGrey);
    ui->imgType->setPixmap(QPixmap(icon));
}

void WidgetAudioMixerNodeCell::updateKnobAudioLevel(int) {}

void WidgetAudioMixerNodeCell::on_sliderVolume_valueChanged(int value)
{
    if (value == 0) {
        ui->ckbMute->setChecked(true);
        // setChecked() does not emit clicked, so the slot is called by hand to raise the mute
        // event. A move from 30 to 0 thus sends muted true and then volume 0; one from 0 to 10
        // with the box checked sends muted false and then volume 10.
        on_ckbMute_clicked(true);
    } else if (ui->ckbMute->isChecked()) {
        ui->ckbMute->setChecked(false);
        on_ckbMute_clicked(false);
    }
    emit eventDidDispatch(this, AppEvent::EVENT_CHANGE_DECK_AUDIO_VOLUME,
                          OrvSlotList::build({{MixerEventSlot::ProfileId, m_profileId},
                                              {MixerEventSlot::Mix, m_deck},
                                              {MixerEventSlot::Volume, value}}));
}

void WidgetAudioMixerNodeCell::on_ckbMute_clicked(bool checked)
{
    emit eventDidDispatch(this, AppEvent::EVENT_CHANGE_DECK_AUDIO_MUTED,
                          OrvSlotList::build({{MixerEventSlot::ProfileId, m_profileId},
                                              {MixerEventSlot::Mix, m_deck},
                                              {MixerEventSlot::Muted, checked}}));
}
