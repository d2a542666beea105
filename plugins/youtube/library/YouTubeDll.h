#pragma once
// The package object of libBridgeYouTube (package "YouTube", resources under
// :/YouTube/): the side-bar titles, the three live actions (watching count,
// subscriber count, live chat) and the live services' lifetime, from
// startService to stopService. The host task "suspend" drops the services'
// hidden pages.

#include "IBuiltInPackageLibrary.h"

#include <memory>

class YoutubeLiveServices;

class YouTubeDll : public IBuiltInPackageLibrary
{
public:
    explicit YouTubeDll(QObject* parent = nullptr);
    ~YouTubeDll() override;

    // Four title keys with their texts in the context "YouTubeDll".
    QMap<QString, QString> mapping() override;
    // A new action for one of the three category ids (exact comparison),
    // owned by the caller; null for any other id.
    KXPlugin* makeWidget(const QString& category, int layout) override;
    // Stops a running service, makes sure the chat-session server runs and
    // starts new live services on the router; none where the web engine
    // cannot start.
    void startService(KxInterfaceRcc* rcc, const QJsonObject& options) override;
    void stopService() override;
    // "suspend" (exact) with a running service drops its pages; anything
    // else is only logged. The reply stays untouched.
    void onTask(const QJsonObject& task, QJsonObject& reply) override;

    // The running services, null without (for tests).
    YoutubeLiveServices* service() const;

    static inline const QString kPackageName = QStringLiteral("YouTube");

private:
    class Impl;
    std::unique_ptr<Impl> d;
};
