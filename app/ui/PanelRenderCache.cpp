#include "ui/PanelRenderCache.h"

#include <QtCore/QSet>
#include <QtGui/QMovie>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QGraphicsEffect>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace PanelRenderCacheParts {

constexpr int kBandRows = PanelRenderCache::kBandRows;
// The most separate rectangles rendered on one refresh.
constexpr int kMostPieces = 6;

inline void mix(quint64& h, quint64 v)
{
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
}

void mixRect(quint64& h, const QRect& r)
{
    mix(h, quint64(quint32(r.x())) << 32 | quint32(r.y()));
    mix(h, quint64(quint32(r.width())) << 32 | quint32(r.height()));
}

// What of the widget's own look the panel's render would draw differently.
quint64 signatureOf(const QWidget* w)
{
    quint64 h = 0;
    mix(h, qHash(w->styleSheet()));
    mix(h, w->isEnabled() ? 1 : 0);
    mix(h, quint64(w->palette().cacheKey()));
    const QFont& font = w->font();
    mix(h, qHash(font.family()));
    mix(h, quint64(font.pointSizeF() * 64) ^ quint64(font.pixelSize()) << 20 ^ quint64(font.weight()) << 40);
    mix(h, quint64(font.italic()) | quint64(font.bold()) << 1 | quint64(font.underline()) << 2);
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        mix(h, qHash(label->text()));
        mix(h, quint64(label->pixmap().cacheKey()));
        if (QMovie* movie = label->movie()) {
            mix(h, quint64(quintptr(movie)));
            mix(h, quint64(movie->currentFrameNumber()));
        }
        mix(h, quint64(label->alignment()) | quint64(label->hasScaledContents()) << 16
                   | quint64(label->wordWrap()) << 17);
        mix(h, quint64(quint32(label->margin())) << 32 | quint32(label->indent()));
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        mix(h, qHash(button->text()));
        mix(h, quint64(button->icon().cacheKey()));
        mix(h, quint64(button->isChecked()) | quint64(button->isDown()) << 1);
        mix(h, quint64(quint32(button->iconSize().width())) << 32 | quint32(button->iconSize().height()));
    }
    if (QGraphicsEffect* effect = w->graphicsEffect()) {
        mix(h, quint64(quintptr(effect)) ^ quint64(effect->isEnabled()));
        if (const auto* opacity = qobject_cast<const QGraphicsOpacityEffect*>(effect))
            mix(h, quint64(opacity->opacity() * 100000));
    }
    // Our own classes may paint from state of their own.
    const char* className = w->metaObject()->className();
    if (className[0] != 'Q') {
        const QVariant revision = w->property(PanelRenderCache::kPaintRevision);
        if (revision.isValid())
            mix(h, revision.toULongLong());
    }
    return h;
}

} // namespace PanelRenderCacheParts

using namespace PanelRenderCacheParts;

PanelRenderCache::PanelRenderCache(QSize size) : m_picture(size)
{
    m_picture.fill(Qt::black);
}

void PanelRenderCache::invalidate()
{
    m_invalid = true;
}

void PanelRenderCache::scan(QWidget* widget, const QPoint& offset, const QRect& clip, bool restacked,
                            QRegion& dirty)
{
    const QRect rect = QRect(offset, widget->size()) & clip;
    quint64 signature = signatureOf(widget);
    mixRect(signature, QRect(offset, widget->size()));
    // The children in their stacking order (the first is drawn first).
    QList<const QWidget*> order;
    QWidgetList shown;
    for (QObject* child : widget->children()) {
        if (!child->isWidgetType())
            continue;
        auto* w = static_cast<QWidget*>(child);
        if (w->isWindow())
            continue;
        order << w;
        // A render draws the children not hidden on purpose, also those of a
        // panel never shown.
        if (!(w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            shown << w;
    }

    Entry& entry = m_entries[widget];
    const bool known = entry.widget.data() == widget;
    if (!known || restacked || entry.signature != signature || entry.rect != rect) {
        // New (or a new widget where a deleted one was), moved over or under
        // a sibling, or changed.
        dirty += entry.rect;
        dirty += rect;
        entry.widget = widget;
    }
    // A child raised or lowered changes what covers what within its own
    // rectangle only: those with other siblings on both sides than before
    // (the neighbours of one moved have one side of before).
    QSet<const QWidget*> restackedChildren;
    if (known && order != entry.order) {
        QHash<const QWidget*, std::pair<const QWidget*, const QWidget*>> sidesBefore;
        const auto sides = [](const QList<const QWidget*>& list, qsizetype i) {
            return std::pair<const QWidget*, const QWidget*>(i > 0 ? list.at(i - 1) : nullptr,
                                                             i + 1 < list.size() ? list.at(i + 1) : nullptr);
        };
        for (qsizetype i = 0; i < entry.order.size(); ++i)
            sidesBefore.insert(entry.order.at(i), sides(entry.order, i));
        for (qsizetype i = 0; i < order.size(); ++i) {
            const auto it = sidesBefore.constFind(order.at(i));
            if (it == sidesBefore.constEnd())
                continue; // new: marked by its own entry
            const auto now = sides(order, i);
            if (it->first != now.first && it->second != now.second)
                restackedChildren.insert(order.at(i));
        }
    }
    entry.signature = signature;
    entry.rect = rect;
    entry.order = std::move(order);
    entry.seen = m_generation;

    for (QWidget* child : std::as_const(shown))
        scan(child, offset + child->pos(), rect, restackedChildren.contains(child), dirty);
}

bool PanelRenderCache::renderRegion(QWidget& panel, const QPoint& origin, const QRegion& region)
{
    const QRect bounds = region.boundingRect();
    // The old pixels, to tell a change of look from a change of state only.
    const QImage before = m_invalid ? QImage() : m_picture.toImage().copy(bounds);
    for (const QRect& rect : region) {
        for (int top = rect.top(); top <= rect.bottom(); top += kBandRows) {
            const QRect band(rect.left(), top, rect.width(), std::min(kBandRows, rect.bottom() + 1 - top));
            {
                // Black below, as a render into a new picture starts.
                QPainter painter(&m_picture);
                painter.setCompositionMode(QPainter::CompositionMode_Source);
                painter.fillRect(band, Qt::black);
            }
            panel.render(&m_picture, band.topLeft(), QRegion(band.translated(origin)),
                         QWidget::DrawWindowBackground | QWidget::DrawChildren);
        }
    }
    if (before.isNull())
        return true;
    return m_picture.toImage().copy(bounds) != before;
}

bool PanelRenderCache::refresh(QWidget& panel, const QPoint& origin)
{
    if (origin != m_origin)
        m_invalid = true;
    m_origin = origin;
    ++m_generation;
    QRegion dirty;
    scan(&panel, QPoint(0, 0), panel.rect(), false, dirty);
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->seen != m_generation) {
            dirty += it->rect;
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }

    const QRect whole(QPoint(0, 0), m_picture.size());
    QRegion todo = m_invalid ? QRegion(whole) : (dirty.translated(-origin) & whole);
    // Many small pieces cost more renders of the panel than one larger one.
    if (todo.rectCount() > kMostPieces)
        todo = QRegion(todo.boundingRect());
    m_lastRendered = todo;
    if (todo.isEmpty())
        return false;
    const bool changed = renderRegion(panel, origin, todo);
    m_invalid = false;
    return changed;
}
