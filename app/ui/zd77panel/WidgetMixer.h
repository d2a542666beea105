#pragma once
// The ZD77 panel editor (page 202): a fixed 1124 x 911 page with the component
// drawer on the left and, on the right, the device picture with the touch
// panel of 5 x 4 cells in five pages, the four function keys, the six knob
// cells, the deck selector and the property panel below. The main window
// makes it once and calls initUi() once; the UI facade holds it without owning
// it. Every event goes out through eventDidDispatch with the view as sender.
//
// Coordinates: editor coordinates are pixels of the view. Touch cell (column
// 0-4, row 0-3) lies at imgFK_00 + (79 column, 58 row), 75 x 54. Function key
// k is the grid pair (100 + k % 2, 100 + k / 2): imgFK_A, imgFK_B, imgFK_C,
// imgFK_D. The virtual panel draws the device at twice this scale (1492 x 744,
// shown in bgWidgets at half size, PanelPreview); the device screen is its
// rectangle (112, 175, 800 x 480).
//
// Panel frames: every 50 ms (scaled by OrvClock) while a device is connected
// and rendering is not suspended, the virtual panel is rendered; a frame
// goes to the frame handler when the picture changed and every 40th tick, as
// one JPEG of 800 x 480 at quality 90, encoded here. Every 20th tick and once
// 6 s after construction an LED pass reports the function keys' LED colours as
// event 267 ([mode, key, instance id, colour in modes 1 and 2]).
//
// Operations that later work builds answer their neutral value (nothing done,
// false, -1, empty) until then; the groups below name that work.
//
// Mouse editing: a press picks the editor widget under the pointer (and asks
// for its property view), a move drags it with its panel widget, a release
// commits the move, swaps, overwrites after asking, or puts it back. A
// drawer row press or a drag from another program starts a creation drag
// with a drag picture; its release raises 400. The right button opens the
// context menu (Copy, Paste, Delete). Every nested loop (a modal question,
// a profile wait) may change the editor: the handlers read their state again
// after it.

#include "records/AudioMixerRecords.h"
#include "ui/UiPages.h"

#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QSet>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <array>
#include <functional>
#include <memory>

class QButtonGroup;
class QComboBox;
class QDialog;
class QFileSystemModel;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QKeyEvent;
class QMimeData;
class QMouseEvent;
class QPushButton;
class QTimer;
class IEmptyInfoCell;
class PanelPreview;
class PanelRenderCache;
class PanelTicker;
class Ui_WidgetMixer;
class WidgetAudioMixerNodeCell;
class WidgetAudioMixerSubCell;
class WidgetKnobCell;
class WidgetVirtualPanel;
namespace PanelFrames {
class FrameOutlet;
}

class WidgetMixer : public QWidget, public IZd77PanelPage
{
    Q_OBJECT

public:
    // The rendered picture and the device screen inside it.
    static constexpr int kPictureWidth = 1492;
    static constexpr int kPictureHeight = 744;
    static constexpr int kJpegQuality = 90;

    explicit WidgetMixer(QWidget* parent = nullptr);
    ~WidgetMixer() override;

    void initUi() override;
    void setPopupFactory(UiPopupFactory* factory) override;

    // --- Frames and function-key lights ---------------------------------
    // Work the render tick still has: a preview or frame behind the picture, a
    // drag, a page flip at the grid edge.
    bool renderWorkPending() const;
    // An empty handler stops the delivery of frames.
    void setFrameHandler(std::function<void(QByteArray)> handler) override;
    void suspendRendering() override;
    void resumeRendering() override;
    // Also makes the next LED pass report every key again.
    void updateDeviceConnected(bool connected) override;
    void updateFunctionKeyLedSetting(int mode, QColor key0, QColor key1, QColor key2, QColor key3) override;
    // Keys 0-3 to the instance id of the action on each (empty when free).
    QMap<int, QString> getFunctionKeyPluginsId();
    // The face of key 0-3 as shown (75 x 54); a null image for other keys.
    QImage getFunctionKeySnapshot(int key) override;
    // The virtual panel as last rendered (kPictureWidth x kPictureHeight),
    // which frames are cut from and bgWidgets shows at half size; null before
    // the first render.
    QImage panelPicture() const;

    // --- Device triggers and key groups ---------------------------------
    void setTouchEffect(bool enable) override;
    void triggerTouchEffect(float x, float y) override;
    // Key 0-3 raises 410 for the action on it; nothing for other keys.
    void triggerFunctionKeyPlugin(int key) override;
    // A touch on cell (column, row): runs the action there, or opens or
    // leaves a key group.
    void triggerScreenPlugin(int column, int row) override;
    void execPluginAction(QRect cell);
    // The first editor widget touching the cell, or empty.
    QString getPluginIdWithPos(int column, int row) const override;
    // The first editor widget on key 0-3, or empty.
    QString getFunctionKeyIdWithPos(int pos) override;
    // The key 0-3 the editor widget named id lies on, or -1.
    int getFunctionKeyPosWithId(const QString& id) override;
    // Whether the rectangle's top-left lies in the function-key area.
    bool isFunctionKey(QRect rect) const;
    // A swipe: 2 next page, 3 previous page, 0 leaves a key group or goes to
    // page 2.
    void switchWidgetsPage(int gesture) override;
    // Shows the members of a group (and every function-key action) and hides
    // the page indicator.
    void updateGroupPluginPos(QString groupId);
    // Commits the selected action's new place after it overwrote others.
    void updatePluginbySwitch();
    bool isGroupPlugin(QString id) const;
    // Tests of a drag over another action.
    bool isOverylayGroupBack(QList<QString> ids) const;
    QWidget* getSwitchPlugin(int x, int y, int w, int h);
    bool isOverlayByPlugin(QRect rect, QWidget* except) const;
    static bool isSwitchOverlay(QRect a, QRect b);
    bool isSwitchOverEdge(QWidget* candidate, bool largeCandidate) const;

    // --- Pages and page indicator ---------------------------------------
    void setWidgetsBg(QImage image) override;
    void setupBorderTransparency(int value, bool hide) override;
    // Page 0-4 with the slide effect; leaves any open group. Dropped while a
    // page change settles.
    void switchWidgetsPage(AudioMixer::PageNumber page) override;
    // Records the page; outside a group also the indicator.
    void updateWidgetsPage(int page) override;
    // Dots and backward/forward buttons for the current page; schedules the
    // 200 ms page settle.
    void setWidgetsPageIndicatorUi();
    // Page of a dot's x position (516 + 35 page), 0 for any other x.
    static int getCurrentIndicatorPage(int x);
    void drawIndicatorPageLine(int homeX, int cursorX);
    // End of a dot drag: moves the dot back or reorders the pages.
    void switchIndicatorPage(int homeX, int releaseX);
    // The panel widgets of pages 0-4, function-key actions left out.
    QList<QList<QWidget*>> getPageWidgetList() const;
    void updateSwitchPageData(QList<QPushButton*> dots, QList<QList<QWidget*>> pages);

    // --- Grid placement and overlap rules --------------------------------
    // Places an action's panel widget on touch cell (x, y) of the page (-1
    // inside a key group) or on function key (100 + column, 100 + row), and
    // makes its editor widget when it is shown now. The focus frame comes with
    // the mouse editing. Grid values above 101 and null widgets are ignored.
    void setupPluginPos(QWidget* widget, int x, int y, int page) override;
    // Remakes the (hidden) editor widget of a placed action after a page
    // change.
    void updatePluginPos(QWidget* widget, int page, int x, int y);
    void rect2Grid(QRect rect, int& x, int& y) const;
    void rect2Coordinate(QRect rect, int& x, int& y, bool& pageButton) const;
    bool isOverlay(QRect rect) const;
    bool isOverlayByPaste(QRect rect) const;
    QList<QString> getOverlayPluginIdList(QRect rect) const;
    QList<QString> getPasteOverlayPluginIdList(QRect rect) const;
    bool isPasteOverEdge(QRect rect) const;
    QWidget* isOverlayPlugin(int x, int y);
    QWidget* getPluginById(QString id) const;
    QWidget* getUiPluginById(const QString& id) const;
    // Commits the move of the selected action (one 403, two for a swap).
    void updatePlugin();
    // Commits the drop of a new action on the target frame.
    void checkNewPluginPosition();
    // Shows the target frame of the cell or key under (x, y), or hides it.
    void drawEmptyBorder(int x, int y, int width, int height);
    // Forgets every panel widget, destroys every editor widget and leaves all
    // key groups.
    void clearPluginsWidget();

    // --- Editor event handling --------------------------------------------
    // Deletes the action without asking (event 405 to the view itself).
    void deletePluginById(QString id) override;

    // --- Hot-key component drawer and package marks ----------------------
    // Keeps the catalogue without the actions that exist only as steps of a
    // multi-action (and without packages left empty); rebuilds the drawer in
    // hot-key mode.
    void setupPluginCategory(const QList<AudioMixer::PluginHotKeyNode>& list) override;
    // One row per package and, below an unfolded one, one per action; each
    // item carries its event parameter list at item data role -1. Keeps the
    // scroll position and puts the view in hot-key mode.
    void updateHotKeyComDrawer();
    // At 100 the mark goes and 2059 reports whether any package still needs
    // an upgrade.
    void upgradingPackage(QString id, int percent) override;
    void needUpgradePackageId(QString id) override;
    void removeNeedUpgradePackageId(QString id) override;
    void cancelUpdatingPackageId(const QString& id) override;

    // --- Mouse editing of placed actions ---------------------------------
    // The target frame (or page-edge marker, or forbidden cursor) for a
    // dragged rectangle; gridOnly for actions that may not go on a key.
    void drawMovingBorder(QRect rect, bool gridOnly);
    void drawFocusBorder(bool show);
    bool isPluginUnderMouse() const;
    void setupPanelHover(bool on);
    void setupMixerDashBoardHover(bool on);

    // --- Creating and pasting actions --------------------------------------
    // The drag picture of a new action at (x, y); starts the creation drag.
    void drawPluginWidgets(QString category, QString title, QString iconPath, int width, int height, int x, int y,
                           int layout);
    // Raises 400 for the new action at the target frame (and, for a group,
    // its way back 300 ms later).
    void createPlugin();
    // Raises 402 for a copy of the panel widget's action at the paste target.
    void pastePlugin(QWidget* source);

    // --- Profile selector and profile content -----------------------------
    // Every combo refill is silent: the choice signal is disconnected while
    // the list changes and reconnected, queued, afterwards.
    void hideProfileGroup() override;
    void setupWidgetsProfiles(QList<AudioMixer::WidgetsProfiles> list, int index) override;
    void updateWidgetsProfiles(QList<AudioMixer::WidgetsProfiles> list) override;
    void updateWidgetProfile(QString id) override;
    void setupWidgetProfileContent(QList<QList<QVariant>> content, QString id) override;
    void setupMixerProfiles(QList<AudioMixer::MixerProfiles> list, int index) override;
    void updateMixerProfile(QString id) override;
    void setupMixerProfileContent(QList<AudioMixer::PluginAudioMixerNode> content) override;
    // Refills the combo with the current mode's profiles.
    void switchProfileList();
    // Delete only past the first entry, restore only on it, add and copy
    // while fewer than 1024 profiles are listed.
    void updateProfileCtrlUiState();
    // Shows the current hot-key profile again and raises 554 for it at once.
    void rollbackRecentUsedProfile();

    // --- Mixer mode and mixer column ----------------------------------------
    // The deck and channel operations below check that the deck (and, where
    // one is named, the channel) exists: before the mixer content arrives
    // they change nothing, answer false or an empty record, and log a
    // warning.
    void switchHotkeyModeStyle() override;
    void switchMixerModeStyle() override;
    void updateKnobAudioLevel(int mixer, QString channel, int level) override;
    void updateOutputAudioLevel(int output, int level) override;
    void updateMixerDeck(int deck) override;
    void updateMixerCurrentModeAndOutput(int mode, int output) override;
    void restoreUserParams(int mode, bool deleteTip, bool overwriteTip) override;
    void updateUserParams(bool deleteTip, bool overwriteTip) override;
    void updateAudioRoutingData(const AudioMixer::AudioRoutingTable& table) override;
    void hideRoutingTable() override;
    void updateMicMonitor(bool on) override;
    bool getMicMonitor() override;
    AudioMixer::PluginAudioMixerNode getCurrentMixerData() override;
    AudioMixer::PluginAudioMixerNode getMixerData(int deck) override;
    int getCurrentMixerDeck() override;
    void setupMixerDashboardColor(const QColor& color) override;
    void setupAudioMixerDashboardVolume(int mix, int channel, int volume) override;
    void setupAudioMixerDashboardMuted(int mix, int channel, bool muted) override;
    void setupMixerBarVolume(int mix, int channel, int volume) override;
    void setupMixerBarMuted(int mix, int channel, bool muted) override;

    // --- Property panel and information bar --------------------------------
    // Selects the editor widget under the mouse and asks for its property view
    // (411).
    void showPluginInfo();
    // keep: only re-enables the delete button; otherwise closes the property
    // view (412 once) and shows the hint. Hot-key mode only.
    void setPluginInfoData(bool keep);
    void setupPluginInfo(QWidget* view, bool show) override;
    void restorePluginInfo() override;
    // 421 with the service of the selected action's package, if any.
    void checkAccountStatus();
    void updatePluginInfoTitle(const QString& title);
    void updatePluginInfoBar(const QString& title, bool showInstall);
    void updateStoreInstallButton(const QString& packageId);
    // Closes the property view, then lets pending events run for ms.
    void waitClosingPluginInfo(int ms);

    // --- Profile change protocol -----------------------------------------
    // Raises 81 now and the event 20 ms later, then runs done.
    void emitProfileChanging(int eventId, const QVariant& data, std::function<void()> done);

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);
    void requestUpdateKnobAudioVolume();

public slots:
    // The editor's own events (menu copy/paste/delete, imports, deletions);
    // every other event is passed on.
    void eventReceived(QObject* sender, int eventId, const QVariant& data);
    void onTouchPanelRender();
    void onSwitchPageFocus();
    void onFunctionKeyLedRender() override;
    void on_listWidgetComDrawer_itemPressed(QListWidgetItem* item);
    void onProfileChanged(int index);
    void onIndicatorPageClicked(int page);
    void onIndicatorMixerClicked(int deck);
    void onUpdateKnobAudioVolume();

protected:
    // Dragging a page dot, the hover of the key area and the knob row, and
    // the hover frame of an empty cell. Never consumes an event.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    friend class TestZd77PanelPlacement;
    friend class TestZd77PanelEditing;
    friend class TestHubActions;

    void onSwitchMixerMode(bool dispatch);
    // Raises 509 with the mixer mode, the current deck and its profile id.
    void dispatchMixerModeAndDeck(bool changed);
    // A press on a deck or channel row of the mixer drawer.
    void pressMixerRow(const QVariant& row);
    // Opens the routing table (made on the first press) and raises 89.
    void showRoutingTable();
    // Opens the profile action menu right-aligned on its button.
    void openProfileActionMenu();
    // Refills the combo with titles and selects index, silently.
    void refillProfileCombo(const QStringList& titles, int index);
    void showProfileGroup(const QString& title);
    // The page a profile was left on: the indicator and the virtual panel.
    void showProfilePage(int page);
    // The channel row widgets that show the channel of type on deck.
    QList<WidgetAudioMixerSubCell*> mixerRowCells(int deck, const QString& type) const;
    // The channel of deck at category, or null (with a warning naming what).
    AudioMixer::PluginAudioMixerSub* mixerChannel(int deck, int category, const char* what);
    void setMixerInfoData(int index);
    void setupMixerDashBoardFocus(int index);
    void setAudioMixerModeUi(int mode);
    void updateAudioMixerComDrawer();
    void updateAudioMixerDashboard();

    // Editor event handling.
    void copyFocusedPlugin();
    void pasteCopiedPlugin(const QString& id);
    // Delete in the context menu, the Delete key and the property panel's
    // delete button: asks first unless told not to.
    void requestDeleteFocusedPlugin();
    void deleteOnePlugin(const QString& id);
    void deleteOverwrittenPlugins(const QStringList& ids);
    void handleProfileEvent(int eventId, const QVariant& data);
    void handleMixerValueEvent(int eventId, const QVariant& data);
    // A confirmation message (405, 413 or 414) run modally; true when
    // confirmed. Without a maker the question counts as declined.
    bool askMessage(int type, const QStringList& ids, const QString& text);
    // The covered actions are deleted (413) without asking when told so, else
    // after a confirmed question; true when they were.
    bool confirmOverwrite(const QList<QString>& ids);
    // Runs a nested loop of ms (the profile cases' waits).
    void waitMs(int ms);
    // The hover feedback for the cursor over the panel picture.
    void hoverOverPanel();

    // Mouse editing.
    void openContextMenu(QMouseEvent* event);
    void moveFocusedPlugin(const QPointF& position);
    void moveDragPicture(const QPointF& position);
    // Ends a creation drag whose picture is dropped; raises 92 with reason.
    void abandonDragPicture(const QString& reason);
    void releasePlacedPlugin(QMouseEvent* event);
    // An action dragged in from another page and not committed leaves the
    // shown page; one of the shown page stays.
    void putBackFromOtherPage(bool toStoredCell);
    void commitMove();
    // The view's position in its parent, (0, 0) for a window.
    QPoint viewOffset() const;
    bool outsideView(const QPointF& position) const;
    void setCursorShape(Qt::CursorShape shape);
    void setFocusPlugin(QWidget* editorWidget);

    // Creating and pasting: slot kind, group id, page and grid place of a new
    // action at the rectangle.
    struct NewPlace
    {
        QString slot;
        QString groupId;
        int page = 0;
        int x = 0;
        int y = 0;
    };
    NewPlace newPlaceAt(QRect rect);
    // The event parameter list of a new action (400) or a copy (402).
    static QVariantList newActionList(const NewPlace& place, const QString& category, const QString& title, int width,
                                      int height, int layout);
    // Creating: the drop of a file or application from outside.
    bool readDropInfo(const QMimeData* mime);
    void removeDragPicture();
    // Makes an editor widget for the panel widget at the pixel position, with
    // the action's properties; `page` and `groupId` only when given.
    QLabel* makeEditorWidget(QWidget* panelWidget, int x, int y, const QPoint& topLeft, const QVariant& page,
                             bool withGroupId);
    // Takes an editor widget off the list and off the view, and deletes it.
    void discardEditorWidget(QWidget* editor);
    // The action data a widget carries as the property "<objectName><suffix>".
    static QVariant actionProperty(const QWidget* widget, const char* suffix);
    static void setActionProperty(QWidget* widget, const char* suffix, const QVariant& value);
    QList<QString> overlapIds(QRect rect, bool leaveOutFocus) const;
    QPoint cellTopLeft(int x, int y) const;
    QPoint keyTopLeft(int x, int y) const;
    QRect cellRect(int column, int row) const;
    // The top of the group stack, or empty.
    QString openGroupId() const;
    QList<QPushButton*> pageDots() const;
    // The page indicator in the editor (dots, backward and forward buttons)
    // and on the panel.
    void setPageIndicatorShown(bool shown);
    void setFrameStyleSheets();
    // Raises 403 for one action and places its panel widget: the slot kind
    // and reported grid values follow from (x, y).
    void commitPlace(QWidget* panelWidget, const QString& id, int x, int y, QString groupId);
    QImage renderKeyFace(int key);
    void showPreview();

    Ui_WidgetMixer* ui;
    int m_editorMode = AudioMixer::PANEL_MODE_HOTKEY;
    QListWidget* m_listComDrawer = nullptr;
    QList<AudioMixer::PluginHotKeyNode> m_pluginHotKeyNodes;
    QList<AudioMixer::PluginAudioMixerNode> m_mixerDataList;
    QPointer<QLabel> m_movingWidget; // the drag picture of a creation drag
    QWidget* m_hotkeyTitlebar = nullptr;
    QWidget* m_mixerTitlebar = nullptr;
    bool m_isMoving = false;
    int m_mixerMode = 0;
    int m_mixerDeck = 0;
    int m_focusMixerIndex = -1;
    // The drawer list owns the row widgets; any rebuild deletes them.
    QList<QPointer<WidgetAudioMixerNodeCell>> m_mixerNodeCells;
    QList<QPointer<WidgetAudioMixerSubCell>> m_mixerSubCells;
    // The mixer information hints, one per message, made at first use.
    std::array<QPointer<QWidget>, 3> m_mixerHintWidgets;
    std::array<IEmptyInfoCell*, 3> m_mixerHints{};
    // Counts hot-key profile choices: a choice superseded during its wait
    // is dropped.
    int m_profileChoiceSerial = 0;
    QLabel* m_emptyBorderLabel = nullptr;
    QLabel* m_emptyBorderLabel2 = nullptr;
    QLabel* m_pageEdgeMarker = nullptr;
    QLabel* m_focusBorderLabel = nullptr;
    QLabel* m_focusBorderLabel2 = nullptr;
    bool m_pressFlag = true;
    // Not owned: the action system may delete a panel widget at any time, so
    // both lists hold guarded pointers.
    QList<QPointer<QWidget>> m_pluginWidgetList;   // panel widgets
    QList<QPointer<QWidget>> m_uiPluginWidgetList; // editor widgets
    // Panel widget of the selected action: the action system may delete it.
    QPointer<QWidget> m_selectedPlugin;
    // Editor widgets: guarded, since page and group changes delete them.
    QPointer<QWidget> m_focusPlugin;
    QPointer<QWidget> m_switchPlugin;
    QRect m_originRect;
    QRect m_selectedRect;
    QRect m_switchTargetRect;
    QButtonGroup* m_mixerIndicatorGroup = nullptr;
    int m_currentPage = 2;
    QButtonGroup* m_pageIndicatorGroup = nullptr;
    bool m_userParamsPending = true;
    bool m_noAskDelete = false;
    bool m_noAskOverwrite = false;
    QComboBox* m_cbProfileList = nullptr;
    QList<AudioMixer::WidgetsProfiles> m_widgetsProfiles;
    AudioMixer::WidgetsProfiles m_currentWidgetsProfile;
    int m_widgetsProfileIndex = 0;
    QList<AudioMixer::MixerProfiles> m_mixerProfiles;
    AudioMixer::MixerProfiles m_currentMixerProfile;
    int m_mixerProfileIndex = 0;
    QList<WidgetKnobCell*> m_dashboardKnobs;
    WidgetVirtualPanel* m_virtualPanel = nullptr;
    bool m_isDragging = false;
    bool m_deviceConnected = false;
    QPointer<QDialog> m_pluginCtrlMenu; // made on the first right press, child of the view
    // Runs onTouchPanelRender and onSwitchPageFocus every 50 ms while the
    // panel can change (renderWorkPending, PanelTicker).
    PanelTicker* m_renderTicker = nullptr;
    // The picture changed since the last LED pass.
    bool m_ledStale = false;
    // The panel's picture, rendered again only where it changed; whether the
    // preview and the frames are behind the picture.
    std::unique_ptr<PanelRenderCache> m_frameCache;
    std::unique_ptr<PanelPreview> m_preview; // what bgWidgets shows of the picture
    bool m_previewStale = false;
    bool m_frameStale = false;
    QRegion m_frameChanged; // where the picture changed since it went to the encoder
    // Whether onTouchPanelRender looks at the panel's widgets: not on a tick
    // with no event since the one before, unless m_lookAgain asks for it.
    bool m_lookAtPanel = true;
    bool m_lookAgain = false;
    int m_renderTick = 0;
    int m_pageFocusTicks = 0;
    int m_ledMode = 0;
    int m_lastLedMode = -1;
    std::array<QColor, 4> m_ledColors;
    std::array<QColor, 4> m_ledSentColors;
    QRect m_pasteTargetRect;
    bool m_dropActive = false;
    QString m_dropInfoA;
    QString m_dropInfoB;
    QString m_dropInfoC;
    QPixmap m_dropPixmap;
    QFileSystemModel* m_fileSystemModel = nullptr;
    QSet<QString> m_upgradePackages;
    QDialog* m_dlgAudioRoutingTable = nullptr;
    AudioMixer::AudioRoutingTable m_audioRoutingData;
    QStringList m_pendingMixerProfileIds;
    QTimer* m_mixerProfileSwitchTimer = nullptr;
    QString m_infoId;
    QTimer* m_pageSettleTimer = nullptr;
    bool m_pageSwitching = false;
    QPoint m_lastHoverPos;
    QString m_selectedGroupId;
    QString m_selectedGroupBackId;
    QStringList m_groupStack;
    QPointer<QDialog> m_profileActionMenu; // made by the popup factory, child of the view
    bool m_renderingSuspended = false;
    int m_draggedIndicator = -1;

    UiPopupFactory* m_popupFactory = nullptr;
    // The frames of the picture and what the device was handed of them.
    std::unique_ptr<PanelFrames::FrameOutlet> m_frames;
};
