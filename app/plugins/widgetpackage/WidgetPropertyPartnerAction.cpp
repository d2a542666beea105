/*
 * Shows the property panel of a widget: fixed title and icon controls, plus a web page supplied by
 * the widget's package. The controls' changes are passed on as signals. For the page, setPackage
 * has to come first; runPropertyWebView then checks the path and either loads the page at once or
 * keeps it until showEvent. Once a load finishes, scripts hand the page its launch token and tell
 * it to connect to the given port.
 */
#include "plugins/widgetpackage/WidgetPropertyPartnerAction.h"

#include "ui_WidgetPropertyPartnerAction.h"

#include "plugins/widgetpackage/WidgetPackageLog.h"
#include "plugins/widgetpackage/WidgetPageProfiles.h"

#include "constants/KxWidgetProtocol.h"
#include "widgets/KxDisplayViewAttribute.h"

#include "OrvWebModule.h"
#include "OrvWebViews.h"

#include <QtCore/QFileInfo>

namespace {

constexpr int kPageWidth = 548;
constexpr int kPageHeight = 178;

} // namespace

WidgetPropertyPartnerAction::WidgetPropertyPartnerAction(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::WidgetPropertyPartnerAction>())
{
    // A name that is already set is kept; setupUi comes after this.
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("WidgetPropertyPartnerAction"));
    ui->setupUi(this);

    // The page's place; its web view comes when a page is shown.
    ui->widgetClient->hide();

    ui->base->setCurrentId(0);
    ui->base->setIconType(BaseIconProperty::Image, true);
    ui->base->setIconChangeable(true);
    ui->base->setTextEditable(false);

    connect(ui->base, &BasePropertyWidget::pluginTitleChanged, this, &WidgetPropertyPartnerAction::titleChanged);
    connect(ui->base, &BasePropertyWidget::pluginIconChanged, this, &WidgetPropertyPartnerAction::assetChanged);
    connect(ui->base, &BasePropertyWidget::viewAttributeChanged, this,
            &WidgetPropertyPartnerAction::viewAttributeChanged);
    // Queued, so the resize runs from the event loop after the load handler has returned; the view
    // may be gone by then, hence the test. It brings the view from the 1 by 1 size set in loadPage
    // to its full size.
    connect(
        this, &WidgetPropertyPartnerAction::onWebviewReady, this,
        [this] {
            if (m_view)
                m_view->widget()->resize(kPageWidth, kPageHeight);
        },
        Qt::QueuedConnection);
}

WidgetPropertyPartnerAction::~WidgetPropertyPartnerAction()
{
    // The page goes before its profile.
    disconnect(m_loadStep);
    // The load step is disconnected by now, so a load that ends during the deletion cannot run a
    // handler that uses this object. The member is null before the view's destructor starts.
    delete std::exchange(m_view, nullptr);
    m_profile.reset();
}

void WidgetPropertyPartnerAction::updateActionPropertyInfo(const Info& info)
{
    setPluginTitleList(info.titles);
    setPluginIconList(info.icons);
    // Selects the last icon: three icons give id 2, and an empty list gives 0 instead of -1.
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
    // Only stored here. runPropertyWebView checks the page path against this folder, and loadPage
    // reads both values again when it picks the profile.
    m_packageId = packageId;
    m_packageFolder = packageFolder;
}

OrvWebView* WidgetPropertyPartnerAction::pageView() const
{
    return m_view;
}

void WidgetPropertyPartnerAction::setLaunchToken(const QString& token)
{
    // A page that is already loaded does not see the new token until its next load finishes.
    m_token = token;
}

void WidgetPropertyPartnerAction::runPropertyWebView(const QString& id, const QString& path, int port,
                                                     const QString& token)
{
    // The last suffix only has to contain "htm", in lower case, so "html" and "xhtml" pass too.
    // Other files are ignored, and the token and any waiting page stay as they were.
    if (!QFileInfo(path).suffix().contains(QLatin1String("htm")))
        return;
    const QUrl address = WidgetPageProfiles::pageUrl(m_packageFolder, path);
    if (address.isEmpty()) {
        qCWarning(lcWidgetPackage).noquote() << "[WidgetPropertyPartnerAction] page outside its package:" << path;
        return;
    }
    m_token = token;
    // The last two values go in through one arg() call, so an id that contains "%3" is not itself
    // replaced. The id brings its own quotes from scriptLiteral, while the third value is quoted
    // in the pattern.
    PendingPage page{address, QStringLiteral("connectCorvalenApp(%1, %2, '%3')")
                                  .arg(port)
                                  .arg(WidgetPageProfiles::scriptLiteral(id), KxWidgetProtocol::kRegisterProperty)};
    if (isVisible()) {
        loadPage(page);
        return;
    }
    // A later call before the panel is shown replaces this page, so only the newest one is loaded.
    m_pending = std::move(page);
}

void WidgetPropertyPartnerAction::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The pending page is taken out before it is loaded, so showing the panel again does not load
    // it a second time.
    if (m_pending)
        loadPage(*std::exchange(m_pending, std::nullopt));
}

void WidgetPropertyPartnerAction::loadPage(const PendingPage& pending)
{
    OrvWebViews* views = OrvWebModule::views();
    if (!views) {
        qCCritical(lcWidgetPackage).noquote() << "[WidgetPropertyPartnerAction] property page not shown, the web engine "
                                                 "is unavailable:"
                                              << OrvWebModule::unavailableReason();
        return;
    }
    // The view is made once and reused by later pages; only its page, profile and load step
    // change.
    if (!m_view) {
        m_view = views->createView(this);
        QWidget* widget = m_view->widget();
        widget->setObjectName(QStringLiteral("widgetClientPage"));
        widget->setGeometry(ui->widgetClient->geometry());
        widget->resize(1, 1);
        widget->setAttribute(Qt::WA_TranslucentBackground);
        widget->setStyleSheet(QStringLiteral("background:transparent; color: white; font-size: 12pt"));
        widget->setContextMenuPolicy(Qt::NoContextMenu);
    }
    // A second page replaces the first and its connection step.
    disconnect(m_loadStep);
    std::shared_ptr<OrvWebProfile> profile = WidgetPageProfiles::profile(m_packageId, m_packageFolder);
    // m_profile still holds the previous profile during the switch and lets go of it only on the
    // next line, so the old page never outlives its profile.
    m_view->usePageOf(profile);
    m_profile = std::move(profile);
    m_view->setBackgroundColor(QColor(40, 40, 40));

    // Copied because the handler runs long after the caller's page object is gone.
    const QString connectScript = pending.connectScript;
    // The token as it stands at each load: it changes when the widget's
    // program ends.
    OrvWebView* view = m_view;
    m_loadStep = m_view->onLoadFinished(this, [this, view, connectScript](bool) {
        // The token is set before the connect script runs, so the script can find it. Both run in
        // the page's main world, where the page's own functions live, and they run even if the
        // load failed.
        view->runJavaScript(QStringLiteral("window.orvLaunchToken = %1;").arg(WidgetPageProfiles::scriptLiteral(m_token)),
                            OrvWebView::World::Main);
        view->runJavaScript(connectScript, OrvWebView::World::Main);
        emit onWebviewReady();
    });
    // Started only after the load step is connected, so its end cannot be missed.
    m_view->load(pending.address);
    m_view->widget()->show();
}
