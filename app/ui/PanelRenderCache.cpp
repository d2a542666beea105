#include "ui/PanelRenderCache.h"

#include <QtCore/QSet>
#include <QtCore/QVarLengthArray>
#include <QtGui/QMovie>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QGraphicsEffect>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace PanelRenderCacheParts {

constexpr int kBandRows = PanelRenderCache::kBandRows;
// The most separate rectangles rendered on one refresh.
constexpr int kMostPieces = 64;

inline void mix(quint64& h, quint64 v)
{
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
}

// A text by identity: a widget keeps its own copy of a text it was given, so
// a new text is a new buffer (an equal one given again may count as new).
void mixText(quint64& h, const QString& text)
{
    mix(h, quint64(quintptr(text.constData())) ^ (quint64(text.size()) << 48));
}

void mixRect(quint64& h, const QRect& r)
{
    mix(h, quint64(quint32(r.x())) << 32 | quint32(r.y()));
    mix(h, quint64(quint32(r.width())) << 32 | quint32(r.height()));
}

// A text by value.
void mixTextValue(quint64& h, const QString& text)
{
    mix(h, quint64(qHash(text, 0x6c6f6f6b)) ^ (quint64(text.size()) << 48));
}

// What of the widget's own look the panel's render would draw differently.
// Read `byValue`, it tells two looks apart for good: texts by their
// characters (a text kept by identity may be a later one that took an
// earlier one's buffer) and a movie by the picture it shows.
quint64 signatureOf(const QWidget* w, bool byValue = false)
{
    const auto text = byValue ? mixTextValue : mixText;
    quint64 h = 0;
    text(h, w->styleSheet());
    mix(h, w->isEnabled() ? 1 : 0);
    mix(h, quint64(w->palette().cacheKey()));
    const QFont& font = w->font();
    text(h, font.family());
    mix(h, quint64(font.pointSizeF() * 64) ^ quint64(font.pixelSize()) << 20 ^ quint64(font.weight()) << 40);
    mix(h, quint64(font.italic()) | quint64(font.bold()) << 1 | quint64(font.underline()) << 2);
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        text(h, label->text());
        mix(h, quint64(label->pixmap().cacheKey()));
        if (QMovie* movie = label->movie()) {
            if (byValue) {
                // The frame's own picture: a movie that keeps its frames
                // shows the same one each time round, one that decodes them
                // again a new one each time.
                mix(h, quint64(movie->currentPixmap().cacheKey()));
            } else {
                mix(h, quint64(quintptr(movie)));
                mix(h, quint64(movie->currentFrameNumber()));
            }
        }
        mix(h, quint64(label->alignment()) | quint64(label->hasScaledContents()) << 16
                   | quint64(label->wordWrap()) << 17);
        mix(h, quint64(quint32(label->margin())) << 32 | quint32(label->indent()));
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        text(h, button->text());
        mix(h, quint64(button->icon().cacheKey()));
        mix(h, quint64(button->isChecked()) | quint64(button->isDown()) << 1);
        mix(h, quint64(quint32(button->iconSize().width())) << 32 | quint32(button->iconSize().height()));
    }
    if (QGraphicsEffect* effect = w->graphicsEffect()) {
        mix(h, quint64(quintptr(byValue ? static_cast<const void*>(effect->metaObject()) : effect))
                   ^ quint64(effect->isEnabled()));
        if (const auto* opacity = qobject_cast<const QGraphicsOpacityEffect*>(effect))
            mix(h, quint64(opacity->opacity() * 100000));
    }
    if (byValue)
        mix(h, quint64(quintptr(w->metaObject())));
    // Our own classes may paint from state of their own.
    const char* className = w->metaObject()->className();
    if (className[0] != 'Q') {
        const QVariant revision = w->property(PanelRenderCache::kPaintRevision);
        if (revision.isValid())
            mix(h, revision.toULongLong());
    }
    return h;
}

// The children raised or lowered between two stacking orders: those with
// other siblings on both sides than before (the neighbours of one moved keep
// one side). New children are not among them.
QSet<const QWidget*> restackedIn(const QList<const QWidget*>& before, const QList<const QWidget*>& now)
{
    const auto sides = [](const QList<const QWidget*>& list, qsizetype i) {
        return std::pair<const QWidget*, const QWidget*>(i > 0 ? list.at(i - 1) : nullptr,
                                                         i + 1 < list.size() ? list.at(i + 1) : nullptr);
    };
    QHash<const QWidget*, std::pair<const QWidget*, const QWidget*>> sidesBefore;
    for (qsizetype i = 0; i < before.size(); ++i)
        sidesBefore.insert(before.at(i), sides(before, i));
    QSet<const QWidget*> moved;
    for (qsizetype i = 0; i < now.size(); ++i) {
        const auto it = sidesBefore.constFind(now.at(i));
        if (it == sidesBefore.constEnd())
            continue;
        const auto after = sides(now, i);
        if (it->first != after.first && it->second != after.second)
            moved.insert(now.at(i));
    }
    return moved;
}

// Calls `visit` with each child widget of `widget` that is not a window and
// not hidden on purpose, until `visit` answers false; false then.
template <typename Visit>
bool eachShownChild(const QWidget* widget, Visit visit)
{
    for (const QObject* object : widget->children()) {
        if (!object->isWidgetType())
            continue;
        const auto* w = static_cast<const QWidget*>(object);
        if (w->isWindow() || (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            continue;
        if (!visit(w))
            return false;
    }
    return true;
}

// The rows of `widget`'s shown descendants, in its coordinates, clipped to it.
void collectRows(const QWidget* widget, int offset, int height, QVarLengthArray<std::pair<int, int>, 16>& rows)
{
    eachShownChild(widget, [&](const QWidget* w) {
        const int top = std::max(0, offset + w->y());
        const int bottom = std::min(height, offset + w->y() + w->height());
        if (top < bottom) {
            rows.append({top, bottom});
            collectRows(w, offset + w->y(), height, rows);
        }
        return true;
    });
}

// Whether `widget` and every shown descendant of it taller than a band
// (within `height` rows from `offset`) declare kSinglePass.
bool declaresSinglePass(const QWidget* widget, int offset, int height)
{
    const int top = std::max(0, offset);
    const int bottom = std::min(height, offset + widget->height());
    if (bottom - top > kBandRows && !widget->property(PanelRenderCache::kSinglePass).toBool())
        return false;
    return eachShownChild(widget, [&](const QWidget* w) { return declaresSinglePass(w, offset + w->y(), height); });
}

bool paintsInOnePass(const QWidget& layer)
{
    return declaresSinglePass(&layer, 0, layer.height());
}

// The bottom rows (exclusive) of the bands `widget` is rendered in: as few
// bands as its height needs, none taller than kBandRows, each cut where the
// fewest descendants lie across it (of cuts as good, the one furthest down).
QList<int> bandCuts(const QWidget& widget)
{
    const int height = widget.height();
    QVarLengthArray<std::pair<int, int>, 16> rows;
    collectRows(&widget, 0, height, rows);
    const int bands = (height + kBandRows - 1) / kBandRows;
    QList<int> cuts;
    int top = 0;
    for (int left = bands; left > 1; --left) {
        // The bands after this one can hold at most (left - 1) * kBandRows.
        const int lowest = std::max(top + 1, height - (left - 1) * kBandRows);
        const int highest = std::min(top + kBandRows, height - (left - 1));
        int best = highest;
        int fewest = std::numeric_limits<int>::max();
        for (int cut = highest; cut >= lowest; --cut) {
            int across = 0;
            for (const auto& [first, end] : rows)
                across += first < cut && cut < end ? 1 : 0;
            if (across < fewest) {
                fewest = across;
                best = cut;
            }
        }
        cuts << best;
        top = best;
    }
    cuts << height;
    return cuts;
}

// What the render of `widget` and its shown descendants draws, by value
// (signatureOf): each one's look and place, in their stacking order.
void mixLookOfTree(quint64& h, const QWidget* widget, bool top)
{
    mix(h, signatureOf(widget, true));
    mixRect(h, top ? QRect(QPoint(), widget->size()) : widget->geometry());
    eachShownChild(widget, [&](const QWidget* w) {
        mixLookOfTree(h, w, false);
        return true;
    });
    mix(h, 0x656e64); // the end of its children
}

// The look of the panel's child `layer` as its render draws it alone: its
// widgets and also what they inherit (their ancestors' style sheets and the
// application's).
quint64 lookOfLayer(const QWidget& layer)
{
    quint64 h = 0;
    for (const QWidget* w = layer.parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget())
        mix(h, signatureOf(w, true));
    if (const auto* app = qobject_cast<const QApplication*>(QCoreApplication::instance()))
        mixTextValue(h, app->styleSheet());
    mixLookOfTree(h, &layer, true);
    return h;
}

} // namespace PanelRenderCacheParts

using namespace PanelRenderCacheParts;

PanelRenderCache::PanelRenderCache(QSize size)
    : m_picture(size, QImage::Format_RGB32), m_background(size, QImage::Format_RGB32)
{
    m_picture.fill(Qt::black);
    m_background.fill(Qt::black);
}

void PanelRenderCache::invalidate()
{
    m_invalid = true;
    for (Layer& layer : m_layers)
        layer.looks.clear();
}

void PanelRenderCache::markStale(const QWidget* layer)
{
    if (!layer) {
        m_backgroundStale = true;
        return;
    }
    const auto it = m_layers.find(layer);
    if (it != m_layers.end())
        it->stale = true;
}

void PanelRenderCache::scan(QWidget* widget, const QPoint& offset, const QRect& clip, bool restacked,
                            const QWidget* layer, QRegion& dirty)
{
    const bool root = layer == nullptr;
    const bool layerTop = !root && layer == widget;
    const QRect rect = QRect(offset, widget->size()) & clip;
    quint64 signature = signatureOf(widget);
    // A layer's image does not change with the place of its widget, only
    // with the places of what lies inside it.
    mixRect(signature, root || layerTop ? QRect(QPoint(), widget->size()) : widget->geometry());
    // The children in their stacking order (the first is drawn first).
    quint64 orderHash = 0;
    QVarLengthArray<QWidget*, 64> shown;
    for (QObject* child : widget->children()) {
        if (!child->isWidgetType())
            continue;
        auto* w = static_cast<QWidget*>(child);
        if (w->isWindow())
            continue;
        mix(orderHash, quint64(quintptr(w)));
        // A render draws the children not hidden on purpose, also those of a
        // panel never shown.
        if (!(w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            shown.append(w);
    }

    Entry& entry = m_entries[widget];
    const bool known = entry.widget.data() == widget;
    if (!known && entry.seen != 0)
        markStale(entry.layer); // a deleted widget was here
    // Restacked inside a layer changes the layer; a layer restacked among
    // the others is only composed again.
    const bool contentChanged = !known || entry.signature != signature || (restacked && !layerTop);
    if (contentChanged || restacked || entry.rect != rect) {
        dirty += entry.rect;
        dirty += rect;
    }
    if (layerTop) {
        auto it = m_layers.find(widget);
        if (it == m_layers.end())
            m_layers.insert(widget, Layer());
        else if (known && (restacked || entry.rect != rect))
            ++it->changes; // moved or restacked: no longer part of the kept base
    }
    if (contentChanged)
        markStale(layer);
    if (!known)
        entry.widget = widget;
    entry.layer = layer;
    entry.signature = signature;
    entry.rect = rect;
    entry.seen = m_generation;

    // A child raised or lowered changes what covers what within its own
    // rectangle only.
    QSet<const QWidget*> restackedChildren;
    if (!known || orderHash != entry.orderHash) {
        QList<const QWidget*> order;
        for (QObject* child : widget->children()) {
            if (child->isWidgetType() && !static_cast<QWidget*>(child)->isWindow())
                order << static_cast<QWidget*>(child);
        }
        if (known)
            restackedChildren = restackedIn(entry.order, order);
        entry.order = std::move(order);
        entry.orderHash = orderHash;
    }

    if (root) {
        m_layerOrder.clear();
        for (QWidget* child : std::as_const(shown))
            m_layerOrder << child;
    }
    for (QWidget* child : std::as_const(shown))
        scan(child, offset + child->pos(), rect, restackedChildren.contains(child), root ? child : layer, dirty);
}

void PanelRenderCache::renderLayer(QWidget& child, Layer& layer)
{
    if (!layer.image.isNull())
        ++layer.changes;
    layer.stale = false;
    // A face going round its pictures (an animation) takes each look it had
    // before from the looks kept, unrendered.
    const quint64 look = layer.changes > 0 ? lookOfLayer(child) : 0;
    for (qsizetype i = 0; i < layer.looks.size(); ++i) {
        if (layer.looks.at(i).key == look && layer.looks.at(i).image.size() == child.size()) {
            layer.looks.move(i, 0);
            layer.image = layer.looks.first().image;
            layer.empty = layer.looks.first().empty;
            return;
        }
    }
    const QSize size = child.size();
    // A kept look shares the image: the render goes into one of its own.
    if (layer.image.size() != size || !layer.image.isDetached())
        layer.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    layer.image.fill(Qt::transparent);
    ++m_lastRenderedLayers;
    // Drawn as inside the panel: its own background only where it paints one.
    // A scroll area's view (a rich-text view) draws in the first band only
    // when rendered in bands: a layer holding one renders whole.
    if (size.height() <= kBandRows || paintsInOnePass(child) || child.findChild<const QAbstractScrollArea*>()) {
        child.render(&layer.image, QPoint(), QRegion(), QWidget::DrawChildren);
    } else {
        QPainter painter(&layer.image);
        const QList<int> cuts = bandCuts(child);
        int top = 0;
        for (const int bottom : cuts) {
            child.render(&painter, QPoint(0, top), QRegion(0, top, size.width(), bottom - top), QWidget::DrawChildren);
            top = bottom;
        }
    }
    // A layer of no paint (a transparent container) is left out when composing.
    layer.empty = true;
    for (int y = 0; y < size.height() && layer.empty; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(layer.image.constScanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            if (qAlpha(line[x]) != 0) {
                layer.empty = false;
                break;
            }
        }
    }
    // Only a layer that changed keeps its looks: one that never does
    // needs none but the one it has.
    if (layer.changes == 0)
        return;
    layer.looks.prepend(Layer::Look{look, layer.image, layer.empty});
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < layer.looks.size(); ++i) {
        bytes += layer.looks.at(i).image.sizeInBytes();
        if (i >= kKeptLooks || (i > 0 && bytes > kKeptLookBytes)) {
            layer.looks.resize(i);
            break;
        }
    }
}

void PanelRenderCache::renderBackground(QWidget& panel, const QPoint& origin)
{
    m_background.fill(Qt::black);
    const int width = m_background.width();
    for (int top = 0; top < m_background.height(); top += kBandRows) {
        const int rows = std::min(kBandRows, m_background.height() - top);
        panel.render(&m_background, QPoint(0, top), QRegion(origin.x(), origin.y() + top, width, rows),
                     QWidget::DrawWindowBackground);
    }
    m_backgroundStale = false;
    ++m_lastRenderedLayers;
}

void PanelRenderCache::blendLayers(QPainter& painter, const QPoint& origin, const QRect& band,
                                   qsizetype from) const
{
    for (qsizetype i = from; i < m_layerOrder.size(); ++i) {
        const QWidget* child = m_layerOrder.at(i).data();
        if (!child)
            continue;
        const QRect place = QRect(child->pos() - origin, child->size());
        const QRect part = place & band;
        if (part.isEmpty())
            continue;
        const auto it = m_layers.constFind(child);
        if (it == m_layers.constEnd() || it->empty)
            continue;
        painter.drawImage(part.topLeft(), it->image, part.translated(-place.topLeft()));
    }
}

void PanelRenderCache::renderBase(const QPoint& origin)
{
    if (m_base.size() != m_picture.size())
        m_base = QImage(m_picture.size(), QImage::Format_RGB32);
    QPainter painter(&m_base);
    const QList<QPointer<QWidget>> all = m_layerOrder;
    m_layerOrder = all.mid(0, m_baseOrder.size());
    for (int top = 0; top < m_base.height(); top += kBandRows) {
        const QRect band(0, top, m_base.width(), std::min(kBandRows, m_base.height() - top));
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(band.topLeft(), m_background, band);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        blendLayers(painter, origin, band, 0);
    }
    m_layerOrder = all;
}

void PanelRenderCache::takeUnsharedPicture()
{
    if (m_picture.isDetached())
        return;
    // The picture is still held elsewhere (a label's pixmap made from it):
    // writing into it would copy all of it first, into new memory. The
    // other picture, when nothing holds it any more, gets only what was
    // composed here since the two were last the same.
    if (m_spare.size() == m_picture.size() && m_spare.isDetached()) {
        const size_t bytesPerPixel = sizeof(QRgb);
        for (const QRect& rect : m_composedSinceSwap) {
            const size_t bytes = size_t(rect.width()) * bytesPerPixel;
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                memcpy(m_spare.scanLine(y) + size_t(rect.left()) * bytesPerPixel,
                       m_picture.constScanLine(y) + size_t(rect.left()) * bytesPerPixel, bytes);
        }
    } else {
        m_spare = m_picture.copy();
    }
    std::swap(m_picture, m_spare);
    m_composedSinceSwap = QRegion();
}

bool PanelRenderCache::compose(const QPoint& origin, const QRegion& region)
{
    takeUnsharedPicture();
    m_composedSinceSwap += region;
    if (m_composedSinceSwap.rectCount() > kMostPieces)
        m_composedSinceSwap = QRegion(m_composedSinceSwap.boundingRect());
    bool changed = false;
    const qsizetype from = m_baseOrder.size();
    for (const QRect& rect : region) {
        // Composed apart, then compared with what the picture holds: only
        // rows that differ are copied in.
        if (m_scratch.width() < rect.width() || m_scratch.height() < kBandRows)
            m_scratch = QImage(std::max(rect.width(), m_scratch.width()), kBandRows, QImage::Format_RGB32);
        QPainter painter(&m_scratch);
        for (int top = rect.top(); top <= rect.bottom(); top += kBandRows) {
            const QRect band(rect.left(), top, rect.width(), std::min(kBandRows, rect.bottom() + 1 - top));
            painter.resetTransform();
            painter.translate(-band.topLeft());
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(band.topLeft(), m_base, band);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            blendLayers(painter, origin, band, from);
            const size_t bytes = size_t(band.width()) * sizeof(QRgb);
            for (int y = 0; y < band.height(); ++y) {
                const uchar* source = m_scratch.constScanLine(y);
                uchar* target = m_picture.scanLine(band.top() + y) + size_t(band.left()) * sizeof(QRgb);
                if (memcmp(source, target, bytes) != 0) {
                    memcpy(target, source, bytes);
                    changed = true;
                }
            }
        }
    }
    return changed || m_invalid;
}

bool PanelRenderCache::refresh(QWidget& panel, const QPoint& origin)
{
    m_lastRenderedLayers = 0;
    if (origin != m_origin) {
        m_invalid = true;
        m_backgroundStale = true;
    }
    m_origin = origin;
    ++m_generation;
    QRegion dirty;
    scan(&panel, QPoint(0, 0), panel.rect(), false, nullptr, dirty);
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->seen != m_generation) {
            dirty += it->rect;
            if (it->layer != it.key())
                markStale(it->layer);
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    QSet<const QWidget*> shown;
    for (const QPointer<QWidget>& child : std::as_const(m_layerOrder))
        shown.insert(child.data());
    for (auto it = m_layers.begin(); it != m_layers.end();) {
        if (!shown.contains(it.key()))
            it = m_layers.erase(it);
        else
            ++it;
    }

    const QRect whole(QPoint(0, 0), m_picture.size());
    QRegion todo = m_invalid ? QRegion(whole) : (dirty.translated(-origin) & whole);
    // Many small pieces cost more passes over the layers than one larger one.
    if (todo.rectCount() > kMostPieces)
        todo = QRegion(todo.boundingRect());
    m_lastComposed = todo;
    if (todo.isEmpty())
        return false;

    const bool baseStale = m_backgroundStale || m_invalid;
    if (baseStale)
        renderBackground(panel, origin);
    for (const QPointer<QWidget>& child : std::as_const(m_layerOrder)) {
        auto it = m_layers.find(child.data());
        if (child && it != m_layers.end() && (it->stale || m_invalid))
            renderLayer(*child, *it);
    }
    // The kept base: the bottom layers that never changed.
    QList<const QWidget*> base;
    for (const QPointer<QWidget>& child : std::as_const(m_layerOrder)) {
        const auto it = m_layers.constFind(child.data());
        if (!child || it == m_layers.constEnd() || it->changes > 0)
            break;
        base << child.data();
    }
    if (baseStale || base != m_baseOrder) {
        m_baseOrder = base;
        renderBase(origin);
    }
    const bool changed = compose(origin, todo);
    m_invalid = false;
    return changed;
}
