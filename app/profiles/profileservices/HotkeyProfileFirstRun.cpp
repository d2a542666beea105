// The model's default action lists, the activation of the current profile at
// start, and the first run: the default profile and the additional profiles
// shipped in the resources.
#include "profiles/profileservices/HotkeyProfileControllerImpl.h"
#include "profiles/profileservices/ProfilesLog.h"

#include "settings/CommonSettingController.h"
#include "settings/OrvSettingsAccess.h"

#include "constants/KxProfileTasks.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>

namespace {

const QString kZd77Defaults = QStringLiteral(":/Resources/zd77HotkeyProfileConfiguration.json");
const QString kZd44Defaults = QStringLiteral(":/Resources/zd44HotkeyProfileConfiguration.json");
const QString kAdditionList = QStringLiteral(":/Resources/additionHotkeyProfile.json");
const QString kResourceProfiles = QStringLiteral(":/Resources/Profiles");

// The web addresses that the default function keys open are settings: group
// "DefaultProfileLinks" of the common settings file. The resource names each
// by its key in braces ("{HomePage}").
struct LinkSetting
{
    const char* key;
    const char* defaultUrl;
};
constexpr LinkSetting kLinkSettings[] = {
    {"HomePage", "https://www.orvane.com"},
    {"Zd77ProductPage", "https://www.orvane.com/products/zd77"},
    {"Zm55ProductPage", "https://www.orvane.com/products/zm55"},
    {"CaptureProductPage", "https://www.orvane.com/products/capture"},
};
const QString kLinkGroup = QStringLiteral("DefaultProfileLinks");

// A model's default action lists as the resource holds them. The resources
// are part of the program (a missing one is a broken build) and cannot change
// while it runs: each is parsed once.
QJsonObject readDefaults(const QString& path)
{
    QFile file(path);
    if (!file.exists()) {
        qCCritical(lcProfiles).noquote() << "Failed to find default restore profile json file" << path;
        qFatal("profileservices/HotkeyProfileController initDefaultProfileConfiguration: missing resource");
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qCCritical(lcProfiles).noquote() << "Failed to load default restore profile json file from bundle.Resources";
        qFatal("profileservices/HotkeyProfileController initDefaultProfileConfiguration: unreadable resource");
    }
    return QJsonDocument::fromJson(file.readAll()).object();
}

const QJsonObject& zd77Defaults()
{
    static const QJsonObject defaults = readDefaults(kZd77Defaults);
    return defaults;
}

const QJsonObject& zd44Defaults()
{
    static const QJsonObject defaults = readDefaults(kZd44Defaults);
    return defaults;
}

QJsonObject withLinks(QJsonObject preset)
{
    const QString url = preset.value(QStringLiteral("url")).toString();
    for (const LinkSetting& link : kLinkSettings) {
        if (url != QStringLiteral("{%1}").arg(QLatin1String(link.key)))
            continue;
        preset.insert(QStringLiteral("url"),
                      OrvSettingsAccess::read(CommonSettingController::commonSettingsFilePath(), kLinkGroup,
                                              QLatin1String(link.key), QString::fromLatin1(link.defaultUrl))
                          .toString());
    }
    return preset;
}

} // namespace

bool HotkeyProfileController::init(KxDeviceType type)
{
    d->m_dummyProfile.id = QString::fromLatin1(kDummyProfileId);
    d->m_dummyProfile.title.clear();
    d->initDefaultProfileConfiguration(type);
    return true;
}

bool HotkeyProfileController::loadActiveProfile()
{
    d->loadActiveProfile([this] { d->firstRun(); });
    return true;
}

void HotkeyProfileController::Impl::initDefaultProfileConfiguration(KxDeviceType type)
{
    // The links of the presets are settings: they are filled in at every start.
    const QJsonObject& defaults = type == DEVICE_ZD77 ? zd77Defaults() : zd44Defaults();
    const auto readList = [this, &defaults](const QString& name, bool keepIds, QList<PluginInfo>& out) {
        for (const QJsonValue& element : defaults.value(name).toArray()) {
            const QJsonObject json = element.toObject();
            auto info = makePluginInfo(json);
            if (!keepIds)
                info->id.clear();
            const auto names = findBuiltInNames(info->category);
            info->packageName = names.first;
            info->widgetName = names.second;
            info->preset = withLinks(json.value(QStringLiteral("preset")).toObject());
            out.append(*info);
        }
    };
    readList(QStringLiteral("widget"), true, m_defaultWidgets);
    readList(QStringLiteral("function_key"), false, m_defaultFunctionKeys);
}

bool HotkeyProfileController::Impl::loadActiveProfile(const std::function<void()>& firstRun)
{
    if (m_profiles.empty()) {
        firstRun();
        return false;
    }
    const QString first = m_profiles.front()->id;
    if (m_defaultProfileId.isEmpty())
        m_defaultProfileId = first;
    if (m_currentProfileId.isEmpty())
        m_currentProfileId = m_defaultProfileId;
    if (!m_profileIds.contains(m_currentProfileId)) {
        // A store whose current id names no profile starts on the default
        // profile, or on the first one when the default is gone too.
        const QString fallback = m_profileIds.contains(m_defaultProfileId) ? m_defaultProfileId : first;
        qCWarning(lcProfiles).noquote() << "[HotkeyProfileController][loadActiveProfile] the current profile"
                                        << m_currentProfileId << "does not exist; starting on" << fallback;
        m_currentProfileId = fallback;
    }
    QJsonObject reply;
    q->switchProfile(m_currentProfileId, reply);
    if (reply.contains(QStringLiteral("success")))
        return true;
    qCCritical(lcProfiles).noquote() << "[HotkeyProfileController][loadActiveProfile] Failed to switch profile properly"
                                     << reply;
    return false;
}

void HotkeyProfileController::Impl::firstRun()
{
    makeDefaultProfile();
    saveProfiles();
    clearUnusedImages();
    importAddionProfiles([this] {
        emit q->finished(QJsonObject{{QStringLiteral("task"), KxProfileTasks::kImportHotkeyProfile},
                                     {QStringLiteral("success"), true}});
    });
}

bool HotkeyProfileController::Impl::makeDefaultProfile()
{
    const QString title = QCoreApplication::translate("HotkeyProfileController", "LAB_PANEL_HW_DEFAULT");
    QJsonObject created;
    if (!createProfile(QString(), title, created))
        qFatal(
            "profileservices/HotkeyProfileController makeDefaultProfile: Failed to create the default hotkey profile");
    const QString id = created.value(QStringLiteral("success")).toObject().value(QStringLiteral("id")).toString();
    m_defaultProfileId = id;
    QJsonObject restored;
    if (!restoreProfile(id, restored))
        qFatal(
            "profileservices/HotkeyProfileController makeDefaultProfile: Failed to restore the default hotkey profile");
    return true;
}

void HotkeyProfileController::Impl::importAddionProfiles(std::function<void()> done)
{
    if (m_busy) {
        qCCritical(lcProfiles).noquote()
            << "HotkeyProfileController: something already in the backgroud. ADDITION abort.";
        return;
    }
    // One import at a time, each started from the completion of the one
    // before; the flag stays set until the last has ended.
    m_busy = true;
    qCDebug(lcProfiles).noquote() << "== ENTER ADDITION ==";
    m_additionQueue = prepareAdditionProfiles();
    importNextAddition(std::move(done));
}

void HotkeyProfileController::Impl::importNextAddition(std::function<void()> done)
{
    if (m_additionQueue.isEmpty()) {
        qCDebug(lcProfiles).noquote() << "== LEAVE ADDITION ==";
        m_busy = false;
        done();
        return;
    }
    // The file stays queued until its import has ended, so that a store that
    // goes meanwhile still removes it.
    const QString file = m_additionQueue.first();
    qCDebug(lcProfiles).noquote() << "ADDITION import" << file;
    importProfile(file, QString(), [this, file, done](const QJsonObject& answer) {
        qCDebug(lcProfiles).noquote() << "ADDITION import" << file << answer;
        // Stored at once, as a user's import is: another store of this file
        // (the next controller's, plugged meanwhile) reads only what is stored,
        // and never makes the additional profiles again.
        if (answer.contains(QStringLiteral("success")))
            saveProfiles();
        m_additionQueue.removeFirst();
        QFile copy(file);
        const bool removed = copy.remove();
        qCDebug(lcProfiles).noquote() << "remove" << file << (removed ? "true" : "false") << copy.errorString();
        importNextAddition(done);
    });
}

QStringList HotkeyProfileController::Impl::prepareAdditionProfiles(const QString& listPath) const
{
    QStringList files;
    const QJsonObject list = PackHelper::readJsonFile(listPath.isEmpty() ? kAdditionList : listPath);
    for (const QJsonValue& element : list.value(QStringLiteral("addition")).toArray()) {
        const QString path = element.toObject().value(QStringLiteral("path")).toString();
        if (path.startsWith(kResourceProfiles)) {
            qCDebug(lcProfiles).noquote() << "export" << path << "to /tmp";
            files.append(PackHelper::exportResourceFile(path));
        } else if (path.startsWith(QLatin1String("http://")) || path.startsWith(QLatin1String("https://"))) {
            qCDebug(lcProfiles).noquote() << "TODO: download" << path;
        } else if (QFileInfo::exists(path)) {
            qCDebug(lcProfiles).noquote() << "TODO: directly use it";
        }
    }
    return files;
}
