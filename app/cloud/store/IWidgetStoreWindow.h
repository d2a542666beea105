#pragma once
// The store window as the store controller reaches it: the window lives in
// the pages above the cloud area, so the controller holds it through this
// interface. The store window of the ui area (`WidgetStoreMainPage`)
// implements it; the program hands it over after the permission checks, and
// until then the controller skips these steps.

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <functional>
#include <memory>

class WidgetStoreSourceModel;

class IWidgetStoreWindow
{
public:
    virtual ~IWidgetStoreWindow() = default;
    virtual void setCloudModel(std::shared_ptr<WidgetStoreSourceModel> model) = 0;
    // Package key -> address of the package's detail page.
    virtual void setWebDetailPageUrlGetter(std::function<QString(const QString&)> getter) = 0;
    virtual void setLanguage(const QString& code) = 0;
    virtual void setBearerAccessToken(const QString& token) = 0;
    virtual void setGaSetting(bool enabled) = 0;
    virtual void loadWebView() = 0;
    virtual void handleUpdateProgress(const QJsonObject& progress) = 0;
    virtual void handleCancelResult(const QJsonObject& cancel) = 0;
    virtual void handleRemoveResult(const QJsonObject& remove) = 0;
};
