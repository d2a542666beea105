#pragma once
// One row of the multi-layout picker: the layout's picture, title and size,
// and a radio mark on the current choice. The mark is covered, so it only
// shows the choice; the picker's list takes the click.

#include <QtWidgets/QWidget>

class Ui_WidgetMultiLayoutCell;

class WidgetMultiLayoutCell : public QWidget
{
    Q_OBJECT

public:
    explicit WidgetMultiLayoutCell(QWidget* parent = nullptr);
    ~WidgetMultiLayoutCell() override;

    void setImageLayoutStyle(QString path);
    void setLayoutTitle(QString title);
    void setLayoutSize(QString size);
    void setSelectedStyle();

private:
    Ui_WidgetMultiLayoutCell* ui;
};
