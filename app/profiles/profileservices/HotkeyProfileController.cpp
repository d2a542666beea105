/*
 * Passes the calls on whole profiles to the implementation in `d` and decides what follows them.
 * Creating, retitling and switching a profile save the store only when the implementation reports
 * success; deleting and restoring save and then clear unused images whatever the outcome, which
 * only the reply tells. The reading calls fill the reply without saving. Loading has to come
 * before the first save, and close saves one last time before it marks the store as closed.
 */
#include "profiles/profileservices/HotkeyProfileController.h"

#include "profiles/profileservices/HotkeyProfileControllerImpl.h"
#include "profiles/profileservices/ProfilesLog.h"

#include <QtCore/QFile>
#include <QtCore/QMutexLocker>

HotkeyProfileController::HotkeyProfileController(QObject* parent)
    : QObject(parent), d(std::make_unique<Impl>(this))
{
    // This reserved id is the one getDummyProfileId returns and switchProfile checks for.
    d->m_dummyProfile.id = QString::fromLatin1(kDummyProfileId);
}

HotkeyProfileController::~HotkeyProfileController()
{
    // A running archive job ends before the store goes; its completion is
    // then dropped with the packer, and the copies of additional profiles not
    // yet imported are removed.
    d->m_packHelper.reset();
    d->m_exportPacker.reset();
    for (const QString& file : std::as_const(d->m_additionQueue))
        QFile::remove(file);
}

void HotkeyProfileController::setPluginSystemProxy(PluginSystemProxy* proxy)
{
    d->m_pluginSystemProxy = proxy;
}

PluginSystemProxy* HotkeyProfileController::pluginSystemProxy() const
{
    return d->m_pluginSystemProxy;
}

bool HotkeyProfileController::loadAllProfiles()
{
    d->loadProfiles();
    return true;
}

bool HotkeyProfileController::saveAllProfiles()
{
    d->saveProfiles();
    return true;
}

void HotkeyProfileController::close()
{
    // A second close ends here, so the final save is made once. The flag is set only after that
    // save.
    if (d->m_closed)
        return;
    // Refused (and said) for a store not loaded yet.
    d->saveProfiles();
    // A save on another thread reads the flag under the same lock.
    QMutexLocker lock(&d->m_mutex);
    d->m_closed = true;
}

QString HotkeyProfileController::getCurrentProfileId() const
{
    return d->m_currentProfileId;
}

QString HotkeyProfileController::getDummyProfileId() const
{
    return QString::fromLatin1(kDummyProfileId);
}

void HotkeyProfileController::getAllProfiles(QJsonObject& reply)
{
    d->getAllProfiles(reply);
}

void HotkeyProfileController::getProfileContent(const QString& id, QJsonObject& reply)
{
    d->getProfileContent(id, reply);
}

void HotkeyProfileController::getProfilePackages(const QString& id, QJsonObject& reply)
{
    d->getProfilePackages(id, reply);
}

bool HotkeyProfileController::createProfile(const QString& source, const QString& title, QJsonObject& reply)
{
    if (!d->createProfile(source, title, reply))
        return false;
    d->saveProfiles();
    return true;
}

bool HotkeyProfileController::updateProfileTitle(const QString& id, const QString& title, QJsonObject& reply)
{
    if (!d->updateProfileTitle(id, title, reply))
        return false;
    d->saveProfiles();
    return true;
}

void HotkeyProfileController::switchProfile(const QString& id, QJsonObject& reply)
{
    // The reserved id is handled before the normal switch: the running instances are deleted, the
    // reply stays as it was and nothing is saved.
    if (id == QLatin1String(kDummyProfileId)) {
        d->deleteAllInstances();
        qCWarning(lcProfiles).noquote() << "switch to dummy profile";
        return;
    }
    if (d->switchProfile(id, reply))
        d->saveProfiles();
}

void HotkeyProfileController::deleteProfile(const QString& id, QJsonObject& reply)
{
    d->deleteProfile(id, reply);
    d->saveProfiles();
    d->clearUnusedImages();
}

void HotkeyProfileController::restoreProfile(const QString& id, QJsonObject& reply)
{
    d->restoreProfile(id, reply);
    d->saveProfiles();
    d->clearUnusedImages();
}

void HotkeyProfileController::refreshUnsupported(const QString& profileId, const QString& packageId)
{
    // An empty profile id stands for the current profile.
    d->refreshUnsupported(profileId.isEmpty() ? d->m_currentProfileId : profileId, packageId);
}
