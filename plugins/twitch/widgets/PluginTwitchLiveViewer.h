#pragma once
// The viewer counter action ("com.orvane.twitch.viewer"): a 2 x 2 or 2 x 1 touch-panel
// widget showing the chosen Twitch account's viewer count. See
// TwitchCounterAction for the common body. Part of orvtwitch.

#include "widgets/TwitchCounterAction.h"

class WidgetIconTwitchLiveViewer;

class PluginTwitchLiveViewer : public TwitchCounterAction
{
    Q_OBJECT
public:
    class PayloadImpl : public TwitchCounterPayload
    {
    public:
        PayloadImpl();
    };

    static inline const QString kDefaultTitle = QStringLiteral("Viewer");
    static inline const QString kDefaultIcon = QStringLiteral(":/Twitch/images/touchpanel_widget_tw_view.png");

    // layout 0: the 2 x 2 face; any other value: the 2 x 1 face.
    explicit PluginTwitchLiveViewer(int layout = 0, QObject* parent = nullptr);
    ~PluginTwitchLiveViewer() override;

    WidgetIconTwitchLiveViewer* face() const { return m_iconFace; }

protected:
    void setFaceTitle(const QString& title) override;
    void setFaceCount(int count) override;

private:
    WidgetIconTwitchLiveViewer* m_iconFace;
};
