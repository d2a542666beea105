#pragma once
// Asks the software-update service whether a newer version of this
// application is out and reports to the callback of the latest
// checkSoftwareVersions: 2417 newer, 2418 newer and the running version is
// below the newest release's minimum, 2419 empty reply, 2420 nothing newer
// (also for a reply that is not the expected JSON). The first non-empty reply
// after construction is silent; each later one shows the update list (newer)
// or the up-to-date message, modally. A request that fails on the network
// calls nothing. GUI thread only.

#include "cloud/updates/SoftwareInfo.h"
#include "cloud/updates/SoftwareInfoApi.h"
#include "cloud/updates/SoftwareInfoParser.h"
#include "records/IAppVersionCheck.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <functional>

class VantorAppUpdater : public QObject, public IAppVersionCheck
{
    Q_OBJECT
public:
    explicit VantorAppUpdater(QObject* parent = nullptr);
    ~VantorAppUpdater() override;

    void checkSoftwareVersions(std::function<void(int)> callback) override;
    QStringList getNewSoftwareInfo() override;

    SoftwareInfoApi& api() { return softwareInfoApi; }

private:
    void onReply(const QVariant& data);
    void showUpdateList();
    void showUpToDate();

    SoftwareInfoApi softwareInfoApi;
    SoftwareInfoParser softwareInfoParser;
    QList<SoftwareInfo> softwareList;
    bool hasNewerVersion = false;
    bool firstReply = true;
    std::function<void(int)> resultCallback;
};
