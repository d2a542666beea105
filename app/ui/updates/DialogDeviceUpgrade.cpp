#include "ui/updates/DialogDeviceUpgrade.h"

#include "ui/updates/DialogDownloadManager.h"
#include "ui/updates/WidgetDeviceUpgradeCell.h"

#include "ui_DialogDeviceUpgrade.h"

#include <QtCore/QDebug>
#include <QtCore/QUrl>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QListWidgetItem>

namespace {

// A version part as a signed 32-bit integer; anything else counts 0.
int partValue(const QString& part)
{
    bool ok = false;
    const int value = part.toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

DialogDeviceUpgrade::DialogDeviceUpgrade(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_DialogDeviceUpgrade)
{
    ui->setupUi(this);
    ui->bg->lower();
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(tr("LAB_UPDATE_CONFIRM"));
    connect(ui->btnUpgradeLater, &QPushButton::clicked, this, &QDialog::close);
    connect(ui->listWidgetDevicesList, &QListWidget::currentRowChanged, this, &DialogDeviceUpgrade::showReleaseNotes);
}

DialogDeviceUpgrade::~DialogDeviceUpgrade()
{
    delete ui;
}

bool DialogDeviceUpgrade::isLaterVersion(const QString& version, const QString& current)
{
    const QString unset = QLatin1String(kUnsetVersion);
    if (version == unset || current == unset)
        return false;
    const QStringList e = version.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    const QStringList c = current.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (e.size() != c.size())
        return false;
    for (qsizetype i = 0; i < e.size(); ++i) {
        const int a = partValue(e.at(i));
        const int b = partValue(c.at(i));
        if (a != b)
            return a > b;
    }
    return false;
}

const QString* DialogDeviceUpgrade::installedVersionOf(const SoftwareInfo& info) const
{
    switch (info.type) {
    case 1: return &currentSoftwareVersion;
    case 2: return &currentFirmwareVersion;
    case 3: return &currentDriverVersion;
    default: return nullptr;
    }
}

bool DialogDeviceUpgrade::isLaterThanCurrentVersion(const SoftwareInfo& info) const
{
    const QString* installed = installedVersionOf(info);
    return installed && isLaterVersion(info.version, *installed);
}

void DialogDeviceUpgrade::setupUpgrade(const QList<SoftwareInfo>& list)
{
    upgradeList = list;
    shownList.clear();
    for (qsizetype i = 0; i < upgradeList.size(); ++i) {
        const SoftwareInfo& info = upgradeList.at(i);
        if (!isLaterThanCurrentVersion(info))
            continue;
        shownList.append(info);
        auto* cell = new WidgetDeviceUpgradeCell(this);
        cell->setupUpgradeData(info.name, info.version, int(i));
        connect(cell, &WidgetDeviceUpgradeCell::eventDidDispatch, this, &DialogDeviceUpgrade::eventReceived,
                Qt::QueuedConnection);
        auto* item = new QListWidgetItem;
        // The 68-px row sits 1 px inside its item's 1-px frame (the selected
        // row's orange edge): two pixels more keep the frame's bottom edge
        // clear of the row and of the next one.
        item->setSizeHint(QSize(480, 70));
        ui->listWidgetDevicesList->addItem(item);
        ui->listWidgetDevicesList->setItemWidget(item, cell);
    }
    if (ui->listWidgetDevicesList->count() == 0)
        qWarning().noquote() << "[DialogDeviceUpgrade][setupUpgrade][list widget is empty]";
    else
        ui->listWidgetDevicesList->setCurrentRow(0);
}

void DialogDeviceUpgrade::showReleaseNotes(int row)
{
    ui->txtUpdateInfo->setPlainText(row >= 0 && row < shownList.size() ? shownList.at(row).description : QString());
}

void DialogDeviceUpgrade::setUpgradeDialogButtonDisable(bool disable)
{
    ui->btnUpgradeLater->setEnabled(!disable);
    QListWidget* list = ui->listWidgetDevicesList;
    for (int row = 0; row < list->count(); ++row)
        if (QWidget* cell = list->itemWidget(list->item(row)))
            cell->setEnabled(!disable);
}

void DialogDeviceUpgrade::eventReceived(QObject* sender, int eventId, QVariant param)
{
    if (eventId != WidgetDeviceUpgradeCell::kDownloadEvent) {
        emit eventDidDispatch(this, eventId, param);
        return;
    }
    Q_UNUSED(sender)
    const SoftwareInfo info = upgradeList.value(param.toInt());
    DialogDownloadManager::DOWNLOAD_TYPE type = DialogDownloadManager::DOWNLOAD_OTHER;
    if (info.type == 1)
        type = DialogDownloadManager::DOWNLOAD_SOFTWARE;
    else if (info.type == 3)
        type = DialogDownloadManager::DOWNLOAD_DRIVER;
    auto* download = new DialogDownloadManager(this, type, QUrl(info.downloadGlobal, QUrl::TolerantMode),
                                               QUrl(info.downloadFtp, QUrl::TolerantMode));
    connect(download, &DialogDownloadManager::eventDidDispatch, this, &DialogDeviceUpgrade::eventReceived);
    // exec() shows it: a window shown before exec() would not become modal.
    download->raise();
    download->exec();
    download->deleteLater();
}

void DialogDeviceUpgrade::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (ui->widgetTitlebar->geometry().contains(at))
        pressPos = at;
    QDialog::mousePressEvent(event);
}

void DialogDeviceUpgrade::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (pressPos.x() != -1 && pressPos.y() != -1 && ui->widgetTitlebar->geometry().contains(at))
        move(pos() + at - pressPos);
    QDialog::mouseMoveEvent(event);
}
