/*
 * Runs the settings window: a side list of ten page buttons, the pages hosted in widgetSetting,
 * and the events between them and the rest of the application. initUi wires the buttons to
 * switchSettingPage, which settles unapplied edits on the page being left, shows the new page and
 * reports the switch. The common pages are built by makePages on the first show; most setters
 * called earlier are stored through keptForPages and replayed then. Page events go through
 * eventReceived, which consumes some and re-emits the others as eventDidDispatch. m_deviceType
 * selects the hardware page.
 */
#include "ui/settings/DialogVantorSettingCtrl.h"

#include "ui/UiPopupFactory.h"
#include "ui/mic/WidgetZd77SettingGuide.h"
#include "ui/settings/SettingsUiLog.h"
#include "ui/settings/SettingsUiPages.h"
#include "ui/settings/WidgetVantorSettingGeneral.h"
#include "ui/shell/OrvMessageDialog.h"

#include "profiles/WidgetSettingProfiles.h"
#include "records/AppEventIds.h"
#include "records/IAppVersionCheck.h"
#include "records/KxDeviceType.h"
#include "settings/CommonSettingController.h"

#include "OrvClock.h"

#include "ui_DialogVantorSettingCtrl.h"

#include <QtCore/QPointer>
#include <QtWidgets/QButtonGroup>

namespace {

constexpr int kVersionQueryDelayMs = 5000;

// Event 79's English page names, by page number.
const char* const kPageNames[] = {
    "General",
    "Audio Output",
    "OBS",
    "Streamlabs Desktop",
    "Link Applications",
    "Custom Lighting",
    "Interactive Lighting",
    "Backup and Recovery",
    "Setting Guide",
    "Feedback",
};

// Guards the index into kPageNames, which has ten entries, so the upper bound has to move together
// with that table. Page 9 passes; 10 and -1 do not.
bool isPageNumber(int page)
{
    return page >= 0 && page <= 9;
}

} // namespace

// Members are initialised in the order the class declares them, not the order written here.
// m_versionCheck reads pages before m_makers moves from it, so it has to stay declared ahead of
// m_makers.
DialogVantorSettingCtrl::DialogVantorSettingCtrl(UiPopupFactory& popups, SettingsDialogPages pages, QWidget* parent)
    : QDialog(parent), m_versionCheck(pages.versionCheck ? pages.versionCheck() : nullptr),
      m_ui(new Ui_DialogVantorSettingCtrl), m_popups(popups), m_makers(std::move(pages))
{
    m_ui->setupUi(this);
    // Locks the window at the size the form has just given it, so this has to follow setupUi.
    setFixedSize(size());
    setWindowFlags(Qt::Window | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("LAB_SET_TITLE_SETING"));
    // The form's own positions are saved here because prepareZd44Display moves these two buttons
    // and prepareZd77Display puts them back.
    m_profilesPos = m_ui->btnProfiles->pos();
    m_profilesIndicatorPos = m_ui->btnIndicatorProfiles->pos();
}

DialogVantorSettingCtrl::~DialogVantorSettingCtrl()
{
    // Deleting a child widget takes it off its parent's list, so the base class does not delete
    // these two again. If the dialog was never shown there are no pages, and deleting null does
    // nothing.
    delete m_guide;
    m_guide = nullptr;
    delete m_profiles;
    m_profiles = nullptr;
    // Frees only the struct of pointers. The widgets it points to belong to the dialog and go with
    // the base class destructor.
    delete m_ui;
}

// Builds one page through its maker and stores it in held. It can be called repeatedly: a page
// already held, a missing maker or a maker that returns null leaves everything as it was, so users
// of a held page have to test it first.
template <typename Iface>
void DialogVantorSettingCtrl::makePage(UiHeld<Iface>& held, const SettingsDialogPages::Maker& maker, const char* kind)
{
    if (held || !maker)
        return;
    QWidget* page = maker(m_ui->widgetSetting, m_popups);
    if (!page)
        return;
    // hold fails when the widget lacks the interface Iface. The widget is then deleted here, since
    // nothing else keeps it.
    if (!held.hold(page)) {
        qCWarning(lcSettingsUi).noquote()
            << "[DialogVantorSettingCtrl] the" << kind << "page does not offer its interface; left empty";
        delete page;
        return;
    }
    // showOnly looks only at direct children of widgetSetting, so a page that its maker parented
    // elsewhere would never be hidden on a switch.
    if (page->parentWidget() != m_ui->widgetSetting)
        page->setParent(m_ui->widgetSetting);
    connectPage(page);
}

void DialogVantorSettingCtrl::makeInteractivePage()
{
    makePage(m_interactive, m_makers.interactive, "interactive");
}

// The two kinds are held separately, so a change of controller does not replace the page made for
// the other kind; pageWidget and hardwarePage choose between them. Any other device type makes
// nothing.
void DialogVantorSettingCtrl::makeHardwarePage(int deviceType)
{
    if (deviceType == DEVICE_ZD77)
        makePage(m_zd77Hardware, m_makers.zd77Hardware, "ZD77 hardware");
    else if (deviceType == DEVICE_ZD44)
        makePage(m_zd44Hardware, m_makers.zd44Hardware, "ZD44 hardware");
}

// The page is known here only as a QWidget, so its signal is looked up by name at run time. A page
// without eventDidDispatch is still hosted; it just sends no events.
void DialogVantorSettingCtrl::connectPage(QWidget* page)
{
    // indexOfSignal needs the normalised signature: no spaces, and QVariant where the signal
    // declares const QVariant&.
    if (page->metaObject()->indexOfSignal("eventDidDispatch(QObject*,int,QVariant)") < 0)
        return;
    // The connection is made by text, so renaming eventReceived or changing its parameters would
    // compile and then fail at run time.
    connect(page, SIGNAL(eventDidDispatch(QObject*, int, QVariant)), this,
            SLOT(eventReceived(QObject*, int, QVariant)));
}

// Wiring happens once, guarded by m_pTabGroup. A second round of connects would run
// switchSettingPage twice for one click.
void DialogVantorSettingCtrl::initUi()
{
    // The pages wait for the first show (makePages); the hardware pages for
    // a controller of their kind (initData).
    if (!m_pTabGroup) {
        m_indicatorGroup = new QButtonGroup(this);
        m_pTabGroup = new QButtonGroup(this);
        m_indicatorGroup->setExclusive(true);
        m_pTabGroup->setExclusive(true);
        // A button's position in these lists becomes its id, and the id is used as the page
        // number. Both lists have to keep the order of kPageNames: btnHardware, for instance, is
        // id 5, and its switch is reported as "Custom Lighting".
        const QList<QAbstractButton*> indicators{m_ui->btnIndicatorGeneral,     m_ui->btnIndicatorOutput,
                                                 m_ui->btnIndicatorOBS,         m_ui->btnIndicatorSLOBS,
                                                 m_ui->btnIndicatorMember,      m_ui->btnIndicatorHardware,
                                                 m_ui->btnIndicatorInteractive, m_ui->btnIndicatorProfiles,
                                                 m_ui->btnIndicatorGuide,       m_ui->btnIndicatorFeedback};
        const QList<QAbstractButton*> buttons{
            m_ui->btnGeneral,  m_ui->btnOutput,      m_ui->btnOBS,      m_ui->btnSLOBS, m_ui->btnMember,
            m_ui->btnHardware, m_ui->btnInteractive, m_ui->btnProfiles, m_ui->btnGuide, m_ui->btnFeedback};
        for (int id = 0; id < 10; ++id) {
            m_indicatorGroup->addButton(indicators.at(id), id);
            m_pTabGroup->addButton(buttons.at(id), id);
        }
        // idClicked follows clicks, not setChecked, so switchSettingPage can check a button itself
        // without being called again from here.
        connect(m_pTabGroup, &QButtonGroup::idClicked, this, [this](int id) {
            qCDebug(lcSettingsUi) << "DialogVantorSettingCtrl m_pTabGroup idClicked" << id;
            switchSettingPage(id);
        });
        connect(m_ui->btnQuit, &QPushButton::clicked, this, &DialogVantorSettingCtrl::onQuitClicked);
    }
}

void DialogVantorSettingCtrl::showEvent(QShowEvent* event)
{
    // The pages have to exist before the base class handles the show, so the window comes up with
    // its content in place.
    makePages();
    QDialog::showEvent(event);
}

void DialogVantorSettingCtrl::makePages()
{
    if (m_pagesMade)
        return;
    // Set before the pages are built and above all before m_kept.run(): the replayed calls pass
    // through keptForPages again and would be stored once more instead of reaching their page.
    m_pagesMade = true;
    makePage(m_output, m_makers.output, "output");
    m_general = new WidgetVantorSettingGeneral(m_ui->widgetSetting);
    m_general->setPopupFactory(&m_popups);
    connect(m_general, &WidgetVantorSettingGeneral::eventDidDispatch, this, &DialogVantorSettingCtrl::eventReceived);
    // A maker may be absent or fail, so m_member and the other held pages can still be empty after
    // this, while m_general, m_profiles and m_guide are always set.
    makePage(m_member, m_makers.member, "linked-accounts");
    makePage(m_obs, m_makers.obs, "OBS");
    makePage(m_slobs, m_makers.streamlabs, "Streamlabs");
    makePage(m_feedback, m_makers.feedback, "feedback");
    m_profiles = new WidgetSettingProfiles();
    m_profiles->setParent(m_ui->widgetSetting);
    m_profiles->visit(this);
    m_profiles->setConfirmation(this);
    m_guide = new WidgetZd77SettingGuide();
    m_guide->setParent(m_ui->widgetSetting);
    m_guide->setPopupFactory(&m_popups);
    connect(m_guide, &WidgetZd77SettingGuide::eventDidDispatch, this, &DialogVantorSettingCtrl::eventReceived);
    // The side list of the loaded controller, then what the facade handed
    // the pages while they did not exist, in its order.
    if (m_deviceType == DEVICE_ZD44)
        m_general->hideDriverInfo();
    else if (m_deviceType == DEVICE_ZD77)
        m_general->showDriverInfo();
    m_kept.run();
    // A page may have been chosen before the first show, when there was no widget to display. If
    // that number has no widget, for example the hardware page with no controller loaded, the
    // General page is shown instead.
    QWidget* current = pageWidget(m_currentPage);
    showOnly(current ? current : m_general);
}

// Returns true when the call was stored for makePages, and the caller must then stop. False means
// the pages have been made and the caller should go on to its page. The stored call normally
// repeats the same setter with copied arguments. With replaces set, a later call under the same
// key takes the place of the earlier one; otherwise both are kept.
bool DialogVantorSettingCtrl::keptForPages(const QString& key, std::function<void()> call, bool replaces)
{
    if (m_pagesMade)
        return false;
    if (replaces)
        m_kept.set(key, std::move(call));
    else
        m_kept.add(key, std::move(call));
    return true;
}

// --- side list ---------------------------------------------------------------

void DialogVantorSettingCtrl::prepareZd77Display()
{
    // Undoes the move made by prepareZd44Display. Without it the profiles button would stay on top
    // of the interactive button that is shown again below.
    m_ui->btnProfiles->move(m_profilesPos);
    m_ui->btnIndicatorProfiles->move(m_profilesIndicatorPos);
    for (QWidget* w :
         {static_cast<QWidget*>(m_ui->btnIndicatorGeneral), static_cast<QWidget*>(m_ui->btnGeneral),
          static_cast<QWidget*>(m_ui->btnIndicatorOutput), static_cast<QWidget*>(m_ui->btnOutput),
          static_cast<QWidget*>(m_ui->btnIndicatorOBS), static_cast<QWidget*>(m_ui->btnOBS),
          static_cast<QWidget*>(m_ui->btnIndicatorSLOBS), static_cast<QWidget*>(m_ui->btnSLOBS),
          static_cast<QWidget*>(m_ui->btnIndicatorMember), static_cast<QWidget*>(m_ui->btnMember),
          static_cast<QWidget*>(m_ui->btnIndicatorHardware), static_cast<QWidget*>(m_ui->btnHardware),
          static_cast<QWidget*>(m_ui->btnIndicatorInteractive), static_cast<QWidget*>(m_ui->btnInteractive),
          static_cast<QWidget*>(m_ui->btnIndicatorProfiles), static_cast<QWidget*>(m_ui->btnProfiles),
          static_cast<QWidget*>(m_ui->btnIndicatorFeedback), static_cast<QWidget*>(m_ui->btnFeedback)})
        w->show();
    // Only hides the other controller's page; it stays held and can be shown again later.
    if (m_zd44Hardware)
        m_zd44Hardware.widget->hide();
    // Before the first show there is no General page. makePages then makes the same choice from
    // m_deviceType.
    if (m_general)
        m_general->showDriverInfo();
}

void DialogVantorSettingCtrl::prepareZd44Display()
{
    m_ui->btnIndicatorMember->show();
    m_ui->btnIndicatorGeneral->show();
    m_ui->btnIndicatorHardware->show();
    m_ui->btnIndicatorInteractive->hide();
    m_ui->btnIndicatorOutput->hide();
    // The profiles entry takes the place of the hidden interactive entry, so the list has no gap
    // there. The position is read from a button this code never moves, so repeated calls give the
    // same result.
    m_ui->btnIndicatorProfiles->move(m_ui->btnIndicatorInteractive->pos());
    m_ui->btnIndicatorProfiles->show();
    m_ui->btnIndicatorOBS->show();
    m_ui->btnIndicatorSLOBS->show();
    m_ui->btnIndicatorFeedback->show();
    m_ui->btnMember->show();
    m_ui->btnGeneral->show();
    m_ui->btnHardware->show();
    m_ui->btnInteractive->hide();
    m_ui->btnOutput->hide();
    m_ui->btnProfiles->move(m_ui->btnInteractive->pos());
    m_ui->btnProfiles->show();
    m_ui->btnOBS->show();
    m_ui->btnSLOBS->show();
    m_ui->btnFeedback->show();
    if (m_zd77Hardware)
        m_zd77Hardware.widget->hide();
    if (m_general)
        m_general->hideDriverInfo();
}

// --- switching pages ---------------------------------------------------------

bool DialogVantorSettingCtrl::askAccountEvent(int kind, const QString& name)
{
    QDialog* dialog = m_popups.make(UiPopupFactory::AccountHint, UiPopupFactory::Request{nullptr, kind, name});
    // With no dialog to ask, the answer counts as no. leaveObs and leaveSlobs then restore the old
    // data, and leaveFeedback sends nothing.
    if (!dialog) {
        qCWarning(lcSettingsUi).noquote()
            << "[DialogVantorSettingCtrl] no account hint for" << name << "available; not confirmed";
        return false;
    }
    return SettingsUiPages::runAccountHint(dialog, "DialogVantorSettingCtrl");
}

// Asks what to do with unapplied OBS edits. Yes applies them on the page and emits the data saved
// from the last edit event; no puts the old values back on the page.
void DialogVantorSettingCtrl::leaveObs()
{
    if (askAccountEvent(6, QStringLiteral("ApplySetting"))) {
        if (m_obs)
            m_obs->obsApply();
        emit eventDidDispatch(this, SETTING_EVENT_OBS_CONNECTION, m_pendingObs);
    } else if (m_obs) {
        m_obs->restoreObsSocketData();
    }
    // Cleared of pending edits after either answer, so the question does not return until the page
    // reports a new edit.
    m_obsApplied = true;
}

// Works as leaveObs does, with its own flag and data, so pending edits on one streaming page do
// not affect the other.
void DialogVantorSettingCtrl::leaveSlobs()
{
    if (askAccountEvent(6, QStringLiteral("ApplySetting"))) {
        if (m_slobs)
            m_slobs->slobsApply();
        emit eventDidDispatch(this, SETTING_EVENT_STREAMLABS_AUTH, m_pendingSlobs);
    } else if (m_slobs) {
        m_slobs->resoreSlobsData();
    }
    m_slobsApplied = true;
}

// No flag is kept for this page. isReportSendable is asked again at each leave, so a refusal is
// not remembered here.
void DialogVantorSettingCtrl::leaveFeedback()
{
    if (askAccountEvent(8, QStringLiteral("FEEDBACK")) && m_feedback)
        m_feedback->feedbackRequired();
}

// Maps a page number to its widget. Null means there is nothing to show: the page was not made,
// the number is unknown, or the page does not fit the loaded controller.
QWidget* DialogVantorSettingCtrl::pageWidget(int page) const
{
    switch (page) {
    case PageGeneral: return m_general;
    case PageOutput: return m_output.widget;
    case PageObs: return m_obs.widget;
    case PageSlobs: return m_slobs.widget;
    case PageMember: return m_member.widget;
    case PageHardware:
        if (m_deviceType == DEVICE_ZD44)
            return m_zd44Hardware.widget;
        if (m_deviceType == DEVICE_ZD77)
            return m_zd77Hardware.widget;
        return nullptr;
    case PageInteractive: return m_deviceType == DEVICE_ZD77 ? m_interactive.widget.data() : nullptr;
    case PageProfiles: return m_profiles;
    case PageGuide: return m_guide;
    case PageFeedback: return m_feedback.widget;
    default: return nullptr;
    }
}

// Every hosted page but `page` is hidden, so a missing page leaves the area
// empty.
void DialogVantorSettingCtrl::showOnly(QWidget* page)
{
    // Direct children only: hiding widgets deeper inside a page would leave them hidden when that
    // page is shown again.
    for (QWidget* w : m_ui->widgetSetting->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w != page)
            w->hide();
    }
    if (page) {
        page->show();
        page->raise();
    }
}

// The page being left is settled first, while m_currentPage still names it. A number outside 0 to
// 9 still triggers that question and is stored, but shows nothing and reports nothing. If 12 is
// stored before the first show, makePages finds no widget for it and falls back to General.
void DialogVantorSettingCtrl::switchSettingPage(int page)
{
    const int current = m_currentPage;
    if (current == PageObs && page != PageObs && !m_obsApplied)
        leaveObs();
    else if (current == PageSlobs && page != PageSlobs && !m_slobsApplied)
        leaveSlobs();
    else if (current == PageFeedback && page != PageFeedback && m_feedback && m_feedback->isReportSendable())
        leaveFeedback();

    // Keeps the list in step when the switch comes from code and not from a click. Before initUi
    // there are no groups, and the switch goes ahead without them.
    if (isPageNumber(page) && m_pTabGroup) {
        if (QAbstractButton* b = m_pTabGroup->button(page))
            b->setChecked(true);
        if (QAbstractButton* b = m_indicatorGroup->button(page))
            b->setChecked(true);
    }

    if (isPageNumber(page)) {
        // The backup history is reloaded on each switch to this page, before it is shown.
        if (page == PageProfiles && m_profiles)
            m_profiles->refreshBackupHistory();
        // A hardware page of another type (0) changes nothing.
        if (page != PageHardware || m_deviceType == DEVICE_ZD77 || m_deviceType == DEVICE_ZD44)
            showOnly(pageWidget(page));
        // Sent with the dialog as sender, so no page branch in eventReceived matches and the name
        // goes out through eventDidDispatch. Choosing the page that is already open reports it
        // again.
        eventReceived(this, EVENT_GA_SETTINGS_SIDEBAR_MENU, QString::fromLatin1(kPageNames[page]));
    }
    m_currentPage = page;
}

// Closing counts as leaving the current page, so the same questions are asked as in
// switchSettingPage. Nothing is hidden here: the window's closing is left to whoever receives
// EVENT_CLOSE_SETTINGS.
void DialogVantorSettingCtrl::onQuitClicked()
{
    if (m_currentPage == PageFeedback && m_feedback && m_feedback->isReportSendable())
        leaveFeedback();
    else if (m_currentPage == PageSlobs && !m_slobsApplied)
        leaveSlobs();
    else if (m_currentPage == PageObs && !m_obsApplied)
        leaveObs();
    emit eventDidDispatch(this, EVENT_CLOSE_SETTINGS, QVariant(0));
}

// --- events ------------------------------------------------------------------

void DialogVantorSettingCtrl::eventReceived(QObject* sender, int eventId, const QVariant& data)
{
    CommonSettingController* settings = CommonSettingController::getInstance();
    // The null test comes first so that a page not yet made cannot match a null sender.
    const auto isPage = [sender](const QWidget* page) { return page && sender == page; };

    // Until the General page exists the dialog stands in for it, which is how initGeneralData can
    // ask for a check before the first show. There is no return in this branch, so the event is
    // also passed on below.
    if ((isPage(m_general) || (sender == this && !m_general)) && eventId == SETTING_EVENT_CHECK_APP_VERSION) {
        startVersionCheck();
    } else if (isPage(m_zd77Hardware.widget) && eventId == SETTING_EVENT_FN_KEY_LED) {
        // One colour serves the button LED and all three Fn key parts. The LED setting is stored
        // as a whole, the key parts as the colour's name only.
        const LedSetting led = data.value<LedSetting>();
        const QString color = led.getColor().name();
        settings->setLedSetting(CommonSettingController::LED_BUTTON, led.toString());
        settings->setFnKeyRTColor(color);
        settings->setFnKeyLBColor(color);
        settings->setFnKeyRBColor(color);
        return;
    } else if ((isPage(m_zd77Hardware.widget) || isPage(m_zd44Hardware.widget))
               && eventId == SETTING_EVENT_ADD_SCREEN_BG_THEMES) {
        settings->addScreenBgThemes(data.toStringList());
        return;
    } else if (isPage(m_zd44Hardware.widget) && eventId == SETTING_EVENT_KNOB_LED_COLOR) {
        // QColor::name() gives "#rrggbb" without alpha, so pure red is stored as "#ff0000" for all
        // four knobs. Data that cannot be read as a colour gives "#000000".
        const QString color = data.value<QColor>().name();
        settings->setZd44KnobAColor(color);
        settings->setZd44KnobBColor(color);
        settings->setZd44KnobCColor(color);
        settings->setZd44KnobDColor(color);
        settings->setZd44KnobMode(0);
        return;
    } else if (isPage(m_obs.widget) && eventId == SETTING_EVENT_OBS_CONNECTION) {
        // The page has applied its own settings, so leaving it needs no question. The event still
        // goes on to the outside.
        m_obsApplied = true;
    } else if (isPage(m_obs.widget) && eventId == SETTING_EVENT_OBS_EDITED) {
        // An edit is only remembered, not passed on. Its data goes out later from leaveObs, if the
        // user confirms; a newer edit overwrites it.
        m_obsApplied = false;
        m_pendingObs = data;
        return;
    } else if (isPage(m_slobs.widget) && eventId == SETTING_EVENT_STREAMLABS_AUTH) {
        m_slobsApplied = true;
    } else if (isPage(m_slobs.widget) && eventId == SETTING_EVENT_STREAMLABS_EDITED) {
        m_slobsApplied = false;
        m_pendingSlobs = data;
        return;
    } else if (isPage(m_guide) && eventId == SETTING_EVENT_GUIDE_WATCHED) {
        settings->setZd77GuideWatched(data);
        return;
    }
    // The original sender is kept, so receivers can still tell which page an event came from.
    emit eventDidDispatch(sender, eventId, data);
}

// --- version check -----------------------------------------------------------

void DialogVantorSettingCtrl::querySoftwareVersion()
{
    // initGeneralData looks for the General page when the delay ends, not now, so a dialog first
    // shown during the 5000 ms goes through the page.
    OrvClock::singleShot(kVersionQueryDelayMs, this, [this] { initGeneralData(); });
}

void DialogVantorSettingCtrl::initGeneralData()
{
    if (m_general) {
        m_general->querySoftwareVersion();
        return;
    }
    // The check the General page asks for, while the page waits for the
    // dialog's first show.
    eventReceived(this, SETTING_EVENT_CHECK_APP_VERSION, QVariant(0));
}

void DialogVantorSettingCtrl::startVersionCheck()
{
    // Without a checker no result will arrive and the General page is told nothing. The caller
    // still forwards the event.
    if (!m_versionCheck) {
        qCWarning(lcSettingsUi) << "[DialogVantorSettingCtrl] no application version check available; not checked";
        return;
    }
    // The result may arrive after the dialog is gone. The QPointer becomes null in that case,
    // where a captured this would dangle.
    QPointer<DialogVantorSettingCtrl> self(this);
    m_versionCheck->checkSoftwareVersions([self](int result) {
        if (self)
            self->onVersionResult(result);
    });
}

// Before the first show only the latest result is kept, so the page starts with one answer, not a
// series of them.
void DialogVantorSettingCtrl::showVersionResult(bool newer)
{
    if (keptForPages(QStringLiteral("general.versionResult"), [this, newer] { showVersionResult(newer); }))
        return;
    if (m_general)
        m_general->execute(this, WidgetVantorSettingGeneral::SOFTWARE_VERSION_RESULT, QVariant(newer));
}

void DialogVantorSettingCtrl::onVersionResult(int result)
{
    switch (result) {
    // An empty reply is handled as "nothing newer", so the page and the listeners get the same
    // answer in both cases.
    case IAppVersionCheck::EmptyReply:
    case IAppVersionCheck::NoNewerVersion:
        showVersionResult(false);
        emit eventDidDispatch(this, EVENT_NO_NEW_VERSION, QVariant(0));
        return;
    case IAppVersionCheck::NewerVersion: {
        const QStringList info = m_versionCheck->getNewSoftwareInfo();
        // The first entry is read below, so an empty list has to stop here. The page is not told
        // of a newer version either.
        if (info.isEmpty()) {
            qCCritical(lcSettingsUi) << "[DialogVantorSettingCtrl][NEWER_VERSION_FOUND][No software info received]";
            return;
        }
        showVersionResult(true);
        // A version is announced once in a row: if two checks both give "2.1" as the first entry,
        // the second only updates the General page. A different first entry is announced again.
        if (info.first() != m_lastAnnouncedVersion)
            emit eventDidDispatch(this, NEWER_VERSION_FOUND, QVariant(info));
        m_lastAnnouncedVersion = info.first();
        return;
    }
    // Announced on every check, unlike an ordinary newer version, and m_lastAnnouncedVersion is
    // neither read nor changed.
    case IAppVersionCheck::ForcedUpdate: {
        const QStringList info = m_versionCheck->getNewSoftwareInfo();
        if (info.isEmpty()) {
            qCCritical(lcSettingsUi) << "[DialogVantorSettingCtrl][FORCE_UPDATE_VERSION][No software info received]";
            return;
        }
        showVersionResult(true);
        emit eventDidDispatch(this, FORCE_UPDATE_VERSION, QVariant(info));
        return;
    }
    default: return;
    }
}

// --- the Backup and Recovery page's neighbours -------------------------------

void DialogVantorSettingCtrl::startResotre(int option)
{
    emit eventDidDispatch(this, SETTING_EVENT_RESTORE_BACKUP, QVariant(option));
}

void DialogVantorSettingCtrl::updateGaV4BackupEvent()
{
    emit eventDidDispatch(this, SETTING_EVENT_GA_BACKUP, QVariant(0));
}

// Blocks until the user answers. Only a result of 1 counts as consent; every other way of ending
// the dialog is a refusal.
bool DialogVantorSettingCtrl::confirm(const QString& title, const QString& icon, const QString& message,
                                      const QString& detail)
{
    OrvMessageDialog dialog(title, icon, message, detail, OrvMessageDialog::OkCancel);
    return dialog.exec() == 1;
}

void DialogVantorSettingCtrl::notify(const QString& title, const QString& icon, const QString& message,
                                     const QString& detail)
{
    OrvMessageDialog dialog(title, icon, message, detail, OrvMessageDialog::OkOnly);
    dialog.exec();
}

// --- forwarders --------------------------------------------------------------

void DialogVantorSettingCtrl::updateUserName(const QString& name)
{
    // The pattern of the setters below: store the call while the pages wait for the first show,
    // otherwise pass it to the page if there is one. The lambda copies the argument because it
    // runs after this call has returned.
    if (keptForPages(QStringLiteral("general.userName"), [this, name] { updateUserName(name); }))
        return;
    if (m_general)
        m_general->updateUserName(name);
}

void DialogVantorSettingCtrl::updateUserEmail(const QString& email)
{
    if (keptForPages(QStringLiteral("general.userEmail"), [this, email] { updateUserEmail(email); }))
        return;
    if (m_general)
        m_general->updateUserEmail(email);
}

void DialogVantorSettingCtrl::setLoginByOrvane()
{
    // Shares its key with setLoginByFacebook, so only the last login kind set before the first
    // show is replayed.
    if (keptForPages(QStringLiteral("general.loginBy"), [this] { setLoginByOrvane(); }))
        return;
    if (m_general)
        m_general->setLoginByOrvane();
}

void DialogVantorSettingCtrl::setLoginByFacebook()
{
    if (keptForPages(QStringLiteral("general.loginBy"), [this] { setLoginByFacebook(); }))
        return;
    if (m_general)
        m_general->setLoginByFacebook();
}

void DialogVantorSettingCtrl::showUpgradeTip(bool show)
{
    if (keptForPages(QStringLiteral("general.upgradeTip"), [this, show] { showUpgradeTip(show); }))
        return;
    if (m_general)
        m_general->showUpgradeTip(show);
}

void DialogVantorSettingCtrl::updateCloseWindowType(int type)
{
    if (keptForPages(QStringLiteral("general.closeWindowType"), [this, type] { updateCloseWindowType(type); }))
        return;
    if (m_general)
        m_general->updateCloseWindowType(type);
}

void DialogVantorSettingCtrl::updateAppAttr()
{
    if (keptForPages(QStringLiteral("general.appAttr"), [this] { updateAppAttr(); }))
        return;
    if (m_general)
        m_general->execute(this, WidgetVantorSettingGeneral::UPDATE_APP_ATTR, QVariant(0));
}

void DialogVantorSettingCtrl::setCurrentLanguage(int index)
{
    if (keptForPages(QStringLiteral("general.language"), [this, index] { setCurrentLanguage(index); }))
        return;
    if (m_general)
        m_general->execute(this, WidgetVantorSettingGeneral::SET_CURRENT_LANGUAGE, QVariant(index));
}

void DialogVantorSettingCtrl::initGA(bool enable)
{
    if (keptForPages(QStringLiteral("feedback.ga"), [this, enable] { initGA(enable); }))
        return;
    // execute tells its actions apart by number: 0 carries this flag, 1 the one from initBeta, and
    // 2 comes from disableFeedbackConfirmButton.
    if (m_feedback)
        m_feedback->execute(this, 0, QVariant(enable));
}

void DialogVantorSettingCtrl::initBeta(bool enable)
{
    if (keptForPages(QStringLiteral("feedback.beta"), [this, enable] { initBeta(enable); }))
        return;
    if (m_feedback)
        m_feedback->execute(this, 1, QVariant(enable));
}

void DialogVantorSettingCtrl::disableFeedbackConfirmButton()
{
    if (keptForPages(QStringLiteral("feedback.confirmOff"), [this] { disableFeedbackConfirmButton(); }))
        return;
    if (m_feedback)
        m_feedback->execute(this, 2, QVariant(0));
}

// Appends and never clears, so a caller that wants a fresh list calls resetMembershipAccountList
// first. Two lists given before the first show get keys ending in 1 and 2, and both are replayed.
void DialogVantorSettingCtrl::setMembershipAccountList(const QList<AccountInfo>& accounts)
{
    // Every list adds its rows: each call is kept under a key of its own.
    if (keptForPages(QStringLiteral("member.accounts.%1").arg(++m_keptRows),
                     [this, accounts] { setMembershipAccountList(accounts); }, false))
        return;
    if (!m_member)
        return;
    for (const AccountInfo& account : accounts)
        m_member->appendAccount(account);
}

// Dropping has to come before storing, because the key "member.reset" begins with the dropped
// prefix too. After list A, reset and list B, what remains is the reset followed by B.
void DialogVantorSettingCtrl::resetMembershipAccountList()
{
    // An emptied list forgets the rows kept for it (and the marks on them).
    if (!m_pagesMade)
        m_kept.drop(QStringLiteral("member."));
    if (keptForPages(QStringLiteral("member.reset"), [this] { resetMembershipAccountList(); }))
        return;
    if (m_member)
        m_member->resetMembershipAccountList();
}

void DialogVantorSettingCtrl::updateSpotifyWarning(bool warn)
{
    // Added without replacing, so a warning keeps its place after the rows stored before it.
    if (keptForPages(QStringLiteral("member.spotifyWarning"), [this, warn] { updateSpotifyWarning(warn); }, false))
        return;
    if (m_member)
        m_member->updateSpotifyWarning(warn);
}

void DialogVantorSettingCtrl::setAudioFormatList(QList<KxSdk::AudioFormat> formats)
{
    // The list and the current choice have separate keys here and in the line-out and microphone
    // setters, so storing one does not overwrite the other.
    if (keptForPages(QStringLiteral("output.formats"), [this, formats] { setAudioFormatList(formats); }))
        return;
    if (m_output)
        m_output->setAudioFormatList(formats);
}

void DialogVantorSettingCtrl::setCurrentAudioFormat(const KxSdk::AudioFormat& format)
{
    if (keptForPages(QStringLiteral("output.format"), [this, format] { setCurrentAudioFormat(format); }))
        return;
    if (m_output)
        m_output->setCurrentAudioFormat(format);
}

void DialogVantorSettingCtrl::setLineOutSources(const QList<Zd77KnobButton::MIXER>& sources)
{
    if (keptForPages(QStringLiteral("output.lineOutSources"), [this, sources] { setLineOutSources(sources); }))
        return;
    if (m_output)
        m_output->setLineOutSources(sources);
}

void DialogVantorSettingCtrl::setCurrentLineOutSource(int source)
{
    if (keptForPages(QStringLiteral("output.lineOutSource"), [this, source] { setCurrentLineOutSource(source); }))
        return;
    // The number has to be that of a MIXER value; the cast does no lookup.
    if (m_output)
        m_output->setCurrentLineOutSource(static_cast<Zd77KnobButton::MIXER>(source));
}

void DialogVantorSettingCtrl::setMicSources(const QList<AudioMixer::MicSource>& sources)
{
    if (keptForPages(QStringLiteral("output.micSources"), [this, sources] { setMicSources(sources); }))
        return;
    if (m_output)
        m_output->setMicSources(sources);
}

void DialogVantorSettingCtrl::setCurrentMicSource(int source)
{
    if (keptForPages(QStringLiteral("output.micSource"), [this, source] { setCurrentMicSource(source); }))
        return;
    if (m_output)
        m_output->setCurrentMicSource(static_cast<AudioMixer::MicSource>(source));
}

void DialogVantorSettingCtrl::updateObsState(bool connected, bool enabled)
{
    if (keptForPages(QStringLiteral("obs.state"), [this, connected, enabled] { updateObsState(connected, enabled); }))
        return;
    if (m_obs)
        m_obs->updateObsConnectMessage(connected, enabled);
}

// Null when no controller of a known kind is loaded or its page was not made, so callers have to
// test the result.
IHardwareSettingsPage* DialogVantorSettingCtrl::hardwarePage() const
{
    if (m_deviceType == DEVICE_ZD77)
        return m_zd77Hardware.get();
    if (m_deviceType == DEVICE_ZD44)
        return m_zd44Hardware.get();
    return nullptr;
}

// Hardware pages do not wait for the first show, so this call goes straight to the page and is not
// stored. With no page for the loaded controller it does nothing.
void DialogVantorSettingCtrl::setPowerSavingDisable()
{
    if (IHardwareSettingsPage* page = hardwarePage())
        page->setPowerSavingDisable();
}

void DialogVantorSettingCtrl::setPowerSaving20Min()
{
    if (IHardwareSettingsPage* page = hardwarePage())
        page->setPowerSaving20Min();
}

// Carries the stored marks to the guide page; the opposite way, from page to settings, is the
// SETTING_EVENT_GUIDE_WATCHED branch of eventReceived.
void DialogVantorSettingCtrl::updateGuideWatched(QList<bool> watched)
{
    if (keptForPages(QStringLiteral("guide.watched"), [this, watched] { updateGuideWatched(watched); }))
        return;
    if (m_guide)
        m_guide->updateGuideWatched(watched);
}
