#include "ui/updates/DialogEcoSystemInstaller.h"

#include "cloud/updates/SoftwareInfoParser.h"
#include "records/AppEventIds.h"
#include "ui/updates/DialogDownloadManager.h"

#include "ui_DialogEcoSystemInstaller.h"

#include <QtCore/QUrl>

DialogEcoSystemInstaller::DialogEcoSystemInstaller(int kind, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_DialogEcoSystemInstaller)
    , ecoSystemKind(kind)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(tr("LAB_POPUP_TITLE_AP_NO_INSTALLED"));
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::hide);
    connect(ui->btnInstall, &QPushButton::clicked, this, &DialogEcoSystemInstaller::onInstall);
    connect(&softwareInfoApi, &SoftwareInfoApi::eventDidDispatch, this,
            [this](QObject*, int, const QVariant& param) { onReply(param); });
}

DialogEcoSystemInstaller::~DialogEcoSystemInstaller()
{
    delete ui;
}

void DialogEcoSystemInstaller::onInstall()
{
    switch (ecoSystemKind) {
    case Strimora4:
        softwareInfoApi.requestStr4AppVersion();
        ecoSystemName = QStringLiteral("Strimora4");
        break;
    case Optivo:
        softwareInfoApi.requestOptivoAppVersion();
        ecoSystemName = QStringLiteral("Optivo");
        break;
    case Aurelo:
        softwareInfoApi.requestAureloAppVersion();
        ecoSystemName = QStringLiteral("Aurelo");
        break;
    default: break;
    }
}

void DialogEcoSystemInstaller::onReply(const QVariant& param)
{
    hide();
    SoftwareInfoParser parser;
    const QList<SoftwareInfo> releases = parser.parserEcoSystemSoftwareInfo(param.toString());
    const SoftwareInfo release = releases.value(0);
    auto* download = new DialogDownloadManager(this, DialogDownloadManager::DOWNLOAD_ECOSYSTEM,
                                               QUrl(release.downloadGlobal, QUrl::TolerantMode),
                                               QUrl(release.downloadFtp, QUrl::TolerantMode));
    download->move(pos());
    download->activateWindow();
    download->raise();
    const int result = download->exec();
    if (result == QDialog::Accepted)
        emit eventDidDispatch(this, EVENT_GA_ECO_SYSTEM_INSTALL, QVariant(ecoSystemName));
    delete download;
}
