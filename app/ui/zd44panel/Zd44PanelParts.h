#pragma once
// What the ZD44 panel editor's source files share: the facts an action widget
// or a placeholder carries as dynamic properties named by its instance id
// followed by a key, the frame styles and the 100-entry event lists.

#include "plugins/EmptyInfoCell.h"
#include "widgets/OrvStyleSheet.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

namespace Zd44Panel {

// Columns or rows above this are not on the grid.
constexpr int kLastPlace = 101;
constexpr int kEventListSize = 100;
// A confirmation dialog's result when the user confirmed.
constexpr int kConfirmed = 900;
// A placed action larger than one cell, at editor scale.
constexpr int kCellWidth = 75;
constexpr int kCellHeight = 54;

inline QByteArray propertyName(const QString& id, const char* key)
{
    return (id + QLatin1String(key)).toUtf8();
}

inline QVariant actionProperty(const QWidget* widget, const QString& id, const char* key)
{
    return widget->property(propertyName(id, key).constData());
}

inline void setActionProperty(QWidget* widget, const QString& id, const char* key, const QVariant& value)
{
    widget->setProperty(propertyName(id, key).constData(), value);
}

inline QVariantList eventList()
{
    return QVariantList(kEventListSize);
}

// Position i of an event list, invalid past its end.
inline QVariant entry(const QVariant& data, int i)
{
    const QVariantList list = data.toList();
    return i < list.size() ? list.at(i) : QVariant();
}

inline const QString kAllowedOuterStyle =
    QStringLiteral("background-color:rgba(0,0,0,0);border-color:rgb(128,87,26);border-width:2px;border-style:solid;"
                   "border-radius:2.5px");
inline const QString kAllowedInnerStyle =
    QStringLiteral("background-color:rgba(0,0,0,0);border-color:rgba(0,0,0,50%);border-width:2px;border-style:solid;"
                   "border-radius:0px");
inline const QString kRefusedOuterStyle =
    QStringLiteral("background-color:rgba(0,0,0,0);border-color:rgba(0,0,0,30%);border-width:1px;border-style:solid;"
                   "border-radius:2.5px");
inline const QString kRefusedInnerStyle =
    QStringLiteral("background-color:rgba(0,0,0,0);border-color:rgba(0,0,0,30%);border-width:2px;border-style:solid;"
                   "border-radius:0px");
inline const QString kFocusOuterStyle =
    QStringLiteral("background-color:rgba(0,0,0,0);border-color:rgb(255,153,0);border-width:2px;border-style:solid;"
                   "border-radius:2.5px");

// Raises a widget unless it already lies on top of its siblings: the hover
// tracking runs on every repaint of the preview, and a raise repaints.
inline void raiseOnce(QWidget* widget)
{
    const QWidget* parent = widget->parentWidget();
    if (!parent || parent->children().isEmpty() || parent->children().last() != widget)
        widget->raise();
}

inline QRect grown(const QRect& r)
{
    return r.adjusted(-1, -1, 1, 1);
}

inline QRect shrunk(const QRect& r)
{
    return r.adjusted(1, 1, -1, -1);
}

// The property panel's hint while nothing is selected: one cell for the touch
// side and one for the knob side, each made on first use without a parent
// and kept for the process.
enum class EmptyCellSide { Hotkey = 0, Knob = 1 };

inline IEmptyInfoCell* sharedEmptyCell(EmptyCellSide side)
{
    static QPointer<QWidget> widgets[2];
    static IEmptyInfoCell* cells[2] = {nullptr, nullptr};
    const int i = int(side);
    if (!widgets[i]) {
        cells[i] = EmptyInfoCell::make();
        widgets[i] = cells[i] ? cells[i]->widget() : nullptr;
    }
    return widgets[i] ? cells[i] : nullptr;
}

// Puts the side's hint with `text` into `host`, on top.
inline void showEmptyInfoCell(EmptyCellSide side, const QString& text, QWidget* host)
{
    IEmptyInfoCell* cell = sharedEmptyCell(side);
    if (!cell)
        return;
    cell->setEmptyMsg(text);
    QWidget* widget = cell->widget();
    if (widget->parentWidget() != host)
        widget->setParent(host);
    widget->setGeometry(host->rect());
    widget->raise();
    widget->show();
}

} // namespace Zd44Panel
