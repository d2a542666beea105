/*
 * Runs one placed partner widget from its configuration to its teardown. The configuration fills
 * the title and icon lists, init() opens the connection to the command server and lays a preset or
 * saved payload over them, and onSyncUI() pushes the result to the face and property widgets. The
 * widget's program or page starts only after the server has confirmed the registration; launch()
 * then chooses by format. Application events and widget requests enter through eventReceived() and
 * are looked up in two handler tables, while messages leave through eventPassThrough and changed
 * settings through eventSent. suspend() ends the connection, program and page but keeps the
 * settings.
 */
#include "plugins/widgetpackage/PluginPartnerAction.h"

#include "base/LogSafe.h"

#include "plugins/widgetpackage/TableNames.h"
#include "plugins/widgetpackage/DelegatePartnerAction.h"
#include "plugins/widgetpackage/WidgetIconPartnerAction.h"
#include "plugins/widgetpackage/WidgetPackageLog.h"
#include "plugins/widgetpackage/WidgetPageProfiles.h"
#include "plugins/widgetpackage/WidgetPropertyPartnerAction.h"

#include "plugins/api/LaunchToken.h"

#include "base/Base64ImageUtility.h"
#include "OrvClock.h"
#include "OrvWebModule.h"
#include "OrvWebViews.h"
#include "OrvPaths.h"
#include "constants/KxRemoteCommands.h"
#include "constants/KxWidgetProtocol.h"
#include "constants/OrvKxPluginEventType.h"
#include "widgets/IconViewGrabber.h"

#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtGui/QPixmap>

namespace EventType = OrvKxPluginEventType;
namespace Protocol = KxWidgetProtocol;

namespace {

// Milliseconds, before OrvClock scales them: the longest time launchProgram() blocks while the
// program starts.
constexpr qint64 kProgramStartWaitMs = 30000;
// How long an ending program gets to go on its own before it is killed.
constexpr int kProgramEndWaitMs = 2000;

const QString kSuccess = QStringLiteral("success");
const QString kTask = QStringLiteral("task");
const QString kTitleList = QStringLiteral("titlelist");
const QString kIconList = QStringLiteral("iconlist");
const QString kPreset = QStringLiteral("preset");

// Used while setPartnerActionInfo() has not run yet. Being static, it can be bound to a reference
// just like the real configuration.
const WidgetConfig& emptyConfig()
{
    static const WidgetConfig config;
    return config;
}

// Reads params.payload. A missing level, or one that is not an object, gives {}, so the handlers
// then see default values rather than an error.
QJsonObject requestPayload(const QJsonObject& request)
{
    return request.value(EventType::kParams).toObject().value(EventType::kFieldPayload).toObject();
}

QJsonArray toArray(const QStringList& list)
{
    return QJsonArray::fromStringList(list);
}

} // namespace

PartnerRuntime::PartnerRuntime() = default;

// Creates the view on first use and returns the same one afterwards. Null means that there is no
// web module; nothing is stored then, so a later call tries again.
OrvWebView* PartnerRuntime::ensurePageView()
{
    if (pageView)
        return pageView.get();
    OrvWebViews* views = OrvWebModule::views();
    if (!views)
        return nullptr;
    pageView = std::shared_ptr<OrvWebView>(views->createView(nullptr));
    // Until the package is known the view's page serves no files at all.
    profile = WidgetPageProfiles::profile(QString(), QString());
    // launchPage() replaces this first profile with the package's own just before it loads the
    // page.
    pageView->usePageOf(profile);
    return pageView.get();
}

// Asks the program to end before the page is taken down and waits for it only afterwards, so the
// program can use the time in between.
PartnerRuntime::~PartnerRuntime()
{
    if (process) {
        // With the signals cut, the program's end no longer reaches the action, which may itself
        // be in its destructor, and programEnded is not emitted.
        QObject::disconnect(process, nullptr, nullptr, nullptr);
        if (process->state() != QProcess::NotRunning)
            process->terminate();
    }
    // The page goes with its view, before its profile.
    pageView.reset();
    profile.reset();
    if (process) {
        // The limit applies twice, once after terminate() and once after kill(). Before scaling, a
        // program that does not react can hold up the caller for 2000 + 2000 = 4000 ms.
        const int endWait = int(OrvClock::scaled(kProgramEndWaitMs));
        if (process->state() != QProcess::NotRunning && !process->waitForFinished(endWait)) {
            process->kill();
            process->waitForFinished(endWait);
        }
        delete std::exchange(process, nullptr);
    }
}

PluginPartnerAction::PluginPartnerAction(QObject* parent) : KXPlugin(parent)
{
    // Created without a parent. A view becomes their parent when they are placed, but this action
    // stays the owner and deletes them.
    m_face = new WidgetIconPartnerAction;
    m_property = new WidgetPropertyPartnerAction;
    m_client = new DelegatePartnerAction;
    m_runtime = std::make_unique<PartnerRuntime>();
    m_settings = std::make_unique<PartnerSettings>();
    initEventHandlers();
}

PluginPartnerAction::~PluginPartnerAction()
{
    // Comes first because it takes the two widgets out of their views; after that the deletes
    // below are the only ones that reach them.
    suspend();
    m_settings.reset();
    m_runtime.reset();
    appEventHandlers.clear();
    methodHandlers.clear();
    m_config.reset();
    // suspend() has already deleted the client and left null here, and deleting null does nothing.
    delete std::exchange(m_client, nullptr);
    delete std::exchange(m_property, nullptr);
    delete std::exchange(m_face, nullptr);
}

// ---------------------------------------------------------------------------
// Configuration and settings

void PluginPartnerAction::setPartnerActionInfo(const WidgetConfig& config)
{
    if (!m_config)
        m_config = std::make_unique<WidgetConfig>();
    *m_config = config;
    qCDebug(lcWidgetPackage) << "[PluginPartnerAction][SetPartnerActionInfo][Category]" << config.category
                             << config.format << config.target;
    qCDebug(lcWidgetPackage) << "Singleton" << (config.singleton ? "true" : "false");

    m_settings->iconWidth = config.width;
    m_settings->iconHeight = config.height;
    m_face->setIconSize(config.width, config.height);

    m_settings->icons.clear();
    m_settings->titles.clear();
    // This count decides where titles and icons come from later: 0 means the single title and icon
    // of the configuration, 1 or more means the lists filled below. Two states give a count of 2
    // and two entries in each list.
    m_stateCount = int(config.states.size());
    for (const WidgetState& state : config.states) {
        m_settings->icons.append(state.image);
        m_settings->titles.append(state.title);
    }
    // If the text view is not editable, the attribute already in the settings stays as it is.
    if (config.titleViewEditable)
        m_settings->displayView = config.titleViewAttribute;
    onSyncUI();
}

void PluginPartnerAction::setPackageServerPort(int port)
{
    m_packageServerPort = port;
}

int PluginPartnerAction::packageServerPort() const
{
    return m_packageServerPort;
}

void PluginPartnerAction::setLaunchToken(const QString& token)
{
    // Kept here for the program's environment and the page script; the property widget gets the
    // token for its own page.
    m_launchToken = token;
    if (m_property)
        m_property->setLaunchToken(token);
}

// The folder is the boundary that insidePackage() tests targets against. While it is empty,
// neither a program nor a page file is started.
void PluginPartnerAction::setPackage(const QString& packageId, const QString& packageFolder)
{
    m_packageId = packageId;
    m_packageFolder = packageFolder;
    if (m_property)
        m_property->setPackage(packageId, packageFolder);
}

// Chooses the starting content: "preset" wins over the payload, and without either of them the
// configuration is used. It can be called again; each call opens the connection anew.
bool PluginPartnerAction::init(const QString& id, const QJsonObject& settings)
{
    m_id = id;
    // The signals are connected once only. Without the flag, a second init() would connect them
    // again and each edit would be handled and sent twice.
    if (!m_wired && m_client && m_property) {
        m_wired = true;
        connect(m_client, &DelegatePartnerAction::response, this, &PluginPartnerAction::onServerResponse);
        connect(m_property, &WidgetPropertyPartnerAction::titleChanged, this, &PluginPartnerAction::onTitleChanged);
        connect(m_property, &WidgetPropertyPartnerAction::assetChanged, this, &PluginPartnerAction::onAssetChanged);
        connect(m_property, &WidgetPropertyPartnerAction::viewAttributeChanged, this,
                &PluginPartnerAction::onViewAttributeChanged);
    }
    // The server's answer comes later through the event loop, so the settings applied below are in
    // place when launch() runs.
    if (m_client)
        m_client->connectToServer();

    if (settings.contains(kPreset))
        return initWithPreset(settings.value(kPreset).toObject());
    if (settings.contains(EventType::kFieldPayload)) {
        const QJsonObject payload = settings.value(EventType::kFieldPayload).toObject();
        qCDebug(lcWidgetPackage).noquote() << "Init with Payload" << LogSafe::keysOf(payload);
        return initWithPayload(payload);
    }
    return init(id);
}

bool PluginPartnerAction::init(const QString& id)
{
    Q_UNUSED(id)
    return initWithDefault();
}

// Resets titles and icons to the configuration: one pair without states, otherwise one pair for
// each state. The widget's payload and view attribute are not touched.
bool PluginPartnerAction::initWithDefault()
{
    const WidgetConfig& config = m_config ? *m_config : emptyConfig();
    m_settings->titles.clear();
    m_settings->icons.clear();
    if (m_stateCount < 1) {
        m_settings->titles.append(config.title);
        m_settings->icons.append(config.icon);
    } else {
        for (const WidgetState& state : config.states) {
            m_settings->titles.append(state.title);
            m_settings->icons.append(state.image);
        }
    }
    onSyncUI();
    return true;
}

// Lays saved settings over the lists that the configuration filled. An empty payload is treated as
// a new widget and gets the defaults.
bool PluginPartnerAction::initWithPayload(const QJsonObject& payload)
{
    if (payload.isEmpty())
        return initWithDefault();
    const QJsonArray titleList = payload.value(kTitleList).toArray();
    const QJsonArray iconList = payload.value(kIconList).toArray();
    qCDebug(lcWidgetPackage).noquote() << "Coming Payload" << LogSafe::keysOf(payload) << titleList.size()
                                       << iconList.size();

    // Overwritten in place: the states of the configuration win over a
    // longer or shorter saved list.
    QStringList& titles = m_settings->titles;
    QStringList& icons = m_settings->icons;
    // The count stops at the shortest of these lists. With titles [A, B], two icons and a saved
    // title list [X], it is 1, and the titles become [X, B].
    const qsizetype count = std::min({titles.size(), icons.size(), titleList.size()});
    for (qsizetype i = 0; i < count; ++i) {
        titles[i] = titleList.at(i).toString();
        icons[i] = iconList.at(i).toString();
    }
    // The widget's own data sits one level deeper, inside the settings, just as settingsObject()
    // writes it. If it is missing, the stored data becomes {}.
    m_settings->payload = payload.value(EventType::kFieldPayload).toObject();
    // Without the key, the attribute taken from the configuration stays in force.
    if (payload.contains(KxDisplayViewAttribute::pluginPayloadKey))
        m_settings->displayView =
            KxDisplayViewAttribute::fromJson(payload.value(KxDisplayViewAttribute::pluginPayloadKey).toObject());
    onSyncUI();
    return true;
}

// Replaces both lists outright, so afterwards their lengths may differ from m_stateCount and from
// each other. Code that uses a state as an index must therefore check the list's size too.
bool PluginPartnerAction::initWithPreset(const QJsonObject& preset)
{
    m_settings->titles.clear();
    m_settings->icons.clear();
    for (const QJsonValue& title : preset.value(kTitleList).toArray())
        m_settings->titles.append(title.toString());
    for (const QJsonValue& icon : preset.value(kIconList).toArray())
        m_settings->icons.append(icon.toString());
    if (preset.contains(KxDisplayViewAttribute::pluginPayloadKey))
        m_settings->displayView =
            KxDisplayViewAttribute::fromJson(preset.value(KxDisplayViewAttribute::pluginPayloadKey).toObject());
    onSyncUI();
    return true;
}

// Pushes the configuration and settings to both widgets. It is called after each bulk change of
// the lists, and returns 0 in each case.
int PluginPartnerAction::onSyncUI()
{
    if (!m_face || !m_property)
        return 0;
    const WidgetConfig& config = m_config ? *m_config : emptyConfig();
    m_face->setIconSize(config.width, config.height);

    WidgetPropertyPartnerAction::Info info;
    // Without states the lists in the settings are not consulted: both widgets get the
    // configuration's title and icon.
    if (m_stateCount <= 0) {
        m_face->setIconTitle(config.title);
        m_face->setIconAsset(config.icon);
        info.titles = QStringList{config.title};
        info.icons = QStringList{config.icon};
    } else {
        // The first state, whatever is shown now.
        if (!m_settings->titles.isEmpty())
            m_face->setIconTitle(m_settings->titles.first());
        if (!m_settings->icons.isEmpty())
            m_face->setIconAsset(m_settings->icons.first());
        info.titles = m_settings->titles;
        info.icons = m_settings->icons;
    }
    m_property->updateActionPropertyInfo(info);

    // Editing is only ever switched off here.
    if (!config.titleEditable)
        m_property->setTitleEditable(false);
    if (!config.iconEditable)
        m_property->setIconEditable(false);
    // Unlike the two switches above, this one is set in both directions.
    m_property->setTextViewEditable(config.titleViewEditable);

    m_property->setViewAttribute(m_settings->displayView);
    m_property->adjustView(m_settings->displayView);
    m_face->adjustView(m_settings->displayView);
    return 0;
}

// The form in which settings are sent to the application. Titles, icons, payload and view
// attribute use the keys that initWithPayload() reads back, so a change of key is needed in both
// places. The version and icon sizes are written but not read there.
QJsonObject PluginPartnerAction::settingsObject() const
{
    return QJsonObject{{QStringLiteral("version"), m_settings->version},
                       {kTitleList, toArray(m_settings->titles)},
                       {kIconList, toArray(m_settings->icons)},
                       {QStringLiteral("icon_width"), m_settings->iconWidth},
                       {QStringLiteral("icon_height"), m_settings->iconHeight},
                       {EventType::kFieldPayload, m_settings->payload},
                       {KxDisplayViewAttribute::pluginPayloadKey, KxDisplayViewAttribute::toJson(m_settings->displayView)}};
}

// ---------------------------------------------------------------------------
// Views

QWidget* PluginPartnerAction::pluginWidget()
{
    // Still owned by this action, even when the caller puts it into a view; suspend() takes it out
    // again.
    return m_face;
}

QWidget* PluginPartnerAction::propertyWidget()
{
    return m_property;
}

QString PluginPartnerAction::actionTitle() const
{
    return QString();
}

QString PluginPartnerAction::actionIconFilePath() const
{
    return QString();
}

// Changes only what the face shows. The icon paths in the settings stay, so the picture is not
// part of what settingsObject() reports.
void PluginPartnerAction::updateDisplayImg(const QPixmap& picture)
{
    if (m_face)
        m_face->setIconPixmap(picture);
}

// Handles an edit made in the property widget. The index names the edited state, which need not be
// the one on show: editing state 1 while state 0 is shown changes the list but leaves the face's
// title as it was.
void PluginPartnerAction::onTitleChanged(int index, const QString& title)
{
    QStringList& titles = m_settings->titles;
    // An index outside the list changes no title, but both messages below are still sent.
    if (index >= 0 && index < titles.size())
        titles[index] = title;
    if (m_stateIndex >= 0 && m_stateIndex < titles.size())
        m_face->setIconTitle(titles.at(m_stateIndex));
    // The application gets the complete settings first, then the widget gets the new list of
    // titles. The argument is not used.
    onSetSettingsEvent(QJsonObject());
    onTitleSettingsEvent();
}

// Takes the same course as onTitleChanged(), for icon paths: list, face, application, widget.
void PluginPartnerAction::onAssetChanged(int index, const QString& path)
{
    QStringList& icons = m_settings->icons;
    if (index >= 0 && index < icons.size())
        icons[index] = path;
    if (m_stateIndex >= 0 && m_stateIndex < icons.size())
        m_face->setIconAsset(icons.at(m_stateIndex));
    onSetSettingsEvent(QJsonObject());
    onIconSettingsEvent();
}

// The attribute applies to the widget as a whole, so there is no state index. setViewAttribute()
// is not called, since the change came from the property widget.
void PluginPartnerAction::onViewAttributeChanged(const KxDisplayViewAttribute& attribute)
{
    m_settings->displayView = attribute;
    m_face->adjustView(attribute);
    m_property->adjustView(attribute);
    onSetSettingsEvent(QJsonObject());
    onTextFontSettingsEvent();
}

// ---------------------------------------------------------------------------
// Launch

void PluginPartnerAction::onServerResponse(const QJsonObject& response)
{
    qCDebug(lcWidgetPackage) << "Response received" << response;
    // Only the presence of "success" is tested, not its value, together with the registration
    // task. The client's error object has no such key and ends here.
    if (!response.contains(kSuccess) || response.value(kTask).toString() != KxRemoteCommands::kRegisterToServer)
        return;
    // A repeated confirmation must not start a second program, and after suspend() there is no
    // runtime left to start anything in.
    if (!m_runtime || m_runtime->launched)
        return;
    launch();
}

void PluginPartnerAction::launch()
{
    // Set before the start is tried and not taken back if it fails, so a later confirmation does
    // not try again.
    m_runtime->launched = true;
    qCDebug(lcWidgetPackage) << "Success to connect RCC";
    const WidgetConfig& config = m_config ? *m_config : emptyConfig();

    // The property page runs for each format, including those for which nothing else is started
    // here.
    m_property->runPropertyWebView(m_id, config.propertyPath, m_packageServerPort, m_launchToken);

    const QString& format = config.format;
    if (format == QLatin1String("bin")) {
        const QStringList arguments{m_id, QString::number(m_packageServerPort)};
        qCDebug(lcWidgetPackage) << "Run program" << config.target << arguments;
        // A singleton's program is shared by its category and started by
        // LegacySdkV1::runSingletonProcessWhenEmpty, so starting it here would add one for each
        // widget.
        if (config.singleton) {
            qCDebug(lcWidgetPackage) << "This is Singleton Process";
        } else {
            qCDebug(lcWidgetPackage) << "Not Singleton attribute";
            launchProgram();
        }
        qCDebug(lcWidgetPackage) << "Next step: Run " << config.target << format << m_id << m_packageServerPort;
    } else if (format == QLatin1String("web")) {
        launchPage();
    } else if (format == QLatin1String("embed")) {
        // This format starts nothing beyond the property page.
        qCDebug(lcWidgetPackage) << "Singleton Embed Logic Found" << config.category;
    } else {
        qCWarning(lcWidgetPackage) << "[PluginPartnerAction][UnknownExecutableFormat]" << format;
    }
}

// The common test for programs and pages before they start. An empty package folder refuses each
// path, so setPackage() has to come before launch. `what` only names the kind of target in the
// log.
bool PluginPartnerAction::insidePackage(const QString& path, const char* what) const
{
    if (!m_packageFolder.isEmpty() && OrvPaths::isInsideFolder(path, m_packageFolder))
        return true;
    qCWarning(lcWidgetPackage).noquote() << "[PluginPartnerAction]" << what << "outside its package, not started:"
                                         << path;
    return false;
}

// Starts the target as a child process that gets the widget id and server port as arguments. If
// the target is refused, no process is stored and programEnded is not emitted.
void PluginPartnerAction::launchProgram()
{
    const QString target = m_config ? m_config->target : QString();
    if (!insidePackage(target, "program"))
        return;
    // Has no parent; once stored in m_runtime it is ended and deleted by PartnerRuntime's
    // destructor.
    auto* process = new QProcess;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // launch() logs the arguments but not the environment, so the token does not appear in that
    // log line.
    environment.insert(QString::fromLatin1(LaunchToken::kEnvironmentVariable), m_launchToken);
    process->setProcessEnvironment(environment);
    // The program's output is only logged, never with its launch token.
    const auto logOutput = [token = m_launchToken](const QByteArray& output) {
        QString text = QString::fromUtf8(output);
        // Replacing an empty text would match at each position and scatter the marker between all
        // the characters.
        if (!token.isEmpty())
            text.replace(token, QStringLiteral("<token>"));
        qCDebug(lcWidgetPackage).noquote() << "[PluginPartnerAction][Program]" << text;
    };
    connect(process, &QProcess::readyReadStandardOutput, this,
            [process, logOutput] { logOutput(process->readAllStandardOutput()); });
    connect(process, &QProcess::readyReadStandardError, this,
            [process, logOutput] { logOutput(process->readAllStandardError()); });
    // However it ends, its token is of no more use to anyone.
    connect(process, &QProcess::finished, this, [this](int, QProcess::ExitStatus) { emit programEnded(m_id); });
    // QProcess does not emit finished for a program that never started, so that case is reported
    // here. A crash is followed by finished, and reacting to it here as well would emit
    // programEnded twice.
    connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            emit programEnded(m_id);
    });
    // Stored before start(), so that program() and the teardown know the process while the signals
    // of the start arrive.
    m_runtime->process = process;
    process->start(target, QStringList{m_id, QString::number(m_packageServerPort)}, QIODevice::ReadWrite);
    // Blocks until the program runs or has failed, for at most 30 seconds before scaling. The
    // result can be ignored, because a failed start is reported through errorOccurred.
    process->waitForStarted(int(OrvClock::scaled(kProgramStartWaitMs)));
}

// Prepares the view, gives it to the face, checks the target, and switches to the package's
// profile before loading. A target that fails a check leaves the face with an empty view.
void PluginPartnerAction::launchPage()
{
    const QString target = m_config ? m_config->target : QString();
    if (!m_runtime->ensurePageView()) {
        qCCritical(lcWidgetPackage).noquote() << "[PartnerAction] page widget not started, the web engine is unavailable:"
                                              << OrvWebModule::unavailableReason();
        return;
    }
    m_face->runPluginWebView(m_runtime->pageView);
    qCDebug(lcWidgetPackage) << "[PartnerAction][LoadPluginUrl]" << target;
    // A substring test, so "html" and "xhtml" pass as well as "htm"; a target such as main.js goes
    // no further.
    if (!QFileInfo(target).suffix().contains(QLatin1String("htm")))
        return;
    // A refused target gives an empty address, which the next test treats like one that could not
    // be formed.
    const QUrl address = insidePackage(target, "page") ? WidgetPageProfiles::pageUrl(m_packageFolder, target) : QUrl();
    if (address.isEmpty())
        return;

    OrvWebView* view = m_runtime->pageView.get();
    std::shared_ptr<OrvWebProfile> profile = WidgetPageProfiles::profile(m_packageId, m_packageFolder);
    view->usePageOf(profile);
    // The old profile is released only now, after the view has moved to a page of the new one. The
    // other way round, a page could outlive its profile.
    m_runtime->profile = std::move(profile);
    // One connection step per view, whatever page it shows.
    if (!m_runtime->pageStep)
        m_runtime->pageStep = view->onLoadFinished(this, [this](bool) { runPageStep(); });
    // Comes after the step above is registered, so the end of this load is not missed.
    view->load(address);
    view->widget()->show();
}

// Runs after each load, since a freshly loaded page has lost the script values of the one before
// it. The token is set as a global first, so that connectCorvalenApp can already read it.
void PluginPartnerAction::runPageStep()
{
    // A load can finish after suspend() has dropped the runtime.
    if (!m_runtime || !m_runtime->pageView)
        return;
    OrvWebView* page = m_runtime->pageView.get();
    page->runJavaScript(
        QStringLiteral("window.orvLaunchToken = %1;").arg(WidgetPageProfiles::scriptLiteral(m_launchToken)),
        OrvWebView::World::Main);
    // The id and the method name are filled in by one arg() call. With separate calls, an id
    // containing "%3" would have the method name inserted into it.
    page->runJavaScript(QStringLiteral("connectCorvalenApp(%1, %2, '%3')")
                            .arg(m_packageServerPort)
                            .arg(WidgetPageProfiles::scriptLiteral(m_id), Protocol::kRegisterWidget),
                        OrvWebView::World::Main);
}

// Each step accepts null, so it may be called more than once. Afterwards isLaunched() is false,
// and program() and pageView() return null.
void PluginPartnerAction::suspend()
{
    // The client goes first, so no server answer can start a launch during the teardown.
    delete std::exchange(m_client, nullptr);
    for (QWidget* view : {static_cast<QWidget*>(m_face), static_cast<QWidget*>(m_property)}) {
        if (!view)
            continue;
        view->hide();
        // Without a parent the widgets are not deleted along with their views, and this action
        // remains their one owner.
        view->setParent(nullptr);
    }
    // Ends the program and drops the page. This may block for as long as PartnerRuntime's
    // destructor waits for the program.
    m_runtime.reset();
}

// ---------------------------------------------------------------------------
// Messages

void PluginPartnerAction::initEventHandlers()
{
    // These entries are keyed by event type and serve version 1 messages. The entries in
    // methodHandlers below are keyed by method name and serve version 2 and later.
    appEventHandlers.emplace(EventType::kKeyUpEvent, &PluginPartnerAction::onKeyUpEvent);
    appEventHandlers.emplace(EventType::kKeyDownEvent, &PluginPartnerAction::onKeyDownEvent);
    appEventHandlers.emplace(EventType::kAppTriggeredEvent, &PluginPartnerAction::onAppTriggeredEvent);
    appEventHandlers.emplace(EventType::kDidReceiveSettingsEvent, &PluginPartnerAction::onReceiveSettingsEvent);
    appEventHandlers.emplace(EventType::kSetLanguageEvent, &PluginPartnerAction::onSetLanguageEvent);

    methodHandlers.emplace(Protocol::kChangeState, [this](const QJsonObject& request) {
        qCDebug(lcWidgetPackage).noquote() << "Received the rpc from client" << LogSafe::keysOf(request);
        // A missing state reads as 0 and selects the first one. With three states, 0 to 2 are
        // accepted, while -1 and 3 are dropped without any change.
        const int state = requestPayload(request).value(QStringLiteral("state")).toInt();
        if (state < 0 || state >= m_stateCount)
            return;
        m_stateIndex = state;
        // A preset may have brought shorter lists than the states.
        if (state < m_settings->titles.size())
            m_face->setIconTitle(m_settings->titles.at(state));
        if (state < m_settings->icons.size())
            m_face->setIconAsset(m_settings->icons.at(state));
    });
    methodHandlers.emplace(Protocol::kSetPayload, [this](const QJsonObject& request) {
        // Replaces the stored data as a whole instead of merging, then reports the new settings to
        // the application.
        m_settings->payload = requestPayload(request);
        onSetSettingsEvent(QJsonObject());
    });
    // Shares the application event's handler. That one ignores its argument and answers with the
    // stored payload.
    methodHandlers.emplace(Protocol::kGetPayload,
                           [this](const QJsonObject& request) { onReceiveSettingsEvent(request); });
    methodHandlers.emplace(Protocol::kGetTitle, [this](const QJsonObject&) { onTitleSettingsEvent(); });
    methodHandlers.emplace(Protocol::kGetIcon, [this](const QJsonObject&) { onIconSettingsEvent(); });
    methodHandlers.emplace(Protocol::kGetTextFont, [this](const QJsonObject&) { onTextFontSettingsEvent(); });
    methodHandlers.emplace(Protocol::kSetImage, [this](const QJsonObject& request) {
        m_face->setIconPixmap(Base64ImageUtility::toPixmap(requestPayload(request).value(QStringLiteral("image")).toString()));
    });
    methodHandlers.emplace(Protocol::kSetKeyDownEffect, [this](const QJsonObject& request) {
        const QString image = requestPayload(request).value(QStringLiteral("image")).toString();
        // Without a picture of its own, the effect is applied to what the face shows at this
        // moment.
        m_face->KeyPressEffect(image.isEmpty() ? IconViewGrabber::getCurrentView(m_face)
                                               : Base64ImageUtility::toPixmap(image));
    });
    methodHandlers.emplace(Protocol::kSetKeyUpEffect, [this](const QJsonObject&) { m_face->recoverKeyPressEffect(); });
}

QStringList PluginPartnerAction::appEventTypes() const
{
    return tableNames(appEventHandlers);
}

QStringList PluginPartnerAction::methodNames() const
{
    return tableNames(methodHandlers);
}

// Version 1 entry: finds the handler by the type inside the event field. A message without an
// event, or with a type not in the table, is answered with the error "Unsupported".
void PluginPartnerAction::eventReceived(const QJsonObject& in, QJsonObject& out)
{
    if (in.contains(EventType::kFieldEvent)) {
        const QString type =
            in.value(EventType::kFieldEvent).toObject().value(EventType::kFieldType).toString();
        const auto handler = appEventHandlers.find(type);
        if (handler != appEventHandlers.end()) {
            (this->*(handler->second))(in);
            out.insert(kSuccess, true);
            return;
        }
    }
    out.insert(EventType::kError, QStringLiteral("Unsupported"));
}

// Version 1 goes to the event table. From version 2 on, a message without the JSON-RPC fields is
// answered with success and otherwise ignored, while an unknown method leaves `out` untouched.
void PluginPartnerAction::eventReceived(const QJsonObject& in, QJsonObject& out, int version)
{
    if (version <= 1) {
        eventReceived(in, out);
        out.insert(kSuccess, true);
        return;
    }
    if (!in.contains(EventType::kJsonRpc) || !in.contains(EventType::kMethod)) {
        out.insert(kSuccess, true);
        return;
    }
    const auto handler = methodHandlers.find(in.value(EventType::kMethod).toString());
    if (handler == methodHandlers.end())
        return;
    handler->second(in);
    out.insert(kSuccess, true);
}

// The application's key events go on to the widget unchanged. The face reacts only if the widget
// then asks for a key effect.
int PluginPartnerAction::onKeyUpEvent(const QJsonObject& event)
{
    qCDebug(lcWidgetPackage) << Q_FUNC_INFO << "[APP EVENT][Key Up]" << event;
    emit eventPassThrough(event);
    return 0;
}

int PluginPartnerAction::onKeyDownEvent(const QJsonObject& event)
{
    qCDebug(lcWidgetPackage) << Q_FUNC_INFO << "[APP EVENT][Key Down]" << event;
    emit eventPassThrough(event);
    return 0;
}

int PluginPartnerAction::onAppTriggeredEvent(const QJsonObject& event)
{
    qCDebug(lcWidgetPackage) << Q_FUNC_INFO << "[APP EVENT][APP Triggered]" << event;
    emit eventPassThrough(event);
    return 0;
}

// The content of the incoming event is not used: the widget receives the payload stored in the
// settings.
int PluginPartnerAction::onReceiveSettingsEvent(const QJsonObject&)
{
    passThrough(EventType::kDidReceiveSettingsEvent, QJsonObject{{EventType::kFieldPayload, m_settings->payload}});
    return 0;
}

int PluginPartnerAction::onSetLanguageEvent(const QJsonObject& event)
{
    emit eventPassThrough(event);
    return 0;
}

// Sends the titles of all states, for example {"titles": ["Off", "On"]}, whichever state is shown.
int PluginPartnerAction::onTitleSettingsEvent()
{
    passThrough(Protocol::kUpdateTitle, QJsonObject{{QStringLiteral("titles"), toArray(m_settings->titles)}});
    return 0;
}

int PluginPartnerAction::onIconSettingsEvent()
{
    passThrough(Protocol::kUpdateIcon, QJsonObject{{QStringLiteral("icons"), toArray(m_settings->icons)}});
    return 0;
}

int PluginPartnerAction::onTextFontSettingsEvent()
{
    passThrough(Protocol::kUpdateTextFont,
                QJsonObject{{QStringLiteral("textFont"), KxDisplayViewAttribute::toJson(m_settings->displayView)}});
    return 0;
}

// The argument is ignored; each call sends a full snapshot from settingsObject(), so callers must
// change the settings before they call it.
int PluginPartnerAction::onSetSettingsEvent(const QJsonObject&)
{
    emit eventSent(QJsonObject{
        {EventType::kFieldEvent,
         QJsonObject{{EventType::kFieldType, EventType::kSetSettingsEvent}, {EventType::kFieldPayload, settingsObject()}}},
        {EventType::kFieldTarget, m_id}});
    return 0;
}

// Builds the common envelope for messages to the widget: the target field holds this id, the event
// field holds the type and payload. Its receiver is the widget system, which
// resizeWidgetPresentation() connects.
void PluginPartnerAction::passThrough(const QString& type, const QJsonObject& payload)
{
    emit eventPassThrough(QJsonObject{
        {EventType::kFieldTarget, m_id},
        {EventType::kFieldEvent, QJsonObject{{EventType::kFieldType, type}, {EventType::kFieldPayload, payload}}}});
}

// ---------------------------------------------------------------------------
// State

int PluginPartnerAction::stateCount() const
{
    return m_stateCount;
}

// Set by the kChangeState handler, which accepts values from 0 to stateCount() - 1.
int PluginPartnerAction::stateIndex() const
{
    return m_stateIndex;
}

// The reference shows later changes and ends with this action; copy the settings to keep them
// longer.
const PartnerSettings& PluginPartnerAction::settings() const
{
    return *m_settings;
}

// Tells that a launch was tried, which includes one whose program or page did not start.
bool PluginPartnerAction::isLaunched() const
{
    return m_runtime && m_runtime->launched;
}

QProcess* PluginPartnerAction::program() const
{
    // Null also for pages, embedded widgets and singletons, since none of these has a process of
    // its own here.
    return m_runtime ? m_runtime->process : nullptr;
}

OrvWebView* PluginPartnerAction::pageView() const
{
    // Borrowed from the runtime, so it should not be kept beyond suspend().
    return m_runtime ? m_runtime->pageView.get() : nullptr;
}
