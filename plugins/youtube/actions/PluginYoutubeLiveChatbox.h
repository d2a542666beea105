#pragma once
// The YouTube live-chat action ("com.orvane.youtube.chatbox"): the live chat
// of the chosen account's stream on a 2x4, 2x2, 3x4 or 4x3 face, with the
// font choices of its property view; an app trigger or the refresh button
// asks again.

#include "YoutubeLiveAction.h"

class WidgetIconYoutubeLiveChatbox;
class WidgetPropertyYoutubeLiveChatbox;

class PluginYoutubeLiveChatbox : public YoutubeLiveAction
{
    Q_OBJECT
public:
    explicit PluginYoutubeLiveChatbox(int layout, QObject* parent = nullptr);
    ~PluginYoutubeLiveChatbox() override;

    QWidget* pluginWidget() override;
    QWidget* propertyWidget() override;
    int onAppTriggeredEvent(const QJsonObject& event) override;

    WidgetIconYoutubeLiveChatbox* face() const { return m_face; }
    WidgetPropertyYoutubeLiveChatbox* view() const { return m_view; }

public slots:
    void connectYoutubeService() override;

protected:
    void connectViewSignals() override;
    void setFaceTitle(const QString& title) override;
    void syncViewExtras() override;
    void onGreeted() override;
    void onNoAccount() override;
    void sendQuery(const QString& userName, const QString& accountId, const QString& token) override;
    void onPassEnd(bool currentListed) override;
    void onResult(const QString& task, const QJsonObject& params) override;
    void onAccountChosen(const QString& userName, const QString& accountId, const QString& token) override;

private:
    void onRefreshStatus();

    WidgetPropertyYoutubeLiveChatbox* m_view;
    WidgetIconYoutubeLiveChatbox* m_face;
};
