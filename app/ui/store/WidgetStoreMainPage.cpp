#include "ui/store/WidgetStoreMainPage.h"

#include "ui/store/JsInterface.h"

#include "base/LogSafe.h"
#include "ui/store/StoreEnginePage.h"
#include "ui/store/StoreWebView.h"

#include "cloud/store/StoreLog.h"
#include "cloud/store/WidgetStoreData.h"
#include "cloud/store/WidgetStoreSourceModel.h"
#include "records/AppEventIds.h"

#include "CloudServiceUrlManager.h"
#include "OrvWebModule.h"
#include "OrvWebViews.h"
#include "PlugInRemoteDownloader.h"

#include "ui_WidgetStoreMainPage.h"

#include <QtCore/QJsonArray>
#include <QtCore/QUrl>
#include <QtGui/QPalette>

#include <utility>

namespace {

const QString kPackageId = QStringLiteral("packageId");
const QString kSuccess = QStringLiteral("success");
const QString kUpdatable = QStringLiteral("updatable");

QJsonObject packageEvent(const QString& key, const QString& name)
{
    return {{kPackageId, key}, {QStringLiteral("packageName"), name}};
}

// Whether the store page can be shown; says once why not.
bool webEngineReady()
{
    if (OrvWebModule::views())
        return true;
    static bool told = false;
    if (!std::exchange(told, true))
        qCCritical(lcStore).noquote() << "[WidgetStoreMainPage] the widget store is off: the web engine is unavailable,"
                                      << OrvWebModule::unavailableReason();
    return false;
}

} // namespace

WidgetStoreMainPage* WidgetStoreMainPage::m_instance = nullptr;

WidgetStoreMainPage* WidgetStoreMainPage::getInstance()
{
    if (!m_instance)
        m_instance = new WidgetStoreMainPage;
    return m_instance;
}

WidgetStoreMainPage* WidgetStoreMainPage::existingInstance()
{
    return m_instance;
}

WidgetStoreMainPage::WidgetStoreMainPage(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui_WidgetStoreMainPage)
    , m_cloudModel(std::make_shared<WidgetStoreSourceModel>())
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("WidgetStoreMainPage"));
    m_ui->setupUi(this);
    resize(kWidth, kHeight);
    setFixedSize(size());
    setWindowTitle(QStringLiteral("Corvalen"));

    m_container = new QWidget(this);
    m_container->resize(kWidth, kHeight);
    // Until the view comes, the holder shows the page's opaque black, so the
    // window does not change colour when the store page is loaded.
    QPalette ground = m_container->palette();
    ground.setColor(QPalette::Window, Qt::black);
    m_container->setPalette(ground);
    m_container->setAutoFillBackground(true);
    // The web view (and with it the web engine) comes when the store page is
    // first loaded, not with the window.
    m_bridge = new JsInterface;
    m_ui->displayLayout->addWidget(m_container);
}

OrvWebView* WidgetStoreMainPage::webView()
{
    if (m_webView)
        return m_webView;
    OrvWebViews* views = OrvWebModule::views();
    if (!views)
        return nullptr;
    m_webView = StoreWebView::make(*views, m_container);
    QWidget* widget = m_webView->widget();
    widget->setAcceptDrops(false);
    widget->resize(kWidth, kHeight);
    widget->setStyleSheet(QStringLiteral("background:transparent; color: white; font-size: 12pt"));
    m_webView->setBackgroundColor(Qt::black);
    widget->setContextMenuPolicy(Qt::NoContextMenu);
    m_webView->setSetting(OrvWebView::Setting::LocalContentCanAccessRemoteUrls, true);
    widget->show();
    return m_webView;
}

WidgetStoreMainPage::~WidgetStoreMainPage()
{
    if (m_loaded && m_webView)
        m_webView->stop();
    delete m_webView;
    m_webView = nullptr;
    delete m_bridge;
    m_bridge = nullptr;
    m_webDetailPageUrlGetter = nullptr;
    m_accessToken.clear();
    m_cloudModel.reset();
    m_language.clear();
    delete m_ui;
    // A later getInstance() makes a new window instead of handing out this one.
    if (m_instance == this)
        m_instance = nullptr;
}

// ---- settings from the controller and the facade

void WidgetStoreMainPage::setCloudModel(std::shared_ptr<WidgetStoreSourceModel> model)
{
    m_cloudModel = std::move(model);
    if (!m_cloudModel)
        m_cloudModel = std::make_shared<WidgetStoreSourceModel>();
}

void WidgetStoreMainPage::setWebDetailPageUrlGetter(std::function<QString(const QString&)> getter)
{
    m_webDetailPageUrlGetter = std::move(getter);
}

void WidgetStoreMainPage::setLanguage(const QString& code)
{
    m_language = code;
}

void WidgetStoreMainPage::setBearerAccessToken(const QString& token)
{
    m_accessToken = token;
    emit m_bridge->accessTokenReceived({{QStringLiteral("token"), m_accessToken}});
}

void WidgetStoreMainPage::setGaSetting(bool enable)
{
    m_gaSetting = enable;
    emit m_bridge->gaSettingReceived({{QStringLiteral("accept"), m_gaSetting}});
}

void WidgetStoreMainPage::setSourceDataDidDownload(const QString& packageId, bool didDownload)
{
    m_cloudModel->setItemDidDownload(packageId, didDownload);
}

void WidgetStoreMainPage::setSourceDataNeedUpdate(const QString& packageId, bool needUpdate)
{
    m_cloudModel->setItemNeedUpdate(packageId, needUpdate);
}

// ---- the page

void WidgetStoreMainPage::loadWebView()
{
    init();
}

void WidgetStoreMainPage::init()
{
    if (m_loaded || !webEngineReady())
        return;
    const auto packageKey = [](const QJsonObject& object) { return object.value(kPackageId).toString(); };
    m_bridge->setInstallProcess([this, packageKey](const QJsonObject& o) { onCellWantDownloadWidget(packageKey(o)); });
    m_bridge->setUninstallProcess([this, packageKey](const QJsonObject& o) { onCellWantRemoveWidget(packageKey(o)); });
    m_bridge->setUpdateProcess([this, packageKey](const QJsonObject& o) { onCellWantUpdateWidget(packageKey(o)); });
    m_bridge->setProfileDownloadProcess(
        [this](const QJsonObject& o) { emit eventDidDispatch(this, EVENT_STORE_DOWNLOAD_PROFILE, o); });
    m_bridge->setPackageFinder([this] { return installedPackages(); });
    m_bridge->setAccessTokenGetter([this] { return QJsonObject{{QStringLiteral("token"), m_accessToken}}; });
    m_bridge->setGaSettingGetter([this] { return QJsonObject{{QStringLiteral("accept"), m_gaSetting}}; });

    OrvWebView* view = webView();
    view->onLoadFinished(this, [this](bool ok) { onLoadFinished(ok); });

    const QString url = WidgetStore::getWebChannelUrl(m_language);
    // The address may carry a query (keys, tokens): the log names the page only.
    qCInfo(lcStore) << "[WidgetStoreMainPage][init][url]"
                    << QUrl(url, QUrl::TolerantMode).toString(QUrl::RemoveQuery | QUrl::RemoveFragment);
    view->load(QUrl(url, QUrl::TolerantMode));
    m_loaded = true;
}

void WidgetStoreMainPage::onLoadFinished(bool ok)
{
    if (!ok) {
        qCCritical(lcStore) << "Widget store load url fail";
        return;
    }
    if (!StoreEnginePage::isStoreOrigin(m_webView->url())) {
        // Only the cloud's own pages may read the member token or ask for
        // installs; a channel left from an earlier store page goes too.
        qCWarning(lcStore) << "Widget store page from another origin, no bridge:" << LogSafe::url(m_webView->url());
        m_webView->setChannelObject(QString(), nullptr);
        return;
    }
    m_bridge->registerPage(*m_webView);
}

QJsonArray WidgetStoreMainPage::installedPackages() const
{
    QJsonArray list;
    for (int row = 0; row < m_cloudModel->rowCount(); ++row) {
        const QString key =
            m_cloudModel->data(m_cloudModel->index(row, 0), WidgetStoreSourceModel::PackageUuidRole).toString();
        const auto item = m_cloudModel->getItem(key);
        if (item->didDownload)
            list.append(QJsonObject{{kPackageId, key}, {kUpdatable, item->needUpdate}, {QStringLiteral("removable"), item->removable}});
    }
    return list;
}

void WidgetStoreMainPage::showDetailInfoPage(const QString& packageId)
{
    if (packageId.isEmpty() || !m_webDetailPageUrlGetter || !webEngineReady())
        return;
    const QUrl address(m_webDetailPageUrlGetter(packageId), QUrl::TolerantMode);
    // The member token travels in a header, never in the address, and only
    // to the cloud itself.
    OrvWebView::Headers headers;
    if (!m_accessToken.isEmpty() && StoreEnginePage::isStoreOrigin(address)) {
        const auto header = CloudServiceUrlManager::authorizationHeader(m_accessToken);
        headers.append({header.first, header.second});
    }
    webView()->load(address, headers);
}

void WidgetStoreMainPage::stopPage()
{
    if (m_loaded && m_webView)
        m_webView->stop();
}

// ---- requests of the page

void WidgetStoreMainPage::onCellWantDownloadWidget(const QString& packageId)
{
    emit eventDidDispatch(this, EVENT_STORE_INSTALL_PACKAGE,
                          packageEvent(packageId, m_cloudModel->getItem(packageId)->name));
}

void WidgetStoreMainPage::onCellWantUpdateWidget(const QString& packageId)
{
    emit eventDidDispatch(this, EVENT_STORE_UPDATE_PACKAGE, QJsonObject{{kPackageId, packageId}});
}

void WidgetStoreMainPage::onCellWantRemoveWidget(const QString& packageId)
{
    emit eventDidDispatch(this, UNINSTALL_PACKAGE, packageEvent(packageId, m_cloudModel->getItem(packageId)->name));
}

// ---- results

void WidgetStoreMainPage::raiseUpdateState()
{
    emit eventDidDispatch(this, EVENT_STORE_UPGRADE_TIP, m_cloudModel->hasAnyUpdateItem());
}

void WidgetStoreMainPage::handleReceiveWidget(const QJsonObject& result)
{
    qCDebug(lcStore) << "[WidgetStoreMainPage][handleReceiveWidget][params]" << result;
    if (result.isEmpty())
        return;
    const bool success = result.value(kSuccess).toBool(false);
    const QString id = result.value(QStringLiteral("requester")).toString();
    const int type = result.value(QStringLiteral("progressType")).toInt(0);

    if (!success) {
        if (type == WidgetStore::Update)
            emit m_bridge->updateFinished({{kPackageId, id}, {kSuccess, false}, {kUpdatable, true}});
        else if (type == WidgetStore::Install)
            emit m_bridge->installFinished({{kPackageId, id}, {kSuccess, false}});
        return;
    }

    if (type == WidgetStore::Update) {
        m_cloudModel->setItemDidDownload(id, true);
        m_cloudModel->setItemNeedUpdate(id, false);
        emit m_bridge->updateFinished({{kPackageId, id}, {kSuccess, true}});
    } else if (type == WidgetStore::Install) {
        m_cloudModel->setItemDidDownload(id, true);
        if (!result.contains(QStringLiteral("version"))) {
            emit m_bridge->installFinished({{kPackageId, id}, {kSuccess, true}});
        } else {
            const QString installed = result.value(QStringLiteral("version")).toString();
            const QString cloud = m_cloudModel->getItem(id)->version;
            if (!cloud.isEmpty() && VersionNumberComparator()(installed, cloud)) {
                m_cloudModel->setItemNeedUpdate(id, true);
                emit eventDidDispatch(this, EVENT_PACKAGE_NEED_UPGRADE, id);
                emit m_bridge->installFinished({{kPackageId, id}, {kUpdatable, true}, {kSuccess, true}});
            } else {
                m_cloudModel->setItemNeedUpdate(id, false);
                emit eventDidDispatch(this, EVENT_IMPORT_PACKAGE_DONT_NEED_UPDATE, id);
                emit m_bridge->installFinished({{kPackageId, id}, {kSuccess, true}});
            }
        }
    }
    raiseUpdateState();
}

void WidgetStoreMainPage::handleUpdateProgress(const QJsonObject& progress)
{
    qCDebug(lcStore) << "[WidgetStoreMainPage][handleUpdateProgress][params]" << progress;
}

void WidgetStoreMainPage::handleRemoveResult(const QJsonObject& remove)
{
    qCDebug(lcStore) << "[WidgetStoreMainPage][handleRemoveResult][params]" << remove;
    if (remove.isEmpty())
        return;
    const QString id = remove.value(QStringLiteral("requester")).toString();
    const int type = remove.value(QStringLiteral("progressType")).toInt(0);
    qCDebug(lcStore) << "[WidgetStoreMainPage][handleRemoveResult]" << id;
    if (type == WidgetStore::Uninstall) {
        m_cloudModel->setItemDidDownload(id, false);
        m_cloudModel->setItemNeedUpdate(id, false);
        emit m_bridge->uninstallFinished({{kPackageId, id}});
    }
    raiseUpdateState();
}

void WidgetStoreMainPage::handleCancelResult(const QJsonObject& cancel)
{
    qCDebug(lcStore) << "[WidgetStoreMainPage][handleCancelResult][params]" << cancel;
    if (cancel.isEmpty())
        return;
    const QString id = cancel.value(QStringLiteral("requester")).toString();
    const bool doingUpdate = cancel.value(QStringLiteral("doingUpdate")).toBool(false);
    qCDebug(lcStore) << "[WidgetStoreMainPage][handleCancelResult]" << id << (doingUpdate ? "true" : "false");
    if (doingUpdate)
        emit m_bridge->updateFinished({{kPackageId, id}, {kSuccess, false}, {kUpdatable, true}});
    else
        emit m_bridge->installFinished({{kPackageId, id}, {kSuccess, false}});
}
