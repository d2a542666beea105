/*
 * Flows graphics items into rows and answers Qt's size questions with the same row-breaking code.
 * doLayout() is the core: setGeometry() runs it to place the items, while minSize() runs it
 * without placing to learn the height for a given width. prefSize() first picks a width from the
 * items' area and then asks minSize() for the matching height. Changes to the item list call
 * invalidate(), so that Qt drops cached hints and lays out again.
 */
#include "actions/webview/FlowLayout.h"

#include <QtCore/QtMath>

namespace {

// The width of the preferred size grows with this factor over the items'
// area, so that a flow of many items settles near a golden rectangle.
constexpr qreal kGoldenRatio = 1.61803399;

QSizeF preferredOf(const QGraphicsLayoutItem* item)
{
    return item->effectiveSizeHint(Qt::PreferredSize, QSizeF(-1, -1));
}

} // namespace

FlowLayout::FlowLayout(QGraphicsLayoutItem* parent) : QGraphicsLayout(parent)
{
    // Without this flag Qt would not know that the height depends on the width.
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

FlowLayout::~FlowLayout() = default;

void FlowLayout::insertItem(int index, QGraphicsLayoutItem* item)
{
    // The parent link lets a change in the item's own size hints reach this layout.
    item->setParentLayoutItem(this);
    if (index < 0 || index > m_items.size())
        index = int(m_items.size());
    m_items.insert(index, item);
    invalidate();
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

QGraphicsLayoutItem* FlowLayout::itemAt(int index) const
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.at(index);
}

// Qt also gets here when an item is destroyed while its parent link points to this layout: it
// finds the item through count() and itemAt(), so the three must agree on the indexes.
void FlowLayout::removeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    m_items.removeAt(index);
    invalidate();
}

qreal FlowLayout::spacing(Qt::Orientation orientation) const
{
    return orientation == Qt::Horizontal ? m_horizontalSpacing : m_verticalSpacing;
}

void FlowLayout::setSpacing(Qt::Orientations orientations, qreal spacing)
{
    if (orientations & Qt::Horizontal)
        m_horizontalSpacing = spacing;
    if (orientations & Qt::Vertical)
        m_verticalSpacing = spacing;
}

void FlowLayout::setGeometry(const QRectF& geometry)
{
    QGraphicsLayout::setGeometry(geometry);
    doLayout(geometry, true);
}

// With no margins, a width of 100 and three items of 40 x 20, the first two start at 0 and 46. The
// third would end at 132, so it wraps to y = 26, and the height returned is 46.
qreal FlowLayout::doLayout(const QRectF& rect, bool place) const
{
    qreal left = 0, top = 0, right = 0, bottom = 0;
    getContentsMargins(&left, &top, &right, &bottom);
    const qreal available = rect.width() - left - right;

    qreal x = 0;
    qreal y = 0;
    qreal rowHeight = 0;
    // The start value of -1 leaves an empty layout with just its top and bottom margins as height.
    QSizeF preferred(-1, -1);
    for (QGraphicsLayoutItem* item : m_items) {
        preferred = preferredOf(item);
        // The item counts for the row it started in, before any wrap.
        rowHeight = qMax(rowHeight, preferred.height());
        qreal next = x + preferred.width();
        // An item that ends exactly at the available width still fits.
        if (next > available) {
            if (qAbs(x) <= 1e-12) {
                // First in its row and still too wide: clamped to the width.
                preferred.setWidth(available);
            } else {
                x = 0;
                next = preferred.width();
            }
            y += rowHeight + m_verticalSpacing;
            rowHeight = 0;
        }
        if (place)
            item->setGeometry(QRectF(QPointF(left + x, top + y), preferred));
        x = next + m_horizontalSpacing;
    }
    // A wrap resets rowHeight to 0, so the last item's own height has to be compared here or a
    // final row of one item would add nothing.
    return top + y + qMax(rowHeight, preferred.height()) + bottom;
}

QSizeF FlowLayout::minSize(const QSizeF& constraint) const
{
    // doLayout() reads only the width of the rectangle, so an unset height of -1 does no harm.
    if (constraint.width() >= 0)
        return QSizeF(constraint.width(), doLayout(QRectF(QPointF(0, 0), constraint), false));
    if (constraint.height() >= 0)
        return QSizeF(0, 0);
    // With no constraint, the largest minimum width and height among the items are enough, since
    // each item can have a row to itself.
    QSizeF size(0, 0);
    for (const QGraphicsLayoutItem* item : m_items)
        size = size.expandedTo(item->effectiveSizeHint(Qt::MinimumSize, QSizeF(-1, -1)));
    qreal left = 0, top = 0, right = 0, bottom = 0;
    getContentsMargins(&left, &top, &right, &bottom);
    return size + QSizeF(left + right, top + bottom);
}

QSizeF FlowLayout::prefSize() const
{
    qreal left = 0, right = 0;
    getContentsMargins(&left, nullptr, &right, nullptr);
    qreal totalWidth = 0;
    qreal greatestHeight = 0;
    for (const QGraphicsLayoutItem* item : m_items) {
        const QSizeF preferred = preferredOf(item);
        if (totalWidth > 0)
            totalWidth += m_horizontalSpacing;
        totalWidth += preferred.width();
        greatestHeight = qMax(greatestHeight, preferred.height());
    }
    // Four items of 100 x 50 without margins total 418 with their gaps, and the root of 56 * 418 *
    // 1.618 is about 194.6. Two items need 206, so each gets its own row and the height becomes
    // 218.
    const qreal width = qSqrt((greatestHeight + m_verticalSpacing) * totalWidth * kGoldenRatio) + left + right;
    return minSize(QSizeF(width, -1));
}

// Adds up the widths as if all items stood in one row and the heights as if all stood in one
// column, so either extreme fits.
QSizeF FlowLayout::maxSize() const
{
    qreal totalWidth = 0;
    qreal totalHeight = 0;
    for (const QGraphicsLayoutItem* item : m_items) {
        const QSizeF preferred = preferredOf(item);
        if (totalWidth > 0)
            totalWidth += m_horizontalSpacing;
        if (totalHeight > 0)
            totalHeight += m_verticalSpacing;
        totalWidth += preferred.width();
        totalHeight += preferred.height();
    }
    qreal left = 0, top = 0, right = 0, bottom = 0;
    getContentsMargins(&left, &top, &right, &bottom);
    return QSizeF(left + totalWidth + right, top + totalHeight + bottom);
}

QSizeF FlowLayout::sizeHint(Qt::SizeHint which, const QSizeF& constraint) const
{
    switch (which) {
    case Qt::MinimumSize:
        return minSize(constraint);
    case Qt::PreferredSize:
        return prefSize();
    case Qt::MaximumSize:
        return maxSize();
    default:
        return constraint;
    }
}
