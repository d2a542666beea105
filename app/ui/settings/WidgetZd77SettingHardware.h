#pragma once
// The ZD77 hardware page of the settings dialog (page 5): a drawing of the
// controller, front and side, whose regions choose the section shown below
// it: the touch panel (sleep time, brightness, grid, background colour or
// picture, touch effect), the function-key lights, the two knob rings and the
// aura light around the side.
//
// The page keeps nothing between runs. The dialog fills it from the stored
// settings (function keys, knobs, aura, then the panel values); each change
// the user makes is raised at once on eventDidDispatch with the page as
// sender:
//   314 sleep seconds (int), 317 brightness 25-100 (int), 319 the five
//   picture-slot paths (QStringList, stored by the dialog), 320 the
//   background (BackgroundSetting), 333 grid transparency 0-100 (int),
//   334 [hide grid, grid value] (QVariantList), 335 touch effect (bool),
//   321 one light (LedSetting: section 1 keys, 2 knobs, 3 aura),
//   322 the restored function-key light (LedSetting, stored by the dialog).
// The slot pictures are written by KxHardwarePageSettingHelper into the
// configuration folder; the page writes no other file.

#include "ui/UiSettingsPages.h"
#include "ui/helpers/KxHardwarePageSettingHelper.h"

#include "device/BackgroundSetting.h"
#include "device/LedSetting.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

class QButtonGroup;
class QComboBox;
class QMovie;
class Ui_WidgetZd77SettingHardware;

class WidgetZd77SettingHardware : public QWidget, public IZd77HardwarePage
{
    Q_OBJECT

public:
    enum PageVantorHardware : int
    {
        PAGE_TOUCH_PANEL = 0,
        PAGE_FN_KEY = 1,
        PAGE_KNOB = 2,
        PAGE_AURA = 3,
    };
    Q_ENUM(PageVantorHardware)

    explicit WidgetZd77SettingHardware(QWidget* parent = nullptr);
    ~WidgetZd77SettingHardware() override;

    // The touch panel, filled in this order by the dialog.
    void initPanelSleepData(int seconds) override;
    void initPanelBrightData(int bright) override;
    void initPanelGridTransparencyData(int transparency) override;
    void initPanelGridHideData(bool hide) override;
    void initPanelTouchEffect(bool enable) override;
    // A list of other than five paths is cut or padded with empty paths; an
    // empty list seeds slots 1-3 with the built-in pictures and raises 319.
    void initPanelBgListData(QList<QString> paths) override;
    void initPanelBgSettingData(QString setting) override;
    // Select never (0 s) or 20 minutes, always raising 314.
    void setPowerSavingDisable() override;
    void setPowerSaving20Min() override;

    void initFnkeyData(LedSetting leftTop, LedSetting rightTop, LedSetting leftBottom,
                       LedSetting rightBottom) override;
    void initKnobData(LedSetting master, LedSetting audience) override;
    void initAuraData(LedSetting aura) override;

    // Shows one section; the navigation group is left as it is.
    void setStackPage(PageVantorHardware page);
    // The aura preview for the colour-dependent modes (constant, breathe, blink).
    void updateAuraUiByAuraSetting(const LedSetting& aura);

    // Swallows wheel events on the page's combo boxes and sliders.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);

protected:
    // Moves the knob focus to the knob row under the pointer.
    void mousePressEvent(QMouseEvent* event) override;

private:
    enum KnobFocus
    {
        FOCUS_MASTER,
        FOCUS_AUDIENCE,
    };

    void raiseEvent(int eventId, const QVariant& data);

    // Construction.
    void initVantorUi();
    void initPanelUi();
    void initFnKeyUi();
    void initKnobUi();
    void initAuraUi();
    static void prepareCombo(QComboBox* combo);

    // Navigation.
    void onNavigation(int id);
    void showKeyColour(int key);

    // Touch panel.
    void onBrightChanged(int value);
    void onGridChanged(int value);
    void onHideGridToggled(bool hide);
    void onBgModeChanged(int index);
    void onBgColourClicked(int id);
    void onBgSlotClicked(int slot);
    void onAddPicture();
    void onDisplayModeChanged(int index);
    void onPanelRestore();
    void showColourRow(bool colour);
    void placeTouchEffectRow();
    void showColourPreview();
    void showPicturePreview();
    int checkedSlot();
    void setThumbnail(int slot, const QString& path);
    void selectSleep(int seconds);

    // Function keys.
    void onFnKeyModeChanged(int index);
    void onFnKeyBrightChanged(int value);
    void onFnKeyColourClicked(int id);
    void onFnKeyRestore();
    void applyFnKeyColour(const QColor& paletteColour, int brightness);
    void paintKeyPreview(int key);
    void raiseFnKeyRegion(QWidget* region);
    void checkSimilar(QButtonGroup* group, const QColor& colour);
    int selectedKey() const;

    // Knobs.
    void onKnobColourClicked(KnobFocus knob, int id);
    void onPeakClicked(bool on);
    void onKnobRestore();
    void setKnobFocus(KnobFocus knob);
    void paintKnobPreview(const QColor& colour);
    void showPeakTip(bool on);
    KnobFocus knobFocus() const;

    // Aura.
    void onAuraModeChanged(int index);
    void onAuraBrightChanged(int value);
    void onAuraSpeedChanged(int value);
    void onAuraColourClicked(int id);
    void onAuraRestore();
    void paintAura(const QColor& colour);
    void playAuraMovie(const QString& path);
    void stopAuraMovie();
    QString auraMovieOf(LedSetting::LED_MODE mode) const;

    static QString colourStyle(const QColor& colour);

    Ui_WidgetZd77SettingHardware* m_ui = nullptr;
    QButtonGroup* m_navigation = nullptr;
    QButtonGroup* m_bgColourGroup = nullptr;
    QButtonGroup* m_bgSlotGroup = nullptr;
    QStringList m_pictureSlots;
    BackgroundSetting m_background;
    QButtonGroup* m_fnKeyColourGroup = nullptr;
    LedSetting m_fnKeys[4];
    LedSetting m_knobMaster;
    LedSetting m_knobAudience;
    QButtonGroup* m_knobMasterGroup = nullptr;
    QButtonGroup* m_knobAudienceGroup = nullptr;
    LedSetting m_aura;
    QButtonGroup* m_auraColourGroup = nullptr;
    QPointer<QMovie> m_auraMovie;
    QList<QColor> m_bgPalette;
    QList<QColor> m_ledPalette;
    QStringList m_breathePreviews;
    QStringList m_blinkPreviews;
    KxHardwarePageSettingHelper m_helper;
};
