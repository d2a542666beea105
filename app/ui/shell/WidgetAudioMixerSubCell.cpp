/*
 * Shows one mixer channel and reports the user's changes as events that carry its profile, deck
 * and category. setUiStatus() stores these three keys and fills the row; the slots read them back
 * whenever they build a slot list. The update methods bring in values from outside: volume and
 * mute changes stay silent by cutting the widget's own connection for the moment, while the
 * monitor update reports itself exactly once. Title colour and icon can also be changed
 * separately, through setUiSelected() and setUiFocus().
 */
#include "ui/shell/WidgetAudioMixerSubCell.h"

#include "device/MixerEventSlot.h"
#include "records/AppEventIds.h"
#include "records/OrvSlotList.h"
#include "ui/shell/MixerCellStyles.h"

#include "ui_WidgetAudioMixerSubCell.h"

#include <QtGui/QPixmap>

using namespace MixerCellStyles;

namespace {

// The mute box of the microphone channel.
const QString kMixerMicMuteStyle =
    QStringLiteral("QCheckBox::indicator{width:24px;height:24px;}\n"
                   "QCheckBox::indicator:checked{image:url(:/images/component_btn_micmute_n.svg);}\n"
                   "QCheckBox::indicator:checked:hover{image:url(:/images/component_btn_micmute_m.svg);}\n"
                   "QCheckBox::indicator:checked:pressed{image:url(:/images/component_btn_micmute_c.svg);}\n"
                   "QCheckBox::indicator:unchecked{image:url(:/images/component_btn_micnormal_n.svg);}\n"
                   "QCheckBox::indicator:unchecked:hover{image:url(:/images/component_btn_micnormal_m.svg);}\n"
                   "QCheckBox::indicator:unchecked:pressed{image:url(:/images/component_btn_micnormal_c.svg);}");

// The source icon of a channel row, by the source's number.
QString mixerSourceIcon(int source, bool focus)
{
    QString name;
    switch (source) {
    case 0: name = QStringLiteral("component_source_mic"); break;
    case 1: name = QStringLiteral("component_source_linein"); break;
    case 2: name = QStringLiteral("component_source_spdif"); break;
    default: name = QStringLiteral("component_source_pc"); break;
    }
    // Source 0 with focus gives ":/images/component_source_mic_focus.svg"; without focus the
    // "_focus" part is empty.
    return QStringLiteral(":/images/%1%2.svg").arg(name, focus ? QStringLiteral("_focus") : QString());
}

// The source number of a channel's type; the comparison is exact.
int mixerSourceOfType(const QString& type)
{
    if (type == QLatin1String("mic"))
        return 0;
    if (type == QLatin1String("line_in"))
        return 1;
    if (type == QLatin1String("console"))
        return 2;
    // An unknown or differently written type, such as "Mic", lands here and gets the PC icon.
    return 3;
}

} // namespace

WidgetAudioMixerSubCell::WidgetAudioMixerSubCell(QWidget* parent) : QWidget(parent), ui(new Ui_WidgetAudioMixerSubCell)
{
    ui->setupUi(this);
    // A QWidget subclass draws its style-sheet ground (#191919, a step darker
    // than the deck rows) only when asked to.
    setAttribute(Qt::WA_StyledBackground);
}

WidgetAudioMixerSubCell::~WidgetAudioMixerSubCell()
{
    delete ui;
}

void WidgetAudioMixerSubCell::setUiStatus(AudioMixer::PluginAudioMixerSub sub, bool focus, bool selected)
{
    // Stored first, because setting the slider or the monitor box below can run slots that put
    // these values into events.
    m_profileId = sub.profileId;
    m_deck = sub.deck;
    m_category = sub.category;

    ui->lblTitle->setText(sub.title);
    ui->ckbMute->setChecked(sub.muted);
    // Hidden for every channel first; only a microphone of deck 0 gets it back further down, so a
    // row that is filled again does not keep an old monitor box.
    ui->ckbMonitor->hide();
    ui->ckbMonitor->setChecked(sub.monitor);
    ui->sliderVolume->setValue(sub.volume);

    // Without focus the title is grey even if selected is true. With focus but no selection, the
    // title keeps the style sheet it already has.
    if (!focus)
        ui->lblTitle->setStyleSheet(kTitleGrey);
    else if (selected)
        ui->lblTitle->setStyleSheet(kTitleOrange);

    const int source = mixerSourceOfType(sub.type);
    ui->imgType->setPixmap(QPixmap(mixerSourceIcon(source, focus)));
    if (source == 0) {
        if (sub.deck == 0)
            ui->ckbMonitor->show();
        ui->ckbMute->setStyleSheet(kMixerMicMuteStyle);
    }
}

void WidgetAudioMixerSubCell::updateKnobAudioLevel(int level)
{
    // Multiplying before the integer division keeps the fraction: level 50 on a track 80 wide
    // gives 40, while level / 100 first would give 0 for any level from 0 to 99. The bar is 2
    // high.
    ui->imgAudioLevel->resize(level * ui->bgAudioLevel->width() / 100, 2);
}

void WidgetAudioMixerSubCell::updateKnobVolume(int volume)
{
    // setValue() emits valueChanged whenever the value differs, so the slot is cut off meanwhile.
    // Only this one connection is removed, and it must be made again, or the user's own moves
    // would no longer raise events.
    disconnect(ui->sliderVolume, SIGNAL(valueChanged(int)), this, SLOT(on_sliderVolume_valueChanged(int)));
    ui->sliderVolume->setValue(volume);
    connect(ui->sliderVolume, SIGNAL(valueChanged(int)), this, SLOT(on_sliderVolume_valueChanged(int)));
}

void WidgetAudioMixerSubCell::updateKnobMuted(bool muted)
{
    disconnect(ui->ckbMute, SIGNAL(clicked(bool)), this, SLOT(on_ckbMute_clicked(bool)));
    ui->ckbMute->setChecked(muted);
    connect(ui->ckbMute, SIGNAL(clicked(bool)), this, SLOT(on_ckbMute_clicked(bool)));
}

void WidgetAudioMixerSubCell::updateMicMonitor(bool monitor)
{
    // toggled is emitted only on a real change. Cutting the connection and calling the slot by
    // hand below gives one event in both cases: without the cut a change would report twice,
    // without the call an equal value would not report.
    disconnect(ui->ckbMonitor, SIGNAL(toggled(bool)), this, SLOT(on_ckbMonitor_toggled(bool)));
    ui->ckbMonitor->setChecked(monitor);
    connect(ui->ckbMonitor, SIGNAL(toggled(bool)), this, SLOT(on_ckbMonitor_toggled(bool)));
    on_ckbMonitor_toggled(monitor);
}

void WidgetAudioMixerSubCell::setUiSelected(bool selected)
{
    ui->lblTitle->setStyleSheet(selected ? kTitleOrange : kTitleGrey);
}

void WidgetAudioMixerSubCell::setUiFocus(int source, bool focus)
{
    // Touches the icon only; the title colour belongs to setUiSelected(), so a change of current
    // deck may need both calls.
    ui->imgType->setPixmap(QPixmap(mixerSourceIcon(source, focus)));
}

void WidgetAudioMixerSubCell::on_sliderVolume_valueChanged(int value)
{
    const QVariantList list = OrvSlotList::build({{MixerEventSlot::ProfileId, m_profileId},
                                                  {MixerEventSlot::Mix, m_deck},
                                                  {MixerEventSlot::Channel, m_category},
                                                  {MixerEventSlot::Volume, value}});
    // The cancel-mute event goes out before the volume and for every change, whether or not the
    // row is muted. Unlike the deck row, this slot leaves its own mute box alone;
    // updateKnobMuted() is the way to change it from outside.
    emit eventDidDispatch(this, AppEvent::EVENT_CANCEL_AUDIO_MUTED_BY_VOLUME, list);
    emit eventDidDispatch(this, AppEvent::EVENT_CHANGE_KNOB_AUDIO_VOLUME, list);
}

void WidgetAudioMixerSubCell::on_ckbMute_clicked(bool checked)
{
    // The mute event also carries the slider's present volume, so a receiver gets both values from
    // one list.
    emit eventDidDispatch(this, AppEvent::EVENT_CHANGE_KNOB_AUDIO_MUTED,
                          OrvSlotList::build({{MixerEventSlot::ProfileId, m_profileId},
                                              {MixerEventSlot::Mix, m_deck},
                                              {MixerEventSlot::Channel, m_category},
                                              {MixerEventSlot::Muted, checked},
                                              {MixerEventSlot::Volume, ui->sliderVolume->value()}}));
}

void WidgetAudioMixerSubCell::on_ckbMonitor_toggled(bool checked)
{
    emit eventDidDispatch(this, AppEvent::EVENT_CHANGE_KNOB_MIC_MONITOR,
                          OrvSlotList::build({{MixerEventSlot::ProfileId, m_profileId},
                                              {MixerEventSlot::Mix, m_deck},
                                              {MixerEventSlot::Channel, m_category},
                                              {MixerEventSlot::Monitor, checked}}));
}
