#pragma once
// The ZD44 panel editor (page 204): a fixed 1080 x 895 page with the component
// drawer on the left and, on the right, the device picture with the touch
// grid of 5 x 4 cells in five pages and the four knobs A-D below it, the
// profile row above and the property panel at the bottom. The main window
// makes it once and calls initUi() once; the UI facade holds it without
// owning it. Every event goes out through eventDidDispatch with the panel as
// sender.
//
// Coordinates: panel pixels. Editor cell (column 0-4, row 0-3) lies at
// imgFK_00 + (79 column, 58 row), 75 x 54 (the form's column-4 labels sit one
// pixel left of that). The virtual panel draws the device at twice this scale
// (1024 x 744, shown at half size in bgWidgets, PanelPreview); the device's
// screen is its rectangle (112, 175, 800 x 480).
//
// Panel frames: every 50 ms (scaled by OrvClock) while a device is connected
// the virtual panel is rendered; a frame goes to the frame handler when the
// picture changed and on every 40th tick, as one JPEG of 800 x 480 at quality
// 90. Only a successfully encoded, non-empty JPEG is handed over.
//
// Action widgets (the key faces) belong to the plug-in system or, for knobs,
// to the knob controller: the panel places, hides and un-parents them, and
// never deletes them. Grid placeholders are the panel's own.
//
// Editing: a press in the touch area selects the placeholder under the
// pointer (411); dragging it shows where it would land and a release commits
// a move or a change of places (403); a row of the component drawer dragged
// onto a free cell creates an action (400, answered by the hub's call of
// setupZd44PluginPos); the context menu copies, pastes (402) and deletes
// (405); Delete and Backspace delete the selection after a confirmation.
// Dialogs come from the popup factory: without one a question counts as
// declined.
//
// Knob slots: the dealer makes, moves and deletes knob actions (415 to 419)
// and hands their widgets back. Profiles: the combo lists the profiles of the
// mode; a choice raises 554 or 575. Files dragged in from other programs
// become open-application actions; the drawer's import button imports a
// widget package file (2055 once it is unpacked).

#include "records/AudioMixerRecords.h"
#include "ui/UiPages.h"

#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class QButtonGroup;
class QComboBox;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class IPluginCtrlMenu;
class QDialog;
class QEvent;
class QKeyEvent;
class QMouseEvent;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPixmap;
class PanelPreview;
class PanelRenderCache;
class PanelTicker;
class QTimer;
class Ui_WidgetZd44Panel;
class WidgetZd44VirtualPanel;
namespace PanelFrames {
class FrameOutlet;
}

class WidgetZd44Panel : public QWidget, public IZd44PanelPage
{
    Q_OBJECT

public:
    enum EditMode
    {
        HotkeyMode = 150,
        KnobMode = 153,
    };
    static constexpr int kJpegQuality = 90;
    static constexpr int kRenderIntervalMs = 50;

    explicit WidgetZd44Panel(QWidget* parent = nullptr);
    ~WidgetZd44Panel() override;

    void initUi() override;
    // Makes the copy, paste and delete pop-up (kind PluginCtrlMenu) once.
    void setPopupFactory(UiPopupFactory* factory) override;
    // Stores the flag only: frames are rendered and sent while it is true.
    void updateDeviceConnected(bool connected) override;

    // --- Grid geometry ------------------------------------------------------
    // Each output is written only where a rule decides it: callers set them
    // first. rect2Coordinate only ever sets pageSwitch to true.
    void rect2Grid(QRect rect, int& x, int& y) const;
    void rect2Coordinate(QRect rect, int& x, int& y, bool& pageSwitch) const;
    void rect2KnobGrid(QRect rect, int& slot) const;

    // --- Touch triggers, panel frames and pages -----------------------------
    void triggerScreenPlugin(int column, int row) override;
    void execPluginAction(QRect cell);
    QString getPluginIdWithPos(int column, int row) const override;
    // Gesture codes: 0 home page 2, 2 next page, 3 previous page; any other
    // code shows the current page again.
    void switchWidgetsPage(int code) override;
    // Pages outside 0-4 are ignored.
    void switchWidgetsPage(AudioMixer::PageNumber page) override;
    void setWidgetsPageIndicatorUi();
    void setTouchEffect(bool on) override;
    void triggerTouchEffect(float fx, float fy) override;
    void setWidgetsBg(QImage image) override;
    // Work the render tick still has: a preview or frame behind the picture, a
    // drag, a page flip at the grid edge.
    bool renderWorkPending() const;
    // An empty handler stops the delivery of frames.
    void setFrameHandler(std::function<void(QByteArray)> handler) override;
    // The virtual panel as last rendered (1024 x 744), which frames are cut
    // from and bgWidgets shows at half size; null before the first render.
    QImage panelPicture() const;

    // --- Virtual panel --------------------------------------------------------
    void setupZd44BorderTransparency(int percent, bool autoHide) override;

    // --- Placing actions on the grid ----------------------------------------
    // Lists the action widget, puts it on the virtual panel and, when its page
    // is shown, gives it a grid placeholder; x or y above 101 is ignored.
    // While a new action is being dropped it becomes the selection with its
    // focus frame, and 411 asks for its property view.
    void setupZd44PluginPos(QWidget* widget, int x, int y, int page) override;
    // Rebuilds the placeholder of a listed action widget on the shown page,
    // or hides the widget when its page is another.
    void updatePluginPos(QWidget* widget, int page, int x, int y);

    // Rectangle tests over the placeholders of the shown page, in list
    // order. Strict tests do not count a placeholder that begins at the
    // rectangle's last pixel; touching ones also count one that ends one
    // pixel before it. isOverlay and getOverlayPluginIdList skip the
    // selection unless a new action is being dragged.
    QWidget* isOverlayPlugin(int x, int y);
    bool isOverlay(QRect r) const;
    QStringList getOverlayPluginIdList(QRect r) const;
    bool isOverlayByPaste(QRect r) const;
    QStringList getPasteOverlayPluginIdList(QRect r) const;
    bool isOverlayByPlugin(QRect r, QWidget* except) const;
    QWidget* getSwitchPlugin(int x, int y, int w, int h);
    // Whether two places of different sizes would cover one another.
    static bool isSwitchOverlay(QRect a, QRect b);
    // Whether a change of places with partner would push one of the two past
    // the grid.
    bool isSwitchOverEdge(QWidget* partner, bool partnerIsLarge) const;
    // Whether a pasted rectangle runs past the grid's right or bottom edge.
    bool isPasteOverEdge(QRect r) const;

    // Commits: 400 for the new action under the hover frame, 402 for a
    // paste at the paste target, 403 for a move (twice for a change of
    // places), 421 for the selected action's streaming service.
    void createPlugin();
    void checkNewPluginPosition();
    void pastePlugin(QWidget* source);
    void updatePlugin();
    void updatePluginbySwitch();
    void checkAccountStatus();

    // --- Knob slots -----------------------------------------------------------
    // Puts a knob action widget of a loaded knob profile on slot 0-3 (another
    // slot keeps its geometry) and lists it; nothing is selected.
    void setupZd44KnobPos(QWidget* widget, int slot) override;
    // The dealer's answer to 415: placed as above and, in knob mode,
    // selected (416 asks for its property view).
    void createZd44KnobPos(QWidget* widget, int slot) override;
    // Hosts the selected knob action's property view; nothing without a
    // selection.
    void setupKnobInfo(QWidget* widget) override;
    // A knob widget overlaps r when all four strict comparisons hold. The
    // ids are of the last overlapping widget in list order; the switch
    // tests skip the selection.
    bool isKnobOverlay(QRect r) const;
    QString getKnobOverlayId(QRect r) const;
    bool isKnobSwitchOverlay(QRect r) const;
    QString getKnobSwitchId(QRect r) const;
    // Hover picture: strictly inside a slot; focus picture: edges included,
    // also one pixel right of or below a slot.
    void setupKnobHover(bool show);
    void drawKnobHover(QPoint p);
    void drawKnobFocus(QPoint p);
    void hideKnobFocus();

    // --- Editor event interface ---------------------------------------------
    // The first listed widget named id (exact), or null.
    QWidget* getPluginById(const QString& id) const;
    QWidget* getUiPluginById(const QString& id) const;
    QWidget* getKnobById(const QString& id) const;
    // Takes every action widget and placeholder off the editor; the action
    // widgets stay alive, the placeholders are deleted later.
    void clearPluginsWidget();
    // Removes a placed action as a confirmed 405 would, without asking.
    void deletePluginById(QString id) override;

    // --- Pointer editing and property panel ---------------------------------
    void setupHotkeyHover(bool show);
    void drawEmptyBorder(int x, int y, int w, int h);
    void drawHotkeyHoverBorder(QRect rect, bool multiCell);
    void drawHotkeyFocusBorder(bool show);
    void showPluginInfo();
    bool isPluginUnderMouse() const;
    // Without a selection: the empty hint, the delete button disabled.
    void setPluginInfoData(bool hasInfo);
    // Hosts the selected action's property view (the flag is not used).
    void setupPluginInfo(QWidget* view, bool packageFlag) override;
    void switchHotkeyModeStyle();
    // Shows the floating picture of a new action centred on (x, y) and
    // starts its drag.
    void drawPluginWidgets(QString categoryId, QString name, QString imagePath, int width, int height, int x, int y,
                           int layout);
    int editMode() const { return m_editMode; }

    // --- Profiles in the editor ----------------------------------------------
    // The setups store the list and fill the combo only in their own mode,
    // without reporting it; entry 0 is the default profile.
    void setupZd44WidgetsProfiles(QList<AudioMixer::WidgetsProfiles> list, int index) override;
    void setupKnobProfiles(QList<AudioMixer::KnobProfiles> list, int index) override;
    // 408 per row, or 409 with the id when there are none.
    void setupZd44WidgetProfileContent(QList<QList<QVariant>> content, QString id) override;
    // Unknown ids change nothing (a knob id is logged).
    void updateWidgetProfile(QString id) override;
    void switchKnobProfile(QString id) override;
    QList<AudioMixer::KnobProfiles> getKnobProfiles() override;
    // Applied once, with the first content after the editor was built.
    void restoreZd44UserParams(int page, bool skipDelete, bool skipOverlay) override;

    // --- Component drawers and package marks -----------------------------------
    void setupZd44PluginCategory(const QList<AudioMixer::PluginHotKeyNode>& list) override;
    void setupZd44KnobCategory(const QList<AudioMixer::PluginKnobNode>& list) override;
    // Rebuild the list; the hot-key drawer keeps its scroll position, the
    // knob drawer starts at the top.
    void updateZd44HotKeyComDrawer();
    void updateZd44KnobComDrawer();
    void upgradingPackage(QString id, int percent) override;
    void needUpgradePackageId(QString id) override;
    void removeNeedUpgradePackageId(QString id) override;
    void cancelUpdatingPackageId(const QString& id) override;

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& param);

public slots:
    // The editor's inbox: its pop-up menu, its dialogs, its drawer rows and
    // its own deletions. Each known id first brings the editor in line, then
    // tells the hub; unknown ids go to the hub unchanged.
    void eventReceived(QObject* sender, int eventId, const QVariant& param);
    void onTouchPanelRender();
    void onSwitchPageFocus();
    // A press on an action row starts the drag of a new action.
    void on_listWidgetComDrawer_itemPressed(QListWidgetItem* item);
    // A choice in the profile combo (queued).
    void onProfileChanged(int index);
    void onIndicatorPageClicked(int page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Files and applications dragged in from other programs.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The common end of every page change.
    void showPage(int page);
    void onPageBackward();
    void onPageForward();
    QWidget* makeUiPlugin(QWidget* widget, int x, int y);
    // Deletes the current page's placeholders later, all but keep.
    void dropUiPlugins(QWidget* keep);
    // Takes a placeholder out of the list and the widget tree and deletes it
    // later: it may be the target of the event being handled.
    void releaseUiPlugin(QWidget* placeholder);
    // Removes the action widget and the placeholder of one instance id.
    void removePlacedAction(const QString& id);
    // The selection's action was carried onto a page it does not belong to:
    // its widget is hidden and its placeholder goes.
    void dropCarriedAction();
    void deleteSelection();
    void pasteFromMenu(const QString& id);
    // Runs a confirmation of the given kind; 900 when the user confirmed,
    // 0 when no dialog could be made.
    int askConfirmation(int kind, const QStringList& ids, const QString& text);
    void showPasteError(bool removed);
    IPluginCtrlMenu* ctrlMenu();
    void setHoverFrame(QRect target, bool allowed);
    void cancelNewPlugin();
    QWidget* hotkeyNodeCellOf(const QString& packageId) const;
    void clearComDrawer();

    // Knob slots.
    void switchKnobModeStyle();
    void drawKnobHoverBorder(QPoint p);
    void showKnobInfo();
    void setKnobInfoData(bool hasInfo);
    void checkNewKnobPosition();
    void createKnob();
    void updateKnob();
    void placeKnob(QWidget* widget, int slot);
    // The focused name picture on slot (none for -1), the normal ones else.
    void setKnobNamePictures(int focusedSlot);
    QString lastKnobOverlapping(QRect r, const QWidget* skip) const;
    // Profiles: the combo's list for the mode, refilled silently.
    void switchProfileList();
    void disconnectProfileCombo();
    void reconnectProfileCombo();
    void fillProfileCombo(const QStringList& titles, int index);
    void updateProfileCtrlUiState();
    void changeKnobProfile(int index);
    void showWidgetsProfile(const AudioMixer::WidgetsProfiles& profile);
    // The page shown, without the page-change event.
    void markPage(int page);
    void openProfileDialog(int hotkeyKind, int knobKind);
    void connectProfileButtons();
    void onImportPackage();
    // Drops: takes one local item from the drag data; false refuses it.
    bool takeDroppedItem(const QMimeData* mime);
    void endAppDrag();
    QRect cellRect(int column, int row) const;
    void showPreview();

    Ui_WidgetZd44Panel* ui;
    int m_editMode = HotkeyMode;
    QListWidget* m_comDrawerList = nullptr;
    QList<AudioMixer::PluginHotKeyNode> m_pluginCategory;
    QPointer<QLabel> m_newPluginWidget;
    QWidget* m_hotkeyTitlebar = nullptr;
    QWidget* m_knobTitlebar = nullptr;
    QLabel* m_emptyHoverBorder = nullptr;
    QLabel* m_emptyHoverShade = nullptr;
    QLabel* m_focusBorder = nullptr;
    QLabel* m_focusShade = nullptr;
    QLabel* m_pageSwitchHint = nullptr;
    QLabel* m_knobHoverLabel = nullptr;
    QLabel* m_knobFocusLabel = nullptr;
    QList<AudioMixer::PluginKnobNode> m_knobCategory;
    bool m_pressIdle = true;
    // Not owned: the plug-in system and the knob controller may delete an
    // action widget at any time, so these lists hold guarded pointers.
    QList<QPointer<QWidget>> m_pluginList;
    QList<QPointer<QWidget>> m_uiPluginList;
    QList<QPointer<QWidget>> m_knobList;
    QPointer<QWidget> m_selectedKnob;
    QRect m_selectedKnobRect;
    // Guarded: a page change, a removal or the plug-in system may delete them.
    QPointer<QWidget> m_selectedPlugin;
    QPointer<QWidget> m_selectedUiPlugin;
    QPointer<QWidget> m_switchPlugin;
    QRect m_selectedRect;
    QRect m_dragRect;
    QRect m_switchRect;
    int m_currentPage = 2;
    QButtonGroup* m_pageButtonGroup = nullptr;
    bool m_userParamsPending = true;
    bool m_skipDeleteConfirm = false;
    bool m_skipOverlayConfirm = false;
    QComboBox* m_profileCombo = nullptr;
    QList<AudioMixer::WidgetsProfiles> m_widgetsProfiles;
    AudioMixer::WidgetsProfiles m_currentWidgetsProfile;
    QList<AudioMixer::KnobProfiles> m_knobProfiles;
    AudioMixer::KnobProfiles m_currentKnobProfile;
    int m_widgetsProfileIndex = 0;
    int m_knobProfileIndex = 0;
    WidgetZd44VirtualPanel* m_virtualPanel = nullptr;
    bool m_dragging = false;
    bool m_deviceConnected = false;
    QPointer<QDialog> m_ctrlMenu; // made by the popup factory, child of the panel
    UiPopupFactory* m_popupFactory = nullptr;
    // Runs onTouchPanelRender and onSwitchPageFocus every 50 ms while the
    // panel can change (renderWorkPending, PanelTicker).
    PanelTicker* m_timer = nullptr;
    // The panel's picture, rendered again only where it changed; whether the
    // preview and the frames are behind the picture.
    std::unique_ptr<PanelRenderCache> m_frameCache;
    std::unique_ptr<PanelPreview> m_preview; // what bgWidgets shows of the picture
    bool m_previewStale = false;
    bool m_frameStale = false;
    int m_renderTick = 0;
    int m_pageSwitchTick = 0;
    QRect m_pasteRect;
    bool m_appDragActive = false;
    QString m_dropAppName;
    QString m_dropAppIcon;
    QString m_dropAppPath;
    QStringList m_needUpgradePackageIds;

    // The frames of the picture and what the device was handed of them.
    std::unique_ptr<PanelFrames::FrameOutlet> m_frames;
};
