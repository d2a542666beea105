#include "OrvStaleChoice.h"

#include <QtCore/QAbstractItemModel>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QStyle>

namespace OrvStaleChoice {

namespace {

constexpr char kProperty[] = "staleChoice";

void mark(QComboBox* box)
{
    const bool stale = isStale(box);
    if (box->property(kProperty).toBool() == stale)
        return;
    box->setProperty(kProperty, stale);
    // A sheet's property selector is matched when the widget is polished.
    box->style()->unpolish(box);
    box->style()->polish(box);
    box->update();
}

} // namespace

bool isStale(const QComboBox* box)
{
    const QAbstractItemModel* model = box->model();
    const int index = box->currentIndex();
    if (!model || index < 0)
        return false;
    const QModelIndex item = model->index(index, box->modelColumn(), box->rootModelIndex());
    return item.isValid() && !(model->flags(item) & Qt::ItemIsEnabled);
}

void track(QComboBox* box)
{
    if (!box)
        return;
    QObject::connect(box, &QComboBox::currentIndexChanged, box, [box] { mark(box); });
    // A flag change of a standard item model is a data change of the item.
    QObject::connect(box->model(), &QAbstractItemModel::dataChanged, box, [box] { mark(box); });
    mark(box);
}

} // namespace OrvStaleChoice
