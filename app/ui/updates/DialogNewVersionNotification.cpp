/*
 * Shows one release to the user and turns either button into a single event followed by the end of
 * the dialog. setupVersionInfo stores the version and the forced flag; signalNotifyOutside later
 * reads them to pick the event and its data, so the dialog has to be filled before a button can
 * report anything useful.
 */
#include "ui/updates/DialogNewVersionNotification.h"

#include "records/AppEventIds.h"

#include "ui_DialogNewVersionNotification.h"

#include <QtCore/QJsonObject>

DialogNewVersionNotification::DialogNewVersionNotification(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_DialogNewVersionNotification)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(tr("LAB_POPUP_TITLE_VERSION_UPDATE"));
    initUi();
}

DialogNewVersionNotification::~DialogNewVersionNotification()
{
    delete ui;
}

void DialogNewVersionNotification::initUi()
{
    connect(ui->btnLeave, &QPushButton::clicked, this, [this] {
        // The event goes out before done(), so a directly connected receiver runs while the dialog
        // is still open.
        signalNotifyOutside(false);
        done(QDialog::Accepted);
    });
    connect(ui->btnOfficial, &QPushButton::clicked, this, [this] {
        signalNotifyOutside(true);
        done(QDialog::Accepted);
    });
}

void DialogNewVersionNotification::setupVersionInfo(bool forcedNotice, const QString& version,
                                                    const QString& description)
{
    forced = forcedNotice;
    newVersion = version;
    if (forced) {
        ui->lblVersion->setText(tr("LAB_POPUP_VERSION_UPDATE_ENFORCE_IFO1").arg(version));
        ui->ckbNoShowAgain->hide();
    } else {
        ui->lblVersion->setText(tr("LAB_POPUP_VERSION_UPDATE_IFO1").arg(version));
    }
    // Set as plain text, so markup in the notes would appear literally instead of being rendered.
    ui->txtUpdateInfo->setPlainText(description);
}

void DialogNewVersionNotification::signalNotifyOutside(bool openSite)
{
    if (forced) {
        emit eventDidDispatch(this, EVENT_FORCE_UPDATE_DIALOG_CLOSED, QVariant(QJsonObject{{"openSite", openSite}}));
        return;
    }
    const QJsonObject choice{{"hint", ui->ckbNoShowAgain->isChecked()}, {"version", newVersion}, {"openSite", openSite}};
    emit eventDidDispatch(this, EVENT_NEW_VERSION_DIALOG_CLOSED, QVariant(choice));
}
