#pragma once
// The widget store's window: the store's web page from the cloud in a web
// view, with the script bridge "OrvOwner" registered on every successful
// load of a store page. The page's install, uninstall, update and profile
// requests become hub events (2001, 2002, 2003, 2005); install, removal and
// cancellation results update the item model, raise 2057 / 2058 / 2059 and
// reach the page as bridge signals. Clicked links open in the system
// browser. One window per process (getInstance); GUI thread only.

#include "cloud/store/IWidgetStoreWindow.h"
#include "ui/UiPages.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class JsInterface;
class OrvWebView;
class Ui_WidgetStoreMainPage;
class WidgetStoreSourceModel;

class WidgetStoreMainPage : public QWidget, public IStorePage, public IWidgetStoreWindow
{
    Q_OBJECT
public:
    static constexpr int kWidth = 880;
    static constexpr int kHeight = 760;

    // The window, made on the first call (no parent: a top-level window).
    static WidgetStoreMainPage* getInstance();
    // The window when one was made, else null; makes none.
    static WidgetStoreMainPage* existingInstance();

    ~WidgetStoreMainPage() override;

    // ---- IWidgetStoreWindow
    void setCloudModel(std::shared_ptr<WidgetStoreSourceModel> model) override;
    void setWebDetailPageUrlGetter(std::function<QString(const QString&)> getter) override;
    void setLanguage(const QString& code) override;
    void setBearerAccessToken(const QString& token) override;
    void setGaSetting(bool enable) override;
    void loadWebView() override;
    void handleUpdateProgress(const QJsonObject& progress) override;
    void handleCancelResult(const QJsonObject& cancel) override;
    void handleRemoveResult(const QJsonObject& remove) override;

    // ---- IStorePage
    void showDetailInfoPage(const QString& packageId) override;
    void handleReceiveWidget(const QJsonObject& result) override;

    void setSourceDataDidDownload(const QString& packageId, bool didDownload);
    void setSourceDataNeedUpdate(const QString& packageId, bool needUpdate);
    // Installs the bridge hooks and loads the store page, once per window.
    void init();
    // Stops the current load once the page was given its address.
    void stopPage();

    // The store page's view, made on the first call (the web module opens
    // then); null when the web engine is unavailable.
    OrvWebView* webView();
    JsInterface* bridge() const { return m_bridge; }

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& param);

private slots:
    void onCellWantDownloadWidget(const QString& packageId);
    void onCellWantUpdateWidget(const QString& packageId);
    void onCellWantRemoveWidget(const QString& packageId);

private:
    explicit WidgetStoreMainPage(QWidget* parent = nullptr);
    void onLoadFinished(bool ok);
    QJsonArray installedPackages() const;
    void raiseUpdateState();

    static WidgetStoreMainPage* m_instance;

    Ui_WidgetStoreMainPage* m_ui = nullptr;
    QString m_language;
    std::shared_ptr<WidgetStoreSourceModel> m_cloudModel;
    QWidget* m_container = nullptr;
    OrvWebView* m_webView = nullptr; // its widget is a child of m_container
    JsInterface* m_bridge = nullptr;
    QString m_accessToken;
    bool m_gaSetting = false;
    bool m_loaded = false;
    std::function<QString(const QString&)> m_webDetailPageUrlGetter;
};
