#pragma once
// Package settings in the system keychain: the entry of package U lives under
// the service "com.orvane.corvalen.U" with the key "com.orvane.corvalen/U"
// and holds the settings object as compact JSON text. The data never reaches
// a log line.
//
// Each call waits for its keychain job through the application's keychain
// credential store: a bounded wait on a condition that runs no event loop,
// so no other handler of the calling thread runs inside a call.

#include "plugins/packagesystem/IPackageSecretDataManager.h"

#include <functional>
#include <memory>

class OrvCredentialStore;

class PackageSecretDataManager : public IPackageSecretDataManager
{
public:
    // Makes the store that holds the entries of one service name.
    using StoreMaker = std::function<std::unique_ptr<OrvCredentialStore>(const QString& service)>;

    // The keychain (an OrvKeychainCredentialStore per service) unless another
    // maker is given.
    explicit PackageSecretDataManager(StoreMaker maker = {});

    void storeData(const QString& packageUuid, const QJsonObject& data) override;
    QJsonObject loadData(const QString& packageUuid) override;
    void removeData(const QString& packageUuid) override;

    static QString getServiceName(const QString& packageUuid);
    static QString getKeyName(const QString& packageUuid);

private:
    std::unique_ptr<OrvCredentialStore> storeFor(const QString& packageUuid) const;

    StoreMaker m_maker;
};
