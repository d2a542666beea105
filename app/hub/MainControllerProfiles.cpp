// The application object's profile set-up: the hot-key profile list and
// content of the current model's editor, the mixer profiles with the one-time
// move of the older microphone settings into them, the package support list,
// the unsupported-widget refresh, the multi-action editor and small reads.

#include "hub/HubLog.h"
#include "hub/MainController.h"
#include "hub/MainControllerImpl.h"

#include "device/DeviceController.h"
#include "device/KxDeviceDealer.h"
#include "plugins/KxVantorPluginSystem.h"
#include "profiles/profileservices/KxProfileController.h"
#include "profiles/results/ParserTaskCommand.h"
#include "records/AppEventIds.h"
#include "remote/RemoteCommandController.h"
#include "settings/CommonSettingController.h"
#include "tasks/PluginTaskCommand.h"
#include "ui/UiController.h"
#include "records/AnalyticsNames.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

namespace {

constexpr int kDefaultWidgetPage = 2;
const QString kLegacyEffectId = QStringLiteral("EFFECT");

QString jsonText(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

} // namespace

ParserTaskCommand& MainController::resultParser()
{
    if (!d->flow.parser)
        d->flow.parser = std::make_shared<ParserTaskCommand>();
    return *d->flow.parser;
}

// --- Hot-key profiles --------------------------------------------------------

void MainController::initKxDeviceWidgetsProfiles()
{
    KxProfileController* profile = d->flow.profile;
    if (!profile)
        return;
    int index = -1;
    const QList<AudioMixer::WidgetsProfiles> list = queryWidgetsProfileList(*profile, &index);
    if (d->ui)
        d->ui->setupWidgetsProfiles(list, index);
    const AudioMixer::WidgetsProfiles entry =
        index >= 0 && index < list.size() ? list.at(index) : AudioMixer::WidgetsProfiles{};
    initWidgetsProfileContent(entry.id);

    updateGoogleAnalytics(GaEvent::HotkeyProfileCount,
                          {{GaParam::Count, QString::number(list.size())}});
}

QList<AudioMixer::WidgetsProfiles> MainController::queryWidgetsProfileList(IProfileTaskRunner& runner, int* current)
{
    PluginTaskCommand tasks;
    QJsonObject listReply;
    runner.executeTask(tasks.queryWidgetsProfiles(), listReply);
    const QList<AudioMixer::WidgetsProfiles> list = resultParser().parserWidgetsProfiles(listReply, d->settings);
    if (current) {
        QJsonObject recentReply;
        runner.executeTask(tasks.recentUsedWidgetsProfile(), recentReply);
        *current = resultParser().parserRecentUsedWidgetsProfile(recentReply, list);
    }
    return list;
}

void MainController::initWidgetsProfileContent(const QString& id)
{
    KxProfileController* profile = d->flow.profile;
    if (!profile)
        return;
    QJsonObject reply;
    profile->executeTask(PluginTaskCommand().queryWidgetsProfileContent(id), reply);
    qCDebug(lcHub) << "[Main Controller][Widget Profile Content][Query Widget Profile Content]" << jsonText(reply);
    const QList<QList<QVariant>> rows = resultParser().parserWidgetsProfileContent(reply, id);
    if (d->ui)
        d->ui->setupWidgetsProfileContent(rows, id);
    d->flow.hotkeyProfileId = id;
}

void MainController::setHotkeyProfileId(const QString& id)
{
    d->flow.hotkeyProfileId = id;
}

QString MainController::getHotkeyProfileId()
{
    return d->flow.hotkeyProfileId;
}

// --- Mixer profiles ----------------------------------------------------------

void MainController::initMixerProfiles()
{
    KxProfileController* profile = d->flow.profile;
    if (!profile)
        return;
    PluginTaskCommand tasks;
    ParserTaskCommand& parser = resultParser();
    CommonSettingController* settings = d->settings;

    QJsonObject listReply;
    profile->executeTask(tasks.queryMixerProfiles(), listReply);
    QList<AudioMixer::MixerProfiles> list = parser.parserMixerProfiles(listReply);

    QJsonObject recentReply;
    profile->executeTask(tasks.queryRcentUsedMixerProfile(), recentReply);

    // Settings older releases kept outside the profiles move into every
    // profile once.
    bool moveMicType = false;
    int micType = -1;
    int xlrGain = 0;
    int phantomGain = 0;
    int jackGain = 0;
    bool moveEffect = false;
    if (settings) {
        micType = settings->getMicType();
        if (micType != -1) {
            moveMicType = true;
            xlrGain = settings->getMicXLRGain();
            phantomGain = settings->getMic48vGain();
            jackGain = settings->getMic63mmGain();
            settings->setMicType(-1);
        }
        moveEffect = settings->isMicEffectExist(kLegacyEffectId);
    }

    for (AudioMixer::MixerProfiles& entry : list) {
        QJsonObject modeReply;
        profile->executeTask(tasks.queryMixerMode(entry.id), modeReply);
        entry.mode = parser.parserMixerMode(modeReply);
        QJsonObject outputReply;
        profile->executeTask(tasks.queryMixerOutput(entry.id), outputReply);
        entry.output = parser.parserMixerOutput(outputReply);
        if (moveMicType) {
            QJsonObject reply;
            profile->executeTask(tasks.updateMixerProfileMicTypeGain(entry.id, micType, xlrGain, phantomGain, jackGain),
                                 reply);
        }
        if (moveEffect)
            settings->copyMicEffect(kLegacyEffectId, entry.id);
    }
    if (moveEffect)
        settings->removeMicEffect(kLegacyEffectId);

    const int index = parser.parserRecentUsedMixerProfile(recentReply, list);
    if (d->ui)
        d->ui->setupMixerProfiles(list, index);
    if (index >= 0 && index < list.size()) {
        // An empty list leaves the mixer data's mode and output as they are.
        const AudioMixer::MixerProfiles& recent = list.at(index);
        d->mixer.mixerMode = recent.mode;
        d->mixer.deckSelected = recent.output;
        initMixerProfileContent(recent.id);
    } else {
        initMixerProfileContent(QString());
    }

    if (d->mixer.modeDeckPreset)
        raiseEvent(EVENT_CHANCE_AUDIO_MIXER_MODE, 0);

    updateGoogleAnalytics(GaEvent::AudioMixerProfileCount,
                          {{GaParam::Count, QString::number(list.size())}});
    updateGoogleAnalytics(GaEvent::AudioMixMode,
                          {{GaParam::Name,
                            d->mixer.mixerMode == 0 ? QStringLiteral("Single Mix") : QStringLiteral("Dual Mix")}});
}

void MainController::initMixerProfileContent(const QString& id)
{
    KxProfileController* profile = d->flow.profile;
    if (!profile)
        return;
    d->mixer.profileId = id;
    QJsonObject reply;
    profile->executeTask(PluginTaskCommand().queryMixerProfileContent(id), reply);
    // A reply without "success" gives an empty list; the readers of the list
    // (syncChannelStates, the dealers) check its bounds and keep their values.
    d->mixer.mixerNodes = resultParser().parserMixerProfileContent(reply);
    if (d->ui) {
        d->ui->setupMixerProfileContent(d->mixer.mixerNodes);
        d->ui->updateMixerCurrentModeAndOutput(d->mixer.mixerMode, d->mixer.deckSelected);
    }
    d->mixer.syncChannelStates();
    if (d->ui)
        d->ui->updateAudioRoutingData(d->mixer.routingTable);

    const QJsonValue success = reply.value(QStringLiteral("success"));
    if (success.isObject() && d->commandServer) {
        QJsonObject params = success.toObject();
        params.insert(QStringLiteral("mode"), d->mixer.mixerMode);
        params.insert(QStringLiteral("deck_selected"), d->mixer.deckSelected);
        d->commandServer->setMixerParams(params, false);
    }
}

// --- Packages, unsupported widgets, multi-action editor ------------------------

QStringList MainController::supportCategories()
{
    return d->pluginSystem ? d->pluginSystem->getSupportCategories() : QStringList();
}

void MainController::notifyPackageSupportListChange(const QString& pluginId)
{
    QJsonObject params;
    const QStringList categories = d->pluginSystem ? d->pluginSystem->getSupportCategories() : QStringList();
    params.insert(QStringLiteral("supportList"), QJsonArray::fromStringList(categories));
    if (!pluginId.isEmpty())
        params.insert(QStringLiteral("pluginId"), pluginId);
    const QJsonObject message{{QStringLiteral("task"), QStringLiteral("remote.command.update.package.unsupport.list")},
                              {QStringLiteral("params"), params}};
    if (d->commandServer)
        d->commandServer->sendSubjectMessage(QStringLiteral("remote.subject.package.categories"), message);
    else
        qCWarning(lcHub) << "MainController::notifyPackageSupportListChange: no command server";
}

void MainController::refreshUnsupportedWidgets(const QString& packageId)
{
    KxProfileController* profile = d->flow.profile;
    if (!profile)
        return;
    const QString profileId = profile->queryCurrentHotkeyProfileId();
    qCDebug(lcHub) << "MainController::refreshUnsupportedWidgets()" << profileId << packageId;
    QJsonObject result;
    profile->executeTask(PluginTaskCommand().refreshUnsupportedWidgets(profileId, packageId), result);
    qCDebug(lcHub) << "MainController::refreshUnsupportedWidgets()" << jsonText(result);
    initWidgetsProfileContent(profileId);
}

void MainController::showMultiActionEditor(const QString& pluginId)
{
    IMultiActionDelegate* delegate = d->pluginSystem ? d->pluginSystem->queryMultiActionDelegate(pluginId) : nullptr;
    if (!delegate) {
        qCWarning(lcHub) << "void MainController::showMultiActionEditor(const QString &)"
                         << "No Available Delegate.\n"
                         << "Need to show warning dialog.";
        return;
    }
    qCDebug(lcHub) << "void MainController::showMultiActionEditor(const QString &)"
                   << "MainController assign the multiaction delegate to editor";
    if (d->ui) {
        d->ui->initWidgetMultiActionEditorData(delegate);
        d->ui->switchWidgetMultiActionEditor();
    }
}

QVariant MainController::getVantorSettingData() const
{
    KxDeviceDealer* dealer = d->device->getKxDeviceDealer();
    if (!dealer) {
        qCCritical(lcHub) << "dealer->getSettingPageData()";
        return QVariant();
    }
    return dealer->getSettingPageData();
}

QJsonObject MainController::getObsWebsocketInfoJson() const
{
    return d->settings ? d->settings->getObsWebSocketInfoJson() : QJsonObject();
}

QJsonObject MainController::getSlobsWebsocketInfoJson() const
{
    // Both members are always there: an empty token and port -1 when
    // nothing is stored.
    QString token;
    int port = -1;
    d->serviceInteractor->streamlabsGetAuth(token, port);
    return QJsonObject{{QStringLiteral("port"), port}, {QStringLiteral("token"), token}};
}

int MainController::getWidgetPage(const QString& profileId) const
{
    return d->settings ? d->settings->getWidgetsPage(profileId) : kDefaultWidgetPage;
}
