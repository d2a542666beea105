#pragma once
// The picture of a virtual panel kept between render ticks. Each refresh looks
// at the panel's widgets (geometry, visibility, stacking, style sheet, and the
// content of labels and buttons) and renders again only the rectangles of the
// widgets that changed since the last refresh, into the kept picture; with
// nothing changed it renders nothing. A re-rendered rectangle holds the same
// pixels as a render of the whole panel would (the panel is rendered clipped
// to it, with its background and every widget over it).
//
// A widget that paints itself from state of its own (not a label, a button or
// a style sheet) tells the cache through the dynamic property named by
// kPaintRevision, which it changes whenever its look changes.

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtGui/QPixmap>
#include <QtGui/QRegion>

class QWidget;

class PanelRenderCache
{
public:
    static constexpr const char* kPaintRevision = "orvPaintRevision";
    // The tallest band rendered at a time. The raster engine splits a
    // semi-transparent fill of 96 rows or more across the global thread pool
    // and waits for the parts: for fills this small, waking the pool's
    // threads costs more than the fill, and on a busy machine the GUI thread
    // then also waits until they are scheduled. Within a band every fill
    // stays on this thread.
    static constexpr int kBandRows = 93;

    explicit PanelRenderCache(QSize size);

    // The next refresh renders the whole picture.
    void invalidate();
    // Renders what changed in `panel` since the last refresh; the picture's
    // (0, 0) is the panel's point `origin`. True when some pixels of the
    // picture changed (a change that leaves the look as it was gives false).
    bool refresh(QWidget& panel, const QPoint& origin);

    const QPixmap& picture() const { return m_picture; }
    // The rectangles the last refresh rendered, in picture coordinates.
    QRegion lastRendered() const { return m_lastRendered; }

private:
    struct Entry
    {
        QPointer<QWidget> widget;
        quint64 signature = 0;
        QRect rect;            // in panel coordinates
        QList<const QWidget*> order;   // the widget children, bottom first
        quint32 seen = 0;
    };

    void scan(QWidget* widget, const QPoint& offset, const QRect& clip, bool restacked, QRegion& dirty);
    bool renderRegion(QWidget& panel, const QPoint& origin, const QRegion& region);

    QPixmap m_picture;
    QHash<const QWidget*, Entry> m_entries;
    quint32 m_generation = 0;
    QPoint m_origin;
    bool m_invalid = true;
    QRegion m_lastRendered;
};
