#include "plugins/widgetpackage/WidgetPropertyPartnerAction.h"

#include "ui_WidgetPropertyPartnerAction.h"

#include "plugins/widgetpackage/WidgetPackageLog.h"
#include "plugins/widgetpackage/WidgetPageProfiles.h"

#include "constants/KxWidgetProtocol.h"
#include "widgets/KxDisplayViewAttribute.h"

#include <QtCore/QFileInfo>
#include "OrvWebEngineStart.h"

#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineCore/QWebEngineScript>
#include <QtWebEngineWidgets/QWebEngineView>

namespace {

constexpr int kPageWidth = 548;
constexpr int kPageHeight = 178;

} // namespace

WidgetPropertyPartnerAction::WidgetPropertyPartnerAction(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::WidgetPropertyPartnerAction>())
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("WidgetPropertyPartnerAction"));
    ui->setupUi(this);

    QWebEngineView* view = ui->widgetClient;
    view->resize(1, 1);
    view->setAttribute(Qt::WA_TranslucentBackground);
    view->setStyleSheet(QStringLiteral("background:transparent; color: white; font-size: 12pt"));
    view->setContextMenuPolicy(Qt::NoContextMenu);
    // Until a package is set the page belongs to a profile that serves no
    // files; the view never takes the shared default profile. Without a web
    // engine the view stays without a page (and the property page away).
    if (OrvWebEngineStart::available()) {
        m_profile = WidgetPageProfiles::profile(QString(), QString());
        WidgetPageProfiles::preparePage(view, m_profile)->setBackgroundColor(QColor(40, 40, 40));
    }

    ui->base->setCurrentId(0);
    ui->base->setIconType(BaseIconProperty::Image, true);
    ui->base->setIconChangeable(true);
    ui->base->setTextEditable(false);

    connect(ui->base, &BasePropertyWidget::pluginTitleChanged, this, &WidgetPropertyPartnerAction::titleChanged);
    connect(ui->base, &BasePropertyWidget::pluginIconChanged, this, &WidgetPropertyPartnerAction::assetChanged);
    connect(ui->base, &BasePropertyWidget::viewAttributeChanged, this,
            &WidgetPropertyPartnerAction::viewAttributeChanged);
    connect(
        this, &WidgetPropertyPartnerAction::onWebviewReady, this,
        [this] { ui->widgetClient->resize(kPageWidth, kPageHeight); }, Qt::QueuedConnection);
}

WidgetPropertyPartnerAction::~WidgetPropertyPartnerAction()
{
    // The page goes before its profile.
    disconnect(m_loadStep);
    delete ui->widgetClient;
    ui->widgetClient = nullptr;
    m_profile.reset();
}

void WidgetPropertyPartnerAction::updateActionPropertyInfo(const Info& info)
{
    setPluginTitleList(info.titles);
    setPluginIconList(info.icons);
    ui->base->setCurrentId(info.icons.isEmpty() ? 0 : int(info.icons.size()) - 1);
}

void WidgetPropertyPartnerAction::setPluginTitleList(const QStringList& titles)
{
    ui->base->setPluginTitleList(titles);
    ui->base->generateButtonsByStateNames(titles, false);
}

void WidgetPropertyPartnerAction::setPluginIconList(const QStringList& icons)
{
    ui->base->setPluginIconList(icons);
}

void WidgetPropertyPartnerAction::setTitleEditable(bool editable)
{
    ui->base->setTitleIsReadOnly(!editable);
}

void WidgetPropertyPartnerAction::setIconEditable(bool editable)
{
    ui->base->setIconChangeable(editable);
}

void WidgetPropertyPartnerAction::setTextViewEditable(bool editable)
{
    ui->base->setTextEditable(editable);
}

void WidgetPropertyPartnerAction::setViewAttribute(const KxDisplayViewAttribute& attribute)
{
    ui->base->setViewAttribute(attribute);
}

void WidgetPropertyPartnerAction::adjustView(const KxDisplayViewAttribute& attribute)
{
    ui->base->adjustTextLabel(attribute);
}

void WidgetPropertyPartnerAction::setPackage(const QString& packageId, const QString& packageFolder)
{
    m_packageId = packageId;
    m_packageFolder = packageFolder;
}

QWebEngineView* WidgetPropertyPartnerAction::pageView() const
{
    return ui->widgetClient;
}

void WidgetPropertyPartnerAction::setLaunchToken(const QString& token)
{
    m_token = token;
}

void WidgetPropertyPartnerAction::runPropertyWebView(const QString& id, const QString& path, int port,
                                                     const QString& token)
{
    if (!QFileInfo(path).suffix().contains(QLatin1String("htm")))
        return;
    if (!OrvWebEngineStart::available()) {
        qCCritical(lcWidgetPackage).noquote() << "[WidgetPropertyPartnerAction] property page not shown, the web engine "
                                                 "is unavailable:"
                                              << OrvWebEngineStart::unavailableReason();
        return;
    }
    const QUrl address = WidgetPageProfiles::pageUrl(m_packageFolder, path);
    if (address.isEmpty()) {
        qCWarning(lcWidgetPackage).noquote() << "[WidgetPropertyPartnerAction] page outside its package:" << path;
        return;
    }
    // A second call replaces the page and its connection step.
    disconnect(m_loadStep);
    std::shared_ptr<QWebEngineProfile> profile = WidgetPageProfiles::profile(m_packageId, m_packageFolder);
    QWebEnginePage* page = WidgetPageProfiles::preparePage(ui->widgetClient, profile);
    m_profile = std::move(profile);
    page->setBackgroundColor(QColor(40, 40, 40));

    m_token = token;
    const QString connectScript = QStringLiteral("connectCorvalenApp(%1, %2, '%3')")
                                      .arg(port)
                                      .arg(WidgetPageProfiles::scriptLiteral(id), KxWidgetProtocol::kRegisterProperty);
    // The token as it stands at each load: it changes when the widget's
    // program ends.
    m_loadStep = connect(page, &QWebEnginePage::loadFinished, this, [this, page, connectScript](bool) {
        page->runJavaScript(QStringLiteral("window.orvLaunchToken = %1;").arg(WidgetPageProfiles::scriptLiteral(m_token)),
                            QWebEngineScript::MainWorld);
        page->runJavaScript(connectScript, QWebEngineScript::MainWorld);
        emit onWebviewReady();
    });
    page->load(address);
    ui->widgetClient->show();
}
