#pragma once
// Where the package repository keeps each SDK v2 package's settings object:
// one entry per package, outside the repository's own files.
// PackageSecretDataManager keeps them in the system keychain; tests of the
// repository give an in-memory store. The operations keep this order.

#include <QtCore/QJsonObject>
#include <QtCore/QString>

class IPackageSecretDataManager
{
public:
    virtual ~IPackageSecretDataManager() = default;
    // Replaces the package's entry with `data`; failures are only logged.
    virtual void storeData(const QString& packageUuid, const QJsonObject& data) = 0;
    // The stored object; empty when there is none or it cannot be read.
    virtual QJsonObject loadData(const QString& packageUuid) = 0;
    // Deletes the package's entry; failures are only logged.
    virtual void removeData(const QString& packageUuid) = 0;
};
