#pragma once
// The client a YouTube action owns to reach the application's local command
// server: it sends the action's requests as compact JSON text frames and
// hands every frame from the server to the action through response() (a
// frame that is not a JSON object as {"error": "Content was broken"}).
// Nothing is queued: a request while the link is not open is lost.
// Part of orvyoutube, the static library that the YouTube plug-in library
// links.

#include "delegates/IPluginDelegate.h"

#include <QtCore/QStringList>

class KxPluginYoutubeDelegate : public IPluginDelegate
{
    Q_OBJECT
public:
    explicit KxPluginYoutubeDelegate(QObject* parent = nullptr);
    ~KxPluginYoutubeDelegate() override;

    // Opens the link with KxCommandServerAccess::makeRequest() (the run
    // secret, the library's name and token). Call once per delegate.
    void connectToServer() override;

    void subscribeSubjects(const QStringList& subjects);
    void updateSettingLoginPage();
    void queryYoutubeToken(const QString& category);
    void queryWatchingCount(const QString& userName, const QString& accountId, const QString& accessToken);
    void querySubscribeUrl(const QString& userName, const QString& accountId, const QString& accessToken);
    void queryChatUrl(const QString& userName, const QString& accountId, const QString& accessToken);

private:
    void onTextMessage(const QString& text);
    void send(const QJsonObject& message);
    void sendAccountQuery(const QString& task, const QString& userName, const QString& accountId,
                          const QString& accessToken);
};
