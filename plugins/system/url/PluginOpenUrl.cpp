/*
 * Opens a stored web or mail address when the key is triggered. The address comes in through a
 * preset, a stored payload or the defaults, and later through edits in the panel; each of these
 * writes the one payload record, from which the panel, the reports and the trigger read. What the
 * address holds is judged only on a trigger, so the record may carry text that cannot be opened.
 * One special address stands for the home page and is reached by opening the browser and sending
 * it a shortcut.
 */
#include "url/PluginOpenUrl.h"

#include "frame/SystemActionsLog.h"
#include "url/WidgetPluginOpenUrl.h"

#include "KeyEventPoster.h"
#include "OrvClock.h"
#include "OrvDesktopOpener.h"
#include "constants/OrvKxPluginEventType.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>

namespace {

// The compact form has no line breaks, so an object takes a single log line.
QString compactJson(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

WidgetIconPluginOpenUrl::WidgetIconPluginOpenUrl(QWidget* parent)
    : SystemKeyFace(QStringLiteral("WidgetIconPluginOpenUrl"), parent)
{
}

void PluginOpenUrl::PayloadImpl::reset()
{
    resetCommon(kDefaultTitle, kDefaultIcon);
    url = kDefaultUrl;
}

// A preset has a single title and icon, and each becomes a list of one entry. Nothing is reset
// first: a field these reads leave alone keeps its earlier value.
void PluginOpenUrl::PayloadImpl::setPreset(const QJsonObject& preset)
{
    url = text(preset, QStringLiteral("url"));
    titleList = QStringList{text(preset, QStringLiteral("title"))};
    iconList = QStringList{text(preset, QStringLiteral("icon"))};
    readActionTitle(preset);
    readDisplayView(preset);
}

void PluginOpenUrl::PayloadImpl::setV1Payload(const QJsonObject& payload)
{
    url = text(payload, kUrl);
    readAllEntries(payload);
    readActionTitle(payload);
    readDisplayView(payload);
}

void PluginOpenUrl::PayloadImpl::setLegacyPayload(const QJsonObject& payload)
{
    url = text(payload, kUrl);
    readLegacyLists(payload);
    actionTitle = firstTitle();
}

QJsonObject PluginOpenUrl::PayloadImpl::toJson() const
{
    return build({{kUrl, url}}, actionTitle);
}

PluginOpenUrl::PluginOpenUrl()
    : PluginOpenUrl(new WidgetPluginOpenUrl())
{
}

// The public constructor delegates here so that one panel object can go to SystemAction and also
// be kept in m_panel under its own type.
PluginOpenUrl::PluginOpenUrl(WidgetPluginOpenUrl* panel)
    : SystemAction(QStringLiteral("PluginOpenUrl"), new WidgetIconPluginOpenUrl(), panel, panel,
                   std::make_unique<PayloadImpl>())
    , m_panel(panel)
{
    qCDebug(lcSystemActions) << "PluginOpenUrl"
                             << "new instance of Plugin Open Url";
}

PluginOpenUrl::~PluginOpenUrl() = default;

// A preset wins over a payload when both are there. An empty payload, as in {"payload": {}},
// counts as none and ends in SystemAction::init(id), as do settings with neither key. The id is
// stored first because the other two paths return without that call.
bool PluginOpenUrl::init(const QString& id, const QJsonObject& settings)
{
    m_id = id;
    qCDebug(lcSystemActions) << "virtual bool PluginOpenUrl::init(const QString &, const QJsonObject &)";
    qCDebug(lcSystemActions).noquote() << "[Plugin Open Url][Init With Params]" << compactJson(settings);
    if (settings.contains(QStringLiteral("preset")))
        return initWithPreset(settings.value(QStringLiteral("preset")).toObject());
    if (settings.contains(QStringLiteral("payload"))) {
        const QJsonObject stored = settings.value(QStringLiteral("payload")).toObject();
        qCDebug(lcSystemActions).noquote() << "[Plugin Open Url][Payload][Received]" << compactJson(stored);
        if (!stored.isEmpty())
            return initWithPayload(stored);
    }
    return SystemAction::init(id);
}

// Only the presence of the two keys is tested, not their values. A refused preset still gives a
// working action: the defaults are loaded and reported, and the result is true.
bool PluginOpenUrl::initWithPreset(const QJsonObject& preset)
{
    if (!preset.contains(QStringLiteral("title")) || !preset.contains(QStringLiteral("url"))) {
        qCWarning(lcSystemActions).noquote() << "[Plugin Open Url][Preset] refused, it needs \"title\" and \"url\":"
                                             << compactJson(preset);
        return initWithDefault();
    }
    return SystemAction::initWithPreset(preset);
}

bool PluginOpenUrl::initWithDefault()
{
    SystemAction::initWithDefault();
    // Through the writer and the versioned reader once, as a stored payload
    // would come back, then reported.
    url().setV1Payload(url().toJson());
    onSetSettingsEvent(QJsonObject());
    return true;
}

// The panel is filled before its signals are connected, so on the first run the values put in are
// not taken for edits.
void PluginOpenUrl::initReflash()
{
    onSyncUI();
    propertyConnections();
}

int PluginOpenUrl::onSyncUI()
{
    reflashFace();
    if (panelOps()) {
        m_panel->setPluginTitle(url().firstTitle());
        m_panel->setPluginUrl(url().url);
        m_panel->setPluginIconPath(url().firstIcon());
    }
    reflashModeAndStyle();
    return 0;
}

void PluginOpenUrl::propertyConnections()
{
    if (!panelOps())
        return;
    // initReflash() can run more than once on the same panel. Qt::UniqueConnection refuses a
    // second identical connection, which would handle each edit twice; it works for member
    // functions, not for lambdas.
    connect(m_panel, &WidgetPluginOpenUrl::titleChanged, this, &PluginOpenUrl::onTitleEdited, Qt::UniqueConnection);
    connect(m_panel, &WidgetPluginOpenUrl::urlChanged, this, &PluginOpenUrl::onUrlChanged, Qt::UniqueConnection);
    connect(m_panel, &WidgetPluginOpenUrl::assetChanged, this, &PluginOpenUrl::onImageChanged, Qt::UniqueConnection);
    connect(m_panel, &WidgetPluginOpenUrl::viewAttributeChanged, this, &PluginOpenUrl::onViewAttributeEdited,
            Qt::UniqueConnection);
}

// Stored as it stands, without isOpenable(): an address is incomplete while it is being typed.
void PluginOpenUrl::onUrlChanged(const QString& address)
{
    url().url = address;
    reportSettings();
}

// The update event is answered here and does not reach SystemAction: the current record is
// reported, then returned under "settings", with "success" true exactly when the report gave 0.
// Other events, and input without an event, go to the base class.
void PluginOpenUrl::eventReceived(const QJsonObject& in, QJsonObject& out)
{
    using namespace OrvKxPluginEventType;
    const QString type = in.value(kFieldEvent).toObject().value(kFieldType).toString();
    if (!in.contains(kFieldEvent) || type != kUpdateSettingsEvent) {
        SystemAction::eventReceived(in, out);
        return;
    }
    qCDebug(lcSystemActions) << "[OpenUrl] OrvKxPluginEventType::kUpdateSettingsEvent";
    const bool reported = onSetSettingsEvent(QJsonObject()) == 0;
    out.insert(QStringLiteral("settings"), url().toJson());
    out.insert(QStringLiteral("success"), reported);
    qCDebug(lcSystemActions).noquote() << "[OpenUrl] OrvKxPluginEventType::kUpdateSettingsEvent" << compactJson(out);
}

void PluginOpenUrl::eventReceived(const QJsonObject& in, QJsonObject& out, int)
{
    eventReceived(in, out);
}

QString PluginOpenUrl::actionIconFilePath() const
{
    return urlRecord().actionTitle;
}

int PluginOpenUrl::onSetSettingsEvent(const QJsonObject& object)
{
    qCDebug(lcSystemActions).noquote() << "[PluginOpenUrl][SaveProfile]" << compactJson(urlRecord().toJson());
    return SystemAction::onSetSettingsEvent(object);
}

// The record is replaced before the report, which would otherwise carry the old address.
void PluginOpenUrl::saveProfile(const QJsonObject& payload)
{
    url().setV1Payload(payload);
    onSetSettingsEvent(QJsonObject());
}

bool PluginOpenUrl::isOpenable(const QString& address)
{
    if (address == kHomePageAddress)
        return true;
    const QUrl parsed(address, QUrl::TolerantMode);
    const QString scheme = parsed.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !parsed.host().isEmpty();
    if (scheme == QLatin1String("mailto"))
        return true;
    // A bare e-mail address.
    static const QRegularExpression mail(QStringLiteral("^[^\\s@/:]+@[^\\s@/:]+\\.[^\\s@/:]+$"));
    // The pattern wants a dot after the "@", so "name@localhost" fails, and it bars "/" and ":",
    // which keeps paths out.
    return scheme.isEmpty() && mail.match(address).hasMatch();
}

// Returns 0 on every path, also when the address is refused or the keys are not sent; those cases
// show only in the log.
int PluginOpenUrl::onAppTriggeredEvent(const QJsonObject&)
{
    const QString address = url().url;
    qCDebug(lcSystemActions) << "try to open" << address;
    if (!isOpenable(address)) {
        qCWarning(lcSystemActions) << "[PluginOpenUrl] not a web or mail address, nothing opened:" << address;
        return 0;
    }
    if (address != kHomePageAddress) {
        // A bare e-mail address goes as a "mailto:" address: as it was typed
        // the opener would take it for a file name, or for an option when
        // it begins with "-".
        const bool bareMail = QUrl(address, QUrl::TolerantMode).scheme().isEmpty();
        OrvDesktopOpener::openUrl(QUrl(bareMail ? QStringLiteral("mailto:") + address : address, QUrl::TolerantMode));
        return 0;
    }
    // This address has no host and would fail isOpenable(), so it goes straight to the opener.
    OrvDesktopOpener::openUrl(QUrl(QStringLiteral("https://")));
    // The keys are not addressed to a program, so the browser gets time to come up before they are
    // sent. The calling thread blocks meanwhile.
    OrvClock::sleepMs(kPauseMs);
    using Poster = KeyEventPoster;
    // The release is posted only if the press went out, and it carries no modifier flags.
    if (!Poster::post({kVKeyH, true, Poster::kCommandFlag | Poster::kShiftFlag, Poster::kHidTap, Poster::kPrivateState})
        || !Poster::post({kVKeyH, false, 0, Poster::kHidTap, Poster::kPrivateState}))
        qCWarning(lcSystemActions) << "[PluginOpenUrl] Command+Shift+H was not sent after opening the home page";
    return 0;
}
