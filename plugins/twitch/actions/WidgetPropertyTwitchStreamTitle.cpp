/*
 * Shows the stream title and category fields and turns their edits and the search button's click
 * into the panel's own signals. Text set through the update methods is not signalled, so a
 * listener hears of edits and not of its own writes.
 */
#include "actions/WidgetPropertyTwitchStreamTitle.h"

#include "ui_WidgetPropertyTwitchStreamTitle.h"

#include <QtCore/QSignalBlocker>

WidgetPropertyTwitchStreamTitle::WidgetPropertyTwitchStreamTitle(QWidget* parent)
    : TwitchPropertyPanel("WidgetPropertyTwitchStreamTitle", parent)
    , ui(std::make_unique<Ui_WidgetPropertyTwitchStreamTitle>())
{
    ui->setupUi(this);
    attach(ui->base, ui->cbAccount, ui->btnLogin, ui->lblTitleStatus);
    // Signal to signal: the panel keeps no copy of the text, and the widget stays its one holder.
    connect(ui->edStreamTitle, &QLineEdit::textChanged, this, &WidgetPropertyTwitchStreamTitle::streamTitleChanged);
    connect(ui->edGameName, &QLineEdit::textChanged, this, &WidgetPropertyTwitchStreamTitle::gameNameChanged);
    connect(ui->btnCheckGameId, &QPushButton::clicked, this, &WidgetPropertyTwitchStreamTitle::checkGameId);
}

WidgetPropertyTwitchStreamTitle::~WidgetPropertyTwitchStreamTitle() = default;

void WidgetPropertyTwitchStreamTitle::updateStreamTitle(const QString& title)
{
    // Holds back textChanged until the end of the scope; without it the new text would come back
    // as streamTitleChanged.
    const QSignalBlocker blocker(ui->edStreamTitle);
    ui->edStreamTitle->setText(title);
}

void WidgetPropertyTwitchStreamTitle::updateGameName(const QString& name)
{
    const QSignalBlocker blocker(ui->edGameName);
    ui->edGameName->setText(name);
}

QString WidgetPropertyTwitchStreamTitle::gameNameText() const
{
    return ui->edGameName->text();
}
