#pragma once
// The ZD77's front drawn at twice the editor's scale: cover, the 800 x 480
// touch panel with its 5 x 4 cell grid, the page indicator, the four function
// keys with their coloured backgrounds, and the logos. It holds the panel
// widgets (the full-size faces of placed actions). The editor keeps it inside
// a container of no size, so it is never seen; the editor renders it into the
// panel frames, whose touch-panel rectangle (112, 175, 800 x 480) is the
// device's screen. It also draws the touch-cell borders, a bubble where the
// device was touched and the slide of the old page when pages switch.

#include <QtGui/QColor>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <array>
#include <optional>

class QButtonGroup;
class QLabel;
class QPropertyAnimation;
class Ui_WidgetVirtualPanel;

class WidgetVirtualPanel : public QWidget
{
    Q_OBJECT

public:
    // The top-left corner of the touch panel in the panel's coordinates.
    static constexpr int kScreenX = 112;
    static constexpr int kScreenY = 175;
    static constexpr int kScreenWidth = 800;
    static constexpr int kScreenHeight = 480;

    explicit WidgetVirtualPanel(QWidget* parent = nullptr);
    ~WidgetVirtualPanel() override;

    // Checks the indicator button of the page (none for a page outside 0-4)
    // and shows the indicator.
    void setIndicatorPage(int page);
    void hideIndicatorPage();
    void showIndicatorPage();

    // Stored only; execBorderTransparency applies them.
    void setBorderTransparency(int percent);
    void setBorderAutoHide(bool autoHide);
    void execBorderTransparency(bool show);

    // Makes the widget a child of the panel on touch cell (x, y) (x, y <= 99)
    // or function key (100 + column, 100 + row); any other place is (0, 0).
    // A widget at a left or top edge of 0 or less stays hidden.
    void setupPluginPos(QWidget* widget, int x, int y);
    void removePluginPos(QWidget* widget);
    // The top-left corner of touch cell (0, 0).
    QPoint cellOrigin() const;

    void setPanelBg(QPixmap pixmap);
    void setHotkeyWidgetsBg(QPixmap pixmap);
    // Colours key 0-3 by the dominant colour of its face, the LED mode (0, 1,
    // 2) and the user's colour for the key; ledColor does not change the
    // picture.
    void setFunctionKeyColor(int key, QColor faceColor, int ledMode, QColor keyColor, QColor ledColor);

    void setTouchEffect(bool on);
    // A bubble at a touch point given as fractions 0-1 of the touch panel.
    void triggerTouchEffect(float x, float y);
    // 2 next page, 3 previous page, anything else leaving a key group.
    void triggerSwitchPageEffect(int direction);
    void updateSwitchEffects();

private:
    void initUi();
    QPixmap tintedPrint(const QColor& color) const;
    // Shows the print tinted in `color` on key `key`'s mask, tinted again
    // only when the colour changed.
    void showTintedPrint(int key, QLabel* mask, const QColor& color);

    Ui_WidgetVirtualPanel* ui;
    QButtonGroup* m_indicatorGroup = nullptr;
    int m_borderTransparency = 0;
    bool m_borderAutoHide = false;
    bool m_touchEffect = false;
    QLabel* m_switchEffectLabel = nullptr;
    int m_switchDirection = 0;
    QPropertyAnimation* m_switchAnimation = nullptr;
    mutable QPixmap m_print;                            // the untinted print, read once
    std::array<std::optional<QRgb>, 4> m_printColours;  // the colour each mask shows
};
