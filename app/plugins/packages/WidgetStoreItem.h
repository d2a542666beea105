#pragma once
// The widget store's records: one package of the cloud list
// (ItemMajorData), the user's feedback on it, and the numbers the store's
// result objects carry. The plug-in system reads the package key, the name
// and the cloud version; the store (cloud/store/) fills and reads the rest.

#include <QtCore/QDateTime>
#include <QtCore/QString>

namespace WidgetStore {

// Platform of an offer, from the last "."-separated part of its package id.
enum Platform : int { Windows = 1, MacOS = 2, Web = 3 };

// The kind of a cloud download: the "downloadType" of result objects and the
// tag of the store's requests.
enum DownloadType : int {
    PackageList = 100,
    PackageDownload = 102,
    UserFeedbackList = 103,
    HotkeyProfile = 105,
    AudioProfile = 106,
};

// What a package operation is doing ("progressType"); NoPackageOperation in
// the results of list and profile downloads.
enum ProgressType : int { NoPackageOperation = -1, Install = 0, Uninstall = 1, Update = 2 };

struct ItemFeedbackData
{
    QString text1;
    QString text2;
    QString comment;
    int score = 0;
};

struct ItemMajorData
{
    QString minimumVersion;      // "corvalen" / "MinimumVersion"
    int sdkVersion = 1;          // "corvalen" / "SDKVersion"
    QString name;                // "name"
    QString packageId;           // "package_id": the platform and the detail page
    QString packageUuid;         // "package_uuid": the package key
    QString extraText1;
    QString extraText2;
    QString version;             // "version": the cloud version text
    QString iconUrl;
    QString packageUrl;          // "package_url": the archive
    QDateTime extraTime1;
    QDateTime extraTime2;
    bool didDownload = false;    // installed locally
    bool needUpdate = false;     // installed and the cloud version is newer
    bool removable = true;       // the plug-in system allows removal
    bool runnable = true;        // the application is new enough
    Platform platform = Web;
    int extraCount = 0;
    double extraReal = 5.0;
    ItemFeedbackData feedback;
};

} // namespace WidgetStore
