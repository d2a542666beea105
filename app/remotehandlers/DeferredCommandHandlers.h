#pragma once
// The application's handlers of the token, panel, page-indicator, package
// support and DSP profile commands. None answers on the requesting
// connection: every handler returns false, and what comes back arrives as a
// subject push or not at all.
//
// Bursts of equal requests collapse through pending markers: a deferred step
// is scheduled only while its marker is clear, and a request that finds it
// set is dropped (a DSP switch instead replaces the pending switch's id, so
// the latest switch wins). The DSP list query and the DSP switch have markers
// of their own, so neither drops the other. Every delay goes through
// OrvClock; the steps never run after this object is gone.
//
// Arguments are top-level keys of the request, except for the package support
// query, whose "pluginId" sits in "params". A missing key or a value of
// another type reads as empty text.
//
// GUI thread only. Owned by the application object.

#include "remote/RemoteHandlerTables.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QString>

class IRemoteHandlerHost;
class QJsonObject;
class RemoteTokenPublisher;

class DeferredCommandHandlers : public QObject
{
    Q_OBJECT
public:
    // Delays after the first request, in milliseconds.
    // The renewal a refused Twitch token asks for waits 5 s; while the
    // refusals go on (the next one comes within a minute of the renewal)
    // each wait doubles, up to a minute. A request naming a linked account
    // ("userName") renews that account alone, with a wait of its own; one
    // without a name renews every account.
    static constexpr int kTwitchRefreshDelayMs = 5000;
    static constexpr int kTwitchRefreshMaxDelayMs = 60000;
    static constexpr int kTwitchRefreshCalmMs = 60000;
    static constexpr int kDspListDelayMs = 1000;
    static constexpr int kDspSwitchDelayMs = 200;

    DeferredCommandHandlers(IRemoteHandlerHost& host, RemoteTokenPublisher& tokens, QObject* parent = nullptr);
    ~DeferredCommandHandlers() override;

    // Puts the seven commands into the map.
    void install(RemoteHandlerMap& map);

    bool refreshTwitchToken(const QJsonObject& in, QJsonObject& out);
    bool queryYoutubeToken(const QJsonObject& in, QJsonObject& out);
    bool turnOffPanel(const QJsonObject& in, QJsonObject& out);
    bool queryPageIndicatorNumber(const QJsonObject& in, QJsonObject& out);
    bool queryPackageSupportList(const QJsonObject& in, QJsonObject& out);
    bool queryDspProfiles(const QJsonObject& in, QJsonObject& out);
    bool switchDspProfile(const QJsonObject& in, QJsonObject& out);

    // Whether a renewal of userName (empty: every account) is waiting.
    bool isTwitchRefreshPending(const QString& userName = QString()) const
    {
        return m_twitchRefreshes.value(userName).pending;
    }
    bool isDspListPending() const { return m_dspListPending; }
    bool isDspSwitchPending() const { return m_dspSwitchPending; }

private:
    void pushDspProfiles();

    IRemoteHandlerHost& m_host;
    RemoteTokenPublisher& m_tokens;
    // The renewals of one account name (empty: every account).
    struct TwitchRefresh
    {
        bool pending = false;
        int delayMs = kTwitchRefreshDelayMs;
        QElapsedTimer since; // since the last renewal went out
    };
    QMap<QString, TwitchRefresh> m_twitchRefreshes;
    bool m_dspListPending = false;
    bool m_dspSwitchPending = false;
    QString m_dspSwitchId;
};
