#pragma once
// The picture of a virtual panel kept between render ticks, in layers: the
// panel's own background, and one image of each shown child of the panel (a
// placed action's face, a cell border, the cover), each rendered alone with
// its own children; the bottom layers that never changed (the cover, the
// screen's background) are kept composed on the background, so that only
// the layers above them are composed again. Each refresh looks at the panel's widgets (geometry,
// visibility, stacking, style sheet, and the content of labels and buttons):
// a layer whose widgets changed is rendered again, and the rectangles where
// something changed are composed again from the layers in their stacking
// order. With nothing changed nothing is rendered or composed; a moved child
// is composed at its new place without being rendered again. A child that
// changed keeps the images of its last looks: one that comes back to a look
// it had (an animated face going round its pictures) takes that image again
// without a render (each render of a panel not shown first lays out the
// whole window it lies in).
//
// A widget that paints itself from state of its own (not a label, a button or
// a style sheet; a rich-text view given a new document) tells the cache
// through the dynamic property named by kPaintRevision, which it changes
// whenever its look changes. A child holding a scroll area is rendered in one
// pass, not in bands; so is a child whose tall widgets declare through the
// property named by kSinglePass that they paint no fill the raster engine
// would split (see kBandRows).

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QSet>
#include <QtGui/QImage>
#include <QtGui/QRegion>

#include "widgets/KeyFaceLook.h"

class QPainter;
class QWidget;

class PanelRenderCache
{
public:
    // The faces' own names for the two properties (KeyFaceLook).
    static constexpr const char* kPaintRevision = KeyFaceLook::kPaintRevision;
    // The tallest band painted at a time. The raster engine splits a
    // semi-transparent fill or blend of 96 rows or more across the global
    // thread pool and waits for the parts: for work this small, waking the
    // pool's threads costs more than the work, and on a busy machine the GUI
    // thread then also waits until they are scheduled. Within a band all of
    // it stays on this thread.
    //
    // Each band is a render call of its own, and every render call of a
    // widget whose window is not shown goes through all the window's widgets
    // first (Qt activates their layouts and sends their pending move and
    // resize events): a child renders in one pass where it can (kSinglePass),
    // else its bands are cut where the fewest of its widgets lie across the
    // cut, so that a widget that fits in one band is painted once.
    static constexpr int kBandRows = 93;
    // A widget that sets this dynamic property to true paints nothing of its
    // own over kBandRows rows or more but opaque fills and pictures blitted
    // as they are (no semi-transparent fill, no scaled or tiled picture). A
    // child whose shown widgets taller than kBandRows all say so is rendered
    // in one pass; a widget not that tall needs not say it. The pixels are
    // the same either way.
    static constexpr const char* kSinglePass = KeyFaceLook::kSinglePassRender;

    explicit PanelRenderCache(QSize size);

    // The next refresh renders the whole picture.
    void invalidate();
    // Brings the picture up to date with `panel`; the picture's (0, 0) is
    // the panel's point `origin`. True when some pixels of the picture
    // changed (a change that leaves the look as it was gives false).
    bool refresh(QWidget& panel, const QPoint& origin);

    // RGB32; a picture for a label is made from it (QPixmap::fromImage). A
    // copy of it held on (such a pixmap) keeps its pixels: the next refresh
    // composes into another picture.
    const QImage& picture() const { return m_picture; }
    // The rectangles the last refresh composed, in picture coordinates.
    QRegion lastComposed() const { return m_lastComposed; }
    // How many layers the last refresh rendered (the background counts; a
    // layer that took a kept look does not).
    int lastRenderedLayers() const { return m_lastRenderedLayers; }

private:
    struct Entry
    {
        QPointer<QWidget> widget;
        quint64 signature = 0;
        QRect rect;                    // in panel coordinates
        QList<const QWidget*> order;   // the widget children, bottom first
        quint64 orderHash = 0;
        const QWidget* layer = nullptr;   // the panel's child it lies in (null: the panel)
        quint32 seen = 0;
    };
    struct Layer
    {
        // An earlier render of the child: the look it drew (lookOfLayer)
        // and its image.
        struct Look
        {
            quint64 key = 0;
            QImage image;
            bool empty = false;
        };
        QImage image;                  // the child alone, premultiplied alpha
        bool stale = true;
        bool empty = false;            // paints nothing (every pixel transparent)
        int changes = 0;               // rendered again, moved or restacked since it came
        QList<Look> looks;             // of a child that changed, the newest first
    };
    // The looks a layer keeps: enough for an animated face of a few
    // pictures, and no more than this many bytes beyond the newest.
    static constexpr qsizetype kKeptLooks = 8;
    static constexpr qsizetype kKeptLookBytes = 2 * 1024 * 1024;

    void scan(QWidget* widget, const QPoint& offset, const QRect& clip, bool restacked, const QWidget* layer,
              QRegion& dirty);
    void markStale(const QWidget* layer);
    void renderLayer(QWidget& child, Layer& layer);
    void renderBackground(QWidget& panel, const QPoint& origin);
    // The background with the bottom layers that never changed on it.
    void renderBase(const QPoint& origin);
    void blendLayers(QPainter& painter, const QPoint& origin, const QRect& band, qsizetype from) const;
    bool compose(const QPoint& origin, const QRegion& region);
    // Makes m_picture one that nothing else holds, without copying all of it.
    void takeUnsharedPicture();

    QImage m_picture;
    QImage m_spare;                    // the picture before the last swap (see takeUnsharedPicture)
    QRegion m_composedSinceSwap;       // composed into m_picture since it and m_spare were the same
    QImage m_scratch;                  // a composition before it is compared
    QImage m_background;               // the panel without its children, in picture coordinates
    bool m_backgroundStale = true;
    QImage m_base;                     // the background with the layers of m_baseOrder on it
    QList<const QWidget*> m_baseOrder;
    QHash<const QWidget*, Entry> m_entries;
    QHash<const QWidget*, Layer> m_layers;
    QList<QPointer<QWidget>> m_layerOrder;  // the shown children of the panel, bottom first
    quint32 m_generation = 0;
    QPoint m_origin;
    bool m_invalid = true;
    QRegion m_lastComposed;
    int m_lastRenderedLayers = 0;
};
