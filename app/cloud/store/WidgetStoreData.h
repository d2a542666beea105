#pragma once
// The widget store's shared vocabulary: the folders and files it writes, the
// cloud addresses it asks for, the four result objects through which package
// downloads, removals and cancellations are reported, and the rules for
// which packages this application can run. Stateless.
//
// The records themselves (ItemMajorData and the numbers) live with the
// plug-in system, which reads them too.

#include "plugins/packages/WidgetStoreItem.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtNetwork/QNetworkRequest>

class QUrl;

namespace WidgetStore {

// ---- local files and folders (absolute paths)
// The store's download folder, ending in "/".
QString getDownloadFolderPath();
// The download folder followed by the URL's file name (the last segment of
// its fully decoded path; query and fragment play no part).
QString getStoredPath(const QString& url);
// The extraction folder of a package: the temporary folder, "/", `name`.
QString getDownloadTempPath(const QString& name);
// "WidgetList.json" in the download folder: the last package list.
QString getStoredPackageListFilePath();

// ---- cloud addresses (on the cloud chosen in CloudServiceUrlManager)
QString getPackageFullList();
QString getUserFeedbackList();
QString getUserFeedbackScoreUrl();
QString getDownloadCountIncUrl(const QString& id);
QString getHotkeyProfileUrl(const QString& language);
QString getAudioProfileUrl(const QString& language);
QString getWebChannelUrl(const QString& language);
// The detail page of a package. The token never goes into the address: the
// store window sends it with the page request as the bearer header.
QString getEmbedWebUrl(const QString& language, const QString& id, const QString& token);

// ---- result objects
QJsonObject getProgressParams(const QString& requester, int progressType, int progress);
QJsonObject getDownloadResultParams(int downloadType, int progressType, const QString& requester, const QString& path,
                                    bool success);
QJsonObject getRemoveParams(const QString& requester, int progressType);
QJsonObject getCancelParams(const QString& requester, bool doingUpdate);

// ---- compatibility
bool isPlatformCompatible(Platform platform);
bool platformSupport(Platform platform);
// False when this application's version is lower than `minimumVersion`.
bool runnableOnCurrentAp(const QString& minimumVersion);
// The platform of an offer from the last "."-separated part of its id.
Platform platformOf(const QString& packageId);

// ---- what the store accepts from the cloud before it touches the disk
// A package key has the form of a UUID ("8-4-4-4-12" hexadecimal digits), so
// it can name an extraction folder and nothing else.
bool isPackageKey(const QString& key);
// The file name the store would store a URL's download under.
QString urlFileName(const QUrl& url);
// A name that stays inside its folder: not empty, ".", "..", and without
// "/", "\" or NUL.
bool isPlainFileName(const QString& name);
// True when the URL has the scheme, host and port of the configured cloud.
bool isCloudOrigin(const QUrl& url);
// A request for the URL that carries the member's bearer token only when it
// goes to the configured cloud.
QNetworkRequest cloudRequest(const QString& url, const QString& bearerToken);
// True when the store may fetch a package or profile file from the URL:
// over https, or from the configured cloud.
bool isFetchableUrl(const QUrl& url);

} // namespace WidgetStore
