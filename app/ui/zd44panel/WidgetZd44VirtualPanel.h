#pragma once
// The ZD44's front at device scale (1024 x 744): cover, the 800 x 480 touch
// panel at (112, 175) with its 5 x 4 cells (150 x 108 on a 158 x 116 pitch
// from (121, 185)), the page indicator and the family logo. It holds the key
// faces of the actions of the shown page. The editor keeps it inside a
// container of no size, so it is never seen; the editor renders it into the
// panel frames, whose touch-panel rectangle is the device's screen. It also
// draws the cell frames, a bubble where the device was touched and the slide
// of the page left behind when pages change.

#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

class QButtonGroup;
class QLabel;
class QPropertyAnimation;
class Ui_WidgetZd44VirtualPanel;

class WidgetZd44VirtualPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 744;
    // The touch panel in the panel's coordinates.
    static constexpr int kScreenX = 112;
    static constexpr int kScreenY = 175;
    static constexpr int kScreenWidth = 800;
    static constexpr int kScreenHeight = 480;
    // Page-slide durations: to the next or previous page, and any other way.
    static constexpr int kSlideSidewaysMs = 100;
    static constexpr int kSlideUpMs = 120;

    explicit WidgetZd44VirtualPanel(QWidget* parent = nullptr);
    ~WidgetZd44VirtualPanel() override;

    // Checks the indicator button of the page; a page outside 0-4 changes
    // nothing.
    void setIndicatorPage(int page);

    // Stored only; execBorderTransparency applies them.
    void setBorderTransparency(int percent);
    void setBorderAutoHide(bool on);
    // Restyles the 20 cells: the stored opacity, or with auto-hide 50 % while
    // an action is dragged and 0 % otherwise.
    void execBorderTransparency(bool dragging);

    // Makes the widget a child of the panel at cell (column, row), keeping its
    // size; a widget that lands at x <= 0 or y <= 0 stays hidden.
    void setupPluginPos(QWidget* widget, int column, int row);

    void setPanelBg(QPixmap picture);
    void setHotkeyWidgetsBg(QPixmap picture);

    void setTouchEffect(bool on);
    // A bubble centred on the touch point, given as fractions 0-1 of the
    // touch panel's width and height; nothing while the effect is off.
    void triggerTouchEffect(float fx, float fy);
    // Slides the picture of the panel area away: 2 to the left (next page),
    // 3 to the right (previous page), anything else upwards.
    void triggerSwitchPageEffect(int direction);
    void updateSwitchEffects();

private:
    void initUi();

    Ui_WidgetZd44VirtualPanel* ui;
    QButtonGroup* m_indicatorGroup = nullptr;
    // Before the editor hands over the stored settings: opaque frames, shown
    // at rest, no bubble.
    int m_borderTransparency = 100;
    bool m_borderAutoHide = false;
    bool m_touchEffect = false;
    QLabel* m_switchPageLabel = nullptr;
    int m_switchPageDirection = 0;
    QPropertyAnimation* m_switchPageAnimation = nullptr;
};
