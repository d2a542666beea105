/*
 * Keeps the state of one touch panel, turns raw touch and swipe reports into cell events and
 * renders the panel's background. onTouchEvent() drives a small state machine whose idle state is
 * a press point of (0, 0). onGestureEvent() only notes a swipe, which onTouchEvent() delivers or
 * drops when the finger lifts. The background part is independent of touch: the static
 * getBackground() draws a setting at a given size, and the member version supplies the stored
 * setting and, if needed, the panel size.
 */
#include "device/Screen.h"

#include "device/DeviceLog.h"

#include "OrvClock.h"
#include "widgets/OrvPictureFile.h"

#include <QtGui/QPainter>

#include <algorithm>

Screen::Screen(int id, int width, int height, QObject* parent)
    : QObject(parent), m_id(id), m_width(width), m_height(height)
{
}

Screen::~Screen() = default;

int Screen::getId() const
{
    return m_id;
}

void Screen::getResolution(int& width, int& height) const
{
    width = m_width;
    height = m_height;
}

void Screen::getGridRule(int& columns, int& rows) const
{
    columns = m_columns;
    rows = m_rows;
}

void Screen::setGridRule(int columns, int rows)
{
    m_columns = columns;
    m_rows = rows;
}

quint8 Screen::getBrightness() const
{
    return m_brightness;
}

void Screen::setBrightness(quint8 brightness)
{
    m_brightness = brightness;
}

void Screen::getBrightnessRange(quint8& minimum, quint8& maximum) const
{
    minimum = m_minBrightness;
    maximum = m_maxBrightness;
}

void Screen::setBrightnessRange(quint8 minimum, quint8 maximum)
{
    m_minBrightness = minimum;
    m_maxBrightness = maximum;
}

void Screen::setBackgroundSetting(const BackgroundSetting& setting)
{
    m_background = setting;
}

QImage Screen::getBackground(const QSize& size) const
{
    const QSize target = (size.width() < 1 || size.height() < 1) ? QSize(m_width, m_height) : size;
    return getBackground(m_background, target);
}

// ---------------------------------------------------------------- touch

void Screen::cellOf(double px, double py, int& column, int& row) const
{
    // Example: on a grid of 4 columns a cell is 0.25 wide, so px 0.6 gives 2.4 and column 2.
    // Columns and rows must be at least 1.
    const double cw = 1.0 / m_columns;
    const double ch = 1.0 / m_rows;
    column = int(px / cw);
    row = int(py / ch);
}

void Screen::onTouchEvent(quint16 x, quint16 y)
{
    const double nx = double(x) / m_width;
    const double ny = double(y) / m_height;
    // Also drops the NaN of a panel without size.
    if (!(nx >= 0.0 && nx <= 1.0 && ny >= 0.0 && ny <= 1.0))
        return;
    // The origin doubles as the lift signal, which is why a touch cannot start there.
    const bool lifted = nx == 0.0 && ny == 0.0;
    if (m_pressX == 0.0 && m_pressY == 0.0) {
        if (!lifted) {
            // The last point starts equal to the press point, so a tap without any move report
            // still ends in its own cell and triggers.
            m_pressX = m_lastX = nx;
            m_pressY = m_lastY = ny;
            m_pressTime.start();
            int column = 0, row = 0;
            cellOf(m_pressX, m_pressY, column, row);
            emit screenKeyDown(column, row);
            emit screenKeyDownCoordinate(float(nx), float(ny));
        }
    } else if (!lifted) {
        m_lastX = nx;
        m_lastY = ny;
    } else {
        int column = 0, row = 0;
        // The lift report carries no position of its own, so the key-up cell comes from the press
        // point and the trigger test below uses the last move.
        cellOf(m_pressX, m_pressY, column, row);
        emit screenKeyUp(column, row);
        // A noted swipe rules out triggered even when it comes too late to be delivered: a touch
        // that lasts longer than the window then gives only screenKeyUp and touched.
        if (m_gestureFlag) {
            if (m_pressTime.elapsed() <= OrvClock::scaled(kSwipeWindowMs))
                emit gestured(m_gesture);
        } else {
            int lastColumn = 0, lastRow = 0;
            cellOf(m_lastX, m_lastY, lastColumn, lastRow);
            if (column == lastColumn && row == lastRow)
                emit triggered(column, row);
        }
        // Back to idle. Without this reset the next report would count as a move of the old touch
        // and give no screenKeyDown.
        m_pressX = m_pressY = m_lastX = m_lastY = 0.0;
        m_gestureFlag = false;
        m_gesture = EVENT_GESTURE_NONE;
    }
    emit touched(nx, ny);
}

void Screen::onGestureEvent(quint8 code)
{
    EVENT gesture = EVENT_GESTURE_NONE;
    switch (code) {
    case 1: gesture = EVENT_GESTURE_UP; break;
    case 2: gesture = EVENT_GESTURE_DOWN; break;
    case 4: gesture = EVENT_GESTURE_LEFT; break;
    case 8: gesture = EVENT_GESTURE_RIGHT; break;
    default:
        qCWarning(lcOrvDevice).noquote() << QStringLiteral("[%1] Recieved unknown screen event(%2).")
                                                .arg(QLatin1String("void Screen::onGestureEvent(quint8)"))
                                                .arg(int(code));
        return;
    }
    // Several codes during one touch leave only the last one to be delivered.
    m_gestureFlag = true;
    m_gesture = gesture;
}

// ---------------------------------------------------------------- background

namespace {

// An empty canvas of `size` in the picture's pixel format (indexed pictures
// get 32-bit ARGB), filled with black; null for a null picture.
QImage canvasFor(const QImage& picture, const QSize& size)
{
    if (picture.isNull())
        return QImage();
    // QPainter cannot draw on an indexed image, hence the switch to ARGB for those pictures.
    const QImage::Format format =
        picture.format() == QImage::Format_Indexed8 ? QImage::Format_ARGB32 : picture.format();
    QImage canvas(size, format);
    canvas.fill(Qt::black);
    return canvas;
}

void prepare(QPainter& painter)
{
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
}

// Offset in the target, offset in the picture and the length taken, on one
// axis of a centred picture.
void centreAxis(int canvas, int picture, int& target, int& source, int& length)
{
    // Example: a 60 pixel picture on a 100 pixel canvas gives target 20, source 0, length 60. A
    // 140 pixel picture gives target 0, source 20, length 100, so its middle part is shown.
    target = canvas > picture ? (canvas - picture) / 2 : 0;
    source = picture > canvas ? (picture - canvas) / 2 : 0;
    length = std::min(picture, canvas);
}

} // namespace

QImage Screen::getBackground(const BackgroundSetting& setting, const QSize& size)
{
    if (size.width() < 1 || size.height() < 1)
        return QImage();
    // A plain colour needs neither the display mode nor the picture file, so both stay unread
    // here.
    if (setting.getBackgroundMode() == BackgroundSetting::BG_MODE_COLOR) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(setting.getColor().isValid() ? setting.getColor() : QColor(Qt::black));
        return image;
    }
    const int display = int(setting.getDisplayMode());
    if (setting.getBackgroundMode() != BackgroundSetting::BG_MODE_PICTURE || display < 0 || display > 4) {
        qCWarning(lcOrvDevice).noquote()
            << QStringLiteral("[%1] Unexpect background mode")
                   .arg(QLatin1String("static QImage Screen::getBackground(const BackgroundSetting &, const QSize &)"));
        return QImage();
    }

    const QImage picture = OrvPictureFile::readImage(setting.getImagePath());
    if (picture.isNull())
        return QImage();

    switch (BackgroundSetting::DISPLAY_MODE(display)) {
    case BackgroundSetting::DISPLAY_MODE_FILL: {
        // The picture grows until it covers the target and the overhang is cut evenly. A 200x100
        // picture for 100x100 stays 200x100 and is copied from x 50.
        const QImage scaled = picture.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        return scaled.copy((scaled.width() - size.width()) / 2, (scaled.height() - size.height()) / 2,
                           size.width(), size.height());
    }
    case BackgroundSetting::DISPLAY_MODE_FIT: {
        // The whole picture stays visible, with black bars around it. A 200x100 picture for
        // 100x100 shrinks to 100x50 and is drawn at y 25.
        const QImage scaled = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QImage canvas = canvasFor(scaled, size);
        if (canvas.isNull())
            return canvas;
        QPainter painter(&canvas);
        prepare(painter);
        painter.drawImage(QPoint((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2),
                          scaled);
        return canvas;
    }
    case BackgroundSetting::DISPLAY_MODE_STRETCH:
        return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    case BackgroundSetting::DISPLAY_MODE_TILE: {
        QImage canvas = canvasFor(picture, size);
        QPainter painter(&canvas);
        prepare(painter);
        // The steps are at least 1 because a null picture was returned earlier; a zero step would
        // never end the loop. Tiles that reach past the right or bottom edge are clipped by the
        // painter.
        for (int y = 0; y < canvas.height(); y += picture.height())
            for (int x = 0; x < canvas.width(); x += picture.width())
                painter.drawImage(QPoint(x, y), picture);
        return canvas;
    }
    case BackgroundSetting::DISPLAY_MODE_CENTER: {
        QImage canvas = canvasFor(picture, size);
        int tx = 0, sx = 0, w = 0, ty = 0, sy = 0, h = 0;
        centreAxis(canvas.width(), picture.width(), tx, sx, w);
        centreAxis(canvas.height(), picture.height(), ty, sy, h);
        QPainter painter(&canvas);
        prepare(painter);
        painter.drawImage(QPoint(tx, ty), picture, QRect(sx, sy, w, h));
        return canvas;
    }
    }
    return QImage();
}
