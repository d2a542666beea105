#pragma once
// The placeholder cell the plug-in system hands out as the property view of an
// id that no provider owns: one message, replaced with setEmptyMsg. The main
// window's empty-info cell (WidgetEmptyInfoCell) registers its own maker with
// setMaker; until then the default maker gives a plain widget with one label.

#include <QtCore/QString>

#include <functional>

class QWidget;

class IEmptyInfoCell
{
public:
    virtual ~IEmptyInfoCell() = default;
    virtual QWidget* widget() = 0;
    virtual void setEmptyMsg(const QString& text) = 0;
};

namespace EmptyInfoCell {

// Makes one cell without parent, owned by the caller.
using Maker = std::function<IEmptyInfoCell*()>;

// Replaces the maker; takes effect for cells made afterwards. An empty maker
// restores the default.
void setMaker(Maker maker);
IEmptyInfoCell* make();

} // namespace EmptyInfoCell
