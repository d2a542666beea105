#pragma once
// The package object of libBridgeStreamlabs: the five Streamlabs Desktop
// actions (stream, record, scene, source visibility, audio mute) and the
// background service that keeps the one connection to Streamlabs Desktop.
// The service lives from startService to stopService; the connection's token
// and port arrive in the start object or in a "connect"/"reconnect" task and
// are never logged.

#include "IBuiltInPackageLibrary.h"

#include <memory>

class StreamlabsService;

class StreamlabsDll : public IBuiltInPackageLibrary
{
public:
    explicit StreamlabsDll(QObject* parent = nullptr);
    ~StreamlabsDll() override;

    // The six side-bar title keys with their texts (context "StreamlabsDll").
    QMap<QString, QString> mapping() override;
    // A new action for one of the five category ids (exact comparison), owned
    // by the caller; null for any other id. The layout is only logged.
    KXPlugin* makeWidget(const QString& category, int layout) override;
    // Stops a running service, then starts a new one on rcc and connects it
    // with the start object's "token" and "port".
    void startService(KxInterfaceRcc* rcc, const QJsonObject& init) override;
    void stopService() override;
    // "reconnect", "disconnect" and "connect" (exact); anything else, and any
    // task without a running service, does nothing. The reply stays untouched.
    void onTask(const QJsonObject& task, QJsonObject& result) override;

    // The running service, null without one (for tests).
    StreamlabsService* service() const;

    static inline const QString kPackageName = QStringLiteral("Streamlabs");

private:
    class Impl;
    std::unique_ptr<Impl> d;
};
