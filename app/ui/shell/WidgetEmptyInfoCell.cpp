/*
 * Builds a message row from its form; setEmptyMsg() replaces the text of its one label.
 */
#include "ui/shell/WidgetEmptyInfoCell.h"

#include "ui_WidgetEmptyInfoCell.h"

WidgetEmptyInfoCell::WidgetEmptyInfoCell(QWidget* parent) : QWidget(parent), ui(new Ui_WidgetEmptyInfoCell)
{
    ui->setupUi(this);
}

WidgetEmptyInfoCell::~WidgetEmptyInfoCell()
{
    delete ui;
}

void WidgetEmptyInfoCell::setEmptyMsg(const QString& message)
{
    ui->lblEmptyMsg->setText(message);
}
