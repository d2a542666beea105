/*
 * Keeps one JSON settings object per package in a credential store. Saving, loading and removing
 * follow the same path: the package uuid yields a service name and a key name, the maker builds a
 * store for that service, and the call runs on that store. No settings are held here between
 * calls, so each load reads the store again. Failures reach the log but not the caller.
 */
#include "plugins/packagesystem/PackageSecretDataManager.h"

#include "base/OrvCredentialStore.h"
#include "plugins/packagesystem/PackageSystemLog.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonParseError>

PackageSecretDataManager::PackageSecretDataManager(StoreMaker maker) : m_maker(std::move(maker))
{
    // An empty std::function tests false, so a default-constructed manager gets the keychain maker
    // and m_maker is callable from here on.
    if (!m_maker) {
        m_maker = [](const QString& service) -> std::unique_ptr<OrvCredentialStore> {
            return std::make_unique<OrvKeychainCredentialStore>(service);
        };
    }
}

QString PackageSecretDataManager::getServiceName(const QString& packageUuid)
{
    return QStringLiteral("com.orvane.corvalen.%1").arg(packageUuid);
}

QString PackageSecretDataManager::getKeyName(const QString& packageUuid)
{
    return QStringLiteral("com.orvane.corvalen/%1").arg(packageUuid);
}

std::unique_ptr<OrvCredentialStore> PackageSecretDataManager::storeFor(const QString& packageUuid) const
{
    return m_maker(getServiceName(packageUuid));
}

void PackageSecretDataManager::storeData(const QString& packageUuid, const QJsonObject& data)
{
    const QString text = QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact));
    QString error;
    // The store is a temporary that is destroyed at the end of this statement, so the write must
    // be complete when the call returns.
    const OrvCredentialStore::Result result = storeFor(packageUuid)->write(getKeyName(packageUuid), text, &error);
    qCDebug(lcPackageSystem) << "Data write DONE";
    if (result != OrvCredentialStore::Result::Ok)
        qCDebug(lcPackageSystem)
            << "virtual void PackageSecretDataManager::storeData(const QString &, const QJsonObject &)" << error;
}

QJsonObject PackageSecretDataManager::loadData(const QString& packageUuid)
{
    QString text;
    QString error;
    const OrvCredentialStore::Result result = storeFor(packageUuid)->read(getKeyName(packageUuid), text, &error);
    // Text left by a failed read must not be parsed. The cleared text makes fromJson report an
    // error, so the caller gets an empty object, just as for damaged JSON.
    if (result != OrvCredentialStore::Result::Ok)
        text.clear();
    qCDebug(lcPackageSystem) << "Data read DONE" << packageUuid << error;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        qCCritical(lcPackageSystem) << "[PackageSecretDataManager]" << parseError.errorString();
        return QJsonObject();
    }
    return document.isObject() ? document.object() : QJsonObject();
}

void PackageSecretDataManager::removeData(const QString& packageUuid)
{
    QString error;
    storeFor(packageUuid)->remove(getKeyName(packageUuid), &error);
    qCDebug(lcPackageSystem) << "Data delete DONE";
    qCDebug(lcPackageSystem) << error;
}
