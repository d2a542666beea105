/*
 * Runs a key that shows a live web page, with one PayloadImpl record between the settings, the
 * property panel and the face. An init picks preset, payload or defaults, fills the record and
 * calls onSyncUI(), which copies it to the panel and has refreshPage() start or stop the page. In
 * the other direction, the panel's signals write each edit into the record, and report() emits the
 * whole record as a set-settings event. An edit by itself does not reload the page; that takes the
 * panel's refreshPage signal or another onSyncUI().
 */
#include "actions/webview/PluginSystemWebView.h"

#include "actions/ActionsLog.h"
#include "actions/webview/PropertyViewPluginSystemWebView.h"
#include "actions/webview/WebViewLayoutSpec.h"
#include "actions/webview/WidgetViewPluginSystemWebView.h"

#include "CloudServiceUrlManager.h"
#include "constants/OrvKxPluginEventType.h"
#include "records/AnalyticsNames.h"

#include <QtCore/QJsonArray>
#include <QtCore/QUrl>

namespace {

const QString kDefaultTitle = QStringLiteral("WebView");
const QString kIcon = QStringLiteral(":/images/mainpage_btn_plugin_webview.svg");
const QString kDefaultCss =
    QStringLiteral("body { background-color: rgba(0, 0, 0, 0); margin: 0px auto; overflow: hidden; }");
const QString kSdkVersion = QStringLiteral("1.0.0");
const QString kAppVersion = QStringLiteral("1.1.0");
const QString kGaEvent = GaEvent::HotkeyWebviewUrl;
const QString kUrlKey = QStringLiteral("Url");
constexpr int kDefaultWidth = 800;
constexpr int kDefaultHeight = 600;
// Milliseconds between grabs when the record has no positive capture rate.
constexpr int kFallbackInterval = 62;

// A copy for the log: every "Url" reduced to scheme and host.
QJsonObject loggable(const QJsonObject& object)
{
    QJsonObject out = object;
    for (auto it = out.begin(); it != out.end(); ++it) {
        if (it.key() == kUrlKey && it.value().isString())
            it.value() = PluginSystemWebView::reducedUrl(it.value().toString());
        else if (it.value().isObject())
            it.value() = loggable(it.value().toObject());
    }
    return out;
}

// An int member, 0 when missing or not a whole number.
int wholeNumber(const QJsonObject& object, const QString& key)
{
    return object.value(key).toInt(0);
}

} // namespace

// ---- PayloadImpl ----

PluginSystemWebView::PayloadImpl::PayloadImpl()
    : url(CloudServiceUrlManager::settings().webSiteUrl), customCss(kDefaultCss)
{
}

void PluginSystemWebView::PayloadImpl::setV1Payload(const QJsonObject& payload)
{
    qCDebug(lcActions) << Q_FUNC_INFO << loggable(payload);
    read(payload, true);
}

// Titles and icons are appended to the lists already in the record, while the other fields are
// overwritten. A missing address or style becomes an empty string, not the default, and a missing
// size becomes 0, which refreshPage() answers with a warning.
void PluginSystemWebView::PayloadImpl::read(const QJsonObject& payload, bool log)
{
    for (const QJsonValue& title : payload.value(QStringLiteral("titlelist")).toArray()) {
        if (log)
            qCDebug(lcActions) << "Insert title" << title.toString();
        titleList << title.toString();
    }
    for (const QJsonValue& icon : payload.value(QStringLiteral("iconlist")).toArray()) {
        if (log)
            qCDebug(lcActions) << "Insert asset" << icon.toString();
        iconList << icon.toString();
    }
    url = payload.value(kUrlKey).toString();
    width = wholeNumber(payload, QStringLiteral("width"));
    height = wholeNumber(payload, QStringLiteral("height"));
    customCss = payload.value(QStringLiteral("customCss")).toString();
}

// The keys must match those in read(), or a saved setting would not come back. The capture rate is
// not written, and read() does not look for it either.
QJsonObject PluginSystemWebView::PayloadImpl::toJson() const
{
    return QJsonObject{
        {QStringLiteral("version"), version},
        {QStringLiteral("titlelist"), QJsonArray::fromStringList(titleList)},
        {QStringLiteral("iconlist"), QJsonArray::fromStringList(iconList)},
        {kUrlKey, url},
        {QStringLiteral("width"), width},
        {QStringLiteral("height"), height},
        {QStringLiteral("customCss"), customCss},
    };
}

// ---- PluginSystemWebView ----

PluginSystemWebView::PluginSystemWebView(int layout, QObject* parent)
    : KXPlugin(parent)
{
    m_property = new PropertyViewPluginSystemWebView();
    m_payload = new PayloadImpl();
    m_layout = layout;

    // The table turns the layout number into the face's pixel size and its two state pictures. The
    // panel is told the same size, so both describe one key.
    const WebViewLayoutSpec table;
    m_face = new WidgetViewPluginSystemWebView(table.calcSize(layout));
    m_face->setConnectingImgFile(table.getConnectingImg(layout));
    m_face->setWarningImgFile(table.getInvalidImg(layout));
    m_face->showConnecting();

    m_property->setDisplaySize(table.calcSize(layout));
}

PluginSystemWebView::~PluginSystemWebView()
{
    // The face goes at once, while the panel is left to the event loop, so it may outlive this
    // object for a moment. Its connections use this object as context and are cut with it, so a
    // late signal cannot reach the deleted record.
    delete m_face.data();
    if (m_property)
        m_property->deleteLater();
    delete m_payload;
}

// Call this once per instance: connectPropertyView() adds a new set of connections each time, and
// after two calls a single edit would be reported twice. A preset wins over a payload, and with
// neither key the defaults apply.
bool PluginSystemWebView::init(const QString& id, const QJsonObject& json)
{
    qCDebug(lcActions) << Q_FUNC_INFO << loggable(json);
    m_id = id;
    connectPropertyView();
    if (json.contains(QStringLiteral("preset")))
        return initWithPreset(json.value(QStringLiteral("preset")).toObject());
    if (json.contains(OrvKxPluginEventType::kFieldPayload)) {
        const QJsonObject payload = json.value(OrvKxPluginEventType::kFieldPayload).toObject();
        qCDebug(lcActions) << "Init with Payload" << loggable(payload);
        return initWithPayload(payload);
    }
    return init(id);
}

// Does not connect the panel; only the overload with settings does that.
bool PluginSystemWebView::init(const QString& id)
{
    m_id = id;
    return initWithDefault();
}

// Sets just the icon and the title. Address, size and style keep what the record holds, which for
// a new instance is what PayloadImpl was constructed with.
bool PluginSystemWebView::initWithDefault()
{
    m_payload->iconList = QStringList{kIcon};
    m_payload->titleList = QStringList{kDefaultTitle};
    onSyncUI();
    return true;
}

bool PluginSystemWebView::initWithPayload(const QJsonObject& payload)
{
    if (payload.isEmpty())
        return initWithDefault();
    qCDebug(lcActions) << "[PluginSystemWebView]" << "Coming Payload" << loggable(payload);
    qCDebug(lcActions) << payload.value(QStringLiteral("titlelist")) << payload.value(QStringLiteral("iconlist"));
    m_payload->setV1Payload(payload);
    // Must follow the read, which can leave the title list empty. The panel and the window title
    // both take the first entry.
    ensureTitle();
    onSyncUI();
    return true;
}

bool PluginSystemWebView::initWithPreset(const QJsonObject& preset)
{
    if (preset.isEmpty())
        return initWithDefault();
    m_payload->read(preset, false);
    ensureTitle();
    onSyncUI();
    return true;
}

// Keeps the rule that the list has a first entry, so that titleList[0] can be assigned. An
// existing title stays, even an empty one.
void PluginSystemWebView::ensureTitle()
{
    if (m_payload->titleList.isEmpty())
        m_payload->titleList << kDefaultTitle;
}

void PluginSystemWebView::connectPropertyView()
{
    PropertyViewPluginSystemWebView* view = m_property;
    if (!view)
        return;
    connect(view, &PropertyViewPluginSystemWebView::titleChanged, this, [this](const QString& title) {
        // Assigning to index 0 of an empty list would be out of range.
        ensureTitle();
        m_payload->titleList[0] = title;
        if (m_face)
            m_face->setTitle(windowTitle());
        report();
    });
    connect(view, &PropertyViewPluginSystemWebView::urlChanged, this, [this](const QString& url) {
        m_payload->url = url;
        report();
    });
    connect(view, &PropertyViewPluginSystemWebView::sizeChanged, this, [this](const QSize& size) {
        m_payload->width = size.width();
        m_payload->height = size.height();
        report();
    });
    connect(view, &PropertyViewPluginSystemWebView::cssChanged, this, [this](const QString& css) {
        m_payload->customCss = css;
        report();
    });
    connect(view, &PropertyViewPluginSystemWebView::refreshPage, this, &PluginSystemWebView::refreshPage);
    // The record and the panel are both set, so the fields show what is reported. The running page
    // keeps its old size until the next refresh.
    connect(view, &PropertyViewPluginSystemWebView::restoreSize, this, [this] {
        m_payload->width = kDefaultWidth;
        m_payload->height = kDefaultHeight;
        if (m_property)
            m_property->setSize(QSize(kDefaultWidth, kDefaultHeight));
        report();
    });
    connect(view, &PropertyViewPluginSystemWebView::restoreCss, this, [this] {
        m_payload->customCss = kDefaultCss;
        if (m_property)
            m_property->setCss(kDefaultCss);
        report();
    });
    connect(view, &PropertyViewPluginSystemWebView::showWebViewClicked, this, [this] {
        if (!m_face)
            return;
        m_face->showWebView();
        m_face->setTitle(windowTitle());
    });
}

void PluginSystemWebView::eventReceived(const QJsonObject& in, QJsonObject& out)
{
    const QJsonValue event = in.value(OrvKxPluginEventType::kFieldEvent);
    // A request for the settings is answered by emitting the record through eventSent, and the
    // reply object stays untouched. Other events, including those whose event field is not an
    // object, are just acknowledged.
    if (event.isObject()
        && event.toObject().value(OrvKxPluginEventType::kFieldType).toString()
               == OrvKxPluginEventType::kUpdateSettingsEvent) {
        report();
        return;
    }
    out.insert(QStringLiteral("success"), true);
}

QWidget* PluginSystemWebView::pluginWidget()
{
    return m_face;
}

QWidget* PluginSystemWebView::propertyWidget()
{
    return m_property;
}

QString PluginSystemWebView::actionTitle() const
{
    return QString();
}

QString PluginSystemWebView::actionIconFilePath() const
{
    return QString();
}

// Builds the message around the given payload, addressed by m_id. The record is neither read nor
// changed here; report() is what passes it in.
int PluginSystemWebView::onSetSettingsEvent(const QJsonObject& payload)
{
    const QJsonObject event{
        {OrvKxPluginEventType::kFieldTarget, m_id},
        {OrvKxPluginEventType::kFieldEvent,
         QJsonObject{
             {OrvKxPluginEventType::kFieldType, OrvKxPluginEventType::kSetSettingsEvent},
             {OrvKxPluginEventType::kFieldSDK, kSdkVersion},
             {OrvKxPluginEventType::kFieldApp, kAppVersion},
             {OrvKxPluginEventType::kFieldPayload, payload},
         }},
    };
    qCDebug(lcActions) << Q_FUNC_INFO << "[PluginSystemWebView][Update Payload]" << loggable(event);
    emit eventSent(event);
    return 0;
}

// Sends the full record even when one field changed, so the receiver does not have to merge
// anything.
void PluginSystemWebView::report()
{
    onSetSettingsEvent(m_payload->toJson());
}

int PluginSystemWebView::onSyncUI()
{
    if (m_property) {
        m_property->setTitle(m_payload->titleList.value(0));
        m_property->setUrl(m_payload->url);
        m_property->setSize(QSize(m_payload->width, m_payload->height));
        m_property->setCss(m_payload->customCss);
    }
    // Comes after the panel has its values, because refreshPage() also shows or hides the panel's
    // warning.
    refreshPage();
    return 0;
}

// Shows the connecting picture first, then either loads the page or replaces the picture with a
// warning and stops the page. Without an address both face and panel warn; with an address but no
// positive width and height only the face does.
void PluginSystemWebView::refreshPage()
{
    if (!m_face)
        return;
    const WebViewLayoutSpec table;
    m_face->setConnectingImgFile(table.getConnectingImg(m_layout));
    m_face->showConnecting();

    if (m_payload->url.isEmpty()) {
        m_face->showWarning();
        m_face->stopPage();
        if (m_property)
            m_property->showWarning();
        return;
    }
    if (m_property)
        m_property->hideWarning();

    if (m_payload->width > 0 && m_payload->height > 0) {
        const int rate = m_payload->captureRate;
        // The rate is in grabs per second and the fraction is cut off: 30 gives 33 milliseconds
        // and 16 gives 62. Testing for a positive rate also avoids a division by zero.
        const int interval = rate > 0 ? int(1000.0 / double(rate)) : kFallbackInterval;
        qCDebug(lcActions).noquote() << "[PluginSystemWebView][refreshPage]" << reducedUrl(m_payload->url)
                           << QSize(m_payload->width, m_payload->height) << interval;
        m_face->loadingPage(m_payload->url, QSize(m_payload->width, m_payload->height), m_payload->customCss,
                            interval);
        // Emitted only when a load is started, and with the reduced address, so path and query are
        // left out of the event.
        emit ga(kGaEvent, QJsonObject{{GaParam::Value, reducedUrl(m_payload->url)}});
    } else {
        m_face->showWarning();
        m_face->stopPage();
    }
}

QSize PluginSystemWebView::calcWidgetViewSizeWithLayout(int layout) const
{
    // Columns and rows for each layout number. Cells are 150 x 108 with gaps of 8, so layout 0
    // with 4 x 3 cells gives 624 x 340 and layout 1 with 2 x 1 gives 308 x 108. Any other number
    // yields an invalid size.
    static const int kCells[6][2] = {{4, 3}, {2, 1}, {2, 2}, {2, 4}, {3, 4}, {5, 4}};
    if (layout < 0 || layout >= 6)
        return QSize(-1, -1);
    return QSize(158 * kCells[layout][0] - 8, 116 * kCells[layout][1] - 8);
}

QString PluginSystemWebView::windowTitle() const
{
    return QStringLiteral("%1 '%2 - %3'")
        .arg(QObject::tr("LAB_POPUP_TITLE_INTERACT_WITH_BROWSER"), QObject::tr("LAB_SIDEBAR_WEBVIEW"),
             m_payload->titleList.value(0));
}

const PluginSystemWebView::PayloadImpl& PluginSystemWebView::payload() const
{
    return *m_payload;
}

int PluginSystemWebView::layout() const
{
    return m_layout;
}

QString PluginSystemWebView::defaultCss()
{
    return kDefaultCss;
}

// Keeps scheme and host and drops user name, port, path and query. Text without a scheme, such as
// a bare host name, gives an empty string, and "about:blank", which has no host, gives "about:".
QString PluginSystemWebView::reducedUrl(const QString& url)
{
    const QUrl parsed(url, QUrl::TolerantMode);
    if (parsed.scheme().isEmpty())
        return QString();
    if (parsed.host().isEmpty())
        return parsed.scheme() + QLatin1Char(':');
    return parsed.scheme() + QStringLiteral("://") + parsed.host();
}
