#pragma once
// The package object of libBridgeSpotify: the Spotify actions' titles and
// kinds, and the playback service. startService makes the service from the
// stored account record, registers the ten Spotify commands on the command
// router and relays what the service reports (pushes on
// "remote.subject.spotify", host events); stopService undoes it all.
//
// The account record holds the tokens and the client secret: it goes to the
// application only through "remote.command.spotify.set.info" (the keychain),
// never into a log line or a push.

#include "IBuiltInPackageLibrary.h"

#include <memory>

class SpotifyService;

class SpotifyDll : public IBuiltInPackageLibrary
{
public:
    explicit SpotifyDll(QObject* parent = nullptr);
    ~SpotifyDll() override;

    // The nine title keys with their texts (context "SpotifyDll").
    QMap<QString, QString> mapping() override;
    // A new action for a Spotify category id whose action is built (exact
    // comparison), owned by the caller; null for any other id.
    KXPlugin* makeWidget(const QString& category, int layout) override;
    void startService(KxInterfaceRcc* rcc, const QJsonObject& record) override;
    void stopService() override;
    // "apiLimitReached", "suspend", "wakeUp", "logout", "update", "addNew"
    // (exact); the last two run the account linking with its dialogs.
    void onTask(const QJsonObject& task, QJsonObject& reply) override;

    // The running service, null without one (for tests).
    SpotifyService* service() const;

    static inline const QString kPackageName = QStringLiteral("Spotify");

    class Impl;

private:
    std::unique_ptr<Impl> d;
};
