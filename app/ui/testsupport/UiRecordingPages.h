/*
 * Stands in for the real pages and writes down what the code under test asks of them. A call on a
 * page goes to record(), which has callText() build one line out of an argText() per argument and
 * appends it to the page's own log and, if one is set, to the trace that the pages share. In the
 * other direction a test plays the user with raiseEvent(), which emits the signal the real code
 * listens to. The pages do not simulate behaviour: a getter answers from a field that the test
 * fills, and such queries leave no line in the log.
 */
#pragma once
// Recording pages for tests of the UI facade, the main window and the
// application object: one per page interface of UiPages.h. Each records every
// call as "name(arg,arg)" in `calls` (numbers, flags as 0/1, texts, colours
// by name, lists by their size, pointers as ptr/null, records as *) and
// raises events through eventDidDispatch when the test says so. Getters
// answer the public fields.

#include "ui/UiPages.h"

#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

#include <type_traits>

class MainWindow;

namespace UiRecording {

// Picks the text form at compile time, and the order of the branches matters. QString has size()
// and begin() too, so it must be caught as text before the container branch, which would log "abc"
// as 3. The enum branch casts explicitly, so scoped enums work as well. Floating-point values get
// QString::number's default six significant digits: 0.5 stays "0.5", but 1234567.0 becomes
// "1.23457e+06". A colour's name() is "#rrggbb", so two colours that differ only in alpha log
// alike.
template <typename T>
QString argText(const T& value)
{
    if constexpr (std::is_same_v<T, bool>)
        return value ? QStringLiteral("1") : QStringLiteral("0");
    else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>)
        return QString::number(qint64(value));
    else if constexpr (std::is_floating_point_v<T>)
        return QString::number(double(value));
    else if constexpr (std::is_convertible_v<T, QString>)
        return QString(value);
    else if constexpr (std::is_same_v<T, QColor>)
        return value.name();
    else if constexpr (std::is_pointer_v<T>)
        return value ? QStringLiteral("ptr") : QStringLiteral("null");
    else if constexpr (requires {
                           value.size();
                           value.begin();
                       })
        return QString::number(value.size());
    else
        return QStringLiteral("*");
}

// Joins the arguments in call order: ("setupPluginPos", widget, 2, 1, 0) gives
// "setupPluginPos(ptr,2,1,0)", and a call without arguments gives "initUi()". Both markers are
// filled by one arg() call, so a "%1" inside a text argument is not replaced in turn. Commas in
// texts are not escaped: the texts "a,b" and "c" read as "(a,b,c)".
template <typename... Args>
QString callText(const char* name, const Args&... args)
{
    QStringList parts{argText(args)...};
    return QStringLiteral("%1(%2)").arg(QLatin1String(name), parts.join(QLatin1Char(',')));
}

// Registers a recording page for every page id of the main window.
void registerAll(MainWindow& window);

} // namespace UiRecording

// The signal and the call log every recording page shares.
class RecordingPage : public QWidget
{
    Q_OBJECT

public:
    explicit RecordingPage(QWidget* parent = nullptr);

    // Grows for as long as the page lives. Nothing here empties it, so a test that wants only the
    // calls of one step clears it before that step.
    QStringList calls;
    // When set, every page's calls also go here, as "<objectName>.<call>",
    // in the order they are made.
    static QStringList* trace;
    // The page's own log comes first because the trace line is built from its last entry. The
    // object name is read at the moment of the call, so a page that has no name yet writes
    // ".initUi()" instead of "drawer.initUi()". The trace is written through a plain pointer:
    // whoever sets it must put it back to null before the list goes away.
    template <typename... Args>
    void record(const char* name, const Args&... args)
    {
        calls << UiRecording::callText(name, args...);
        if (trace)
            *trace << objectName() + QLatin1Char('.') + calls.last();
    }
    // Emits with the page itself as sender, as the handler expects to learn which page spoke.
    // Directly connected handlers have finished when this returns, so their effects can be checked
    // on the next line. The event itself is not logged, and without `data` the handler gets an
    // invalid QVariant.
    void raiseEvent(int id, const QVariant& data = QVariant()) { emit eventDidDispatch(this, id, data); }

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);
};

// State that both device panels keep for the test. It is a plain class and not a QObject, so a
// panel can inherit it next to RecordingPage without a second QObject base.
class RecordingPanelBase
{
public:
    // The last handler handed over, which a test can call to play a frame arriving from the panel.
    // It is empty until setFrameHandler() has run, and calling an empty std::function throws.
    std::function<void(QByteArray)> frameHandler;
    // The answer of getPluginIdWithPos() for every position; empty unless the test sets it.
    QString pluginIdAtPos;
    // The last factory handed over. The panel only keeps the pointer and never deletes it.
    UiPopupFactory* popupFactory = nullptr;
};

// RecordingPage stays the first base, as Qt wants the QObject side first in multiple inheritance.
// The panel has no Q_OBJECT of its own, so its meta-object reports the class name "RecordingPage";
// the object name is what tells the pages apart at run time.
class RecordingZd77Panel : public RecordingPage, public IZd77PanelPage, public RecordingPanelBase
{
public:
    explicit RecordingZd77Panel(QWidget* parent = nullptr) : RecordingPage(parent) {}

    // Follows suspendRendering() and resumeRendering(), so a test can check the final state
    // without counting the two calls in the log.
    bool rendering = true;
    // The answer of getMicMonitor(). updateMicMonitor() only logs and leaves this as it is, so a
    // test that needs the two to agree sets the field itself.
    bool micMonitor = false;
    // The answer of getCurrentMixerDeck(); updateMixerDeck(1) is logged but does not make this 1.
    int currentDeck = 0;
    // Answers both getCurrentMixerData() and getMixerData(), whichever deck is asked for.
    AudioMixer::PluginAudioMixerNode mixerData;
    AudioMixer::AudioRoutingTable routingTable; // the last one handed over
    QString functionKeyId;
    // Starts at -1, which is no valid index. This and `functionKeyId` are independent answers: a
    // lookup by id or by position ignores its argument and does not check that the two match.
    int functionKeyPos = -1;
    // A null image until the test sets one, and the same image for each key.
    QImage snapshot;

    void initUi() override { record("initUi"); }
    void setPopupFactory(UiPopupFactory* factory) override
    {
        record("setPopupFactory", factory);
        popupFactory = factory;
    }
    void deletePluginById(QString id) override { record("deletePluginById", id); }
    void needUpgradePackageId(QString id) override { record("needUpgradePackageId", id); }
    void removeNeedUpgradePackageId(QString id) override { record("removeNeedUpgradePackageId", id); }
    void cancelUpdatingPackageId(const QString& id) override { record("cancelUpdatingPackageId", id); }
    void setFrameHandler(std::function<void(QByteArray)> handler) override
    {
        // A std::function would log as "*", so the text says whether there is a handler. This has
        // to come before the move below, after which the state of `handler` is unspecified.
        record("setFrameHandler", handler ? QStringLiteral("set") : QStringLiteral("empty"));
        frameHandler = std::move(handler);
    }
    void updateWidgetProfile(QString id) override { record("updateWidgetProfile", id); }
    void setupPluginInfo(QWidget* view, bool show) override { record("setupPluginInfo", view, show); }
    void triggerScreenPlugin(int column, int row) override { record("triggerScreenPlugin", column, row); }
    // The image is left out, so the log shows that a background was set but not which one.
    void setWidgetsBg(QImage) override { record("setWidgetsBg"); }
    void switchWidgetsPage(int page) override { record("switchWidgetsPage", page); }
    // The suffix keeps the overloads apart in the log: the int one gives "switchWidgetsPage(2)",
    // this one starts with "switchWidgetsPage(PageNumber)(". A test can so tell which overload the
    // caller's argument chose.
    void switchWidgetsPage(AudioMixer::PageNumber page) override { record("switchWidgetsPage(PageNumber)", page); }
    // Ignores the position. The method is const while record() changes the log, so the query is
    // not logged.
    QString getPluginIdWithPos(int, int) const override { return pluginIdAtPos; }
    void setTouchEffect(bool enable) override { record("setTouchEffect", enable); }
    void triggerTouchEffect(float x, float y) override { record("triggerTouchEffect", x, y); }
    void updateDeviceConnected(bool connected) override { record("updateDeviceConnected", connected); }
    void upgradingPackage(QString id, int percent) override { record("upgradingPackage", id, percent); }

    void hideProfileGroup() override { record("hideProfileGroup"); }
    // Answers the switch at once with the event for the new mode, so the caller's follow-up work
    // runs within this call. The line is logged first, so it stands before whatever calls the
    // handler makes in response.
    void switchHotkeyModeStyle() override
    {
        record("switchHotkeyModeStyle");
        raiseEvent(74); // hot-key mode entered
    }
    // Works as switchHotkeyModeStyle() does, with the event of the mixer mode; again the log line
    // comes before the handler's own calls.
    void switchMixerModeStyle() override
    {
        record("switchMixerModeStyle");
        raiseEvent(75); // mixer mode entered
    }
    void setupWidgetsProfiles(QList<AudioMixer::WidgetsProfiles> list, int index) override
    {
        record("setupWidgetsProfiles", list, index);
    }
    // Only the outer list is counted: three rows of five values with the id "p1" log as
    // "setupWidgetProfileContent(3,p1)".
    void setupWidgetProfileContent(QList<QList<QVariant>> content, QString id) override
    {
        record("setupWidgetProfileContent", content, id);
    }
    void setupPluginPos(QWidget* widget, int x, int y, int page) override
    {
        record("setupPluginPos", widget, x, y, page);
    }
    void setupBorderTransparency(int value, bool hide) override { record("setupBorderTransparency", value, hide); }
    void setupPluginCategory(const QList<AudioMixer::PluginHotKeyNode>& list) override
    {
        record("setupPluginCategory", list);
    }
    void triggerFunctionKeyPlugin(int key) override { record("triggerFunctionKeyPlugin", key); }
    void onFunctionKeyLedRender() override { record("onFunctionKeyLedRender"); }
    // The colours log by name, so red for `a` shows as "#ff0000" after the mode number.
    void updateFunctionKeyLedSetting(int mode, QColor a, QColor b, QColor c, QColor e) override
    {
        record("updateFunctionKeyLedSetting", mode, a, b, c, e);
    }
    void updateKnobAudioLevel(int mixer, QString channel, int level) override
    {
        record("updateKnobAudioLevel", mixer, channel, level);
    }
    void updateOutputAudioLevel(int output, int level) override { record("updateOutputAudioLevel", output, level); }
    void updateMixerDeck(int deck) override { record("updateMixerDeck", deck); }
    void updateWidgetsProfiles(QList<AudioMixer::WidgetsProfiles> list) override
    {
        record("updateWidgetsProfiles", list);
    }
    void setupMixerProfiles(QList<AudioMixer::MixerProfiles> list, int index) override
    {
        record("setupMixerProfiles", list, index);
    }
    void updateMixerProfile(QString id) override { record("updateMixerProfile", id); }
    void setupMixerProfileContent(QList<AudioMixer::PluginAudioMixerNode> content) override
    {
        record("setupMixerProfileContent", content);
    }
    void updateMixerCurrentModeAndOutput(int mode, int output) override
    {
        record("updateMixerCurrentModeAndOutput", mode, output);
    }
    void restoreUserParams(int mode, bool a, bool b) override { record("restoreUserParams", mode, a, b); }
    void updateUserParams(bool a, bool b) override { record("updateUserParams", a, b); }
    void updateWidgetsPage(int page) override { record("updateWidgetsPage", page); }
    // The table is kept whole because the log line carries no arguments; a test compares
    // `routingTable` for the content and the log for the number and order of updates.
    void updateAudioRoutingData(const AudioMixer::AudioRoutingTable& table) override
    {
        routingTable = table;
        record("updateAudioRoutingData");
    }
    void hideRoutingTable() override { record("hideRoutingTable"); }
    void restorePluginInfo() override { record("restorePluginInfo"); }
    void updateMicMonitor(bool on) override { record("updateMicMonitor", on); }
    bool getMicMonitor() override { return micMonitor; }
    AudioMixer::PluginAudioMixerNode getCurrentMixerData() override { return mixerData; }
    AudioMixer::PluginAudioMixerNode getMixerData(int) override { return mixerData; }
    int getCurrentMixerDeck() override { return currentDeck; }
    int getFunctionKeyPosWithId(const QString&) override { return functionKeyPos; }
    QString getFunctionKeyIdWithPos(int) override { return functionKeyId; }
    QImage getFunctionKeySnapshot(int) override { return snapshot; }
    void setupMixerDashboardColor(const QColor& color) override { record("setupMixerDashboardColor", color); }
    void setupAudioMixerDashboardVolume(int mix, int channel, int volume) override
    {
        record("setupAudioMixerDashboardVolume", mix, channel, volume);
    }
    void setupAudioMixerDashboardMuted(int mix, int channel, bool muted) override
    {
        record("setupAudioMixerDashboardMuted", mix, channel, muted);
    }
    void setupMixerBarVolume(int mix, int channel, int volume) override
    {
        record("setupMixerBarVolume", mix, channel, volume);
    }
    void setupMixerBarMuted(int mix, int channel, bool muted) override
    {
        record("setupMixerBarMuted", mix, channel, muted);
    }
    void suspendRendering() override
    {
        record("suspendRendering");
        rendering = false;
    }
    void resumeRendering() override
    {
        record("resumeRendering");
        rendering = true;
    }
};

// Shares the common panel calls with the other device panel and adds the knob calls. It raises no
// event by itself, so a test sends every one through raiseEvent().
class RecordingZd44Panel : public RecordingPage, public IZd44PanelPage, public RecordingPanelBase
{
public:
    explicit RecordingZd44Panel(QWidget* parent = nullptr) : RecordingPage(parent) {}

    // The answer of getKnobProfiles(). setupKnobProfiles() logs only the list's size and the index
    // and does not fill this, so a test that needs profiles to be found sets them here.
    QList<AudioMixer::KnobProfiles> knobProfiles;

    void initUi() override { record("initUi"); }
    void setPopupFactory(UiPopupFactory* factory) override
    {
        record("setPopupFactory", factory);
        popupFactory = factory;
    }
    void deletePluginById(QString id) override { record("deletePluginById", id); }
    void needUpgradePackageId(QString id) override { record("needUpgradePackageId", id); }
    void removeNeedUpgradePackageId(QString id) override { record("removeNeedUpgradePackageId", id); }
    void cancelUpdatingPackageId(const QString& id) override { record("cancelUpdatingPackageId", id); }
    void setFrameHandler(std::function<void(QByteArray)> handler) override
    {
        // Read before the move, since `handler` cannot be relied on afterwards.
        record("setFrameHandler", handler ? QStringLiteral("set") : QStringLiteral("empty"));
        frameHandler = std::move(handler);
    }
    void updateWidgetProfile(QString id) override { record("updateWidgetProfile", id); }
    void setupPluginInfo(QWidget* view, bool show) override { record("setupPluginInfo", view, show); }
    void triggerScreenPlugin(int column, int row) override { record("triggerScreenPlugin", column, row); }
    void setWidgetsBg(QImage) override { record("setWidgetsBg"); }
    void switchWidgetsPage(int page) override { record("switchWidgetsPage", page); }
    void switchWidgetsPage(AudioMixer::PageNumber page) override { record("switchWidgetsPage(PageNumber)", page); }
    QString getPluginIdWithPos(int, int) const override { return pluginIdAtPos; }
    void setTouchEffect(bool enable) override { record("setTouchEffect", enable); }
    void triggerTouchEffect(float x, float y) override { record("triggerTouchEffect", x, y); }
    void updateDeviceConnected(bool connected) override { record("updateDeviceConnected", connected); }
    void upgradingPackage(QString id, int percent) override { record("upgradingPackage", id, percent); }

    void setupZd44WidgetsProfiles(QList<AudioMixer::WidgetsProfiles> list, int index) override
    {
        record("setupZd44WidgetsProfiles", list, index);
    }
    void setupZd44WidgetProfileContent(QList<QList<QVariant>> content, QString id) override
    {
        record("setupZd44WidgetProfileContent", content, id);
    }
    void setupZd44PluginPos(QWidget* widget, int x, int y, int page) override
    {
        record("setupZd44PluginPos", widget, x, y, page);
    }
    void setupZd44BorderTransparency(int value, bool hide) override
    {
        record("setupZd44BorderTransparency", value, hide);
    }
    void setupZd44PluginCategory(const QList<AudioMixer::PluginHotKeyNode>& list) override
    {
        record("setupZd44PluginCategory", list);
    }
    void setupZd44KnobCategory(const QList<AudioMixer::PluginKnobNode>& list) override
    {
        record("setupZd44KnobCategory", list);
    }
    void setupKnobProfiles(QList<AudioMixer::KnobProfiles> list, int index) override
    {
        record("setupKnobProfiles", list, index);
    }
    void setupZd44KnobPos(QWidget* widget, int x) override { record("setupZd44KnobPos", widget, x); }
    void createZd44KnobPos(QWidget* widget, int x) override { record("createZd44KnobPos", widget, x); }
    void setupKnobInfo(QWidget* widget) override { record("setupKnobInfo", widget); }
    // Flags and numbers look the same in the log, so position tells them apart: page 1 with only
    // `skipDelete` set gives "restoreZd44UserParams(1,1,0)".
    void restoreZd44UserParams(int page, bool skipDelete, bool skipOverlay) override
    {
        record("restoreZd44UserParams", page, skipDelete, skipOverlay);
    }
    QList<AudioMixer::KnobProfiles> getKnobProfiles() override { return knobProfiles; }
    void switchKnobProfile(QString id) override { record("switchKnobProfile", id); }
};

// Logs the microphone settings pushed to the page and supplies the type and gain that are read
// back from it. The two directions are separate: setupMicDspData() does not change what
// getMicTypeAndGain() answers.
class RecordingDspPage : public RecordingPage, public IDspPage
{
public:
    explicit RecordingDspPage(QWidget* parent = nullptr) : RecordingPage(parent) {}

    // The last getter handed over. It returns its folder through the QString reference, so a test
    // passes in a string and reads it after the call; until setFolderGetter() has run there is
    // nothing to call.
    std::function<void(QString&)> folderGetter;
    QString micType;
    int gain = 0;

    void setFolderGetter(std::function<void(QString&)> getter) override
    {
        record("setFolderGetter");
        folderGetter = std::move(getter);
    }
    // Unlike on the panels, the pointer is neither kept nor logged, so the line is
    // "setPopupFactory()" for null as well.
    void setPopupFactory(UiPopupFactory*) override { record("setPopupFactory"); }
    void setupMicDspProfiles(QList<AudioMixer::MicDspProfiles> list, int index) override
    {
        record("setupMicDspProfiles", list, index);
    }
    void updateDspProfile(const QString& id) override { record("updateDspProfile", id); }
    // Fills both outputs from the test's fields, overwriting whatever the caller had in them. As a
    // query it leaves no log line.
    void getMicTypeAndGain(QString& type, int& value) override
    {
        type = micType;
        value = gain;
    }
    void setupMicDspData(AudioMixer::MicDspData d) override
    {
        // Passed whole, the record would log as "*", so the fields worth comparing are listed one
        // by one. The order here is the order a test has to expect in the text.
        record("setupMicDspData", d.name, d.icon, d.micType, d.micXlrGain, d.mic48vGain, d.mic63mmGain);
    }
    void setupMicCoreData(AudioMixer::MicCoreData) override { record("setupMicCoreData"); }
    void updateMicCoreData(bool enable, AudioMixer::MicCoreType type, int value) override
    {
        record("updateMicCoreData", enable, type, value);
    }
    // This and the resets after it log the bare name: a test sees which effect was reset, but not
    // the values it was given.
    void resetNoiseGateData(AudioMixer::MicNoiseGate) override { record("resetNoiseGateData"); }
    void resetCompressorData(AudioMixer::MicCompressor) override { record("resetCompressorData"); }
    void resetEchoData(AudioMixer::MicEcho) override { record("resetEchoData"); }
    void resetReverbData(AudioMixer::MicReverb) override { record("resetReverbData"); }
    void resetEqData(AudioMixer::MicEQ) override { record("resetEqData"); }
};

// Has no state to set: the log is the only result, for example "updateKeepLoginAccount(1)"
// followed by the account's text as it was passed.
class RecordingLoginPage : public RecordingPage, public ILoginPage
{
public:
    explicit RecordingLoginPage(QWidget* parent = nullptr) : RecordingPage(parent) {}

    void showLoginErrorMsg() override { record("showLoginErrorMsg"); }
    void updateKeepLoginAccount(bool keep) override { record("updateKeepLoginAccount", keep); }
    void updateLoginAccount(QString account) override { record("updateLoginAccount", account); }
};

// Progress calls are logged one by one without merging, so a test can check the sequence of
// percentages as well as the last one.
class RecordingLoadingPage : public RecordingPage, public ILoadingPage
{
public:
    explicit RecordingLoadingPage(QWidget* parent = nullptr) : RecordingPage(parent) {}

    void setMessage(const QString& title, const QString& info) override { record("setMessage", title, info); }
    void playUpgradeGif(int type) override { record("playUpgradeGif", type); }
    void updateFwProgress(int percent) override { record("updateFwProgress", percent); }
};

class RecordingInfoPage : public RecordingPage, public IInfoPage
{
public:
    explicit RecordingInfoPage(QWidget* parent = nullptr) : RecordingPage(parent) {}

    void setStackPage(AudioMixer::VantorInfoEvent event) override { record("setStackPage", event); }
    void setSerialNumber(QString serial) override { record("setSerialNumber", serial); }
};

// Its setStackPage() has the same name as that of the info page, so in the shared trace the prefix
// tells them apart: registerAll() names them "firmwareInfo" and "info".
class RecordingFirmwareInfoPage : public RecordingPage, public IFirmwareInfoPage
{
public:
    explicit RecordingFirmwareInfoPage(QWidget* parent = nullptr) : RecordingPage(parent) {}

    void setStackPage(AudioMixer::FirmwareUpgrageEvent event, int type) override
    {
        record("setStackPage", event, type);
    }
};

// The delegate and the property view are logged as ptr or null but not kept, so a test cannot get
// at them through this page.
class RecordingMultiActionEditor : public RecordingPage, public IMultiActionEditorPage
{
public:
    explicit RecordingMultiActionEditor(QWidget* parent = nullptr) : RecordingPage(parent) {}

    // The answer of isEditing(). No call changes it, so the test decides when the editor counts as
    // busy.
    bool editing = false;

    void initSideList(const QList<AudioMixer::PluginHotKeyNode>& list) override { record("initSideList", list); }
    bool isEditing() const override { return editing; }
    void setDelegate(IMultiActionDelegate* delegate) override { record("setDelegate", delegate); }
    void setPropertyView(QWidget* view) override { record("setPropertyView", view); }
    void setCurrentPropertyViewPackageId(const QString& id) override { record("setCurrentPropertyViewPackageId", id); }
    void showStoreButton() override { record("showStoreButton"); }
    void hideStoreButton() override { record("hideStoreButton"); }
    // The comparison turns the pointer into a flag, so this logs "setPopupFactory(1)" where the
    // device panels log "setPopupFactory(ptr)".
    void setPopupFactory(UiPopupFactory* factory) override { record("setPopupFactory", factory != nullptr); }
};

// registerAll() does not make this page. The two JSON handlers log only their names, so the
// content of a message has to be checked elsewhere.
class RecordingStorePage : public RecordingPage, public IStorePage
{
public:
    explicit RecordingStorePage(QWidget* parent = nullptr) : RecordingPage(parent) {}

    void setGaSetting(bool enable) override { record("setGaSetting", enable); }
    void showDetailInfoPage(const QString& id) override { record("showDetailInfoPage", id); }
    void handleReceiveWidget(const QJsonObject&) override { record("handleReceiveWidget"); }
    void handleRemoveResult(const QJsonObject&) override { record("handleRemoveResult"); }
};

// Its initUi() takes the container and a type, unlike that of the panels, and logs "initUi(ptr,0)"
// for a container and type 0. The container is not kept.
class RecordingDrawer : public RecordingPage, public IDrawerPage
{
public:
    explicit RecordingDrawer(QWidget* parent = nullptr) : RecordingPage(parent) {}

    void initUi(QWidget* container, int type) override { record("initUi", container, type); }
    void updateDrawerScroll(int value) override { record("updateDrawerScroll", value); }
    void updateDrawerHeight(int height) override { record("updateDrawerHeight", height); }
    void updatePackagePath(QString folder) override { record("updatePackagePath", folder); }
    void showUpgradeTip(bool show) override { record("showUpgradeTip", show); }
    void showWidgetStoreUpgradeTip(bool show) override { record("showWidgetStoreUpgradeTip", show); }
    void setMenuDsp() override { record("setMenuDsp"); }
    void setMenuHotkey() override { record("setMenuHotkey"); }
    void setMenuMixer() override { record("setMenuMixer"); }
    // The real Qt parent and not an answer set by the test: the widget given to the constructor
    // unless the drawer was moved since, or null without one.
    QWidget* getParentWidget() override { return parentWidget(); }
};

// The settings dialog (made through the popup factory).
class RecordingSettingsDialog : public QDialog, public ISettingsDialogPage
{
    Q_OBJECT

public:
    explicit RecordingSettingsDialog(QWidget* parent = nullptr);

    // The dialog is already a QWidget through QDialog and cannot derive from RecordingPage too, so
    // it repeats the log, record(), raiseEvent() and the signal.
    QStringList calls;
    // Writes to the dialog's own log only. The pages' shared trace gets no line from here, so the
    // order between dialog calls and page calls cannot be read from it.
    template <typename... Args>
    void record(const char* name, const Args&... args)
    {
        calls << UiRecording::callText(name, args...);
    }
    void raiseEvent(int id, const QVariant& data = QVariant()) { emit eventDidDispatch(this, id, data); }

    void initUi() override { record("initUi"); }
    void switchSettingPage(int page) override { record("switchSettingPage", page); }
    // Only the type is logged. The data is dropped, so two calls with the same type and different
    // data look alike.
    void initData(int type, const QVariant&) override { record("initData", type); }
    void querySoftwareVersion() override { record("querySoftwareVersion"); }
    void updateObsState(bool a, bool b) override { record("updateObsState", a, b); }
    void updateSpotifyWarning(bool warn) override { record("updateSpotifyWarning", warn); }
    void updateZd44KnobData(const QVariant&) override { record("updateZd44KnobData"); }
    void showUpgradeTip(bool show) override { record("showUpgradeTip", show); }
    void setCurrentLanguage(int index) override { record("setCurrentLanguage", index); }
    void initGA(bool enable) override { record("initGA", enable); }
    void initBeta(bool enable) override { record("initBeta", enable); }
    void disableFeedbackConfirmButton() override { record("disableFeedbackConfirmButton"); }
    void updateCloseWindowType(int type) override { record("updateCloseWindowType", type); }
    void updateUserName(const QString& name) override { record("updateUserName", name); }
    void updateUserEmail(const QString& email) override { record("updateUserEmail", email); }
    void setLoginByOrvane() override { record("setLoginByOrvane"); }
    void setLoginByFacebook() override { record("setLoginByFacebook"); }
    void resetMembershipAccountList() override { record("resetMembershipAccountList"); }
    // Logs the number of accounts, so two accounts give "setMembershipAccountList(2)" and an empty
    // list gives 0.
    void setMembershipAccountList(const QList<AccountInfo>& accounts) override
    {
        record("setMembershipAccountList", accounts);
    }
    void setWebSocketData(const QVariant&) override { record("setWebSocketData"); }
    void updateAppAttr() override { record("updateAppAttr"); }
    void setAudioFormatList(QList<KxSdk::AudioFormat> formats) override { record("setAudioFormatList", formats); }
    // A bare name, while setAudioFormatList() logs how many formats it was given; neither shows
    // which format it was.
    void setCurrentAudioFormat(const KxSdk::AudioFormat&) override { record("setCurrentAudioFormat"); }
    void setLineOutSources(const QList<Zd77KnobButton::MIXER>& sources) override
    {
        record("setLineOutSources", sources);
    }
    void setCurrentLineOutSource(int source) override { record("setCurrentLineOutSource", source); }
    void setMicSources(const QList<AudioMixer::MicSource>& sources) override { record("setMicSources", sources); }
    void setCurrentMicSource(int source) override { record("setCurrentMicSource", source); }
    void setPowerSavingDisable() override { record("setPowerSavingDisable"); }
    void setPowerSaving20Min() override { record("setPowerSaving20Min"); }
    // The flags are counted and not listed: {true, false, true} logs as "updateGuideWatched(3)",
    // the same as three times false.
    void updateGuideWatched(QList<bool> watched) override { record("updateGuideWatched", watched); }

signals:
    // Has the same signature as the pages' signal, so one handler can serve both; `sender` is then
    // the dialog.
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);
};
