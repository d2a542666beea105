#include "plugins/packagesystem/PackagePropertyView.h"

#include "ui_PackagePropertyView.h"

#include "plugins/packagesystem/PackageConfig.h"
#include "plugins/packagesystem/PackagePageScript.h"
#include "plugins/packagesystem/PackageSystemLog.h"
#include "plugins/packagesystem/KxPackageRuntimeContainer.h"
#include "plugins/packagesystem/PackageWebEngineView.h"
#include "plugins/widgetpackage/WidgetPageProfiles.h"

#include "OrvWebModule.h"

#include "widgets/BasePropertyWidget.h"
#include "widgets/KxDisplayViewAttribute.h"

#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QUrl>
#include <QtWidgets/QWidget>

PackagePropertyView::PackagePropertyView(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui_PackagePropertyView>())
{
    ui->setupUi(this);
    // The page's place; its web view comes when a page is shown.
    ui->widgetClient->hide();

    BasePropertyWidget* base = ui->base;
    connect(base, &BasePropertyWidget::pluginTitleChanged, this, [this](int index, const QString& title) {
        ui->base->setButtonTooltip(index, title);
        emit onTitleChanged(index, title);
    });
    connect(base, &BasePropertyWidget::pluginIconChanged, this, &PackagePropertyView::onAssetChanged);
    connect(base, &BasePropertyWidget::viewAttributeChanged, this,
            [this](const KxDisplayViewAttribute& attribute) {
                emit viewAttributeChanged(KxDisplayViewAttribute::toJson(attribute));
            });
    connect(base, &PropertyLostDelegates::iconFolderChanging, this, &PackagePropertyView::iconFolderChanging);
    connect(base, &PropertyLostDelegates::iconFolderChanged, this, &PackagePropertyView::iconFolderChanged);
    connect(base, &PropertyLostDelegates::buildIcon, this, &PackagePropertyView::buildIcon);
    connect(this, &PackagePropertyView::onWebviewReady, this, &PackagePropertyView::onPageReady, Qt::QueuedConnection);
}

PackagePropertyView::~PackagePropertyView()
{
    qCDebug(lcPackageSystem) << "virtual PackagePropertyView::~PackagePropertyView()";
    if (m_page)
        m_page->stop();
}

PackageWebEngineView* PackagePropertyView::ensurePage()
{
    if (m_page || m_disappeared)
        return m_page.data();
    // Without a web engine there is no page: the panel's editor works on.
    m_page = PackageWebEngineView::make(this);
    if (!m_page)
        return nullptr;
    QWidget* widget = m_page->widget();
    widget->setObjectName(QStringLiteral("widgetClientPage"));
    widget->setGeometry(ui->widgetClient->geometry());
    // Tiny and hidden until a page has loaded, so an unfinished page is
    // never seen.
    widget->setAcceptDrops(false);
    widget->resize(1, 1);
    widget->setAttribute(Qt::WA_TranslucentBackground);
    widget->setStyleSheet(QStringLiteral("font-size: 12pt"));
    widget->setContextMenuPolicy(Qt::NoContextMenu);
    m_page->setPackageFolder(m_packageFolder);
    // The package's pages have a web profile of their own, which serves the
    // package folder only.
    if (!m_packageFolder.isEmpty()) {
        m_page->usePackageProfile(KxPackageRuntimeContainer::packageProfile(m_packageFolder));
        m_profiled = true;
    }
    m_page->view().setBackgroundColor(QColor(40, 40, 40));
    m_page->view().setSetting(OrvWebView::Setting::LocalContentCanAccessRemoteUrls, true);
    widget->hide();
    return m_page.data();
}

BasePropertyWidget* PackagePropertyView::editor() const
{
    return ui->base;
}

PackageWebEngineView* PackagePropertyView::pageView() const
{
    return m_page.data();
}

void PackagePropertyView::setPackageFolder(const QString& folder)
{
    m_packageFolder = folder;
    if (!m_page)
        return;
    m_page->setPackageFolder(folder);
    if (!folder.isEmpty() && !m_profiled) {
        m_page->usePackageProfile(KxPackageRuntimeContainer::packageProfile(folder));
        m_page->view().setBackgroundColor(QColor(40, 40, 40));
        m_profiled = true;
    }
}

void PackagePropertyView::appearView(int port, const QString& pagePath, const QString& instanceId,
                                     const QString& eventName, const QJsonObject& appInfo,
                                     const QJsonObject& widgetInfo, const KxWidgetSettings& settings)
{
    ui->base->setIconType(BaseIconProperty::Image, false);
    setTitleEditable(settings.titleEditable);
    setIconEditable(settings.iconEditable);
    setTextViewEditable(settings.titleViewEditable);

    const QFileInfo page(pagePath);
    if (m_disappeared || !page.suffix().contains(QLatin1String("htm")) || !page.exists())
        return;
    if (!packagePathInside(m_packageFolder, pagePath)) {
        qCWarning(lcPackageSystem) << "[PackagePropertyView][appearView] page outside its package" << pagePath;
        return;
    }
    if (!ensurePage()) {
        qCCritical(lcPackageSystem).noquote() << "[PackagePropertyView] property page not shown, the web engine is "
                                                 "unavailable:"
                                              << OrvWebModule::unavailableReason();
        return;
    }
    const QUrl address = m_profiled ? WidgetPageProfiles::pageUrl(m_packageFolder, page.absoluteFilePath())
                                    : QUrl::fromLocalFile(page.absoluteFilePath());
    m_page->load(address);
    m_page->view().onLoadFinished(this, [this, port, instanceId, eventName, appInfo, widgetInfo](bool) {
        startPage(port, instanceId, eventName, appInfo, widgetInfo);
    });
    m_page->widget()->show();
}

void PackagePropertyView::startPage(int port, const QString& instanceId, const QString& eventName,
                                    const QJsonObject& appInfo, const QJsonObject& widgetInfo)
{
    if (!m_page)
        return;
    const QString appText = QString::fromUtf8(QJsonDocument(appInfo).toJson(QJsonDocument::Indented));
    const QString widgetText = QString::fromUtf8(QJsonDocument(widgetInfo).toJson(QJsonDocument::Indented));
    m_page->enableWebChannel();
    // All five at once, so that no substituted text is searched for markers.
    const QString script = QStringLiteral("connectCorvalenApp(%1, '%2', '%3', %4, %5)")
                               .arg(QString::number(port), PackagePageScript::escaped(instanceId),
                                    PackagePageScript::escaped(eventName), appText, widgetText);
    qCDebug(lcPackageSystem) << "PackagePropertyView::loadFinished" << instanceId;
    m_page->view().runJavaScript(script, OrvWebView::World::Main);
    emit onWebviewReady();
}

void PackagePropertyView::onPageReady()
{
    qCDebug(lcPackageSystem) << "PackagePropertyView::onWebviewReady";
    if (m_page)
        m_page->widget()->resize(kPageWidth, kPageHeight);
}

void PackagePropertyView::disappearView()
{
    m_disappeared = true;
    if (!m_page)
        return;
    m_page->stop();
    m_page->widget()->deleteLater();
    m_page = nullptr;
}

void PackagePropertyView::setTitleEditable(bool editable)
{
    ui->base->setTitleIsReadOnly(!editable);
}

void PackagePropertyView::setIconEditable(bool editable)
{
    ui->base->setIconChangeable(editable);
}

void PackagePropertyView::setTextViewEditable(bool editable)
{
    ui->base->setTextEditable(editable);
}

void PackagePropertyView::setViewAttribute(const QJsonObject& attribute)
{
    ui->base->setViewAttribute(KxDisplayViewAttribute::fromJson(attribute));
}

void PackagePropertyView::adjustView(const QJsonObject& attribute)
{
    ui->base->adjustTextLabel(KxDisplayViewAttribute::fromJson(attribute));
}

void PackagePropertyView::setStates(const QList<KxWidgetSettings::State>& states, bool actionMode)
{
    if (states.isEmpty())
        return;
    m_titles.clear();
    m_icons.clear();
    m_stateNames.clear();
    for (const KxWidgetSettings::State& state : states) {
        m_titles.append(state.title);
        m_icons.append(state.image);
        m_stateNames.append(state.title);
    }
    ui->base->generateButtonsByStateNames(m_stateNames, true);
    ui->base->setPluginTitleList(m_titles);
    ui->base->setPluginIconList(m_icons);
    ui->base->setCurrentId(0);
    if (actionMode)
        setActionModeState();
}

void PackagePropertyView::setCurrentState(int index)
{
    if (index >= 0 && index < m_stateNames.size())
        ui->base->setCurrentId(index);
}

void PackagePropertyView::changeTitle(int index, const QString& title)
{
    if (index >= 0 && index < m_titles.size())
        m_titles[index] = title;
    ui->base->setPluginTitleList(m_titles);
    ui->base->setButtonTooltip(index, title);
}

void PackagePropertyView::changeIcon(int index, const QString& image)
{
    if (index >= 0 && index < m_icons.size())
        m_icons[index] = image;
    ui->base->setPluginIconList(m_icons);
}

void PackagePropertyView::setActionModeState()
{
    ui->base->hideButtons();
    ui->base->setTitleIsReadOnly(true);
    ui->base->setIconChangeable(false);
    ui->base->setTextEditable(false);
}
