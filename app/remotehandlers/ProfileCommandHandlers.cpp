/*
 * Translates local commands about pages, profiles, LEDs and settings into calls on the host, the
 * UI facade and the token publisher. install() and installTokenHandlers() fill the handler map
 * with lambdas that lead back into the member functions. A handler returns true when its out
 * object is the answer and false when nothing is to be answered. The UI is fetched from the host
 * on each call and checked for null, so without a UI the switching commands do nothing.
 */
#include "remotehandlers/ProfileCommandHandlers.h"

#include "remotehandlers/RemoteHandlersLog.h"
#include "remotehandlers/RemoteTokenPublisher.h"

#include "records/IProfileTaskRunner.h"
#include "records/IRemoteHandlerHost.h"
#include "records/IRemoteHandlerUi.h"
#include "tasks/PluginTaskCommand.h"

#include "constants/KxRemoteCommands.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

namespace {

const QString kSuccess = QStringLiteral("success");
const QString kProfileId = QStringLiteral("profileId");

// Setting pages of the settings dialog that the commands open.
constexpr int kPageObs = 2;
constexpr int kPageStreamlabs = 3;
constexpr int kPageLinkApplications = 4;
constexpr int kPageCustomLighting = 5;
constexpr int kPageInteractiveLighting = 6;

} // namespace

// Maps a client's page number to a page of the settings dialog through a table indexed by that
// number. For example, 0 and 1 both give page 4, 5 gives page 6, 7 gives page 3, and 2 gives -1.
int ProfileCommandHandlers::settingPageFor(int requestedPage)
{
    // The clients' own page numbers; 2 opens nothing.
    static constexpr int kTable[8] = {
        kPageLinkApplications, kPageLinkApplications, -1, kPageObs, kPageObs, kPageInteractiveLighting,
        kPageCustomLighting,   kPageStreamlabs};
    // The bounds match the eight table entries; a longer table needs a new upper limit here.
    if (requestedPage < 0 || requestedPage > 7)
        return -1;
    return kTable[requestedPage];
}

// The task builder is created here and kept for the object's life, so the list queries use it
// without a null check.
ProfileCommandHandlers::ProfileCommandHandlers(IRemoteHandlerHost& host, RemoteTokenPublisher& tokens)
    : m_host(host), m_tokens(tokens), m_tasks(std::make_unique<PluginTaskCommand>())
{}

// Defined here because the header only forward-declares PluginTaskCommand, and the unique_ptr
// needs the complete type to delete it.
ProfileCommandHandlers::~ProfileCommandHandlers() = default;

void ProfileCommandHandlers::install(RemoteHandlerMap& map)
{
    using namespace KxRemoteCommands;
    // Wraps a member function pointer in a callable of the map's handler form. It captures this,
    // so a map entry must not be called after the object is gone.
    auto bind = [this](bool (ProfileCommandHandlers::*fn)(const QJsonObject&, QJsonObject&)) {
        return [this, fn](const QJsonObject& in, QJsonObject& out) { return (this->*fn)(in, out); };
    };
    map.insert(kUpdatePageSwitch, bind(&ProfileCommandHandlers::updatePageSwitch));
    map.insert(kQueryHotkeyProfile, bind(&ProfileCommandHandlers::queryHotkeyProfile));
    map.insert(kUpdateHotkeyProfile, bind(&ProfileCommandHandlers::updateHotkeyProfile));
    map.insert(kQueryMixerProfile, bind(&ProfileCommandHandlers::queryMixerProfile));
    map.insert(kUpdateMixerProfile, bind(&ProfileCommandHandlers::updateMixerProfile));
    map.insert(kQueryKnobProfile, bind(&ProfileCommandHandlers::queryKnobProfile));
    map.insert(kUpdateKnobProfile, bind(&ProfileCommandHandlers::updateKnobProfile));
    map.insert(kUpdateSettingLoginPage, bind(&ProfileCommandHandlers::updateSettingLoginPage));
    // The LED level command and the image colour command below share one handler, since both only
    // lead to a redraw of the function keys.
    map.insert(kUpdateFunctionKeyLedLevel, bind(&ProfileCommandHandlers::refreshFunctionKey));
    map.insert(kUpdateFunctionKeyLedAppControl, bind(&ProfileCommandHandlers::updateAppControl));
    map.insert(kUpdateFunctionKeyImageColor, bind(&ProfileCommandHandlers::refreshFunctionKey));
    map.insert(kLaunchSettingPage, bind(&ProfileCommandHandlers::launchSettingPage));
    map.insert(kUpdateWebSocketConnectState, bind(&ProfileCommandHandlers::updateWebSocketConnectState));
}

void ProfileCommandHandlers::installTokenHandlers(RemoteHandlerMap& map)
{
    map.insert(KxRemoteCommands::kQueryTwitchToken,
               [this](const QJsonObject& in, QJsonObject& out) { return queryTwitchToken(in, out); });
}

// A missing page, a text or a fraction such as 2.5 becomes -1 through the toInt default and is
// refused like page 5.
bool ProfileCommandHandlers::updatePageSwitch(const QJsonObject& in, QJsonObject&)
{
    // The panel has pages 0 to 4; any other number (or none) names no page.
    const int page = in.value(QStringLiteral("page")).toInt(-1);
    if (page < 0 || page > 4) {
        qCWarning(lcRemoteHandlers) << "[updatePageSwitch] no such page" << in.value(QStringLiteral("page"));
        return false;
    }
    if (IRemoteHandlerUi* ui = m_host.ui())
        ui->showWidgetsPage(page);
    return false;
}

// Runs a prepared list task and copies only its "success" array into the answer. A result without
// such an array is answered with an empty list, as toArray() gives an empty array for other
// values. Without a task runner the query still counts as answered, with out left as it came.
bool ProfileCommandHandlers::queryProfileList(const QJsonObject& task, QJsonObject& out)
{
    IProfileTaskRunner* tasks = m_host.profileTasks();
    if (!tasks)
        return true;
    QJsonObject result;
    tasks->executeTask(task, result);
    out.insert(kSuccess, result.value(kSuccess).toArray());
    return true;
}

bool ProfileCommandHandlers::queryHotkeyProfile(const QJsonObject&, QJsonObject& out)
{
    return queryProfileList(m_tasks->queryWidgetsProfiles(), out);
}

bool ProfileCommandHandlers::queryMixerProfile(const QJsonObject&, QJsonObject& out)
{
    return queryProfileList(m_tasks->queryMixerProfiles(), out);
}

// Knob profiles come from the UI rather than from a profile task. Without a UI the answer is still
// a "success" array, but an empty one.
bool ProfileCommandHandlers::queryKnobProfile(const QJsonObject&, QJsonObject& out)
{
    QJsonArray list;
    if (IRemoteHandlerUi* ui = m_host.ui()) {
        for (const AudioMixer::KnobProfiles& profile : ui->getKnobProfiles())
            list.append(QJsonObject{{QStringLiteral("id"), profile.id}, {QStringLiteral("title"), profile.title}});
    }
    out.insert(kSuccess, list);
    return true;
}

// The id is passed on without a check here; a missing or non-text "profileId" arrives at the UI as
// an empty string.
bool ProfileCommandHandlers::updateHotkeyProfile(const QJsonObject& in, QJsonObject&)
{
    if (IRemoteHandlerUi* ui = m_host.ui())
        ui->updateWidgetProfile(in.value(kProfileId).toString());
    return false;
}

bool ProfileCommandHandlers::updateMixerProfile(const QJsonObject& in, QJsonObject&)
{
    if (IRemoteHandlerUi* ui = m_host.ui())
        ui->updateMixerProfile(in.value(kProfileId).toString());
    return false;
}

bool ProfileCommandHandlers::updateKnobProfile(const QJsonObject& in, QJsonObject&)
{
    if (IRemoteHandlerUi* ui = m_host.ui())
        ui->switchKnobProfile(in.value(kProfileId).toString());
    return false;
}

// Takes no arguments and opens the same dialog page that settingPageFor() gives for 0 and 1.
bool ProfileCommandHandlers::updateSettingLoginPage(const QJsonObject&, QJsonObject&)
{
    if (IRemoteHandlerUi* ui = m_host.ui())
        ui->switchSettingPage(kPageLinkApplications);
    return false;
}

bool ProfileCommandHandlers::refreshFunctionKey(const QJsonObject& in, QJsonObject&)
{
    // The level a client sends is not used: the LED colour follows the
    // key's face.
    IRemoteHandlerUi* ui = m_host.ui();
    if (!ui)
        return false;
    // The position decides only whether to redraw: 0 to 3 leads to one render call, which is not
    // told the position, and any other value is ignored.
    const int pos = ui->getFunctionKeyPosWithId(in.value(QStringLiteral("sender")).toString());
    if (pos >= 0 && pos <= 3)
        ui->onFunctionKeyRender();
    return false;
}

// Keeps the host's lists of recording and streaming apps in step with what a client reports. A
// true status adds the app to the list chosen by functionName, a false one removes it. The
// function names are compared with case, so "record" matches neither branch.
bool ProfileCommandHandlers::updateAppControl(const QJsonObject& in, QJsonObject&)
{
    const QString appName = in.value(QStringLiteral("appName")).toString();
    const QString functionName = in.value(QStringLiteral("functionName")).toString();
    // A missing or non-boolean status reads as false and therefore removes the app.
    const bool status = in.value(QStringLiteral("status")).toBool(false);
    if (functionName == QLatin1String("RECORD")) {
        if (status)
            m_host.addRecordingApp(appName);
        else
            m_host.removeRecordingApp(appName);
    } else if (functionName == QLatin1String("STREAM")) {
        if (status)
            m_host.addStreamingApp(appName);
        else
            m_host.removeStreamingApp(appName);
    } else {
        // Leaves before the lighting call below, because no list was changed.
        return false;
    }
    // Runs after the list was changed, so lighting that depends on the lists meets the new state.
    if (m_host.hasLedInterface())
        m_host.runInteractiveLed();
    return false;
}

bool ProfileCommandHandlers::launchSettingPage(const QJsonObject& in, QJsonObject&)
{
    // Missing "params" or a missing page reads as 0, which the table maps to the link-applications
    // page, so a bare command still opens a page. An explicit 2 or 8 opens none.
    const int page = in.value(QStringLiteral("params")).toObject().value(QStringLiteral("page")).toInt(0);
    qCDebug(lcRemoteHandlers) << "[KxRemoteCommands::kLaunchSettingPage] Launch Setting Page" << page;
    const int settingPage = settingPageFor(page);
    if (settingPage < 0)
        return false;
    if (IRemoteHandlerUi* ui = m_host.ui())
        ui->switchSettingPage(settingPage);
    return false;
}

bool ProfileCommandHandlers::updateWebSocketConnectState(const QJsonObject& in, QJsonObject&)
{
    // Only reports about "obs" are taken over; those of other plug-ins are dropped without a log
    // line.
    if (in.value(QStringLiteral("plugin")).toString() != QLatin1String("obs"))
        return false;
    // Both values default to false, so an incomplete report shows as neither connected nor
    // authorised.
    const bool state = in.value(QStringLiteral("state")).toBool(false);
    const bool auth = in.value(QStringLiteral("auth")).toBool(false);
    if (IRemoteHandlerUi* ui = m_host.ui())
        ui->updateObsState(state, auth);
    return false;
}

// Returns no reply, because the tokens leave later through the publisher's own message and not
// through out.
bool ProfileCommandHandlers::queryTwitchToken(const QJsonObject&, QJsonObject&)
{
    m_tokens.queryTwitchToken();
    return false;
}
