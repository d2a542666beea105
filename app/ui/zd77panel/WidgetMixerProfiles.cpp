// The ZD77 panel editor's profile selector: the combo of the current mode's
// profiles (refilled silently), the profile choice and the switches asked
// for from elsewhere, the menu's enabling rule, the action menu itself, and
// the content of a hot-key or mixer profile as the hub delivers it.

#include "ui/zd77panel/WidgetMixer.h"

#include "ui_WidgetMixer.h"

#include "ui/UiPopupFactory.h"
#include "ui/zd77panel/WidgetVirtualPanel.h"
#include "ui/zd77panel/Zd77PanelLog.h"

#include "records/AppEventIds.h"
#include "records/OrvSlotList.h"

#include "OrvClock.h"

#include <QtCore/QTimer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>

#include <set>

namespace {

constexpr int kProfileLimit = 1024;
constexpr int kChoiceWaitMs = 200;
constexpr int kMixerSwitchDebounceMs = 1000;
constexpr int kSkippedPage = -99;

template <typename T>
T entryAt(const QList<T>& list, int index)
{
    return index >= 0 && index < list.size() ? list.at(index) : T();
}

template <typename T>
QStringList titlesOf(const QList<T>& list)
{
    QStringList titles;
    for (const T& profile : list)
        titles << profile.title;
    return titles;
}

} // namespace

// ---- The combo -----------------------------------------------------------------

void WidgetMixer::refillProfileCombo(const QStringList& titles, int index)
{
    if (!m_cbProfileList)
        return;
    disconnect(m_cbProfileList, &QComboBox::currentIndexChanged, nullptr, nullptr);
    m_cbProfileList->clear();
    for (const QString& title : titles)
        m_cbProfileList->addItem(title);
    m_cbProfileList->setCurrentIndex(index);
    connect(m_cbProfileList, &QComboBox::currentIndexChanged, this, &WidgetMixer::onProfileChanged,
            Qt::QueuedConnection);
}

void WidgetMixer::updateProfileCtrlUiState()
{
    auto* menu = dynamic_cast<IProfileActionMenu*>(m_profileActionMenu.data());
    if (!menu || !m_cbProfileList)
        return;
    const int i = m_cbProfileList->currentIndex();
    const int n = m_cbProfileList->count();
    menu->updateDeleteProfile(i != 0);
    menu->updateRestoreProfile(i == 0);
    menu->updateAddProfile(n < kProfileLimit);
    menu->updateCopyProfile(n < kProfileLimit);
}

void WidgetMixer::setupWidgetsProfiles(QList<AudioMixer::WidgetsProfiles> list, int index)
{
    m_widgetsProfiles = list;
    m_widgetsProfileIndex = index;
    m_currentWidgetsProfile = entryAt(m_widgetsProfiles, index);
    if (m_editorMode == AudioMixer::PANEL_MODE_HOTKEY) {
        refillProfileCombo(titlesOf(m_widgetsProfiles), index);
        updateProfileCtrlUiState();
        showProfileGroup(tr("LAB_NAV_HOTKEY_PROFILE"));
    }
}

void WidgetMixer::updateWidgetsProfiles(QList<AudioMixer::WidgetsProfiles> list)
{
    m_widgetsProfiles = list;
    if (m_editorMode == AudioMixer::PANEL_MODE_HOTKEY)
        refillProfileCombo(titlesOf(m_widgetsProfiles), m_widgetsProfileIndex);
}

void WidgetMixer::setupMixerProfiles(QList<AudioMixer::MixerProfiles> list, int index)
{
    m_mixerProfiles = list;
    m_mixerProfileIndex = index;
    m_currentMixerProfile = entryAt(m_mixerProfiles, index);
    if (m_editorMode == AudioMixer::PANEL_MODE_MIXER) {
        refillProfileCombo(titlesOf(m_mixerProfiles), index);
        updateProfileCtrlUiState();
        showProfileGroup(tr("LAB_NAV_MIXER_PROFILE"));
    }
    m_mixerMode = m_currentMixerProfile.mode;
    m_mixerDeck = m_currentMixerProfile.output;
}

void WidgetMixer::switchProfileList()
{
    if (m_editorMode == AudioMixer::PANEL_MODE_MIXER) {
        m_currentMixerProfile = entryAt(m_mixerProfiles, m_mixerProfileIndex);
        refillProfileCombo(titlesOf(m_mixerProfiles), m_mixerProfileIndex);
    } else {
        m_currentWidgetsProfile = entryAt(m_widgetsProfiles, m_widgetsProfileIndex);
        refillProfileCombo(titlesOf(m_widgetsProfiles), m_widgetsProfileIndex);
    }
    updateProfileCtrlUiState();
}

// The selector appears with the first list of the current mode's profiles,
// under the mode's title; the mode switches show it again after the home menu.
void WidgetMixer::showProfileGroup(const QString& title)
{
    ui->btnProfileActionMenu->setToolTip(title);
    ui->lblHotkeyMixer->setText(title + QStringLiteral(" :"));
    ui->lblHotkeyMixer->show();
    ui->widgetProfileGroup->show();
}

void WidgetMixer::hideProfileGroup()
{
    ui->lblHotkeyMixer->hide();
    ui->widgetProfileGroup->hide();
}

// ---- Choosing a profile --------------------------------------------------------

void WidgetMixer::showProfilePage(int page)
{
    m_currentPage = page;
    m_virtualPanel->setIndicatorPage(page);
    if (QAbstractButton* dot = m_pageIndicatorGroup ? m_pageIndicatorGroup->button(page) : nullptr)
        dot->setChecked(true);
    setWidgetsPageIndicatorUi();
}

void WidgetMixer::onProfileChanged(int index)
{
    if (m_editorMode != AudioMixer::PANEL_MODE_HOTKEY) {
        const QString id = entryAt(m_mixerProfiles, index).id;
        emitProfileChanging(AppEvent::EVENT_PROFILE_MIXER_SWITCH, OrvSlotList::build({{21, id}}),
                            [this] { dispatchMixerModeAndDeck(true); });
        updateProfileCtrlUiState();
        return;
    }

    emit eventDidDispatch(this, AppEvent::EVENT_SHOW_PROFILE_SWITCH_WINDOW, QVariant(0));
    setPluginInfoData(false);
    // The wait lets the switch window show; what arrives meanwhile (touches,
    // another choice) is handled first, and only the latest choice goes on.
    const int serial = ++m_profileChoiceSerial;
    OrvClock::singleShot(kChoiceWaitMs, this, [this, index, serial] {
        if (serial != m_profileChoiceSerial)
            return;
        clearPluginsWidget();
        m_currentWidgetsProfile = entryAt(m_widgetsProfiles, index);
        m_widgetsProfileIndex = index;
        showProfilePage(m_currentWidgetsProfile.page);
        emitProfileChanging(AppEvent::EVENT_PROFILE_WIDGET_SWITCH,
                            OrvSlotList::build({{21, m_currentWidgetsProfile.id}, {5, m_currentPage}}), nullptr);
        updateProfileCtrlUiState();
    });
}

void WidgetMixer::updateWidgetProfile(QString id)
{
    int found = -1;
    for (int i = 0; i < m_widgetsProfiles.size() && found < 0; ++i)
        if (m_widgetsProfiles.at(i).id == id)
            found = i;
    if (found < 0) {
        qCWarning(lcZd77Panel).noquote() << "[WidgetMixer][updateWidgetProfile] unknown profile" << id;
        return;
    }
    // A choice still waiting is superseded.
    ++m_profileChoiceSerial;
    setupWidgetsProfiles(m_widgetsProfiles, found);
    clearPluginsWidget();
    showProfilePage(m_widgetsProfiles.at(found).page);
    emitProfileChanging(AppEvent::EVENT_PROFILE_WIDGET_SWITCH, OrvSlotList::build({{21, id}, {5, m_currentPage}}),
                        nullptr);
}

void WidgetMixer::updateMixerProfile(QString id)
{
    bool known = false;
    for (const AudioMixer::MixerProfiles& profile : std::as_const(m_mixerProfiles))
        known = known || profile.id == id;
    if (!known || id == m_currentMixerProfile.id)
        return;
    m_pendingMixerProfileIds << id;
    if (!m_mixerProfileSwitchTimer) {
        m_mixerProfileSwitchTimer = new QTimer(this);
        connect(m_mixerProfileSwitchTimer, &QTimer::timeout, this, [this] {
            if (m_pendingMixerProfileIds.isEmpty()) {
                m_mixerProfileSwitchTimer->stop();
                return;
            }
            const QString last = m_pendingMixerProfileIds.last();
            emitProfileChanging(AppEvent::EVENT_PROFILE_MIXER_SWITCH, OrvSlotList::build({{21, last}}), [this] {
                dispatchMixerModeAndDeck(true);
                m_pendingMixerProfileIds.clear();
            });
        });
    }
    if (!m_mixerProfileSwitchTimer->isActive()) {
        m_mixerProfileSwitchTimer->setInterval(int(OrvClock::scaled(kMixerSwitchDebounceMs)));
        m_mixerProfileSwitchTimer->start();
    }
}

void WidgetMixer::rollbackRecentUsedProfile()
{
    clearPluginsWidget();
    m_currentWidgetsProfile = entryAt(m_widgetsProfiles, m_widgetsProfileIndex);
    showProfilePage(m_currentWidgetsProfile.page);
    emit eventDidDispatch(this, AppEvent::EVENT_PROFILE_WIDGET_SWITCH,
                          OrvSlotList::build({{21, m_currentWidgetsProfile.id}, {5, m_currentPage}}));
    updateProfileCtrlUiState();
}

// ---- Profile content -----------------------------------------------------------

void WidgetMixer::setupWidgetProfileContent(QList<QList<QVariant>> content, QString id)
{
    qCDebug(lcZd77Panel).noquote() << "[WidgetMixer][setupWidgetProfileContent] profile" << id << "rows"
                                   << content.size();
    clearPluginsWidget();
    if (content.isEmpty())
        emit eventDidDispatch(this, AppEvent::PLUGIN_TASK_RESTORE_PAGE, QVariant(id));
    std::set<int> pages;
    for (const QList<QVariant>& row : std::as_const(content)) {
        const int page = OrvSlotList::value(row, 5).toInt();
        if (page == kSkippedPage)
            continue;
        emit eventDidDispatch(this, AppEvent::PLUGIN_TASK_RESTORE_PLUGIN, QVariant(row));
        if (OrvSlotList::value(row, 3).toString() == QLatin1String("widget"))
            pages.insert(page);
    }
    m_focusBorderLabel->hide();
    m_focusBorderLabel2->hide();
    pages.erase(-1);
    emit eventDidDispatch(this, AppEvent::EVENT_GA_PANEL_PAGE_USAGE, QVariant(qlonglong(pages.size())));
}

void WidgetMixer::setupMixerProfileContent(QList<AudioMixer::PluginAudioMixerNode> content)
{
    qCDebug(lcZd77Panel).noquote() << "[WidgetMixer][setupMixerProfileContent] decks" << content.size();
    m_mixerDataList = content;
    if (m_editorMode == AudioMixer::PANEL_MODE_MIXER) {
        updateAudioMixerComDrawer();
        setMixerInfoData(m_focusMixerIndex);
    } else {
        setMixerInfoData(-1);
    }
    updateAudioMixerDashboard();
}

// ---- The action menu -----------------------------------------------------------

void WidgetMixer::openProfileActionMenu()
{
    QDialog* dialog = m_profileActionMenu;
    auto* menu = dynamic_cast<IProfileActionMenu*>(dialog);
    if (!menu)
        return;
    if (m_editorMode == AudioMixer::PANEL_MODE_MIXER) {
        menu->setupProfileMode(AudioMixer::PANEL_MODE_MIXER);
        menu->updateProfileInfo({m_currentMixerProfile.id}, m_currentMixerProfile.title);
    } else {
        menu->setupProfileMode(AudioMixer::PANEL_MODE_HOTKEY);
        menu->updateProfileInfo({m_currentWidgetsProfile.id}, m_currentWidgetsProfile.title);
    }
    QPushButton* button = ui->btnProfileActionMenu;
    const QPoint at = button->mapToGlobal(QPoint(0, 0));
    dialog->move(at.x() + button->width() - dialog->width(), at.y());
    dialog->raise();
    dialog->activateWindow();
    dialog->exec();
}
