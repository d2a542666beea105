/*
 * Builds the slow chat form with its list of wait times and turns the selected row into seconds.
 */
#include "actions/WidgetPropertyTwitchChatSlow.h"

#include "ui_WidgetPropertyTwitchChatSlow.h"

WidgetPropertyTwitchChatSlow::WidgetPropertyTwitchChatSlow(QWidget* parent)
    : TwitchChatModePanel("WidgetPropertyTwitchChatSlow", parent)
    , ui(std::make_unique<Ui_WidgetPropertyTwitchChatSlow>())
{
    ui->setupUi(this);
    attach(ui->base, ui->cbAccount, ui->btnLogin, ui->lblTitleStatus);
    // Each text must stand at the same position as its value in kSeconds, because the row is the
    // index there.
    attachMode(ui->rbOn, ui->rbOff, ui->cbDuration, {"LAB_TW_DURATION_3SEC", "LAB_TW_DURATION_5SEC", "LAB_TW_DURATION_10SEC", "LAB_TW_DURATION_20SEC", "LAB_TW_DURATION_30SEC", "LAB_TW_DURATION_60SEC", "LAB_TW_DURATION_120SEC"});
    connect(this, &TwitchChatModePanel::onChosen, this, &WidgetPropertyTwitchChatSlow::onSlow);
    connect(this, &TwitchChatModePanel::offChosen, this, &WidgetPropertyTwitchChatSlow::offSlow);
}

WidgetPropertyTwitchChatSlow::~WidgetPropertyTwitchChatSlow() = default;

int WidgetPropertyTwitchChatSlow::getSlowDuration() const
{
    static const int kSeconds[] = {3, 5, 10, 20, 30, 60, 120};
    const int row = durationRow();
    // The unsigned cast lets one comparison catch both ends: row -1 becomes huge and gives 30,
    // while row 6 reads 120.
    return unsigned(row) > 6u ? 30 : kSeconds[row];
}
