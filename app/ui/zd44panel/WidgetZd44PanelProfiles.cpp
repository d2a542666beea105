// The profile row of the ZD44 panel editor: the combo lists the hot-key
// profiles in hot-key mode and the knob profiles in knob mode, is refilled
// without reporting its own changes, and reports a choice of the user (554 or
// 575); the five buttons open the profile dialogs; the content of a hot-key
// profile goes to the hub row by row (408, or 409 when it has none); the
// saved user parameters are applied once. Also the handlers of the property
// panel's delete button and the drawer's package import button.

#include "ui/zd44panel/WidgetZd44Panel.h"

#include "ui_WidgetZd44Panel.h"
#include "OrvPaths.h"

#include "records/AppEventIds.h"
#include "ui/shell/PackageFileImport.h"
#include "ui/zd44panel/WidgetZd44VirtualPanel.h"
#include "ui/zd44panel/Zd44PanelLog.h"
#include "ui/zd44panel/Zd44PanelParts.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>

using namespace Zd44Panel;

namespace {

// Entry 0 is the default profile; at most this many profiles can be made.
constexpr int kMaxProfiles = 1024;

} // namespace

// --- Silent refills ---------------------------------------------------------------

void WidgetZd44Panel::disconnectProfileCombo()
{
    if (m_profileCombo)
        disconnect(m_profileCombo, &QComboBox::currentIndexChanged, nullptr, nullptr);
}

void WidgetZd44Panel::reconnectProfileCombo()
{
    // Queued: a choice is reported once the event that made it is handled,
    // never while the editor refills the combo.
    if (m_profileCombo)
        connect(m_profileCombo, &QComboBox::currentIndexChanged, this, &WidgetZd44Panel::onProfileChanged,
                Qt::QueuedConnection);
}

void WidgetZd44Panel::fillProfileCombo(const QStringList& titles, int index)
{
    if (!m_profileCombo)
        return;
    m_profileCombo->clear();
    for (const QString& title : titles)
        m_profileCombo->addItem(title);
    m_profileCombo->setCurrentIndex(index);
}

void WidgetZd44Panel::updateProfileCtrlUiState()
{
    if (!m_profileCombo)
        return;
    const int i = m_profileCombo->currentIndex();
    const int n = m_profileCombo->count();
    ui->btnDeleteProfile->setEnabled(i != 0);
    ui->btnRestoreProfile->setEnabled(i == 0);
    ui->btnAddProfile->setEnabled(n < kMaxProfiles);
    ui->btnCopyProfile->setEnabled(n < kMaxProfiles);
}

void WidgetZd44Panel::markPage(int page)
{
    m_currentPage = page;
    m_virtualPanel->setIndicatorPage(m_currentPage);
    if (QAbstractButton* button = m_pageButtonGroup ? m_pageButtonGroup->button(m_currentPage) : nullptr)
        button->setChecked(true);
    setWidgetsPageIndicatorUi();
}

// --- Lists --------------------------------------------------------------------------

void WidgetZd44Panel::setupZd44WidgetsProfiles(QList<AudioMixer::WidgetsProfiles> list, int index)
{
    disconnectProfileCombo();
    m_widgetsProfiles = list;
    m_widgetsProfileIndex = index;
    m_currentWidgetsProfile = m_widgetsProfiles.value(index);
    if (m_editMode == HotkeyMode) {
        QStringList titles;
        for (const AudioMixer::WidgetsProfiles& profile : std::as_const(m_widgetsProfiles))
            titles << profile.title;
        fillProfileCombo(titles, index);
        updateProfileCtrlUiState();
    }
    reconnectProfileCombo();
}

void WidgetZd44Panel::setupKnobProfiles(QList<AudioMixer::KnobProfiles> list, int index)
{
    disconnectProfileCombo();
    m_knobProfiles = list;
    m_knobProfileIndex = index;
    m_currentKnobProfile = m_knobProfiles.value(index);
    if (m_editMode == KnobMode) {
        QStringList titles;
        for (const AudioMixer::KnobProfiles& profile : std::as_const(m_knobProfiles))
            titles << profile.title;
        fillProfileCombo(titles, index);
        updateProfileCtrlUiState();
    }
    reconnectProfileCombo();
}

void WidgetZd44Panel::switchProfileList()
{
    QStringList titles;
    disconnectProfileCombo();
    if (m_editMode == KnobMode) {
        for (const AudioMixer::KnobProfiles& profile : std::as_const(m_knobProfiles))
            titles << profile.title;
        fillProfileCombo(titles, m_knobProfileIndex);
        m_currentKnobProfile = m_knobProfiles.value(m_knobProfileIndex);
        ui->imgProfileIcon->setPixmap(QPixmap(QStringLiteral(":/images/img_knob_icon.svg")));
    } else {
        for (const AudioMixer::WidgetsProfiles& profile : std::as_const(m_widgetsProfiles))
            titles << profile.title;
        fillProfileCombo(titles, m_widgetsProfileIndex);
        m_currentWidgetsProfile = m_widgetsProfiles.value(m_widgetsProfileIndex);
        ui->imgProfileIcon->setPixmap(QPixmap(QStringLiteral(":/images/img_hotkey_icon.svg")));
    }
    reconnectProfileCombo();
    updateProfileCtrlUiState();
}

QList<AudioMixer::KnobProfiles> WidgetZd44Panel::getKnobProfiles()
{
    return m_knobProfiles;
}

// --- Switching ------------------------------------------------------------------------

void WidgetZd44Panel::changeKnobProfile(int index)
{
    m_knobList.clear();
    if (m_selectedKnob) {
        m_selectedKnob = nullptr;
        setKnobInfoData(false);
        hideKnobFocus();
    }
    QVariantList list = eventList();
    list[22] = m_currentKnobProfile.id;
    list[21] = m_knobProfiles.value(index).id;
    m_currentKnobProfile = m_knobProfiles.value(index);
    m_knobProfileIndex = index;
    emit eventDidDispatch(this, AppEvent::EVENT_PROFILE_KNOB_SWITCH, list);
}

void WidgetZd44Panel::showWidgetsProfile(const AudioMixer::WidgetsProfiles& profile)
{
    markPage(profile.page);
    QVariantList list = eventList();
    list[21] = profile.id;
    list[5] = m_currentPage;
    emit eventDidDispatch(this, AppEvent::EVENT_PROFILE_WIDGET_SWITCH, list);
}

void WidgetZd44Panel::onProfileChanged(int index)
{
    if (m_editMode == KnobMode) {
        changeKnobProfile(index);
    } else if (m_editMode == HotkeyMode) {
        clearPluginsWidget();
        m_currentWidgetsProfile = m_widgetsProfiles.value(index);
        m_widgetsProfileIndex = index;
        showWidgetsProfile(m_currentWidgetsProfile);
    }
    updateProfileCtrlUiState();
}

void WidgetZd44Panel::updateWidgetProfile(QString id)
{
    int found = -1;
    for (int i = 0; i < m_widgetsProfiles.size() && found < 0; ++i)
        if (m_widgetsProfiles.at(i).id == id)
            found = i;
    if (found < 0)
        return;
    setupZd44WidgetsProfiles(m_widgetsProfiles, found);
    clearPluginsWidget();
    showWidgetsProfile(m_widgetsProfiles.at(found));
}

void WidgetZd44Panel::switchKnobProfile(QString id)
{
    int found = -1;
    for (int i = 0; i < m_knobProfiles.size() && found < 0; ++i)
        if (m_knobProfiles.at(i).id == id)
            found = i;
    if (found < 0) {
        qCInfo(lcZd44Panel) << "None Knob Profile Id" << id;
        return;
    }
    changeKnobProfile(found);
    if (m_editMode == KnobMode && m_profileCombo) {
        disconnectProfileCombo();
        m_profileCombo->setCurrentIndex(found);
        reconnectProfileCombo();
    }
}

// --- Content and user parameters --------------------------------------------------------

void WidgetZd44Panel::setupZd44WidgetProfileContent(QList<QList<QVariant>> content, QString id)
{
    if (content.isEmpty()) {
        emit eventDidDispatch(this, AppEvent::PLUGIN_TASK_RESTORE_PAGE, QVariant(id));
    } else {
        for (const QList<QVariant>& row : std::as_const(content))
            emit eventDidDispatch(this, AppEvent::PLUGIN_TASK_RESTORE_PLUGIN, QVariant(row));
    }
    m_focusBorder->hide();
    m_focusShade->hide();
}

void WidgetZd44Panel::restoreZd44UserParams(int page, bool skipDelete, bool skipOverlay)
{
    if (!m_userParamsPending)
        return;
    markPage(page);
    m_skipDeleteConfirm = skipDelete;
    m_skipOverlayConfirm = skipOverlay;
    m_userParamsPending = false;
}

// --- Buttons --------------------------------------------------------------------------------

void WidgetZd44Panel::openProfileDialog(int hotkeyKind, int knobKind)
{
    const bool hotkey = m_editMode == HotkeyMode;
    const QString id = hotkey ? m_currentWidgetsProfile.id : m_currentKnobProfile.id;
    const QString title = hotkey ? m_currentWidgetsProfile.title : m_currentKnobProfile.title;
    // Whatever the dialog decides reaches eventReceived as its event.
    askConfirmation(hotkey ? hotkeyKind : knobKind, {id}, title);
}

void WidgetZd44Panel::onImportPackage()
{
    const QString chosen = PackageFileImport::askPackageFile(
        this, OrvPaths::path(OrvPaths::UserDownloads));
    if (chosen.isEmpty())
        return;
    setCursor(Qt::WaitCursor);
    const QString id =
        PackageFileImport::start(this, chosen, [this](const QString& packageName, const QString& packageFolder) {
            QVariantList list = eventList();
            list[37] = packageName;
            list[39] = packageFolder;
            emit eventDidDispatch(this, AppEvent::EVENT_IMPORT_PACKAGE_AFTER_UNZIPPED, list);
            setCursor(Qt::ArrowCursor);
        });
    if (id.isEmpty())
        setCursor(Qt::ArrowCursor);
}

void WidgetZd44Panel::connectProfileButtons()
{
    using namespace AppEvent;
    const auto dialogButton = [this](QPushButton* button, int hotkeyKind, int knobKind) {
        connect(button, &QPushButton::clicked, this,
                [this, hotkeyKind, knobKind] { openProfileDialog(hotkeyKind, knobKind); });
    };
    dialogButton(ui->btnAddProfile, EVENT_PROFILE_WIDGET_CREATE, EVENT_PROFILE_KNOB_CREATE);
    dialogButton(ui->btnCopyProfile, EVENT_PROFILE_WIDGET_COPY, EVENT_PROFILE_KNOB_COPY);
    dialogButton(ui->btnEditProfile, EVENT_PROFILE_WIDGET_UPDATE_TITLE, EVENT_PROFILE_KNOB_UPDATE_TITLE);
    dialogButton(ui->btnDeleteProfile, EVENT_PROFILE_WIDGET_DELETE, EVENT_PROFILE_KNOB_DELETE);
    dialogButton(ui->btnRestoreProfile, EVENT_PROFILE_WIDGET_RESTORE, EVENT_PROFILE_KNOB_RESTORE);
    connect(ui->btnDeletePlugin, &QPushButton::clicked, this, &WidgetZd44Panel::deleteSelection);
    connect(ui->btnImportPlugins, &QPushButton::clicked, this, &WidgetZd44Panel::onImportPackage);
    reconnectProfileCombo();
}
