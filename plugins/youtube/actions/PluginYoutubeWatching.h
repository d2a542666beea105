#pragma once
// The YouTube watching-count action ("com.orvane.youtube.follower"): the
// number of viewers of the chosen account's live stream on a 2x2 or 2x1
// face; an app trigger asks again.

#include "YoutubeLiveAction.h"

class WidgetIconYoutubeWatching;
class WidgetPropertyYoutubeWatching;

class PluginYoutubeWatching : public YoutubeLiveAction
{
    Q_OBJECT
public:
    explicit PluginYoutubeWatching(int layout, QObject* parent = nullptr);
    ~PluginYoutubeWatching() override;

    QWidget* pluginWidget() override;
    QWidget* propertyWidget() override;
    int onAppTriggeredEvent(const QJsonObject& event) override;

    WidgetIconYoutubeWatching* face() const { return m_face; }
    WidgetPropertyYoutubeWatching* view() const { return m_view; }

public slots:
    void connectYoutubeService() override;

protected:
    void connectViewSignals() override;
    void setFaceTitle(const QString& title) override;
    void syncViewExtras() override;
    void onNoAccount() override;
    void onAccountsCleared() override;
    void sendQuery(const QString& userName, const QString& accountId, const QString& token) override;
    void onPassEnd(bool currentListed) override;
    void onResult(const QString& task, const QJsonObject& params) override;
    void onAccountChosen(const QString& userName, const QString& accountId, const QString& token) override;

private:
    WidgetPropertyYoutubeWatching* m_view;
    WidgetIconYoutubeWatching* m_face;
};
