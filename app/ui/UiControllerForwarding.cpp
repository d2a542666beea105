// The forwarding operations of the UI facade: each reaches the page that fits
// the connected model, or answers its default.

#include "ui/UiController.h"

#include "ui/UiControllerImpl.h"

#include "CloudAccountRecords.h"

#include <QtGui/QColor>
#include <QtGui/QImage>

// --- Settings dialog -------------------------------------------------------

void UiController::openVantorSetting()
{
    // Does not create the dialog: without an earlier setupVantorSetting that succeeded, nothing
    // happens. showNormal brings a minimised dialog back to its normal size, which raise and
    // activateWindow alone would not do.
    if (QWidget* dialog = d->settingsWidget()) {
        dialog->raise();
        dialog->activateWindow();
        dialog->showNormal();
        dialog->show();
    }
}

void UiController::closeVantorSetting()
{
    // close sends the dialog a close event, so its own closing code runs, which a plain hide would
    // skip. eventReceived also comes here when the dialog asks to be closed.
    if (QWidget* dialog = d->settingsWidget())
        dialog->close();
}

void UiController::switchSettingPage(int page)
{
    // openVantorSetting copes with a missing dialog, but the page switch after it uses the holder
    // directly, so the test has to be made here too.
    if (!d->settings)
        return;
    openVantorSetting();
    d->settings->switchSettingPage(page);
}

void UiController::setupVantorSettingData(const QVariant& data)
{
    // The device type is read at the time of the call, so the dialog gets the model set last;
    // setDeviceType must have run before.
    if (d->settings)
        d->settings->initData(d->deviceType, data);
}

void UiController::querySoftwareVersion()
{
    // Asks on every call. The once-only flag belongs to queryVersionOnce, which the page switches
    // use, and is neither read nor set here.
    if (d->settings)
        d->settings->querySoftwareVersion();
}

void UiController::updateObsState(bool connected, bool enabled)
{
    // The model is tested as well as the dialog, because the dialog serves both models and stays
    // when another device is connected.
    if (d->isZd77() && d->settings)
        d->settings->updateObsState(connected, enabled);
}

void UiController::updateSpotifyWarning(bool warn)
{
    if (d->settings)
        d->settings->updateSpotifyWarning(warn);
}

void UiController::updateZd44KnobData(const QVariant& data)
{
    if (d->settings)
        d->settings->updateZd44KnobData(data);
}

void UiController::showUpgradeTip(bool show)
{
    // The drawer and the dialog are told independently, so a missing one does not keep the tip
    // from the other.
    if (d->drawer)
        d->drawer->showUpgradeTip(show);
    if (d->settings)
        d->settings->showUpgradeTip(show);
}

void UiController::initLanguage(int index)
{
    if (d->settings)
        d->settings->setCurrentLanguage(index);
}

void UiController::initUserGa(bool enable)
{
    if (d->settings)
        d->settings->initGA(enable);
}

void UiController::initUserBetaRelease(bool enable)
{
    if (d->settings)
        d->settings->initBeta(enable);
}

void UiController::disableFeedbackConfirmButton()
{
    if (d->settings)
        d->settings->disableFeedbackConfirmButton();
}

void UiController::updateCloseWindowType(int type)
{
    if (d->settings)
        d->settings->updateCloseWindowType(type);
}

void UiController::updateMembershipSettingProfile(const Profile& profile)
{
    if (!d->settings)
        return;
    d->settings->updateUserName(profile.username);
    d->settings->updateUserEmail(profile.email);
}

void UiController::updateMembershipSettingAccountList(const QList<AccountInfo>& accounts, const QString& loginType)
{
    if (!d->settings)
        return;
    // The comparison is exact, including upper and lower case. Any other login type calls neither
    // setter, and the account list below is still replaced.
    if (loginType == QLatin1String("Orvane"))
        d->settings->setLoginByOrvane();
    else if (loginType == QLatin1String("Facebook"))
        d->settings->setLoginByFacebook();
    // The reset comes before the new list and runs for an empty one too, so an account list
    // without entries also goes through both steps.
    d->settings->resetMembershipAccountList();
    d->settings->setMembershipAccountList(accounts);
}

void UiController::updateWebSocketData(const QVariant& data)
{
    if (d->settings)
        d->settings->setWebSocketData(data);
}

void UiController::updateAppAttr()
{
    if (d->settings)
        d->settings->updateAppAttr();
}

void UiController::setupAudioFormatList(QList<KxSdk::AudioFormat> formats)
{
    if (d->isZd77() && d->settings)
        d->settings->setAudioFormatList(formats);
}

void UiController::setupAudioFormat(const KxSdk::AudioFormat& format)
{
    if (d->isZd77() && d->settings)
        d->settings->setCurrentAudioFormat(format);
}

void UiController::setupLineOutSources(const QList<Zd77KnobButton::MIXER>& sources)
{
    if (d->isZd77() && d->settings)
        d->settings->setLineOutSources(sources);
}

void UiController::setupLineOutSource(const Zd77KnobButton::MIXER& source)
{
    // The dialog's interface takes the source as a plain int, so the enumerator's numeric value is
    // what it receives; renumbering the enum changes what the dialog is told.
    if (d->isZd77() && d->settings)
        d->settings->setCurrentLineOutSource(int(source));
}

void UiController::setupMicSources(const QList<AudioMixer::MicSource>& sources)
{
    if (d->isZd77() && d->settings)
        d->settings->setMicSources(sources);
}

void UiController::setupMicSource(const AudioMixer::MicSource& source)
{
    if (d->isZd77() && d->settings)
        d->settings->setCurrentMicSource(int(source));
}

void UiController::setPowerSavingDisable()
{
    if (d->settings)
        d->settings->setPowerSavingDisable();
}

void UiController::setPowerSaving20Min()
{
    if (d->settings)
        d->settings->setPowerSaving20Min();
}

void UiController::updateGuideWatched(QList<bool> watched)
{
    if (d->settings)
        d->settings->updateGuideWatched(watched);
}

// --- Drawer ----------------------------------------------------------------

void UiController::updateDrawerHeight(int height)
{
    // The same call setupWidgetDrawer makes for the first height. Before the drawer is set up the
    // value is dropped, not kept for later.
    if (d->drawer)
        d->drawer->updateDrawerHeight(height);
}

void UiController::showWidgetStoreUpgradeTip(bool show)
{
    if (d->drawer)
        d->drawer->showWidgetStoreUpgradeTip(show);
}

// --- Both panels -----------------------------------------------------------

void UiController::deletePluginById(QString id)
{
    // d->panel() gives the interface both panels share, so one call serves either model. The other
    // calls of this group that use it need no branch by model; those whose operation has its own
    // ZD44 name ask for each panel in turn.
    if (IPanelPage* panel = d->panel())
        panel->deletePluginById(id);
}

void UiController::needUpgradePackageId(QString id)
{
    if (IPanelPage* panel = d->panel())
        panel->needUpgradePackageId(id);
}

void UiController::removeNeedUpgradePackageId(QString id)
{
    if (IPanelPage* panel = d->panel())
        panel->removeNeedUpgradePackageId(id);
}

void UiController::cancelUpdatingPackageId(const QString& id)
{
    if (IPanelPage* panel = d->panel())
        panel->cancelUpdatingPackageId(id);
}

void UiController::setFrameHandler(std::function<void(QByteArray)> handler)
{
    // Moved, so the function object is not copied again. Without a panel the handler is lost and
    // not stored, so this has to be called after the panel is set up, and again after
    // notifySystemSleep, which puts an empty function in its place.
    if (IPanelPage* panel = d->panel())
        panel->setFrameHandler(std::move(handler));
}

void UiController::setupWidgetsProfiles(QList<AudioMixer::WidgetsProfiles> list, int index)
{
    // The ZD44 panel offers this under a name of its own, so the panels are asked for one by one.
    // At most one of them gets the call, and with neither there the profiles are dropped.
    if (IZd44PanelPage* zd44 = d->zd44())
        zd44->setupZd44WidgetsProfiles(list, index);
    else if (IZd77PanelPage* zd77 = d->zd77())
        zd77->setupWidgetsProfiles(list, index);
}

void UiController::updateWidgetProfile(QString id)
{
    // Loading a profile ends the editing of a multi-action.
    if (d->editor && d->editor->isEditing())
        showWidgetById(MainWindow::PAGE_PANEL, QVariant());
    // Runs whether or not an editing was ended. When one was, the panel page is already in front
    // by now and the profile loads into a visible panel.
    if (IPanelPage* panel = d->panel())
        panel->updateWidgetProfile(id);
}

void UiController::setupWidgetsProfileContent(QList<QList<QVariant>> content, QString id)
{
    if (IZd44PanelPage* zd44 = d->zd44())
        zd44->setupZd44WidgetProfileContent(content, id);
    else if (IZd77PanelPage* zd77 = d->zd77())
        zd77->setupWidgetProfileContent(content, id);
}

void UiController::setupPluginPos(QWidget* widget, int x, int y, int page)
{
    // The position goes on as it came, without a range check here: column, row and page limits are
    // a matter for the panel, and they may differ between the models.
    if (IZd44PanelPage* zd44 = d->zd44())
        zd44->setupZd44PluginPos(widget, x, y, page);
    else if (IZd77PanelPage* zd77 = d->zd77())
        zd77->setupPluginPos(widget, x, y, page);
}

void UiController::setupPluginInfo(QWidget* view, bool show)
{
    if (IPanelPage* panel = d->panel())
        panel->setupPluginInfo(view, show);
}

void UiController::triggerScreenPlugin(int column, int row)
{
    if (IPanelPage* panel = d->panel())
        panel->triggerScreenPlugin(column, row);
}

void UiController::setWidgetsBg(QImage image)
{
    if (IPanelPage* panel = d->panel())
        panel->setWidgetsBg(image);
}

void UiController::switchWidgetsPage(int page)
{
    // The int and the PageNumber overloads call two different operations of the panel, so the type
    // of the argument decides which one runs.
    if (IPanelPage* panel = d->panel())
        panel->switchWidgetsPage(page);
}

void UiController::switchWidgetsPage(AudioMixer::PageNumber page)
{
    if (IPanelPage* panel = d->panel())
        panel->switchWidgetsPage(page);
}

void UiController::showWidgetsPage(int page)
{
    // The cast picks the overload: switchWidgetsPage(2) would take the int version, while
    // PageNumber(2) reaches the panel's page-number version. Dropping the cast still compiles and
    // changes the behaviour.
    switchWidgetsPage(AudioMixer::PageNumber(page));
}

void UiController::setupBorderTransparency(int value, bool hide)
{
    if (IZd44PanelPage* zd44 = d->zd44())
        zd44->setupZd44BorderTransparency(value, hide);
    else if (IZd77PanelPage* zd77 = d->zd77())
        zd77->setupBorderTransparency(value, hide);
}

QString UiController::getPluginIdWithPos(int column, int row)
{
    IPanelPage* panel = d->panel();
    // An empty string when there is no panel, so callers have to allow for an empty id before they
    // look a plugin up by it.
    return panel ? panel->getPluginIdWithPos(column, row) : QString();
}

void UiController::setTouchEffect(bool enable)
{
    if (IPanelPage* panel = d->panel())
        panel->setTouchEffect(enable);
}

void UiController::triggerTouchEffect(float x, float y)
{
    if (IPanelPage* panel = d->panel())
        panel->triggerTouchEffect(x, y);
}

void UiController::updateDeviceConnected(bool connected)
{
    if (IPanelPage* panel = d->panel())
        panel->updateDeviceConnected(connected);
}

void UiController::upgradingPackage(QString id, int percent)
{
    if (IPanelPage* panel = d->panel())
        panel->upgradingPackage(id, percent);
    // Independent of the panel above. initInstallWindow stands first in the test and so runs for
    // every report, not just the late ones: at 89 the state is left alone, at 90 it is set to 1,
    // and each report from there on sets it to 1 again.
    if (initInstallWindow() && percent >= 90)
        d->installWindow->setupInstallState(1);
}

void UiController::setupPluginCategory(const QList<AudioMixer::PluginHotKeyNode>& list)
{
    if (IZd44PanelPage* zd44 = d->zd44())
        zd44->setupZd44PluginCategory(list);
    else if (IZd77PanelPage* zd77 = d->zd77())
        zd77->setupPluginCategory(list);
    // The editor gets the same list as the panel, on either model and even when no panel is there,
    // so that both offer the same plugins.
    if (d->editor)
        d->editor->initSideList(list);
}

// --- ZD77 panel only -------------------------------------------------------

void UiController::triggerFunctionKeyPlugin(int key)
{
    // d->zd77() is null when there is no ZD77 panel to reach, and the call is then dropped without
    // a log line, unlike the setup calls. The operations below follow the same pattern, so a
    // caller need not test the model first.
    if (IZd77PanelPage* panel = d->zd77())
        panel->triggerFunctionKeyPlugin(key);
}

void UiController::onFunctionKeyRender()
{
    if (IZd77PanelPage* panel = d->zd77())
        panel->onFunctionKeyLedRender();
}

void UiController::updateFunctionKeyLedSetting(int mode, QColor key0, QColor key1, QColor key2, QColor key3)
{
    // The colours go on in key order and unchecked, invalid ones included;
    // setupMixerDashboardColor, by contrast, filters them.
    if (IZd77PanelPage* panel = d->zd77())
        panel->updateFunctionKeyLedSetting(mode, key0, key1, key2, key3);
}

void UiController::updateKnobAudioLevel(int mixer, QString channel, int level)
{
    if (IZd77PanelPage* panel = d->zd77())
        panel->updateKnobAudioLevel(mixer, channel, level);
}

void UiController::updateOutputAudioLevel(int output, int level)
{
    if (IZd77PanelPage* panel = d->zd77())
        panel->updateOutputAudioLevel(output, level);
}

void UiController::updateMixerDeck(int deck)
{
    if (IZd77PanelPage* panel = d->zd77())
        panel->updateMixerDeck(deck);
}

void UiController::updateWidgetsProfiles(QList<AudioMixer::WidgetsProfiles> list)
{
    // Hands over a new list without an index, so no selection is passed along.
    // setupWidgetsProfiles is the one that carries an index, and it serves both models.
    if (IZd77PanelPage* panel = d->zd77())
        panel->updateWidgetsProfiles(list);
}

void UiController::setupMixerProfiles(QList<AudioMixer::MixerProfiles> list, int index)
{
    if (IZd77PanelPage* panel = d->zd77())
        panel->setupMixerProfiles(list, index);
}

void UiController::updateMixerProfile(QString id)
{
    if (IZd77PanelPage* panel = d->zd77())
        panel->updateMixerProfile(id);
}

void UiController::setupMixerProfileContent(QList<AudioMixer::PluginAudioMixerNode> content)
{
    if (IZd77PanelPage* panel = d->zd77())
        panel->setupMixerProfileContent(content);
}

void UiController::updateMixerCurrentModeAndOutput(int mode, int output)
{
    if (IZd77PanelPage* panel = d->zd77())
        panel->updateMixerCurrentModeAndOutput(mode, output);
}

void UiController::restoreUserParams(int mode, bool deleteTip, bool overwriteTip)
{
    // The first argument is the ZD77's mixer mode, or the ZD44's page.
    if (IZd77PanelPage* panel = d->zd77())
        panel->restoreUserParams(mode, deleteTip, overwriteTip);
    else if (IZd44PanelPage* zd44 = d->zd44())
        zd44->restoreZd44UserParams(mode, deleteTip, overwriteTip);
}

void UiController::updateUserParams(bool deleteTip, bool overwriteTip)
{
    // There is no ZD44 branch here, unlike in restoreUserParams: on that model a change of the two
    // tips is not passed on.
    if (IZd77PanelPage* panel = d->zd77())
        panel->updateUserParams(deleteTip, overwriteTip);
}

void UiController::updateWidgetsPage(int page)
{
    // For the ZD77 alone, and a different panel operation from switchWidgetsPage, which reaches
    // both models; the two cannot stand in for each other.
    if (IZd77PanelPage* panel = d->zd77())
        panel->updateWidgetsPage(page);
}

void UiController::updateAudioRoutingData(AudioMixer::AudioRoutingTable table)
{
    if (IZd77PanelPage* panel = d->zd77())
        panel->updateAudioRoutingData(table);
}

void UiController::hideRoutingTable()
{
    if (IZd77PanelPage* panel = d->zd77())
        panel->hideRoutingTable();
}

void UiController::restorePluginInfo()
{
    // A wrong model is logged, while a ZD77 whose panel is not there passes silently: the first is
    // a call that does not fit, the second can happen while pages come and go.
    if (!d->isZd77()) {
        qCWarning(lcUi).noquote() << "[restorePluginInfo]" << d->deviceType;
        return;
    }
    if (IZd77PanelPage* panel = d->zd77())
        panel->restorePluginInfo();
}

void UiController::updateMicMonitor(bool on)
{
    if (IZd77PanelPage* panel = d->zd77())
        panel->updateMicMonitor(on);
}

bool UiController::getMicMonitor()
{
    IZd77PanelPage* panel = d->zd77();
    // False means either that the monitor is off or that there is no panel to ask, so it does not
    // prove that a ZD77 is connected.
    return panel ? panel->getMicMonitor() : false;
}

AudioMixer::PluginAudioMixerNode UiController::getCurrentMixerData()
{
    IZd77PanelPage* panel = d->zd77();
    // Without a panel the caller gets a value-initialised node and not an error, so it must not
    // take the node's contents for real mixer settings.
    return panel ? panel->getCurrentMixerData() : AudioMixer::PluginAudioMixerNode{};
}

AudioMixer::PluginAudioMixerNode UiController::getMixerData(int deck)
{
    IZd77PanelPage* panel = d->zd77();
    return panel ? panel->getMixerData(deck) : AudioMixer::PluginAudioMixerNode{};
}

int UiController::getCurrentMixerDeck()
{
    IZd77PanelPage* panel = d->zd77();
    // -1 is the answer without a panel; test for it before using the result as an index or handing
    // it to getMixerData, which passes any number on.
    return panel ? panel->getCurrentMixerDeck() : -1;
}

int UiController::getFunctionKeyPosWithId(const QString& id)
{
    IZd77PanelPage* panel = d->zd77();
    // The same -1 as for the deck. getFunctionKeyIdWithPos is the reverse lookup and answers an
    // empty string instead.
    return panel ? panel->getFunctionKeyPosWithId(id) : -1;
}

QString UiController::getFunctionKeyIdWithPos(int pos)
{
    IZd77PanelPage* panel = d->zd77();
    return panel ? panel->getFunctionKeyIdWithPos(pos) : QString();
}

void UiController::setupMixerDashboardColor(const QColor& color)
{
    IZd77PanelPage* panel = d->zd77();
    // An invalid colour is dropped and the panel is not called. QColor() and a colour made from an
    // unknown name are invalid, whereas QColor(0, 0, 0) is valid and sets black.
    if (panel && color.isValid())
        panel->setupMixerDashboardColor(color);
}

void UiController::setupMixerDashboardVolume(int mix, int channel, int volume)
{
    // The dashboard and the mixer bar are updated by separate calls with the same arguments. A
    // change meant for both needs setupMixerBarVolume too, and the muted state has its own pair.
    if (IZd77PanelPage* panel = d->zd77())
        panel->setupAudioMixerDashboardVolume(mix, channel, volume);
}

void UiController::setupMixerDashboardMuted(int mix, int channel, bool muted)
{
    if (IZd77PanelPage* panel = d->zd77())
        panel->setupAudioMixerDashboardMuted(mix, channel, muted);
}

void UiController::setupMixerBarVolume(int mix, int channel, int volume)
{
    if (IZd77PanelPage* panel = d->zd77())
        panel->setupMixerBarVolume(mix, channel, volume);
}

void UiController::setupMixerBarMuted(int mix, int channel, bool muted)
{
    if (IZd77PanelPage* panel = d->zd77())
        panel->setupMixerBarMuted(mix, channel, muted);
}

// --- ZD44 panel only -------------------------------------------------------

void UiController::setupKnobCategory(const QList<AudioMixer::PluginKnobNode>& list)
{
    // Tests the held page itself and not the device type, so this works as soon as
    // setupWidgetZd44Panel has taken the page in, and stops after destoryWidgetZd44Panel.
    if (d->zd44Panel)
        d->zd44Panel->setupZd44KnobCategory(list);
}

void UiController::setupKnobProfiles(QList<AudioMixer::KnobProfiles> list, int index)
{
    if (d->zd44Panel)
        d->zd44Panel->setupKnobProfiles(list, index);
}

void UiController::setupKnobPos(QWidget* widget, int x)
{
    if (d->zd44Panel)
        d->zd44Panel->setupZd44KnobPos(widget, x);
}

void UiController::createKnobPos(QWidget* widget, int x)
{
    // Takes the same arguments as setupKnobPos but reaches another operation of the panel. The
    // widget is passed on as a raw pointer, and the facade keeps no hold of it.
    if (d->zd44Panel)
        d->zd44Panel->createZd44KnobPos(widget, x);
}

void UiController::setupKnobInfo(QWidget* widget)
{
    if (d->zd44Panel)
        d->zd44Panel->setupKnobInfo(widget);
}

QList<AudioMixer::KnobProfiles> UiController::getKnobProfiles()
{
    IZd44PanelPage* panel = d->zd44();
    // An empty list can mean that there is no ZD44 panel as well as that it has no profiles, so
    // callers must not take a first entry for granted.
    return panel ? panel->getKnobProfiles() : QList<AudioMixer::KnobProfiles>();
}

void UiController::switchKnobProfile(QString id)
{
    if (IZd44PanelPage* panel = d->zd44())
        panel->switchKnobProfile(id);
}

// --- DSP page --------------------------------------------------------------

void UiController::setupMicDspProfiles(QList<AudioMixer::MicDspProfiles> list, int index)
{
    if (d->dsp)
        d->dsp->setupMicDspProfiles(list, index);
}

void UiController::updateDspProfile(const QString& id)
{
    if (d->dsp)
        d->dsp->updateDspProfile(id);
}

void UiController::getMicTypeAndGain(QString& micType, int& gain)
{
    // Without a DSP page neither reference is written, so the caller must give both a value
    // beforehand: a gain preset to 0 is still 0 afterwards, while an uninitialised one would stay
    // undefined.
    if (d->dsp)
        d->dsp->getMicTypeAndGain(micType, gain);
}

void UiController::setupMicDspData(AudioMixer::MicDspData data)
{
    if (d->dsp)
        d->dsp->setupMicDspData(data);
}

void UiController::setupMicCoreData(AudioMixer::MicCoreData data)
{
    // Needs both tests: setDeviceType lets go of no page, so a DSP page taken in for a ZD77 can
    // still be held after another model is connected.
    if (d->isZd77() && d->dsp)
        d->dsp->setupMicCoreData(data);
}

void UiController::updateMicCoreData(bool enable, AudioMixer::MicCoreType type, int value)
{
    // Carries a single value, named by its type, with its on/off state; setupMicCoreData is the
    // call that hands over the whole record.
    if (d->isZd77() && d->dsp)
        d->dsp->updateMicCoreData(enable, type, value);
}

void UiController::resetNoiseGateData(AudioMixer::MicNoiseGate data)
{
    // Each of the reset calls from here on hands over the record of one effect, so putting back
    // several effects takes one call for each.
    if (d->isZd77() && d->dsp)
        d->dsp->resetNoiseGateData(data);
}

void UiController::resetCompressorData(AudioMixer::MicCompressor data)
{
    if (d->isZd77() && d->dsp)
        d->dsp->resetCompressorData(data);
}

void UiController::resetEchoData(AudioMixer::MicEcho data)
{
    if (d->isZd77() && d->dsp)
        d->dsp->resetEchoData(data);
}

void UiController::resetReverbData(AudioMixer::MicReverb data)
{
    if (d->isZd77() && d->dsp)
        d->dsp->resetReverbData(data);
}

void UiController::resetEqData(AudioMixer::MicEQ data)
{
    if (d->isZd77() && d->dsp)
        d->dsp->resetEqData(data);
}

// --- Other pages -----------------------------------------------------------

void UiController::showLoginErrorMsg()
{
    if (d->login)
        d->login->showLoginErrorMsg();
}

void UiController::updateFwProgress(int percent)
{
    // Passes the number on without bringing the page up: showing it is the work of showWidgetById
    // with PAGE_FIRMWARE_UPDATING. The range of the percentage is not checked here.
    if (d->loading)
        d->loading->updateFwProgress(percent);
}

void UiController::setVantorInfoStackPage(AudioMixer::VantorInfoEvent event)
{
    if (d->info)
        d->info->setStackPage(event);
}

void UiController::setSerialNumber(QString serial)
{
    if (d->info)
        d->info->setSerialNumber(serial);
}

void UiController::setFirmwareInfoStackPage(AudioMixer::FirmwareUpgrageEvent event)
{
    // The page is given the device type along with the event, read at the time of the call, so the
    // model must be set before the firmware steps are reported.
    if (d->firmwareInfo)
        d->firmwareInfo->setStackPage(event, d->deviceType);
}

void UiController::initWidgetMultiActionEditorData(IMultiActionDelegate* delegate)
{
    // Handed on as a raw pointer, null included; the facade neither keeps nor deletes the
    // delegate, so its lifetime stays with the caller.
    if (d->editor)
        d->editor->setDelegate(delegate);
}

void UiController::setupMultiActionPluginInfo(QWidget* view, const QString& packageId, bool storeOffer)
{
    if (!d->editor)
        return;
    // The view, the package id and the store button belong together and are set in one go. The
    // button is shown or hidden on every call, so the choice made for the plugin before does not
    // carry over to this one.
    d->editor->setPropertyView(view);
    d->editor->setCurrentPropertyViewPackageId(packageId);
    if (storeOffer)
        d->editor->showStoreButton();
    else
        d->editor->hideStoreButton();
}

// --- Store page ------------------------------------------------------------

namespace {

// The store's single window, or null when the store is not built.
UiHeld<IStorePage> storePageOf(const UiPopupFactory& factory)
{
    // Looked up afresh on each call and not kept in d, so a store window made later is found by
    // the next call. Callers must test the result before using it.
    UiHeld<IStorePage> held;
    held.hold(factory.storePage());
    return held;
}

void showStoreInFront(QWidget* store)
{
    store->raise();
    store->activateWindow();
    // show leaves a minimised window minimised, so that state needs showNormal. In the other cases
    // show is right, because showNormal would also shrink a maximised window.
    if (store->isMinimized())
        store->showNormal();
    else
        store->show();
}

} // namespace

void UiController::setupWidgetStoreMainPage(bool gaEnabled)
{
    UiHeld<IStorePage> store = storePageOf(d->factory);
    if (!store)
        return;
    // The setting is in place before the events are connected. Calling this again is harmless to
    // the routing, as connectEvents does not connect the same window twice.
    store->setGaSetting(gaEnabled);
    connectEvents(store.widget);
}

void UiController::openWidgetStoreMainPage()
{
    // Just makes the window visible, without raising or restoring it as showStoreInFront does. The
    // holder is declared in the if statement and lives to the end of its body.
    if (UiHeld<IStorePage> store = storePageOf(d->factory); store)
        store.widget->show();
}

void UiController::hideWidgetStoreMainPage()
{
    if (UiHeld<IStorePage> store = storePageOf(d->factory); store)
        store.widget->hide();
}

void UiController::enableWidgetStoreMainPage(bool enable)
{
    // Disabling blocks input to the window and its child widgets but leaves it visible; hiding is
    // a separate call.
    if (UiHeld<IStorePage> store = storePageOf(d->factory); store)
        store.widget->setEnabled(enable);
}

void UiController::openWidgetStorePageAndShowDetail(const QString& packageId)
{
    UiHeld<IStorePage> store = storePageOf(d->factory);
    if (!store)
        return;
    // The detail page is chosen first and the window brought up afterwards, so a hidden store does
    // not appear with its former page.
    store->showDetailInfoPage(packageId);
    showStoreInFront(store.widget);
}

void UiController::openWidgetStorePageAndShowHotkeyProfile()
{
    if (UiHeld<IStorePage> store = storePageOf(d->factory); store)
        showStoreInFront(store.widget);
}

void UiController::openWidgetStorePageAndShowAudioProfile()
{
    if (UiHeld<IStorePage> store = storePageOf(d->factory); store)
        showStoreInFront(store.widget);
}

void UiController::widgetStoreReceiveWidgets(const QJsonObject& result)
{
    // The result goes to the store unread, failures included, so the store has to interpret it.
    // Without a store window it is dropped and not kept for a later one.
    if (UiHeld<IStorePage> store = storePageOf(d->factory); store)
        store->handleReceiveWidget(result);
}

void UiController::widgetStoreRemoveWidgets(const QJsonObject& result)
{
    if (UiHeld<IStorePage> store = storePageOf(d->factory); store)
        store->handleRemoveResult(result);
}
