// The ZD77 panel editor's mixer mode: the switch between hot-key and mixer
// mode, the mixer column (deck rows, channel rows and, in dual mix, the
// separator), the deck name and deck buttons, the knob row, the channel
// information in the property panel, the values the device reports, the
// microphone monitor, the routing table and the user parameters.

#include "ui/zd77panel/WidgetMixer.h"

#include "ui_WidgetMixer.h"

#include "ui/UiPopupFactory.h"
#include "ui/shell/WidgetAudioMixerNodeCell.h"
#include "ui/shell/WidgetAudioMixerSubCell.h"
#include "ui/zd77panel/WidgetAudioMixerTailCell.h"
#include "ui/zd77panel/WidgetKnobCell.h"
#include "ui/zd77panel/WidgetVirtualPanel.h"
#include "ui/zd77panel/Zd77PanelLog.h"

#include "plugins/EmptyInfoCell.h"
#include "records/AppEventIds.h"
#include "records/OrvSlotList.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QDialog>
#include <QtWidgets/QListWidget>

namespace {

// Each deck and channel row keeps its slot list under this role. updateAudioMixerComDrawer writes
// it and mixerRowCells reads it back, so both have to use the same number.
constexpr int kRowRole = -1;
const QSize kDeckRowSize(261, 45);
const QSize kChannelRowSize(248, 58);
const QSize kSeparatorSize(268, 2);
const QString kMasterMix = QStringLiteral("Master Mix");
const QString kCreatorMix = QStringLiteral("Creator Mix");
const QString kAudienceMix = QStringLiteral("Audience Mix");
const char* const kMixerCover = ":/images/img_mixer_cover_bg_2x.svg";
const char* const kHotkeyCover = ":/images/img_hkwg_cover_bg_2x.svg";

// The channel type of each category, in knob order.
const QStringList& channelTypes()
{
    // The position in this list is the channel number that setupMixerBarVolume and
    // setupMixerBarMuted receive: channel 1 gives "line_in". QStringList::value() returns an empty
    // string for a number outside 0 to 5, and a row with a named type does not match that.
    static const QStringList types = {QStringLiteral("mic"),    QStringLiteral("line_in"), QStringLiteral("console"),
                                      QStringLiteral("system"), QStringLiteral("game"),    QStringLiteral("chat")};
    return types;
}

// Whether the deck exists; a warning naming the operation when not.
bool deckExists(const QList<AudioMixer::PluginAudioMixerNode>& decks, int deck, const char* what)
{
    if (deck >= 0 && deck < decks.size())
        return true;
    qCWarning(lcZd77Panel).noquote() << "[WidgetMixer][" << what << "] no mixer deck" << deck;
    return false;
}

} // namespace

// ---- Modes ---------------------------------------------------------------------

void WidgetMixer::switchMixerModeStyle()
{
    const QPixmap cover(QString::fromLatin1(kMixerCover));
    ui->bgPanel->setPixmap(cover);
    m_virtualPanel->setPanelBg(cover);

    // The rebuild also sets m_editorMode to PANEL_MODE_MIXER. setMixerInfoData further down tests
    // that mode and would leave the property panel's text alone if it ran first.
    updateAudioMixerComDrawer();
    switchProfileList();
    updateAudioMixerDashboard();

    // No placed action stays selected in mixer mode. With m_focusPlugin null the mouse handlers
    // skip their steps for moving and releasing a placed action.
    m_focusPlugin = nullptr;
    m_focusBorderLabel->hide();
    m_focusBorderLabel2->hide();

    if (auto* menu = dynamic_cast<IProfileActionMenu*>(m_profileActionMenu.data()))
        menu->setupProfileMode(AudioMixer::PANEL_MODE_MIXER);
    const QString title = tr("LAB_NAV_MIXER_PROFILE");
    ui->btnProfileActionMenu->setToolTip(title);
    ui->lblHotkeyMixer->setText(title + QStringLiteral(" :"));
    ui->lblHotkeyMixer->show();
    ui->widgetProfileGroup->show();
    // The property panel belongs to the mixer column now: its title and hint
    // are the mix's (or the focused channel's).
    setMixerInfoData(m_focusMixerIndex);
    emit eventDidDispatch(this, AppEvent::EVENT_MIXER_MODE_ENTERED, QVariant(0));
}

// The pictures, the drawer and the property panel change only when the editor comes from mixer
// mode. The lower half runs on each call, so a press in the key area, which calls this through
// mousePressEvent, sends EVENT_HOTKEY_MODE_ENTERED again even when nothing switched.
void WidgetMixer::switchHotkeyModeStyle()
{
    if (m_editorMode == AudioMixer::PANEL_MODE_MIXER) {
        const QPixmap cover(QString::fromLatin1(kHotkeyCover));
        ui->bgPanel->setPixmap(cover);
        m_virtualPanel->setPanelBg(cover);
        updateHotKeyComDrawer();
        switchProfileList();
        setupMixerDashBoardFocus(-1);
        // Back from the mixer column: the panel shows the hot-key title and
        // the drag hint again, above the mixer's hints.
        setPluginInfoData(false);
    }
    if (auto* menu = dynamic_cast<IProfileActionMenu*>(m_profileActionMenu.data()))
        menu->setupProfileMode(AudioMixer::PANEL_MODE_HOTKEY);
    const QString title = tr("LAB_NAV_HOTKEY_PROFILE");
    ui->btnProfileActionMenu->setToolTip(title);
    ui->lblHotkeyMixer->setText(title + QStringLiteral(" :"));
    ui->lblHotkeyMixer->show();
    ui->widgetProfileGroup->show();
    emit eventDidDispatch(this, AppEvent::EVENT_HOTKEY_MODE_ENTERED, QVariant(0));
}

// ---- The mixer column ----------------------------------------------------------

void WidgetMixer::updateAudioMixerComDrawer()
{
    // The whole column is rebuilt from m_mixerDataList. In dual mode with two decks of six
    // channels, row 0 is deck 0, rows 1 to 6 are its channels, row 7 is the separator, row 8 is
    // deck 1 and rows 9 to 14 are its channels. Single mode stops after row 6.
    QListWidget* list = ui->listWidgetComDrawer;
    ui->widgetMixerTitlebar->raise();
    ui->widgetMixerMode->show();
    list->setGeometry(44, 121, 276, 790);
    list->clear();

    {
        // Setting the box could otherwise emit its toggled signal as if the user had clicked it.
        // The former blocking state is put back, so a block set by a caller survives.
        const bool blocked = ui->ckbEndabeDualMix->blockSignals(true);
        ui->ckbEndabeDualMix->setChecked(m_mixerMode == AudioMixer::MIXER_MODE_DUAL);
        ui->ckbEndabeDualMix->blockSignals(blocked);
    }
    setAudioMixerModeUi(m_mixerMode);

    // The rows were cleared above together with their cell widgets, so the two lists must not keep
    // pointing at the old cells.
    m_mixerNodeCells.clear();
    m_mixerSubCells.clear();
    const bool dual = m_mixerMode == AudioMixer::MIXER_MODE_DUAL;
    for (int i = 0; i < m_mixerDataList.size(); ++i) {
        // The first deck's name depends on the mode and is written into the stored data, where
        // getCurrentMixerData() finds it later. Further decks keep the title they came with.
        if (i == 0)
            m_mixerDataList[0].title = dual ? kCreatorMix : kMasterMix;
        const AudioMixer::PluginAudioMixerNode& node = m_mixerDataList.at(i);
        const bool current = i == m_mixerDeck;

        auto* deckCell = new WidgetAudioMixerNodeCell(this);
        deckCell->setUiStatus(i, node, current);
        connect(deckCell, &WidgetAudioMixerNodeCell::eventDidDispatch, this, &WidgetMixer::eventReceived);
        auto* deckItem = new QListWidgetItem;
        deckItem->setSizeHint(kDeckRowSize);
        // Slot 13 marks a deck row and slot 14 a channel row, while slot 23 holds the deck number
        // in both. pressMixerRow tells the rows apart by these slots.
        deckItem->setData(kRowRole, OrvSlotList::build({{13, QStringLiteral("mixer_node")}, {23, i}}));
        list->addItem(deckItem);
        list->setItemWidget(deckItem, deckCell);
        m_mixerNodeCells << deckCell;

        for (int j = 0; j < node.knobs.size(); ++j) {
            const AudioMixer::PluginAudioMixerSub& channel = node.knobs.at(j);
            auto* channelCell = new WidgetAudioMixerSubCell(this);
            // m_focusMixerIndex comes from a row's category in pressMixerRow but is compared with
            // a list position here, so the highlight depends on the knobs standing in category
            // order. Testing the deck as well keeps the same channel of the other deck unmarked.
            channelCell->setUiStatus(channel, current, current && j == m_focusMixerIndex);
            connect(channelCell, &WidgetAudioMixerSubCell::eventDidDispatch, this, &WidgetMixer::eventReceived);
            auto* channelItem = new QListWidgetItem;
            channelItem->setSizeHint(kChannelRowSize);
            channelItem->setData(kRowRole, OrvSlotList::build({{1, channel.category},
                                                               {4, channel.type},
                                                               {14, QStringLiteral("sub")},
                                                               {17, channel.muted},
                                                               {18, channel.volume},
                                                               {23, i}}));
            list->addItem(channelItem);
            list->setItemWidget(channelItem, channelCell);
            m_mixerSubCells << channelCell;
        }

        if (!dual)
            break;
        if (i == 0) {
            auto* separator = new WidgetAudioMixerTailCell(this);
            auto* separatorItem = new QListWidgetItem;
            separatorItem->setSizeHint(kSeparatorSize);
            list->addItem(separatorItem);
            list->setItemWidget(separatorItem, separator);
        }
    }
    m_editorMode = AudioMixer::PANEL_MODE_MIXER;
}

void WidgetMixer::setAudioMixerModeUi(int mode)
{
    // The two known modes are also stored in m_mixerMode, so this is more than a repaint. The
    // value -1 hides the deck buttons and leaves the mode and the name as they are; other values
    // change nothing.
    switch (mode) {
    case AudioMixer::MIXER_MODE_DUAL:
        m_mixerMode = AudioMixer::MIXER_MODE_DUAL;
        ui->lblMixerName->setText(getCurrentMixerData().title);
        ui->btnIndicatorMixer1->show();
        ui->btnIndicatorMixer2->show();
        if (QAbstractButton* button = m_mixerIndicatorGroup ? m_mixerIndicatorGroup->button(m_mixerDeck) : nullptr)
            button->setChecked(true);
        break;
    case AudioMixer::MIXER_MODE_SINGLE:
        m_mixerMode = AudioMixer::MIXER_MODE_SINGLE;
        ui->lblMixerName->setText(kMasterMix);
        ui->btnIndicatorMixer1->hide();
        ui->btnIndicatorMixer2->hide();
        break;
    case -1:
        ui->btnIndicatorMixer1->hide();
        ui->btnIndicatorMixer2->hide();
        break;
    default: break;
    }
}

void WidgetMixer::updateMixerCurrentModeAndOutput(int mode, int output)
{
    // Touches the label alone: m_mixerMode and m_mixerDeck stay as they are. In dual mode output 0
    // reads "Creator Mix" and another number "Audience Mix"; an unknown mode leaves the text.
    if (mode == AudioMixer::MIXER_MODE_DUAL)
        ui->lblMixerName->setText(output != 0 ? kAudienceMix : kCreatorMix);
    else if (mode == AudioMixer::MIXER_MODE_SINGLE)
        ui->lblMixerName->setText(kMasterMix);
}

void WidgetMixer::pressMixerRow(const QVariant& row)
{
    const QString kind = OrvSlotList::value(row, 13).toString();
    if (kind == QLatin1String("mixer_half"))
        return;
    if (kind == QLatin1String("mixer_node")) {
        // Cleared before the rebuild: with an old value of 2, the third channel of the newly
        // chosen deck would be drawn as focused.
        m_focusMixerIndex = -1;
        m_mixerDeck = OrvSlotList::value(row, 23).toInt();
        setMixerInfoData(-1);
        setAudioMixerModeUi(m_mixerMode);
        updateAudioMixerComDrawer();
        updateAudioMixerDashboard();
        dispatchMixerModeAndDeck(false);
        return;
    }
    // The separator row carries no list: it selects nothing.
    if (OrvSlotList::value(row, 14).toString() != QLatin1String("sub"))
        return;
    const int deck = OrvSlotList::value(row, 23).toInt();
    // The mode event goes out only when the deck changes; another channel on the same deck stays a
    // local matter. With deck 0 current, pressing category 2 of deck 1 sends the event with deck
    // 1, sets the focus to 2 and titles the panel "Audience Mix - " plus the channel's title.
    if (deck != m_mixerDeck) {
        m_mixerDeck = deck;
        dispatchMixerModeAndDeck(false);
    }
    m_focusMixerIndex = OrvSlotList::value(row, 1).toInt();
    setMixerInfoData(m_focusMixerIndex);
    setAudioMixerModeUi(m_mixerMode);
    updateAudioMixerComDrawer();
    updateAudioMixerDashboard();
}

// ---- Knob row and channel information ------------------------------------------

void WidgetMixer::updateAudioMixerDashboard()
{
    // Filled and connected on the first call only, since a second connect would deliver each knob
    // event twice. Until then the list is empty, and the loops that set focus, colour and hover do
    // nothing.
    if (m_dashboardKnobs.isEmpty()) {
        m_dashboardKnobs = {ui->widgetMicInKnob, ui->widgetLineInKmob, ui->widgetSpdifKnob,
                            ui->widgetPc1Knob,   ui->widgetPc2Knob,    ui->widgetPc3Knob};
        for (WidgetKnobCell* knob : std::as_const(m_dashboardKnobs))
            connect(knob, &WidgetKnobCell::eventDidDispatch, this, &WidgetMixer::eventReceived);
    }
    const AudioMixer::PluginAudioMixerNode node = getCurrentMixerData();
    for (int i = 0; i < m_dashboardKnobs.size() && i < node.knobs.size(); ++i) {
        const AudioMixer::PluginAudioMixerSub& channel = node.knobs.at(i);
        WidgetKnobCell* knob = m_dashboardKnobs.at(i);
        knob->setName(channel.title);
        knob->setValue(channel.volume);
        knob->setMuteState(channel.muted);
    }
}

void WidgetMixer::setupMixerDashBoardFocus(int index)
{
    for (int i = 0; i < m_dashboardKnobs.size(); ++i)
        m_dashboardKnobs.at(i)->setFocus(i == index);
}

void WidgetMixer::setupMixerDashboardColor(const QColor& color)
{
    for (WidgetKnobCell* knob : std::as_const(m_dashboardKnobs))
        knob->setUsedColor(color);
}

void WidgetMixer::setMixerInfoData(int index)
{
    if (!m_infoId.isEmpty()) {
        // The id is copied and cleared before the emit, so a slot that leads back into this method
        // finds nothing to report and the leave event is not sent twice for it.
        const QString shown = m_infoId;
        m_infoId.clear();
        emit eventDidDispatch(this, AppEvent::PLUGIN_TASK_LEAVE_PLUGIN_INFO, QVariant(shown));
    }
    // In hot-key mode the panel keeps the hot-key title and drag hint: a mix
    // delivered or a deck changed meanwhile only moves the knob focus. The
    // switch to mixer mode shows the mix's information.
    if (m_editorMode != AudioMixer::PANEL_MODE_MIXER) {
        setupMixerDashBoardFocus(index);
        return;
    }
    const AudioMixer::PluginAudioMixerNode node = getCurrentMixerData();
    const AudioMixer::PluginAudioMixerSub channel =
        index >= 0 && index < node.knobs.size() ? node.knobs.at(index) : AudioMixer::PluginAudioMixerSub();

    QString deckTitle = kAudienceMix;
    if (m_mixerDeck == 0)
        deckTitle = m_mixerMode == AudioMixer::MIXER_MODE_DUAL ? kCreatorMix : kMasterMix;
    const QString title = index == -1 ? deckTitle : QStringLiteral("%1 - %2").arg(deckTitle, channel.title);
    updatePluginInfoTitle(title);
    ui->storeInstallButton->hide();
    ui->btnDeletePlugin->hide();

    static const char* const messages[3] = {"LAB_SETBLOCK_SELECT_IFO", "LAB_SETBLOCK_AM_DSP_IFO",
                                            "LAB_SETBLOCK_AM_OTHER_EFFECT_IFO"};
    // Index -1 stands for the whole mix and takes the first hint, 0 the second and other values
    // the third. Each hint widget is made when first needed and then kept; if make() returned
    // nothing, the next call tries again.
    const size_t which = index == -1 ? 0 : index == 0 ? 1 : 2;
    if (!m_mixerHintWidgets[which]) {
        m_mixerHints[which] = EmptyInfoCell::make();
        m_mixerHintWidgets[which] = m_mixerHints[which] ? m_mixerHints[which]->widget() : nullptr;
    }
    if (QWidget* hint = m_mixerHintWidgets[which]) {
        m_mixerHints[which]->setEmptyMsg(tr(messages[which]));
        // setParent() hides a widget, which is why show() comes last. Hints shown earlier are not
        // hidden; raise() lays the current one over them, and the geometry is set each time to
        // follow the panel's size.
        if (hint->parentWidget() != ui->widgetPluginInfo)
            hint->setParent(ui->widgetPluginInfo);
        hint->setGeometry(ui->widgetPluginInfo->rect());
        hint->raise();
        hint->show();
    }
    setupMixerDashBoardFocus(index);
}

// ---- Deck and mixer mode -------------------------------------------------------

void WidgetMixer::onIndicatorMixerClicked(int deck)
{
    if (deck == m_mixerDeck)
        return;
    m_focusMixerIndex = -1;
    m_mixerDeck = deck;
    setMixerInfoData(-1);
    setAudioMixerModeUi(AudioMixer::MIXER_MODE_DUAL);
    updateAudioMixerComDrawer();
    updateAudioMixerDashboard();
    dispatchMixerModeAndDeck(false);
}

void WidgetMixer::updateMixerDeck(int deck)
{
    if (deck == m_mixerDeck)
        return;
    m_focusMixerIndex = -1;
    m_mixerDeck = deck;
    setMixerInfoData(-1);
    // Rebuilding in hot-key mode would fill the drawer with mixer rows and flip m_editorMode. The
    // new deck is kept in m_mixerDeck, and the column is drawn from it at the next switch to mixer
    // mode.
    if (m_editorMode == AudioMixer::PANEL_MODE_MIXER)
        updateAudioMixerComDrawer();
    updateAudioMixerDashboard();
    dispatchMixerModeAndDeck(false);
}

void WidgetMixer::onSwitchMixerMode(bool dispatch)
{
    // Single mode lists deck 0 only, so another current deck is dropped before the event is built,
    // which then carries deck 0's profile. Single mode with deck 1 and channel 3 focused ends with
    // deck 0 and no focused channel.
    if (m_mixerMode == AudioMixer::MIXER_MODE_SINGLE && m_mixerDeck != 0) {
        m_mixerDeck = 0;
        setMixerInfoData(-1);
        m_focusMixerIndex = -1;
    } else {
        setMixerInfoData(m_focusMixerIndex);
    }
    dispatchMixerModeAndDeck(dispatch);
    updateAudioMixerComDrawer();
    updateAudioMixerDashboard();
    // Done after the rebuild, which may just have renamed deck 0: in dual mode the name label is
    // read from that stored title.
    setAudioMixerModeUi(m_mixerMode);
}

void WidgetMixer::dispatchMixerModeAndDeck(bool changed)
{
    const AudioMixer::PluginAudioMixerNode node = getCurrentMixerData();
    qCDebug(lcZd77Panel, "[%s] MIXER_MODE:%d MIXER_NUMBER:%d PROFILE_ID:%s",
            "void WidgetMixer::dispatchMixerModeAndDeck(bool)", m_mixerMode, m_mixerDeck,
            node.profileId.toLocal8Bit().constData());
    // Slot 27 passes on the caller's flag: onSwitchMixerMode forwards its own argument, while the
    // deck changes send false. The other values are read from the members, so mode and deck have
    // to be set before this call.
    emit eventDidDispatch(
        this, AppEvent::EVENT_CHANCE_AUDIO_MIXER_MODE,
        OrvSlotList::build({{26, m_mixerMode}, {21, node.profileId}, {23, m_mixerDeck}, {27, changed}}));
}

// ---- Values from outside -------------------------------------------------------

AudioMixer::PluginAudioMixerSub* WidgetMixer::mixerChannel(int deck, int category, const char* what)
{
    if (!deckExists(m_mixerDataList, deck, what))
        return nullptr;
    // Indexing the non-const list detaches shared data, so the caller writes into the widget's own
    // copy. The returned pointer holds only until m_mixerDataList or its knobs are replaced or
    // resized.
    QList<AudioMixer::PluginAudioMixerSub>& channels = m_mixerDataList[deck].knobs;
    for (AudioMixer::PluginAudioMixerSub& channel : channels)
        if (channel.category == category)
            return &channel;
    qCWarning(lcZd77Panel).noquote() << "[WidgetMixer][" << what << "] no channel" << category << "on deck" << deck;
    return nullptr;
}

void WidgetMixer::setupAudioMixerDashboardVolume(int mix, int channel, int volume)
{
    if (!deckExists(m_mixerDataList, mix, "setupAudioMixerDashboardVolume"))
        return;
    if (AudioMixer::PluginAudioMixerSub* sub = mixerChannel(mix, channel, "setupAudioMixerDashboardVolume")) {
        // Volume 0 counts as muted and another value lifts the mute: 0 stores muted, 35 stores
        // unmuted. The refresh below paints the current deck, so a value for a different deck is
        // stored without showing on the knobs.
        sub->volume = volume;
        sub->muted = volume == 0;
    }
    updateAudioMixerDashboard();
}

void WidgetMixer::setupAudioMixerDashboardMuted(int mix, int channel, bool muted)
{
    if (!deckExists(m_mixerDataList, mix, "setupAudioMixerDashboardMuted"))
        return;
    if (AudioMixer::PluginAudioMixerSub* sub = mixerChannel(mix, channel, "setupAudioMixerDashboardMuted"))
        sub->muted = muted;
    updateAudioMixerDashboard();
}

QList<WidgetAudioMixerSubCell*> WidgetMixer::mixerRowCells(int deck, const QString& type) const
{
    QList<WidgetAudioMixerSubCell*> cells;
    const QListWidget* list = ui->listWidgetComDrawer;
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        const QVariant data = item->data(kRowRole);
        // Deck rows and the separator have no "sub" in slot 14 and drop out here. In single mode
        // deck 1 has no rows, so the result is an empty list, which callers loop over without
        // effect.
        if (OrvSlotList::value(data, 14).toString() != QLatin1String("sub")
            || OrvSlotList::value(data, 23).toInt() != deck || OrvSlotList::value(data, 4).toString() != type)
            continue;
        if (auto* cell = qobject_cast<WidgetAudioMixerSubCell*>(list->itemWidget(item)))
            cells << cell;
    }
    return cells;
}

void WidgetMixer::setupMixerBarVolume(int mix, int channel, int volume)
{
    if (!deckExists(m_mixerDataList, mix, "setupMixerBarVolume"))
        return;
    // Only the row cells move here. The stored volume is written by
    // setupAudioMixerDashboardVolume, and a rebuilt column shows that one.
    for (WidgetAudioMixerSubCell* cell : mixerRowCells(mix, channelTypes().value(channel)))
        cell->updateKnobVolume(volume);
}

void WidgetMixer::setupMixerBarMuted(int mix, int channel, bool muted)
{
    if (!deckExists(m_mixerDataList, mix, "setupMixerBarMuted"))
        return;
    if (AudioMixer::PluginAudioMixerSub* sub = mixerChannel(mix, channel, "setupMixerBarMuted"))
        sub->muted = muted;
    for (WidgetAudioMixerSubCell* cell : mixerRowCells(mix, channelTypes().value(channel)))
        cell->updateKnobMuted(muted);
}

void WidgetMixer::updateKnobAudioLevel(int mixer, QString channel, int level)
{
    if (m_editorMode == AudioMixer::PANEL_MODE_HOTKEY || ui->listWidgetComDrawer->count() == 0)
        return;
    for (WidgetAudioMixerSubCell* cell : mixerRowCells(mixer, channel))
        cell->updateKnobAudioLevel(level);
}

void WidgetMixer::updateOutputAudioLevel(int output, int level)
{
    if (m_editorMode == AudioMixer::PANEL_MODE_HOTKEY)
        return;
    for (const QPointer<WidgetAudioMixerNodeCell>& cell : std::as_const(m_mixerNodeCells))
        if (cell && cell->getNodeIndex() == output)
            cell->updateKnobAudioLevel(level);
}

// ---- Microphone monitor --------------------------------------------------------

bool WidgetMixer::getMicMonitor()
{
    // The microphone is category 0 on deck 0, whichever deck is current. If there is no such
    // channel, the monitor counts as off.
    const AudioMixer::PluginAudioMixerSub* mic = mixerChannel(0, 0, "getMicMonitor");
    return mic && mic->monitor;
}

void WidgetMixer::updateMicMonitor(bool on)
{
    AudioMixer::PluginAudioMixerSub* mic = mixerChannel(0, 0, "updateMicMonitor");
    if (!mic)
        return;
    mic->monitor = on;
    if (m_editorMode == AudioMixer::PANEL_MODE_MIXER) {
        // Row 0 is deck 0's own row, so row 1 is its first channel, which has to be the
        // microphone. In mixer mode the cell is handed the state and no event is sent from here;
        // in hot-key mode the event below is sent directly.
        QListWidget* list = ui->listWidgetComDrawer;
        if (auto* cell = list->count() > 1 ? qobject_cast<WidgetAudioMixerSubCell*>(list->itemWidget(list->item(1)))
                                           : nullptr)
            cell->updateMicMonitor(on);
        return;
    }
    emit eventDidDispatch(this, AppEvent::EVENT_CHANGE_KNOB_MIC_MONITOR,
                          OrvSlotList::build({{21, m_mixerDataList.at(0).profileId}, {20, 0}, {1, 0}, {19, on}}));
}

// ---- Routing table -------------------------------------------------------------

void WidgetMixer::showRoutingTable()
{
    if (!m_dlgAudioRoutingTable) {
        m_dlgAudioRoutingTable =
            m_popupFactory ? m_popupFactory->makeForPanel(UiPopupFactory::AudioRoutingTable, {}) : nullptr;
        if (!m_dlgAudioRoutingTable)
            return;
        // A connect by name is checked only at run time: if either signature changes, this still
        // compiles, but the dialog's events stop arriving.
        connect(m_dlgAudioRoutingTable, SIGNAL(eventDidDispatch(QObject*, int, QVariant)), this,
                SLOT(eventReceived(QObject*, int, QVariant)));
    }
    // Needed at each opening: updateAudioRoutingData stores a table that arrives while the dialog
    // is hidden but does not pass it on.
    if (auto* table = dynamic_cast<IAudioRoutingTable*>(m_dlgAudioRoutingTable))
        table->updateRoutingData(m_audioRoutingData);
    m_dlgAudioRoutingTable->raise();
    m_dlgAudioRoutingTable->activateWindow();
    m_dlgAudioRoutingTable->showNormal();
    m_dlgAudioRoutingTable->show();
    emit eventDidDispatch(this, AppEvent::EVENT_GA_OPEN_ROUTING_TABLE, QVariant(QString()));
}

void WidgetMixer::updateAudioRoutingData(const AudioMixer::AudioRoutingTable& table)
{
    m_audioRoutingData = table;
    if (m_dlgAudioRoutingTable && !m_dlgAudioRoutingTable->isHidden())
        if (auto* dialog = dynamic_cast<IAudioRoutingTable*>(m_dlgAudioRoutingTable))
            dialog->updateRoutingData(m_audioRoutingData);
}

void WidgetMixer::hideRoutingTable()
{
    if (m_dlgAudioRoutingTable)
        m_dlgAudioRoutingTable->close();
}

// ---- User parameters and model access ------------------------------------------

void WidgetMixer::restoreUserParams(int mode, bool deleteTip, bool overwriteTip)
{
    // Takes effect once. Later calls are ignored, so a restored mode cannot replace the one chosen
    // since; updateUserParams can still change the two tip flags afterwards.
    if (!m_userParamsPending)
        return;
    m_mixerMode = mode;
    m_noAskDelete = deleteTip;
    m_noAskOverwrite = overwriteTip;
    m_userParamsPending = false;
}

void WidgetMixer::updateUserParams(bool deleteTip, bool overwriteTip)
{
    m_noAskDelete = deleteTip;
    m_noAskOverwrite = overwriteTip;
}

AudioMixer::PluginAudioMixerNode WidgetMixer::getCurrentMixerData()
{
    return getMixerData(m_mixerDeck);
}

AudioMixer::PluginAudioMixerNode WidgetMixer::getMixerData(int deck)
{
    // The result is a copy, so changes to it do not reach m_mixerDataList; writers go through
    // mixerChannel. A number outside the list gives a default node, which spares callers a range
    // check.
    return deck >= 0 && deck < m_mixerDataList.size() ? m_mixerDataList.at(deck) : AudioMixer::PluginAudioMixerNode();
}

int WidgetMixer::getCurrentMixerDeck()
{
    return m_mixerDeck;
}
