#pragma once
// What a ZD77's panel shows, read from the wire: the panel frames in the
// controller's transfer log (JPEG pictures of 800 x 480), the newest one
// decoded, and measures of the ink in a part of it, for tests that check a
// face as a user sees it on the controller.

#include "RunningAppHarness.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QImage>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>

namespace PanelPicture {

// A panel frame on the wire: its payload and, read from a timed log, the bus
// time of its first report (-1 from an untimed one).
struct WireFrame
{
    QByteArray data;
    qint64 firstNs = -1;
};

// The panel frames in a controller's transfer log ("log", or with `timed`
// "log-timed"): its write reports (1024 bytes: index, last flags, format,
// width, height, payload length, sum, then the payload) joined from index 0
// to the last report. `afterLast`, when given, gets the position in
// `transfers` after the last report of the last complete frame (0 when none).
inline QList<WireFrame> wireFrames(const QStringList& transfers, bool timed, qsizetype* afterLast = nullptr)
{
    QList<WireFrame> frames;
    WireFrame current;
    bool inFrame = false;
    const int hexColumn = timed ? 3 : 2;
    if (afterLast)
        *afterLast = 0;
    for (qsizetype i = 0; i < transfers.size(); ++i) {
        const QString& line = transfers.at(i);
        if (!line.startsWith(QLatin1String("write ")))
            continue;
        QByteArray report = QByteArray::fromHex(line.section(QLatin1Char(' '), hexColumn, hexColumn).toLatin1());
        if (report.size() == 1025)
            report.remove(0, 1); // the report id
        if (report.size() != 1024)
            continue;
        const int index = quint8(report[0]);
        const bool last = report[1] == 1 && report[2] == 1;
        const int length = quint8(report[8]) | (quint8(report[9]) << 8);
        if (index == 0) {
            current = WireFrame();
            current.firstNs = timed ? line.section(QLatin1Char(' '), 2, 2).toLongLong() : -1;
            inFrame = true;
        }
        if (!inFrame || length > 1012)
            continue;
        current.data.append(report.constData() + 12, length);
        if (last) {
            frames << current;
            inFrame = false;
            if (afterLast)
                *afterLast = i + 1;
        }
    }
    return frames;
}

inline QList<QByteArray> panelFrames(const QStringList& transfers)
{
    QList<QByteArray> frames;
    for (const WireFrame& frame : wireFrames(transfers, false))
        frames << frame.data;
    return frames;
}

// The place of the touch cell (column, row) of a ZD77 in its panel picture:
// cells of 150 x 108 with 8 between them, the first at (9, 10).
inline QRect cellBlock(int column, int row, int columns, int rows)
{
    return QRect(9 + column * 158, 10 + row * 116, columns * 158 - 8, rows * 116 - 8);
}

// The page the indicator of a panel picture marks: its five bars along the
// bottom edge, the current one orange; -1 while a slide covers them.
inline int pageShown(const QImage& picture)
{
    int page = -1;
    for (int i = 0; i < 5; ++i) {
        const QColor bar(picture.pixel(267 + 66 * i, 474));
        if (bar.red() > 200 && bar.green() > 110 && bar.green() < 200 && bar.blue() < 80) {
            if (page >= 0)
                return -1;
            page = i;
        }
    }
    return page;
}

// The newest panel picture a controller received: the log is taken (read and
// forgotten in one step, so that no transfer falls between a read and a
// clear; a long run would make it too long to read), so the newest frame is
// kept here, and so are the reports of a frame still on its way.
class Watcher
{
public:
    Watcher(RunningAppHarness& run, const QString& serial) : m_run(run), m_serial(serial) {}

    // Reads the frames that came since the last call; true when one did.
    bool poll()
    {
        QStringList transfers = m_pending;
        transfers += m_run.command(QStringLiteral("log-take ") + m_serial);
        qsizetype afterLast = 0;
        const QList<WireFrame> frames = wireFrames(transfers, false, &afterLast);
        // The reports of a frame whose last report is still to come (a frame
        // is at most 200 reports: more is no frame on its way).
        m_pending.clear();
        for (qsizetype i = afterLast; i < transfers.size(); ++i)
            if (transfers.at(i).startsWith(QLatin1String("write ")))
                m_pending << transfers.at(i);
        if (m_pending.size() > kMostPendingReports)
            m_pending = m_pending.mid(m_pending.size() - kMostPendingReports);
        if (frames.isEmpty())
            return false;
        const QImage picture = QImage::fromData(frames.last().data, "JPG");
        if (picture.isNull())
            return false;
        m_picture = picture.convertToFormat(QImage::Format_RGB32);
        ++m_count;
        return true;
    }
    // Polls until the newest picture passes `test` (at most timeoutMs).
    bool waitFor(const std::function<bool(const QImage&)>& test, int timeoutMs)
    {
        return LoadWait::until(
            [&] {
                poll();
                return !m_picture.isNull() && test(m_picture);
            },
            timeoutMs);
    }
    const QImage& picture() const { return m_picture; }
    int frames() const { return m_count; }

private:
    static constexpr qsizetype kMostPendingReports = 200;

    RunningAppHarness& m_run;
    QString m_serial;
    QStringList m_pending; // the reports of a frame not yet complete
    QImage m_picture;
    int m_count = 0;
};

// Waits for the panel's first picture after a connection, which is the panel
// composed: the program sends none until the connection's set-up is over
// (its last step ramps the headphone volume) and its page shows the
// profile's faces. A wait for the set-up to end goes through here, never
// through a quiet spell of the controller (the program's set-up has seconds
// without a command). The picture counts from the last clearing of the
// controller's transfer log (a new program starts with an empty one), and
// the log is taken on the way, as Watcher takes it.
inline bool waitForFirstPicture(RunningAppHarness& run, const QString& serial, int idleMs = 60000)
{
    Watcher panel(run, serial);
    return panel.waitFor([](const QImage&) { return true; }, idleMs);
}

// The pixels of a part of a picture that pass a test, and their bounds.
struct Ink
{
    int pixels = 0;
    QRect bounds;
};

inline Ink inkIn(const QImage& picture, const QRect& part, const std::function<bool(QRgb)>& isInk)
{
    Ink ink;
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    const QRect r = part & picture.rect();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            if (!isInk(line[x]))
                continue;
            ++ink.pixels;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right >= 0)
        ink.bounds = QRect(QPoint(left, top), QPoint(right, bottom));
    return ink;
}

// Near white (text drawn white, after JPEG).
inline bool whitish(QRgb p)
{
    return qRed(p) > 190 && qGreen(p) > 190 && qBlue(p) > 190;
}

// Near a colour (within `tolerance` on each channel).
inline std::function<bool(QRgb)> near(const QColor& colour, int tolerance)
{
    return [colour, tolerance](QRgb p) {
        return std::abs(qRed(p) - colour.red()) <= tolerance && std::abs(qGreen(p) - colour.green()) <= tolerance
               && std::abs(qBlue(p) - colour.blue()) <= tolerance;
    };
}

// The mean brightness of a part (0 black to 255 white).
inline double meanLevel(const QImage& picture, const QRect& part)
{
    const QRect r = part & picture.rect();
    double sum = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            sum += qGray(line[x]);
    }
    return r.isEmpty() ? 0 : sum / (double(r.width()) * r.height());
}

// The height of the white figures in a count label's place, as a share of
// the font size the face's style sheet gives them (figures are about 0.7 of
// it high).
inline double figureHeight(const QImage& picture, const QRect& label, int fontPx)
{
    return double(inkIn(picture, label, whitish).bounds.height()) / fontPx;
}

// A figure of a face: the place of its label in the panel picture and the
// font size the face's style sheet gives it.
struct Figure
{
    QString name;
    QRect label;
    int fontPx = 0;
};

// Whether every figure stands at its font's size: its white ink 0.6 to 0.85
// of the font size high, as figures and capitals are (a figure drawn in the
// label's own small font is a fraction of it).
inline bool figuresSized(const QImage& picture, const QList<Figure>& figures)
{
    for (const Figure& f : figures) {
        const double share = figureHeight(picture, f.label, f.fontPx);
        if (share <= 0.6 || share >= 0.85)
            return false;
    }
    return true;
}

inline QString describeFigures(const QImage& picture, const QList<Figure>& figures)
{
    QStringList out;
    for (const Figure& f : figures)
        out << QStringLiteral("%1 %2 of %3 px").arg(f.name).arg(figureHeight(picture, f.label, f.fontPx)).arg(f.fontPx);
    return out.join(QStringLiteral(", "));
}

// The chat faces' author names: orange and yellow, alternating.
inline bool nameColoured(QRgb p)
{
    return near(QColor(0xff, 0x99, 0x00), 60)(p) || near(QColor(0xd8, 0xd8, 0x28), 60)(p);
}

// The newest line of a chat face (the lowest text on it): the bounds of its
// white text right of its author's name.
inline QRect newestChatText(const QImage& picture, const QRect& block)
{
    const Ink all = inkIn(picture, block, [](QRgb p) { return whitish(p) || nameColoured(p); });
    if (all.pixels == 0)
        return {};
    const QRect band(block.left(), all.bounds.bottom() - 17, block.width(), 18);
    const Ink name = inkIn(picture, band, nameColoured);
    const int from = name.pixels > 0 ? name.bounds.right() + 1 : band.left();
    return inkIn(picture, QRect(from, band.top(), band.right() - from + 1, band.height()), whitish).bounds;
}

// How wide a text's ink is in the chat faces' standard font (Arial, 20 px).
inline int chatTextWidth(const QString& text)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(20);
    return QFontMetrics(font).tightBoundingRect(text).width();
}

// Whether the newest line of the chat face in `block` shows `text` at the
// chat font's size: its white ink as wide as the text's (within a seventh)
// and some 14 px high (the font's figures and capitals).
inline bool showsNewestText(const QImage& picture, const QRect& block, const QString& text)
{
    const QRect shown = newestChatText(picture, block);
    const int width = chatTextWidth(text);
    return !shown.isEmpty() && std::abs(shown.width() - width) <= width / 7 + 3 && shown.height() >= 11
           && shown.height() <= 19;
}

inline QString describeNewestText(const QImage& picture, const QRect& block, const QString& text)
{
    const QRect shown = newestChatText(picture, block);
    return QStringLiteral("newest line's text %1 x %2 px; \"%3\" is %4 px wide")
        .arg(shown.width())
        .arg(shown.height())
        .arg(text)
        .arg(chatTextWidth(text));
}

// Empty when the lower half of the chat face in `block` is drawn: mostly the
// chat's dark grey (#101010) with author names on it, hardly any of the
// black of a part never drawn; otherwise what it holds.
inline QString lowerChatAreaFault(const QImage& picture, const QRect& block)
{
    const QRect lower(block.left() + 4, block.top() + block.height() / 2, block.width() - 8, block.height() / 2 - 4);
    const int all = lower.width() * lower.height();
    const Ink grey = inkIn(picture, lower, near(QColor(0x10, 0x10, 0x10), 7));
    const Ink black = inkIn(picture, lower, near(QColor(0, 0, 0), 5));
    const Ink names = inkIn(picture, lower, nameColoured);
    if (grey.pixels > all / 2 && black.pixels < all / 20 && names.pixels > 200)
        return {};
    return QStringLiteral("lower half: %1 grey, %2 black, %3 name pixels of %4")
        .arg(grey.pixels)
        .arg(black.pixels)
        .arg(names.pixels)
        .arg(all);
}

// A picture kept in the test's working folder (for the message of a failed
// check; the run's own folder goes with the run).
inline QString keptPicture(const QImage& picture, const QString& name)
{
    const QString path = QDir::currentPath() + QStringLiteral("/panel-") + name + QStringLiteral(".png");
    picture.save(path);
    return path;
}

// The checks of a face on the panel, each empty when it passes, otherwise
// what the newest picture shows and where it is kept (under `name`).

// Waits until the newest picture shows the figures at their sizes.
inline QString waitForFigures(Watcher& panel, const QList<Figure>& figures, int timeoutMs, const QString& name)
{
    if (panel.waitFor([&](const QImage& p) { return figuresSized(p, figures); }, timeoutMs))
        return {};
    return describeFigures(panel.picture(), figures) + QStringLiteral("; ") + keptPicture(panel.picture(), name);
}

// Waits until the newest chat line of the face in `block` is `text`.
inline QString waitForNewestText(Watcher& panel, const QRect& block, const QString& text, int timeoutMs,
                                 const QString& name)
{
    if (panel.waitFor([&](const QImage& p) { return showsNewestText(p, block, text); }, timeoutMs))
        return {};
    return describeNewestText(panel.picture(), block, text) + QStringLiteral("; ") + keptPicture(panel.picture(), name);
}

// The whole chat face in `block` is drawn (lowerChatAreaFault).
inline QString chatAreaDrawn(const Watcher& panel, const QRect& block, const QString& name)
{
    const QString fault = lowerChatAreaFault(panel.picture(), block);
    return fault.isEmpty() ? fault : fault + QStringLiteral("; ") + keptPicture(panel.picture(), name);
}

} // namespace PanelPicture
