/*
 * Shows one routing record on a dialog with a page for the single mix and a page for the dual mix.
 * The constructor sets the window up and wires the buttons; after that, data enters through
 * updateRoutingData alone, which picks the page and fills the widgets of both pages from the same
 * record. The record is not kept, so each call has to bring a complete one. No slot here listens
 * to the check boxes or sliders, so filling them raises no event.
 */
#include "ui/mic/DialogAudioRoutingTable.h"

#include "records/AppEventIds.h"

#include "ui_DialogAudioRoutingTable.h"

#include <QtGui/QPixmap>

#include <array>

namespace {

// The picture name's word for a line-out source, or empty when unknown.
QString lineOutWord(int source)
{
    // The words are parts of resource file names, so they have to match the pictures' names
    // exactly. The empty result tells updateRoutingData to leave the current picture alone.
    switch (source) {
    case 0: return QStringLiteral("creator");
    case 1: return QStringLiteral("audience");
    case 2: return QStringLiteral("chatmic");
    default: return QString();
    }
}

// Each channel carries a mute flag and a volume per mix, and `audience` picks the mix1 pair over
// the mix0 pair. With mix0Volume 40 and mix1Volume 70, the single and creator strips show 40 and
// the audience strip 70.
void showStrip(QCheckBox* muted, QSlider* volume, const AudioMixer::ChannelState& state, bool audience)
{
    muted->setChecked(audience ? state.mix1Muted : state.mix0Muted);
    volume->setValue(audience ? state.mix1Volume : state.mix0Volume);
}

} // namespace

DialogAudioRoutingTable::DialogAudioRoutingTable(QWidget* parent) : QDialog(parent), ui(new Ui_DialogAudioRoutingTable)
{
    ui->setupUi(this);
    // Freezes the size the form has just set, so it has to follow setupUi.
    setFixedSize(size());
    // Replaces the whole flag set. Qt::Window keeps the dialog a window of its own even when it
    // has a parent.
    setWindowFlags(Qt::Window | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("LAB_TIP_AUDIO_ROUTING_TABLE"));

    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::close);
    // Each page has its own copy of a gear button, and both copies raise the same event.
    for (QPushButton* gear : {ui->btnSingleMicEffectsSetting, ui->btnDualMicEffectsSetting}) {
        connect(gear, &QPushButton::clicked, this,
                [this] { emit eventDidDispatch(this, AppEvent::EVENT_ROUTING_TABLE_SHOW_DSP, QVariant(0)); });
    }
    for (QPushButton* gear : {ui->btnSingleLineoutSetting, ui->btnDualLineoutSetting, ui->btnSingleHeadphonesSetting,
                              ui->btnDualHeadphonesSetting}) {
        connect(gear, &QPushButton::clicked, this,
                [this] { emit eventDidDispatch(this, AppEvent::EVENT_SWITCH_SETTING_PAGE, QVariant(1)); });
    }
}

DialogAudioRoutingTable::~DialogAudioRoutingTable()
{
    // Frees only the struct of pointers; the widgets are children of the dialog and go with it.
    delete ui;
}

void DialogAudioRoutingTable::updateRoutingData(AudioMixer::AudioRoutingTable table)
{
    const QString source = lineOutWord(table.lineOutSource);
    if (table.mixerMode == AudioMixer::MIXER_MODE_SINGLE) {
        ui->stackedWidget->setCurrentIndex(0);
        // Without this test an unknown source would build a path with no word at its end, and the
        // null pixmap loaded from it would wipe the picture on show.
        if (!source.isEmpty())
            ui->bgSingleMix->setPixmap(
                QPixmap(QStringLiteral(":/images/img_singlemix_mastermix_lineout_%1.svg").arg(source)));
    } else if (table.mixerMode == AudioMixer::MIXER_MODE_DUAL) {
        ui->stackedWidget->setCurrentIndex(1);
        // Any deck other than 0 counts as the audience mix. Deck 0 with source 2 gives
        // img_dualmix_creatormix_lineout_chatmic.svg.
        const QString deck = table.deckSelected == 0 ? QStringLiteral("creatormix") : QStringLiteral("audiencemix");
        if (!source.isEmpty())
            ui->bgDualMix->setPixmap(
                QPixmap(QStringLiteral(":/images/img_dualmix_%1_lineout_%2.svg").arg(deck, source)));
    }

    const QString gain = table.micGainText + QStringLiteral(" dB");
    ui->lblSingleGain->setText(gain);
    ui->lblDualGain->setText(gain);

    if (table.micEffectOn == 1 || table.micEffectOn == 0) {
        const QString effect =
            table.micEffectOn == 1 ? tr("LAB_AUDIO_ROUTING_TABLE_EFFECT_ON") : tr("LAB_AUDIO_ROUTING_TABLE_EFFECT_OFF");
        ui->lblSingleMicEffects->setText(effect);
        ui->lblDualMicEffects->setText(effect);
    }

    // Channel order of the record: mic, line in, console, system, game, chat.
    const std::array<QCheckBox*, 6> singleMuted = {ui->ckbSingleMic,    ui->ckbSingleLinein, ui->ckbSingleConsole,
                                                   ui->ckbSingleSystem, ui->ckbSingleGame,   ui->ckbSingleChat};
    const std::array<QSlider*, 6> singleVolume = {ui->sliderSingleMic,     ui->sliderSingleLinein,
                                                  ui->sliderSingleConsole, ui->sliderSingleSystem,
                                                  ui->sliderSingleGame,    ui->sliderSingleChat};
    const std::array<QCheckBox*, 6> creatorMuted = {ui->ckbDualCreatorMic,     ui->ckbDualCreatorLinein,
                                                    ui->ckbDualCreatorConsole, ui->ckbDualCreatorSystem,
                                                    ui->ckbDualCreatorGame,    ui->ckbDualCreatorChat};
    const std::array<QSlider*, 6> creatorVolume = {ui->sliderDualCreatorMic,     ui->sliderDualCreatorLinein,
                                                   ui->sliderDualCreatorConsole, ui->sliderDualCreatorSystem,
                                                   ui->sliderDualCreatorGame,    ui->sliderDualCreatorChat};
    const std::array<QCheckBox*, 6> audienceMuted = {ui->ckbDualAudienceMic,     ui->ckbDualAudienceLinein,
                                                     ui->ckbDualAudienceConsole, ui->ckbDualAudienceSystem,
                                                     ui->ckbDualAudienceGame,    ui->ckbDualAudienceChat};
    const std::array<QSlider*, 6> audienceVolume = {ui->sliderDualAudienceMic,     ui->sliderDualAudienceLinein,
                                                    ui->sliderDualAudienceConsole, ui->sliderDualAudienceSystem,
                                                    ui->sliderDualAudienceGame,    ui->sliderDualAudienceChat};
    // The loop runs to the record's channel count and indexes the six-entry arrays above with it,
    // so the record and the arrays have to change together and keep the same order.
    for (std::size_t c = 0; c < table.channelStates.size(); ++c) {
        const AudioMixer::ChannelState& state = table.channelStates[c];
        showStrip(singleMuted[c], singleVolume[c], state, false);
        // The creator strips repeat the mix0 values of the single page; only the audience strips
        // read mix1.
        showStrip(creatorMuted[c], creatorVolume[c], state, false);
        showStrip(audienceMuted[c], audienceVolume[c], state, true);
    }

    // The monitor state and the two output volumes exist once in the record, not per mix, so both
    // pages get the same value.
    ui->ckbSingleMonitor->setChecked(table.micMonitor);
    ui->ckbDualMonitor->setChecked(table.micMonitor);
    ui->sliderSingleLineout->setValue(table.lineOutVolume);
    ui->sliderDualLineout->setValue(table.lineOutVolume);
    ui->sliderSingleHeadphones->setValue(table.headphonesVolume);
    ui->sliderDualHeadphones->setValue(table.headphonesVolume);
}
