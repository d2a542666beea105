/*
 * Fills one picker row: the picture is read from a path, the texts are set as given and the
 * current choice gets its mark.
 */
#include "ui/shell/WidgetMultiLayoutCell.h"

#include "ui_WidgetMultiLayoutCell.h"
#include "widgets/OrvPictureFile.h"

#include <QtGui/QPixmap>

WidgetMultiLayoutCell::WidgetMultiLayoutCell(QWidget* parent) : QWidget(parent), ui(new Ui_WidgetMultiLayoutCell)
{
    ui->setupUi(this);
}

WidgetMultiLayoutCell::~WidgetMultiLayoutCell()
{
    delete ui;
}

void WidgetMultiLayoutCell::setImageLayoutStyle(QString path)
{
    ui->imgLayoutStyle->setPixmap(OrvPictureFile::readPixmap(path));
}

void WidgetMultiLayoutCell::setLayoutTitle(QString title)
{
    ui->lblTitle->setText(title);
}

void WidgetMultiLayoutCell::setLayoutSize(QString size)
{
    ui->lblSize->setText(size);
}

// No method here takes the mark or the background back, so call this on the chosen row alone.
void WidgetMultiLayoutCell::setSelectedStyle()
{
    ui->rbSelected->setChecked(true);
    ui->bg->setStyleSheet(QStringLiteral("background:rgb(41,41,41);"));
}
