#pragma once
// The viewer counter's key face: 2 x 2 (308 x 224, with five "+1" marks
// that a growth animation flashes) or 2 x 1 (308 x 108). Shows the count
// text, "- -" for no account (-99) or the waiting text for no value (-1).
//
// The growth animation runs on a timer (19 steps, 150 ms apart, scaled by
// OrvClock), never in a nested event loop: a count arriving meanwhile shows
// at once, and deleting the face stops it. When it ends, the most recent
// real count becomes the last shown one. Part of orvtwitch.

#include "PluginMultiLayout.h"

#include <QtWidgets/QWidget>

#include <memory>

class QLabel;
class QTimer;
class Ui_WidgetIconTwitchLiveViewer2x1;
class Ui_WidgetIconTwitchLiveViewer2x2;

class WidgetIconTwitchLiveViewer : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kAnimationSteps = 19;
    static constexpr int kAnimationStepMs = 150;

    explicit WidgetIconTwitchLiveViewer(PluginMultiLayout::TwitchViewer::Layout layout, QWidget* parent = nullptr);
    ~WidgetIconTwitchLiveViewer() override;

    bool isStyle_2x1() const;
    bool isStyle_2x2() const;
    void setIconTitle(const QString& title);
    void updateViewerCount(int count);
    void showAdd();
    void hideAdd();
    void hideAll();

    // For tests and the screenshots.
    int lastShownCount() const { return m_lastCount; }
    bool animating() const;
    // How many times a "+1" mark was shown since construction.
    int marksShown() const { return m_marksShown; }
    QLabel* countLabel() const;
    QLabel* waitingLabel() const;
    QLabel* titleLabel() const;
    QList<QLabel*> marks() const;

private:
    void animationStep();
    void finishAnimation();

    PluginMultiLayout::TwitchViewer::Layout m_layout;
    std::unique_ptr<Ui_WidgetIconTwitchLiveViewer2x1> m_ui2x1;
    std::unique_ptr<Ui_WidgetIconTwitchLiveViewer2x2> m_ui2x2;
    int m_lastCount = 0;
    int m_pendingCount = 0;
    int m_stepsLeft = 0;
    int m_marksShown = 0;
    QTimer* m_animation = nullptr;
};
