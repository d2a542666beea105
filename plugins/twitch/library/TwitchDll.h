#pragma once
// The library object of libBridgeTwitch (package "Twitch", resources under
// ":/Twitch/"): the package description, the title table, the factory of the
// Twitch actions and the lifetime of the plug-in's two background services,
// the live services (viewer and follower polling, hidden chat pages) and the
// chat IRC service. Part of orvtwitch; BridgeTwitchEntry.cpp exports it.
//
// makeWidget creates the kinds whose classes are built; every other
// category, known or not, gives null (the application shows its
// placeholder). Later work adds the live widgets' and the actions' rows to
// the table in TwitchDll.cpp, in the order the package lists them.

#include "IBuiltInPackageLibrary.h"

class TwitchLiveServices;
class TwitchStudioServices;

class TwitchDll : public IBuiltInPackageLibrary
{
public:
    static inline const QString kPackageName = QStringLiteral("Twitch");

    explicit TwitchDll(QObject* parent = nullptr);
    ~TwitchDll() override;

    // The 14 title keys with their texts in the context "TwitchDll", built
    // anew at every call from the translator loaded at that moment.
    QMap<QString, QString> mapping() override;
    // A new action (no parent, owned by the caller) for a category of the
    // table, compared exactly; null for any other.
    KXPlugin* makeWidget(const QString& category, int layout) override;
    // Stops services of an earlier start, then starts both services on rcc.
    void startService(KxInterfaceRcc* rcc, const QJsonObject& init) override;
    void stopService() override;
    // "suspend" (exact) closes the hidden chat pages; every other task is
    // ignored. The reply is never written.
    void onTask(const QJsonObject& task, QJsonObject& reply) override;

    // The running services, null before startService and after stopService.
    TwitchLiveServices* liveServices() const { return m_live; }
    TwitchStudioServices* ircServices() const { return m_irc; }

private:
    TwitchLiveServices* m_live = nullptr;
    TwitchStudioServices* m_irc = nullptr;
};
