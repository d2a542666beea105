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
// (1024 x 744, shown at half size in bgWidgets); the device's screen is its
// rectangle (112, 175, 800 x 480).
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
// Operations that later work builds answer their neutral value (nothing
// done, empty) until then; the groups below name that work.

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
class QDialog;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPixmap;
class QTimer;
class Ui_WidgetZd44Panel;
class WidgetZd44VirtualPanel;
namespace KxSdk {
class KxJpegEncoderVT;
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
    // An empty handler stops the delivery of frames.
    void setFrameHandler(std::function<void(QByteArray)> handler) override;

    // --- Virtual panel --------------------------------------------------------
    void setupZd44BorderTransparency(int percent, bool autoHide) override;

    // --- Placing actions on the grid ----------------------------------------
    // Lists the action widget, puts it on the virtual panel and, when its page
    // is shown, gives it a grid placeholder; x or y above 101 is ignored. The
    // focus frame and the selection of a dropped action come with the pointer
    // editing.
    void setupZd44PluginPos(QWidget* widget, int x, int y, int page) override;

    // --- Knob slots -----------------------------------------------------------
    // Puts a knob action widget on slot 0-3 (another slot keeps its
    // geometry) and lists it. The focus and the property panel come with the
    // knob editing.
    void setupZd44KnobPos(QWidget* widget, int slot) override;
    // Not yet built (knob slots): nothing.
    void createZd44KnobPos(QWidget* widget, int slot) override;
    void setupKnobInfo(QWidget* widget) override;

    // --- Editor event interface (not yet built: nothing) ----------------------
    void deletePluginById(QString id) override;

    // --- Pointer editing and property panel (not yet built: nothing) ----------
    void setupPluginInfo(QWidget* view, bool show) override;

    // --- Profiles in the editor (not yet built: nothing, or empty) ------------
    void setupZd44WidgetsProfiles(QList<AudioMixer::WidgetsProfiles> list, int index) override;
    void setupZd44WidgetProfileContent(QList<QList<QVariant>> content, QString id) override;
    void updateWidgetProfile(QString id) override;
    void setupKnobProfiles(QList<AudioMixer::KnobProfiles> list, int index) override;
    QList<AudioMixer::KnobProfiles> getKnobProfiles() override;
    void switchKnobProfile(QString id) override;

    // --- Component drawers and package marks (not yet built: nothing) ---------
    void setupZd44PluginCategory(const QList<AudioMixer::PluginHotKeyNode>& list) override;
    void setupZd44KnobCategory(const QList<AudioMixer::PluginKnobNode>& list) override;
    void upgradingPackage(QString id, int percent) override;
    void needUpgradePackageId(QString id) override;
    void removeNeedUpgradePackageId(QString id) override;
    void cancelUpdatingPackageId(const QString& id) override;

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& param);

public slots:
    // Editor event interface (not yet built): passes every event on.
    void eventReceived(QObject* sender, int eventId, const QVariant& param);
    void onTouchPanelRender();
    void onSwitchPageFocus();
    // Component drawers (not yet built): nothing.
    void on_listWidgetComDrawer_itemPressed(QListWidgetItem* item);
    // Profiles in the editor (not yet built): nothing.
    void onProfileChanged(int index);
    void onIndicatorPageClicked(int page);

private:
    // The common end of every page change.
    void showPage(int page);
    void onPageBackward();
    void onPageForward();
    void updatePluginPos(QWidget* widget, int page, int x, int y);
    QWidget* makeUiPlugin(QWidget* widget, int x, int y);
    // Deletes the current page's placeholders later, all but keep.
    void dropUiPlugins(QWidget* keep);
    // Pointer editing (not yet built): nothing.
    void setPluginInfoData(bool show);
    QRect cellRect(int column, int row) const;
    void sendFrame();

    Ui_WidgetZd44Panel* ui;
    int m_editMode = HotkeyMode;
    QListWidget* m_comDrawerList = nullptr;
    QList<AudioMixer::PluginHotKeyNode> m_pluginCategory;
    QLabel* m_newPluginWidget = nullptr;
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
    QWidget* m_selectedKnob = nullptr;
    QRect m_selectedKnobRect;
    QWidget* m_selectedPlugin = nullptr;
    QWidget* m_selectedUiPlugin = nullptr;
    QWidget* m_switchPlugin = nullptr;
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
    QTimer* m_timer = nullptr;
    QPixmap* m_lastFrame = nullptr;
    QPixmap* m_frame = nullptr;
    int m_renderTick = 0;
    int m_pageSwitchTick = 0;
    QRect m_pasteRect;
    bool m_appDragActive = false;
    QString m_dropAppName;
    QString m_dropAppIcon;
    QString m_dropAppPath;
    QStringList m_needUpgradePackageIds;
    std::function<void(QByteArray)> m_frameHandler;

    std::unique_ptr<KxSdk::KxJpegEncoderVT> m_jpegEncoder;
};
