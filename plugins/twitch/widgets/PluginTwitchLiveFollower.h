#pragma once
// The follower counter action ("com.orvane.twitch.follower"): a 2 x 2 or 2 x 1 touch-panel
// widget showing the chosen Twitch account's follower count. See
// TwitchCounterAction for the common body. Part of orvtwitch.

#include "widgets/TwitchCounterAction.h"

class WidgetIconTwitchLiveFollower;

class PluginTwitchLiveFollower : public TwitchCounterAction
{
    Q_OBJECT
public:
    class PayloadImpl : public TwitchCounterPayload
    {
    public:
        PayloadImpl();
    };

    static inline const QString kDefaultTitle = QStringLiteral("Follower");
    static inline const QString kDefaultIcon = QStringLiteral(":/Twitch/images/touchpanel_widget_tw_follower.png");

    // layout 0: the 2 x 2 face; any other value: the 2 x 1 face.
    explicit PluginTwitchLiveFollower(int layout = 0, QObject* parent = nullptr);
    ~PluginTwitchLiveFollower() override;

    WidgetIconTwitchLiveFollower* face() const { return m_iconFace; }

protected:
    void setFaceTitle(const QString& title) override;
    void setFaceCount(int count) override;

private:
    WidgetIconTwitchLiveFollower* m_iconFace;
};
