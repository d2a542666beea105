#pragma once
// The interactive-light page of the settings dialog (page 6, ZD77 only). It
// edits the two lights the aura light shows while an application streams
// (light code 1) or records (light code 0), which of them wins while both are
// active, and the switch of interactive lighting. A side view of the
// controller previews the light that has the focus (the section with the
// orange marker) on a thin strip.
//
// The page keeps nothing between runs and never talks to the device or the
// settings store: the dialog fills it, and every change is raised on
// eventDidDispatch with the page as sender:
//   325 the switch (bool),
//   326 [light code (int), the light's LedSetting] (QVariantList),
//   327 1 stream first, 0 record first (int).
// A light's colour is always a palette colour at the brightness slider's
// HSV value; its section and peak flag pass through unchanged.

#include "ui/UiSettingsPages.h"

#include "device/LedSetting.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QFrame;
class QMovie;
class QSlider;
class Ui_WidgetVantorSettingInteractive;

// HSV value of the colour, 0-255.
int getColorBrightness(const QColor& color);
// The colour's HSV hue and saturation at the HSV value `brightness`, alpha 255.
QColor getColorByBrightness(const QColor& color, int brightness);
// Hues and saturations within 2 of each other (a grey has hue -1); the value
// is not compared.
bool isSimilar(const QColor& a, const QColor& b);

class WidgetVantorSettingInteractive : public QWidget, public IInteractiveSettingsPage
{
    Q_OBJECT

public:
    // Row slots inside a light section (y), and the colour row's slot in the
    // constant mode.
    static constexpr int kFirstSlotY = 86;
    static constexpr int kSecondSlotY = 124;
    static constexpr int kThirdSlotY = 157;
    static constexpr int kConstantColourY = 119;

    explicit WidgetVantorSettingInteractive(QWidget* parent = nullptr);
    ~WidgetVantorSettingInteractive() override;

    // The switch state (a change raises 325 through the switch handler) and
    // the priority (checking a radio button raises nothing).
    void initInteractiveState(bool enable, bool streamFirst) override;
    // Shows both lights; a fill that changes a selection or a frequency raises
    // what the user's change would.
    void initInteractiveData(const LedSetting& stream, const LedSetting& record) override;

    // Shows the rows `mode` uses in the light's section and puts its preview on
    // the strip (true: the stream light).
    void updateAruaByMode(bool stream, LedSetting::LED_MODE mode);
    // Re-applies the mode of the light that has the focus.
    void restoreInteractiveMode();

    // Swallows wheel events on the mode selectors and the sliders.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);

protected:
    // Moves the focus to the light section under the pointer.
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The controls of one light section.
    struct Light
    {
        bool stream = true;
        LedSetting* setting = nullptr;
        QComboBox* mode = nullptr;
        QSlider* bright = nullptr;
        QSlider* freq = nullptr;
        QWidget* brightRow = nullptr;
        QWidget* freqRow = nullptr;
        QWidget* colourRow = nullptr;
        QFrame* marker = nullptr;
        QButtonGroup* colours = nullptr;
    };

    void initUi();
    void connectLight(bool stream);
    Light light(bool stream);
    void raiseEvent(int eventId, const QVariant& data);
    void raiseLight(bool stream);

    void onSwitchToggled(bool on);
    void onPriorityInfo();
    void onModeChanged(bool stream);
    void onColourClicked(bool stream, int id);
    void onBrightChanged(bool stream, int value);
    void onSpeedChanged(bool stream, int value);
    void onRestore(bool stream);

    void fillLight(bool stream, const LedSetting& setting);
    void reapplyMode(bool stream);
    void focusLight(bool stream);
    bool markerOnScreen(bool stream);
    int checkedPalette(bool stream);

    void paintStrip(const QColor& colour);
    void darkStrip();
    void playPreview(const QString& path, int speed);
    void stopPreview();

    Ui_WidgetVantorSettingInteractive* m_ui = nullptr;
    LedSetting m_stream;
    LedSetting m_record;
    QPointer<QMovie> m_movie;
    QButtonGroup* m_streamColours = nullptr;
    QButtonGroup* m_recordColours = nullptr;
    QList<QColor> m_palette;
    QStringList m_breathePreviews;
    QStringList m_blinkPreviews;
};
