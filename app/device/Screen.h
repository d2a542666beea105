#pragma once
// One touch panel, without device access: its pixel size, the grid rule
// (columns x rows), the brightness and its range, the background, and the
// touch state machine that turns the core's touch positions and swipe codes
// into cell events.
//
// Touch: a report other than (0, 0) starts a touch at its cell (screenKeyDown,
// then screenKeyDownCoordinate with the normalised point); later reports move
// it; the (0, 0) report ends it with screenKeyUp for the cell where it began,
// then either the swipe reported during the touch (gestured, only when the
// touch lasted at most 849 ms) or, without a swipe, triggered when it ended
// in the cell where it began. Every report inside the panel also gives
// touched last; reports outside the panel are dropped. The 849 ms run through
// OrvClock, so tests of a swipe scale them.

#include "device/BackgroundSetting.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QObject>
#include <QtCore/QSize>
#include <QtGui/QImage>

class Screen : public QObject
{
    Q_OBJECT
public:
    enum EVENT {
        EVENT_GESTURE_NONE = -1,
        EVENT_GESTURE_UP = 0,
        EVENT_GESTURE_DOWN = 1,
        EVENT_GESTURE_LEFT = 2,
        EVENT_GESTURE_RIGHT = 3,
    };
    Q_ENUM(EVENT)

    // The longest touch that still delivers its swipe, before scaling.
    static constexpr int kSwipeWindowMs = 849;

    Screen(int id, int width, int height, QObject* parent);
    ~Screen() override;

    int getId() const;
    void getResolution(int& width, int& height) const;
    void getGridRule(int& columns, int& rows) const;
    void setGridRule(int columns, int rows);
    quint8 getBrightness() const;
    void setBrightness(quint8 brightness);
    void getBrightnessRange(quint8& minimum, quint8& maximum) const;
    void setBrightnessRange(quint8 minimum, quint8 maximum);
    void setBackgroundSetting(const BackgroundSetting& setting);
    // The stored background at `size`; an empty size means the resolution.
    QImage getBackground(const QSize& size) const;

    // The background drawn into an image of `size`: null for an empty size,
    // a mode outside the known ones (with a warning) or a picture that cannot
    // be read.
    static QImage getBackground(const BackgroundSetting& setting, const QSize& size);

signals:
    void touched(double x, double y);
    void triggered(int x, int y);
    void screenKeyDown(int x, int y);
    void screenKeyDownCoordinate(float x, float y);
    void screenKeyUp(int x, int y);
    void gestured(Screen::EVENT event);

public slots:
    void onTouchEvent(quint16 x, quint16 y);
    void onGestureEvent(quint8 code);

private:
    // Column and row of a normalised point, truncated toward zero.
    void cellOf(double px, double py, int& column, int& row) const;

    const int m_id;
    const int m_width;
    const int m_height;
    int m_columns = 1;
    int m_rows = 1;
    double m_pressX = 0.0;  // (0, 0): no touch in progress
    double m_pressY = 0.0;
    double m_lastX = 0.0;
    double m_lastY = 0.0;
    bool m_gestureFlag = false;
    quint8 m_brightness = 0;
    quint8 m_minBrightness = 0;
    quint8 m_maxBrightness = 0;
    BackgroundSetting m_background;
    EVENT m_gesture = EVENT_GESTURE_NONE;
    QElapsedTimer m_pressTime;
};
