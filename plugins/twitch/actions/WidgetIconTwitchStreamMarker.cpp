/*
 * Creates the stream marker key's form and passes the resulting face to TwitchKeyFace for the
 * inherited operations.
 */
#include "actions/WidgetIconTwitchStreamMarker.h"

#include "ui_WidgetIconTwitchStreamMarker.h"

WidgetIconTwitchStreamMarker::WidgetIconTwitchStreamMarker(QWidget* parent)
    : TwitchKeyFace(parent)
    , ui(std::make_unique<Ui_WidgetIconTwitchStreamMarker>())
{
    ui->setupUi(this);
    attach(ui->base);
}

// Defined here because unique_ptr needs the complete form type to delete it.
WidgetIconTwitchStreamMarker::~WidgetIconTwitchStreamMarker() = default;
