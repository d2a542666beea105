/*
 * Takes in pages, switches between them and routes their events. The setup calls hold a page and
 * connect its eventDidDispatch to eventReceived, which turns menu events into page switches, panel
 * modes and drawer states, and emits the rest again for outside listeners. showWidgetById first
 * clears the stage of every held page and then raises the one asked for, so calls in any order end
 * with one page in front. Nearly every branch depends on the stored device type, so setDeviceType
 * has to run before the setup calls for that device.
 */
#include "ui/UiController.h"

#include "ui/UiControllerImpl.h"

#include "records/AppEventIds.h"

#include <QtCore/QVariantHash>

UiController::UiController(QObject* parent) : QObject(parent), d(std::make_unique<Impl>()) {}

UiController::~UiController()
{
    // Owned windows go; the pages belong to the main window.
    d->settings.release();
    // These are QPointers, so a dialog that Qt has already deleted along with its parent reads as
    // null and is skipped. deleteLater puts the deletion off to the event loop, so a dialog with a
    // handler still running is not destroyed under it.
    for (QPointer<QDialog>* dialog : {&d->zd77Tutorial, &d->zd77WhatsNew, &d->installedHint}) {
        if (*dialog)
            (*dialog)->deleteLater();
        *dialog = nullptr;
    }
    d->newVersion.release();
    d->autoInstall.release();
    d->installWindow.release();
    d->importWindow.release();
    d->switchPopup.release();
    d->removingPopup.release();
}

void UiController::setDeviceType(int type)
{
    // Stores the number and nothing else: pages held for the model before stay held, which is why
    // many calls test the model as well as the page.
    d->deviceType = type;
}

int UiController::deviceType() const
{
    return d->deviceType;
}

void UiController::setMainWindow(MainWindow* window)
{
    d->mainWindow = window;
}

UiPopupFactory& UiController::popupFactory()
{
    return d->factory;
}

// Connects a page's or window's eventDidDispatch once, when it has one.
void UiController::connectEvents(QObject* source)
{
    // The source is known here as a plain QObject, so the signal is looked up by its normalised
    // signature, in which const QVariant& is written QVariant. A page without the signal is
    // skipped, where connect would print a warning.
    if (!source || source->metaObject()->indexOfSignal("eventDidDispatch(QObject*,int,QVariant)") < 0)
        return;
    // UniqueConnection lets a setup call run again for the same page: the second connect fails
    // quietly and an event still arrives once.
    connect(source, SIGNAL(eventDidDispatch(QObject*, int, QVariant)), this,
            SLOT(eventReceived(QObject*, int, QVariant)), Qt::UniqueConnection);
}

void UiController::bringToFront(QWidget* window)
{
    if (!window)
        return;
    window->activateWindow();
    window->raise();
    window->show();
}

// --- Page set-up -----------------------------------------------------------

void UiController::setupVantorSetting()
{
    if (d->settings)
        return;
    // Fails when the factory gives no settings dialog. The facade then goes on without one, and a
    // later call tries again because d->settings is still empty.
    if (!d->make(d->settings, UiPopupFactory::SettingsDialog))
        return;
    // Connected before initUi, so an event the dialog raises while it builds itself already
    // reaches eventReceived.
    connectEvents(d->settings.widget);
    d->settings->initUi();
}

namespace {

// Holds a page for the facade, or logs that the widget is no such page.
template <typename Iface>
bool holdUiPage(UiHeld<Iface>& held, QWidget* page, const char* operation)
{
    // hold refuses a null pointer as well as a widget that does not implement Iface; the log line
    // below tells the two apart. Callers must return on false, since the holder cannot be used
    // then.
    if (held.hold(page))
        return true;
    qCWarning(lcUi).noquote() << QStringLiteral("[%1]").arg(QLatin1String(operation))
                              << (page ? "the widget is not that page" : "no page");
    return false;
}

} // namespace

void UiController::setupWidgetDrawer(QWidget* drawer, int height, QString packageFolder)
{
    if (!holdUiPage(d->drawer, drawer, "setupWidgetDrawer"))
        return;
    connectEvents(drawer);
    drawer->raise();
    drawer->show();
    d->drawer->updateDrawerHeight(height);
    d->drawer->updatePackagePath(packageFolder);
}

void UiController::setupWidgetZd77Panel(QWidget* page)
{
    // The model is tested before the page is held, so with another model connected the page is
    // neither kept nor connected.
    if (!d->isZd77()) {
        qCWarning(lcUi).noquote() << "[setupWidgetZd77Panel]" << d->deviceType;
        return;
    }
    if (!holdUiPage(d->zd77Panel, page, "setupWidgetZd77Panel"))
        return;
    connectEvents(page);
    d->zd77Panel->setPopupFactory(&d->factory);
}

void UiController::setupWidgetZd77Dsp(QWidget* page, std::function<void(QString&)> folderGetter)
{
    if (!d->isZd77()) {
        qCWarning(lcUi).noquote() << "[setupWidgetZd77Dsp]" << d->deviceType;
        return;
    }
    if (!holdUiPage(d->dsp, page, "setupWidgetZd77Dsp"))
        return;
    // The folder getter and the factory are in place before the events are connected, so no event
    // of the page is routed while it still lacks them.
    d->dsp->setFolderGetter(folderGetter);
    d->dsp->setPopupFactory(&d->factory);
    connectEvents(page);
}

void UiController::setupWidgetZd44Panel(QWidget* page)
{
    if (!holdUiPage(d->zd44Panel, page, "setupWidgetZd44Panel"))
        return;
    connectEvents(page);
    d->zd44Panel->setPopupFactory(&d->factory);
}

bool UiController::isWidgetZd77PanelExisted() const
{
    return bool(d->zd77Panel);
}

bool UiController::isWidgetZd44PanelExisted() const
{
    return bool(d->zd44Panel);
}

void UiController::destoryWidgetZd77Panel()
{
    d->zd77Panel.release();
}

void UiController::destoryWidgetZd44Panel()
{
    d->zd44Panel.release();
}

void UiController::setupWidgetLoginAndSignUp(QWidget* page)
{
    if (!holdUiPage(d->login, page, "setupWidgetLoginAndSignUp"))
        return;
    connectEvents(page);
    page->show();
}

void UiController::setupWidgetLoading(QWidget* page)
{
    if (holdUiPage(d->loading, page, "setupWidgetLoading"))
        page->show();
}

void UiController::setupWidgetVantorInfo(QWidget* page)
{
    if (holdUiPage(d->info, page, "setupWidgetVantorInfo"))
        connectEvents(page);
}

void UiController::setupWidgetUpgradeFirmwareInfo(QWidget* page)
{
    if (holdUiPage(d->firmwareInfo, page, "setupWidgetUpgradeFirmwareInfo"))
        connectEvents(page);
}

void UiController::setupWidgetMultiActionEditor(QWidget* page)
{
    if (!holdUiPage(d->editor, page, "setupWidgetMultiActionEditor"))
        return;
    connectEvents(page);
    d->editor->setPopupFactory(&d->factory);
}

// --- Event routing ---------------------------------------------------------

void UiController::eventReceived(QObject* sender, int eventId, const QVariant& data)
{
    // The page that raised the event is not passed on: listeners outside see the facade as sender,
    // whichever page it came from.
    Q_UNUSED(sender)
    auto menu = [this](const char* name) {
        // Reports a menu choice outward under one event id with the menu's name as data. A click
        // on the mixer menu, for instance, leaves as EVENT_GA_APP_SIDEBAR_MENU with "Mixer Menu".
        emit eventDidDispatch(this, AppEvent::EVENT_GA_APP_SIDEBAR_MENU, QVariant(QString::fromLatin1(name)));
    };
    switch (eventId) {
    case AppEvent::EVENT_CLOSE_SETTINGS: closeVantorSetting(); return;
    case AppEvent::EVENT_HOME_MENU:
        if (IZd77PanelPage* panel = d->zd77())
            panel->hideProfileGroup();
        menu("Home Menu");
        return;
    case AppEvent::EVENT_HOTKEY_MENU:
        if (d->isZd77()) {
            // The page is brought to the front first and its mode switched afterwards. With
            // another model connected both steps are skipped and just the menu report goes out.
            showWidgetById(MainWindow::PAGE_PANEL);
            if (IZd77PanelPage* panel = d->zd77())
                panel->switchHotkeyModeStyle();
        }
        menu("Hotkey Menu");
        return;
    case AppEvent::EVENT_MIXER_MENU:
        if (d->isZd77()) {
            showWidgetById(MainWindow::PAGE_PANEL);
            if (IZd77PanelPage* panel = d->zd77())
                panel->switchMixerModeStyle();
        }
        menu("Mixer Menu");
        return;
    case AppEvent::EVENT_DSP_MENU:
        if (d->isZd77())
            showWidgetById(MainWindow::PAGE_ZD77_DSP);
        menu("Dsp Menu");
        return;
    case AppEvent::EVENT_KNOB_MENU: menu("Knob Menu"); return;
    case AppEvent::EVENT_SYSTEM_VOLUME_MENU: menu("System Volume Menu"); return;
    case AppEvent::EVENT_HOTKEY_MODE_ENTERED:
        // The way back from the menu events above: the panel has changed its mode by itself and
        // the drawer's menu follows. Nothing is switched or reported here, so the two directions
        // do not set each other off.
        if (d->drawer)
            d->drawer->setMenuHotkey();
        return;
    case AppEvent::EVENT_MIXER_MODE_ENTERED:
        if (d->drawer)
            d->drawer->setMenuMixer();
        return;
    case AppEvent::EVENT_ROUTING_TABLE_SHOW_DSP:
        if (d->drawer)
            d->drawer->setMenuDsp();
        if (d->isZd77())
            showWidgetById(MainWindow::PAGE_ZD77_DSP);
        return;
    case AppEvent::EVENT_UI_FACADE_NO_OP: return;
    case AppEvent::EVENT_MULTI_ACTION_EDITOR_LEFT: showWidgetById(MainWindow::PAGE_PANEL); return;
    // Ids without a case leave with their data unchanged, so a new page event needs no entry here
    // unless the facade itself has to act on it.
    default: emit eventDidDispatch(this, eventId, data); return;
    }
}

// --- Page switch -----------------------------------------------------------

namespace {

void lowerParentOf(QWidget* page)
{
    // Lowers the container and not the page, because the container is what is stacked among the
    // other pages' containers.
    if (page && page->parentWidget())
        page->parentWidget()->lower();
}

void raiseAndShow(QWidget* page, bool withContainer)
{
    if (!page)
        return;
    page->raise();
    page->show();
    // Raising a page orders it just among its siblings inside the container, so the container has
    // to be raised as well to come above the other pages.
    if (withContainer && page->parentWidget()) {
        page->parentWidget()->raise();
        page->parentWidget()->show();
    }
}

void hidePage(QWidget* page)
{
    if (page)
        page->hide();
}

} // namespace

void UiController::queryVersionOnce()
{
    // Called by the panel and DSP switches; the flag keeps later switches from asking again.
    if (d->versionQueried)
        return;
    d->versionQueried = true;
    if (d->settings)
        d->settings->querySoftwareVersion();
}

void UiController::showWidgetById(int pageId, const QVariant& data)
{
    qCDebug(lcUi).noquote() << "[UiController][showWidgetById]" << pageId;

    // Clear the stage.
    if (d->zd77Panel) {
        lowerParentOf(d->zd77Panel.widget);
        d->zd77Panel.widget->hide();
    }
    if (d->zd44Panel)
        lowerParentOf(d->zd44Panel.widget);
    // Fetched once, before the switch: the drawer's container is lowered here with the rest and
    // raised again just by the panel and DSP cases, so the other pages cover it.
    QWidget* drawerParent = d->drawer ? d->drawer->getParentWidget() : nullptr;
    if (drawerParent)
        drawerParent->lower();
    if (d->dsp) {
        lowerParentOf(d->dsp.widget);
        d->dsp.widget->hide();
    }
    hidePage(d->login ? d->login.widget.data() : nullptr);
    hidePage(d->loading ? d->loading.widget.data() : nullptr);
    hidePage(d->info ? d->info.widget.data() : nullptr);
    hidePage(d->firmwareInfo ? d->firmwareInfo.widget.data() : nullptr);
    hidePage(d->editor ? d->editor.widget.data() : nullptr);

    // Shared by all loading, driver and firmware progress cases, which differ in their texts. It
    // returns false without a loading page, so that a caller does not go on to use the page.
    auto loading = [this](const QString& title, const QString& info) {
        if (!d->loading)
            return false;
        d->loading->setMessage(title, info);
        raiseAndShow(d->loading.widget, true);
        return true;
    };

    switch (pageId) {
    case MainWindow::PAGE_PANEL: {
        queryVersionOnce();
        QWidget* panel = nullptr;
        if (d->deviceType == DEVICE_ZD44)
            panel = d->zd44Panel ? d->zd44Panel.widget.data() : nullptr;
        else if (d->deviceType == DEVICE_ZD77)
            panel = d->zd77Panel ? d->zd77Panel.widget.data() : nullptr;
        else
            return;
        raiseAndShow(panel, true);
        // Raised after the page's container, since the last one raised ends on top of its
        // siblings.
        if (drawerParent)
            drawerParent->raise();
        return;
    }
    case MainWindow::PAGE_ZD77_DSP:
        queryVersionOnce();
        raiseAndShow(d->dsp ? d->dsp.widget.data() : nullptr, true);
        if (drawerParent)
            drawerParent->raise();
        return;
    case MainWindow::PAGE_LOGIN: {
        if (!d->login)
            return;
        // The data is optional. With the default, invalid QVariant the login page comes up with
        // what it already shows; with a hash, each key is applied by itself, so one holding just
        // "account" leaves the keep-login choice alone.
        const int type = data.typeId();
        if (type == QMetaType::QVariantHash || type == QMetaType::QVariantMap) {
            const QVariantHash hash = data.toHash();
            if (hash.contains(QStringLiteral("keepLogin")))
                d->login->updateKeepLoginAccount(hash.value(QStringLiteral("keepLogin")).toBool());
            if (hash.contains(QStringLiteral("account")))
                d->login->updateLoginAccount(hash.value(QStringLiteral("account")).toString());
        }
        raiseAndShow(d->login.widget, true);
        return;
    }
    case MainWindow::PAGE_LOADING_DEVICE: loading(tr("LAB_OP_LOADING_PART_01"), tr("LAB_OP_LOADING_INFO")); return;
    case MainWindow::PAGE_LOADING_DATA: loading(tr("LAB_OP_LOADING_PART_02"), tr("LAB_OP_LOADING_INFO")); return;
    case MainWindow::PAGE_LOADING_LOGIN: loading(tr("LAB_OP_LOADING_PART_03"), tr("LAB_OP_LOADING_INFO")); return;
    case MainWindow::PAGE_DRIVER_RESTART: loading(tr("LAB_DRIVER_ERROR_CLOSE_RETRY"), QString()); return;
    case MainWindow::PAGE_FIRMWARE_UPDATING:
        // The animation depends on the model and is started after the page is shown, and just when
        // there is a page to play it.
        if (loading(tr("LAB_UPDATING_STEP02"), tr("LAB_UPDATING_IFO")))
            d->loading->playUpgradeGif(d->deviceType);
        return;
    case MainWindow::PAGE_FIRMWARE_UPDATED: loading(tr("LAB_TITLE_UPDATE_FIN"), QString()); return;
    case MainWindow::PAGE_FIRMWARE_INFO:
        raiseAndShow(d->firmwareInfo ? d->firmwareInfo.widget.data() : nullptr, true);
        return;
    case MainWindow::PAGE_VANTOR_INFO: raiseAndShow(d->info ? d->info.widget.data() : nullptr, true); return;
    case MainWindow::PAGE_MULTI_ACTION_EDITOR:
        raiseAndShow(d->editor ? d->editor.widget.data() : nullptr, true);
        return;
    default: return;
    }
}

void UiController::switchWidgetMultiActionEditor()
{
    showWidgetById(MainWindow::PAGE_MULTI_ACTION_EDITOR, QVariant());
}

void UiController::gotoDspMicMode()
{
    if (!d->isZd77())
        return;
    if (d->drawer)
        d->drawer->setMenuDsp();
    showWidgetById(MainWindow::PAGE_ZD77_DSP, QVariant());
}

// --- Sleep and wake --------------------------------------------------------

void UiController::notifySystemSleep()
{
    // The ZD44 is dealt with first and returns, so the model warning below is not logged for it.
    // An empty function takes the place of the frame handler, so the panel has no receiver for
    // frames during sleep.
    if (IZd44PanelPage* zd44 = d->zd44()) {
        // The wake's re-connection installs the handler again.
        zd44->setFrameHandler(std::function<void(QByteArray)>());
        return;
    }
    if (!d->isZd77()) {
        qCWarning(lcUi).noquote() << "[notifySystemSleep]" << d->deviceType;
        return;
    }
    if (IZd77PanelPage* panel = d->zd77()) {
        // The handler goes before the rendering is suspended, so a frame finished in between has
        // no receiver any more.
        panel->setFrameHandler(std::function<void(QByteArray)>());
        panel->suspendRendering();
    }
}

void UiController::notifySystemWakeup()
{
    if (!d->isZd77()) {
        qCWarning(lcUi).noquote() << "[notifySystemWakeup]" << d->deviceType;
        return;
    }
    if (IZd77PanelPage* panel = d->zd77())
        panel->resumeRendering();
}

void UiController::openSystemVolume() {}

// --- The main window's part ------------------------------------------------

int UiController::getWidgetMixerCurrentMixerNumber()
{
    // 0 stands in when no main window has been set, and a caller cannot tell it from a real 0.
    return d->mainWindow ? d->mainWindow->getWidgetMixerCurrentMixerNumber() : 0;
}

void UiController::showMask(bool show)
{
    if (d->mainWindow)
        d->mainWindow->showMask(show);
}
