/*
 * Asks for the latest release, turns the reply text into a result code and, from the second
 * non-empty reply on, into a modal window. onReply does all of this in a fixed order: parse into
 * softwareList, compare with the running version, call the stored callback, then open a window.
 * softwareList stays after the reply, which is why getNewSoftwareInfo can answer at a later time.
 */
#include "ui/updates/VantorAppUpdater.h"

#include "base/KxVantorAttr.h"
#include "records/OrvVersion.h"
#include "ui/shell/OrvMessageDialog.h"
#include "ui/updates/DialogDeviceUpgrade.h"

#include <QtCore/QDebug>

namespace {

const QString kRunningVersion = QStringLiteral(ORV_APP_VERSION);

} // namespace

VantorAppUpdater::VantorAppUpdater(QObject* parent)
    : QObject(parent)
{
    connect(&softwareInfoApi, &SoftwareInfoApi::eventDidDispatch, this,
            [this](QObject*, int, const QVariant& data) { onReply(data); });
}

VantorAppUpdater::~VantorAppUpdater() = default;

void VantorAppUpdater::checkSoftwareVersions(std::function<void(int)> callback)
{
    resultCallback = std::move(callback);
    softwareInfoApi.requestLatestAppVersion();
}

QStringList VantorAppUpdater::getNewSoftwareInfo()
{
    // Empty until a non-empty reply has named a newer release. Otherwise three strings that
    // callers read by position: version, notes, minimum version.
    if (softwareList.isEmpty())
        return {};
    const SoftwareInfo& first = softwareList.first();
    return {first.version, first.description, first.forceVersion};
}

void VantorAppUpdater::onReply(const QVariant& data)
{
    const QString text = data.toString();
    // Returns before softwareList and firstReply are touched: the last release stays readable, and
    // the next non-empty reply is still the silent one.
    if (text.isEmpty()) {
        if (resultCallback)
            resultCallback(IAppVersionCheck::EmptyReply);
        return;
    }
    softwareList = softwareInfoParser.parserSoftwareInfo(text);
    qDebug().noquote() << "[App Updater][Parameters]" << kRunningVersion;
    for (const SoftwareInfo& info : softwareList)
        qDebug().noquote() << "[App Updater][Entry]" << info.type << info.version << info.forceVersion;
    hasNewerVersion = softwareInfoParser.haveNewUpdateInfo(softwareList, kRunningVersion);
    qDebug().noquote() << "App is need update" << (hasNewerVersion ? "true" : "false");

    int result = IAppVersionCheck::NoNewerVersion;
    if (hasNewerVersion) {
        result = !softwareList.isEmpty() && softwareInfoParser.needForceUpdate(softwareList.first(), kRunningVersion)
                     ? IAppVersionCheck::ForcedUpdate
                     : IAppVersionCheck::NewerVersion;
    }
    // Called before any window opens, because exec() below blocks until the user has closed the
    // window.
    if (resultCallback)
        resultCallback(result);

    if (firstReply) {
        firstReply = false;
        return;
    }
    if (hasNewerVersion)
        showUpdateList();
    else
        showUpToDate();
}

void VantorAppUpdater::showUpdateList()
{
    qInfo().noquote() << "Start to download new version app";
    // The list is copied: a reply that arrives while the dialog runs replaces it.
    const QList<SoftwareInfo> entries = softwareList;
    auto* dialog = new DialogDeviceUpgrade(nullptr);
    connect(dialog, &DialogDeviceUpgrade::eventDidDispatch, this, [](QObject*, int eventId, const QVariant& param) {
        qDebug().noquote() << "Coming Event" << eventId << param;
    });
    const KxVantorAttr* attr = KxVantorAttr::getInstance();
    dialog->setCurrentSoftwareVersion(attr->version);
    dialog->setCurrentFirmwareVersion(attr->extraText1);
    dialog->setCurrentDriverVersion(attr->extraText2);
    dialog->setupUpgrade(entries);
    dialog->raise();
    dialog->activateWindow();
    dialog->exec();
    // The dialog was created without a parent, so nothing else would delete it.
    delete dialog;
}

void VantorAppUpdater::showUpToDate()
{
    OrvMessageDialog message(tr("LAB_UPDATE_CONFIRM"), QStringLiteral(":/images/img_warning_infor.svg"),
                             tr("LAB_UPDATE_IS_LATEST"), QString(), OrvMessageDialog::OkOnly, nullptr);
    message.raise();
    message.activateWindow();
    message.exec();
}
