#pragma once
// Mouse work on a real slider for tests and screenshots: where its handle
// stands, holding the handle, and a drag in one-pixel moves while it is held.

#include <QtCore/QCoreApplication>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QSlider>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionSlider>

namespace SliderTest {

// The centre of the slider's handle, in the slider's coordinates.
inline QPoint handleCentre(QSlider* slider)
{
    QStyleOptionSlider opt;
    opt.initFrom(slider);
    opt.subControls = QStyle::SC_None;
    opt.activeSubControls = QStyle::SC_None;
    opt.orientation = slider->orientation();
    opt.maximum = slider->maximum();
    opt.minimum = slider->minimum();
    opt.tickPosition = slider->tickPosition();
    opt.tickInterval = slider->tickInterval();
    opt.upsideDown =
        slider->orientation() == Qt::Horizontal ? slider->invertedAppearance() : !slider->invertedAppearance();
    opt.direction = Qt::LeftToRight;
    opt.sliderPosition = slider->sliderPosition();
    opt.sliderValue = slider->value();
    opt.singleStep = slider->singleStep();
    opt.pageStep = slider->pageStep();
    return slider->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, slider).center();
}

// Presses the left button on the handle; returns where.
inline QPoint hold(QSlider* slider)
{
    const QPoint at = handleCentre(slider);
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, at);
    return at;
}

// Moves the held mouse to `to` (slider coordinates).
inline void moveHeld(QSlider* slider, const QPoint& to)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(slider->mapToGlobal(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(slider, &move);
}

inline void release(QSlider* slider, const QPoint& at)
{
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, at);
}

// Holds the handle, moves it `pixels` down (negative: up) one pixel at a time
// and releases it there. `whileHeld` runs before the release.
template <typename F>
void drag(QSlider* slider, int pixels, F whileHeld)
{
    QPoint at = hold(slider);
    const int step = pixels < 0 ? -1 : 1;
    for (int i = 0; i != pixels; i += step) {
        at.ry() += step;
        moveHeld(slider, at);
    }
    whileHeld();
    release(slider, at);
}

} // namespace SliderTest
