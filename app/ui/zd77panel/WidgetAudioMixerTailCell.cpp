/*
 * Builds the strip from its generated form and deletes the form object again; Qt deletes the child
 * widgets.
 */
#include "ui/zd77panel/WidgetAudioMixerTailCell.h"

#include "ui_WidgetAudioMixerTailCell.h"

WidgetAudioMixerTailCell::WidgetAudioMixerTailCell(QWidget* parent)
    : QWidget(parent), ui(new Ui_WidgetAudioMixerTailCell)
{
    ui->setupUi(this);
}

WidgetAudioMixerTailCell::~WidgetAudioMixerTailCell()
{
    delete ui;
}
