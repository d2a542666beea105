#pragma once
// The ZD44 hardware page of the settings dialog. A picture of the controller
// sits on top; its touch-screen area shows the touch-screen section below it
// (sleep time, brightness, grid opacity and auto-hide, touch effects, the
// background as a colour fill or one of five pictures), its knob strip the
// knob-light section (the four knob colours, shown only: the knobs follow the
// actions placed on them).
//
// The page keeps nothing between runs. The dialog fills it through the init
// operations; each change the user makes is raised at once on
// eventDidDispatch with the page as sender:
//   314 sleep seconds (int), 317 brightness 25-100 (int), 319 the five
//   picture-slot paths (QStringList), 320 the background (BackgroundSetting),
//   333 grid opacity 0-100 (int), 334 [auto-hide, opacity] (QVariantList),
//   335 touch effects (bool), 323 the restored knob colour (QColor),
//   324 the knob mode shown (int 0).
// The slot pictures are written by KxHardwarePageSettingHelper into the
// configuration folder as back_ground_<slot>.<suffix>; the page writes no
// other file.

#include "ui/UiSettingsPages.h"
#include "ui/helpers/KxHardwarePageSettingHelper.h"

#include "device/BackgroundSetting.h"
#include "device/LedSetting.h"

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class Ui_WidgetZd44SettingHardware;

class WidgetZd44SettingHardware : public QWidget, public IZd44HardwarePage
{
    Q_OBJECT

public:
    explicit WidgetZd44SettingHardware(QWidget* parent = nullptr);
    ~WidgetZd44SettingHardware() override;

    // --- the touch-screen section, filled in this order by the dialog -------
    // A value of no entry leaves the box as it is; raises nothing.
    void initPanelSleepData(int seconds) override;
    // The next four raise their event when the value changes.
    void initPanelBrightData(int bright) override;
    void initPanelGridTransparencyData(int transparency) override;
    void initPanelGridHideData(bool hide) override;
    void initPanelTouchEffect(bool enable) override;
    // Empty: slots 1-3 get the built-in pictures, 4-5 are emptied, 319 is
    // raised. Otherwise the list is taken (completed with empty paths, cut
    // to five) and nothing is raised.
    void initPanelBgListData(QList<QString> paths) override;
    // A text that does not parse gives the default background.
    void initPanelBgSettingData(QString setting) override;
    // Select never (0 s) or 20 minutes without raising 314.
    void setPowerSavingDisable() override;
    void setPowerSaving20Min() override;

    // --- the knob section ------------------------------------------------------
    void initKnobUi();
    // Takes the four records; mode 0 shows the lock display (raises 324).
    void initKnobData(int mode, const LedSetting& a, const LedSetting& b, const LedSetting& c,
                      const LedSetting& d) override;
    // {"id": 0-3, "color": "#rrggbb" or "#aarrggbb"}: paints that knob's view;
    // another id changes nothing. The stored record stays.
    void updateKnobData(const QJsonObject& knob) override;
    void displayLockModeSetting();
    void updateKnobModeTitle();
    void showOriginKnobTitle();
    void defaultTextColor(int knob);
    void updateKnobColorView(int knob, const QColor& colour);
    void hideConstModeButtons();
    bool isKnobLockMode() const;

    // Swallows wheel events on the page's combo boxes and sliders.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);

private:
    void raiseEvent(int eventId, const QVariant& data);

    // Construction.
    void initVantorUi();
    void initPanelUi();
    static void prepareCombo(QComboBox* combo);

    void onSection(int id);

    // Touch screen.
    void onSleepChanged(int index);
    void onBrightChanged(int value);
    void onGridChanged(int value);
    void onHideGridToggled(bool hide);
    void onBgModeChanged(int index);
    void onBgColourClicked(int id);
    void onBgSlotClicked(int slot);
    void onAddPicture();
    void onDisplayModeChanged(int index);
    void onPanelRestore();
    void showInfoTip(QPushButton* button, const char* key);
    void showColourRow(bool colour);
    void showColourPreview(const QColor& colour);
    void showPicturePreview();
    // The selected slot 1-5; with none selected, slot 1 is selected first.
    int selectedSlot();
    QLabel* slotPicture(int slot) const;
    void showSlotPicture(int slot, const QString& path);

    // Knobs.
    void onKnobModeChanged(int index);
    void onKnobRestore();
    int knobMode() const;
    QLabel* knobView(int knob) const;
    QLabel* knobName(int knob) const;

    Ui_WidgetZd44SettingHardware* ui = nullptr;
    QButtonGroup* sectionGroup = nullptr;
    QButtonGroup* panelColorGroup = nullptr;
    QButtonGroup* backgroundGroup = nullptr;
    QStringList backgroundList;
    BackgroundSetting backgroundSetting;
    QButtonGroup* knobColorGroup = nullptr;
    LedSetting knobLeds[4];
    QList<QColor> panelColors;
    QList<QColor> knobColors;
    KxHardwarePageSettingHelper pageSettingHelper;
};
