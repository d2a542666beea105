/*
 * Builds the followers-only form with its duration list and turns the selected row into minutes.
 */
#include "actions/WidgetPropertyTwitchChatFollowers.h"

#include "ui_WidgetPropertyTwitchChatFollowers.h"

WidgetPropertyTwitchChatFollowers::WidgetPropertyTwitchChatFollowers(QWidget* parent)
    : TwitchChatModePanel("WidgetPropertyTwitchChatFollowers", parent)
    , ui(std::make_unique<Ui_WidgetPropertyTwitchChatFollowers>())
{
    ui->setupUi(this);
    attach(ui->base, ui->cbAccount, ui->btnLogin, ui->lblTitleStatus);
    // The order of these texts fixes the row numbers that getFollowersDuration() translates, so
    // both lists have to change together.
    attachMode(ui->rbOn, ui->rbOff, ui->cbDuration, {"LAB_TW_DURATION_0MIN", "LAB_TW_DURATION_10MIN", "LAB_TW_DURATION_30MIN", "LAB_TW_DURATION_1HR", "LAB_TW_DURATION_1DAY", "LAB_TW_DURATION_1WEEK", "LAB_TW_DURATION_1MONTH", "LAB_TW_DURATION_3MONTH"});
    connect(this, &TwitchChatModePanel::onChosen, this, &WidgetPropertyTwitchChatFollowers::onFollower);
    connect(this, &TwitchChatModePanel::offChosen, this, &WidgetPropertyTwitchChatFollowers::offFollower);
}

WidgetPropertyTwitchChatFollowers::~WidgetPropertyTwitchChatFollowers() = default;

int WidgetPropertyTwitchChatFollowers::getFollowersDuration() const
{
    static const int kMinutes[] = {10, 30, 60, 1440, 10080, 43200, 129600};
    const int row = durationRow();
    // Row 0 has no table entry, hence the shift by one: row 4 (one day) reads kMinutes[3], 1440.
    // Rows 0 and -1 wrap to huge unsigned values and give 0.
    return unsigned(row - 1) > 6u ? 0 : kMinutes[row - 1];
}
