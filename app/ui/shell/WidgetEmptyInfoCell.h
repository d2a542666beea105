#pragma once
// A plain message row: one centred text on the panel grey. The panel editors
// show it where a list has nothing to list, and the program registers it as
// the plug-in system's placeholder cell (EmptyInfoCell::setMaker), so a
// property view that cannot be shown is this row.

#include "plugins/EmptyInfoCell.h"

#include <QtWidgets/QWidget>

class Ui_WidgetEmptyInfoCell;

class WidgetEmptyInfoCell : public QWidget, public IEmptyInfoCell
{
    Q_OBJECT

public:
    explicit WidgetEmptyInfoCell(QWidget* parent = nullptr);
    ~WidgetEmptyInfoCell() override;

    // IEmptyInfoCell (a header-only interface: the row needs no link to the
    // plug-in system)
    QWidget* widget() override { return this; }
    void setEmptyMsg(const QString& message) override;

private:
    Ui_WidgetEmptyInfoCell* ui;
};
