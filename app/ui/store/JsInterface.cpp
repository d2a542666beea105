#include "ui/store/JsInterface.h"

#include "cloud/store/StoreLog.h"

#include "OrvWebViews.h"

#include <utility>

namespace {

void forward(const JsInterface::RequestHook& hook, const QJsonObject& object, const char* debugText,
             const char* warningText)
{
    qCDebug(lcStore) << debugText << object;
    if (hook)
        hook(object);
    else
        qCWarning(lcStore) << warningText;
}

} // namespace

JsInterface::JsInterface(QObject* parent) : QObject(parent) {}

JsInterface::~JsInterface() = default;

void JsInterface::setInstallProcess(RequestHook hook) { std::swap(m_installProcess, hook); }
void JsInterface::setUninstallProcess(RequestHook hook) { std::swap(m_uninstallProcess, hook); }
void JsInterface::setUpdateProcess(RequestHook hook) { std::swap(m_updateProcess, hook); }
void JsInterface::setProfileDownloadProcess(RequestHook hook) { std::swap(m_profileDownloadProcess, hook); }
void JsInterface::setPackageFinder(ArrayGetter finder) { std::swap(m_packageFinder, finder); }
void JsInterface::setAccessTokenGetter(ObjectGetter getter) { std::swap(m_accessTokenGetter, getter); }
void JsInterface::setGaSettingGetter(ObjectGetter getter) { std::swap(m_gaSettingGetter, getter); }

void JsInterface::registerPage(OrvWebView& page)
{
    page.setChannelObject(QStringLiteral("OrvOwner"), this);
    page.runJavaScript(QStringLiteral("setupWebChannel();"), OrvWebView::World::Main);
}

QJsonObject JsInterface::getAccessToken()
{
    return m_accessTokenGetter ? m_accessTokenGetter() : QJsonObject();
}

QJsonObject JsInterface::getGaSetting()
{
    return m_gaSettingGetter ? m_gaSettingGetter() : QJsonObject();
}

QJsonArray JsInterface::getInstalledPackages()
{
    return m_packageFinder ? m_packageFinder() : QJsonArray();
}

void JsInterface::install(const QJsonObject& packageInfo)
{
    forward(m_installProcess, packageInfo, "Install packageId", "Forget to set install function");
}

void JsInterface::uninstall(const QJsonObject& packageInfo)
{
    forward(m_uninstallProcess, packageInfo, "Uninstall packageId", "Forget to set uninstall function");
}

void JsInterface::update(const QJsonObject& packageInfo)
{
    forward(m_updateProcess, packageInfo, "Update packageId", "Forget to set update function");
}

void JsInterface::profileDownload(const QJsonObject& downloadInfo)
{
    forward(m_profileDownloadProcess, downloadInfo, "Profile Download", "Forget to set profileDownload function");
}
