#pragma once
// A layout for items of a graphics scene that places them left to right in
// rows and starts a new row when the next item does not fit into the width.
// Its height depends on its width. The layout never deletes its items.

#include <QtCore/QList>
#include <QtWidgets/QGraphicsLayout>

class FlowLayout : public QGraphicsLayout
{
public:
    explicit FlowLayout(QGraphicsLayoutItem* parent = nullptr);
    ~FlowLayout() override;

    void setGeometry(const QRectF& geometry) override;
    QSizeF sizeHint(Qt::SizeHint which, const QSizeF& constraint = QSizeF()) const override;
    int count() const override;
    QGraphicsLayoutItem* itemAt(int index) const override;
    void removeAt(int index) override;

    // An index below 0 or past the end appends.
    void insertItem(int index, QGraphicsLayoutItem* item);
    qreal spacing(Qt::Orientation orientation) const;
    void setSpacing(Qt::Orientations orientations, qreal spacing);

private:
    // The height the items need in the rectangle's width; places them when
    // `place` is set.
    qreal doLayout(const QRectF& rect, bool place) const;
    QSizeF minSize(const QSizeF& constraint) const;
    QSizeF prefSize() const;
    QSizeF maxSize() const;

    QList<QGraphicsLayoutItem*> m_items;
    qreal m_horizontalSpacing = 6;
    qreal m_verticalSpacing = 6;
};
