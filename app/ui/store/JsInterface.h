#pragma once
// The one object a store page sees on its web channel, as "OrvOwner". It
// holds no store logic: each method the page calls goes to a hook the store
// window installs once, before its first load, and the window answers the
// page through the signals. GUI thread only.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QObject>

#include <functional>

class OrvWebView;

class JsInterface : public QObject
{
    Q_OBJECT
public:
    using RequestHook = std::function<void(const QJsonObject&)>;
    using ArrayGetter = std::function<QJsonArray()>;
    using ObjectGetter = std::function<QJsonObject()>;

    explicit JsInterface(QObject* parent = nullptr);
    ~JsInterface() override;

    void setInstallProcess(RequestHook hook);
    void setUninstallProcess(RequestHook hook);
    void setUpdateProcess(RequestHook hook);
    void setProfileDownloadProcess(RequestHook hook);
    void setPackageFinder(ArrayGetter finder);
    void setAccessTokenGetter(ObjectGetter getter);
    void setGaSettingGetter(ObjectGetter getter);

    // Puts a new channel (owned by the page) on the page's main world with
    // this object as "OrvOwner", then runs the page's setupWebChannel().
    void registerPage(OrvWebView& page);

signals:
    void installFinished(const QJsonObject&);
    void uninstallFinished(const QJsonObject&);
    void updateFinished(const QJsonObject&);
    void downloadFinished(const QJsonObject&);
    void accessTokenReceived(const QJsonObject&);
    void gaSettingReceived(const QJsonObject&);

public:
    // An unset getter gives an empty object or array.
    Q_INVOKABLE QJsonObject getAccessToken();
    Q_INVOKABLE QJsonObject getGaSetting();
    Q_INVOKABLE QJsonArray getInstalledPackages();
    Q_INVOKABLE void install(const QJsonObject& packageInfo);
    Q_INVOKABLE void uninstall(const QJsonObject& packageInfo);
    Q_INVOKABLE void update(const QJsonObject& packageInfo);
    Q_INVOKABLE void profileDownload(const QJsonObject& downloadInfo);

private:
    RequestHook m_installProcess;
    RequestHook m_uninstallProcess;
    RequestHook m_updateProcess;
    RequestHook m_profileDownloadProcess;
    ArrayGetter m_packageFinder;
    ObjectGetter m_accessTokenGetter;
    ObjectGetter m_gaSettingGetter;
};
