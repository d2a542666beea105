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
    // The account-list renewal a refused Twitch token asks for waits 5 s;
    // while the refusals go on (the next one comes within a minute of the
    // renewal) each wait doubles, up to a minute.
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

    bool isTwitchRefreshPending() const { return m_twitchRefreshPending; }
    bool isDspListPending() const { return m_dspListPending; }
    bool isDspSwitchPending() const { return m_dspSwitchPending; }

private:
    void pushDspProfiles();

    IRemoteHandlerHost& m_host;
    RemoteTokenPublisher& m_tokens;
    bool m_twitchRefreshPending = false;
    int m_twitchRefreshDelayMs = kTwitchRefreshDelayMs;
    QElapsedTimer m_sinceTwitchRefresh;  // since the last renewal went out
    bool m_dspListPending = false;
    bool m_dspSwitchPending = false;
    QString m_dspSwitchId;
};
