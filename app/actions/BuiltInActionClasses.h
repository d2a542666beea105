#pragma once
// The application's own action classes by category id: one row per class,
// with the constructor that makes a new, uninitialised action without parent.
// registerBuiltInActions() (app/hub) puts every row into the built-in action
// registry; the fuzz target of the action payloads walks the same rows. Each
// action area adds its rows to the table in BuiltInActionClasses.cpp.

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

class KXPlugin;

namespace BuiltInActionClasses {

struct Row
{
    QString category;
    std::function<KXPlugin*()> make;
};

// In a fixed order; every category at most once.
const QList<Row>& rows();

} // namespace BuiltInActionClasses
