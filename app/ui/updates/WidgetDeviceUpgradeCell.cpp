/*
 * Shows a name and a version and, on a click, sends the index last stored by setupUpgradeData, or
 * -1 when nothing was stored.
 */
#include "ui/updates/WidgetDeviceUpgradeCell.h"

#include "ui_WidgetDeviceUpgradeCell.h"

WidgetDeviceUpgradeCell::WidgetDeviceUpgradeCell(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui_WidgetDeviceUpgradeCell)
{
    ui->setupUi(this);
    // bg goes behind its sibling widgets, so it cannot cover them.
    ui->bg->lower();
    connect(ui->btnDownload, &QPushButton::clicked, this,
            [this] { emit eventDidDispatch(this, kDownloadEvent, QVariant(upgradeIndex)); });
}

WidgetDeviceUpgradeCell::~WidgetDeviceUpgradeCell()
{
    delete ui;
}

void WidgetDeviceUpgradeCell::setupUpgradeData(QString name, QString version, int index)
{
    ui->lblAppName->setText(name);
    ui->lblAppVersion->setText(version);
    upgradeIndex = index;
}
