#pragma once
// The viewer counter's property panel: the common Twitch panel with a fixed
// icon (no state buttons, no text-style button) and the live widgets'
// add-account button. Part of orvtwitch.

#include "actions/TwitchPropertyPanel.h"

#include <memory>

class Ui_WidgetPropertyTwitchLiveViewer;

class WidgetPropertyTwitchLiveViewer : public TwitchPropertyPanel
{
    Q_OBJECT
public:
    static inline const QString kDefaultIcon = QStringLiteral(":/Twitch/images/touchpanel_widget_tw_view.png");

    explicit WidgetPropertyTwitchLiveViewer(QWidget* parent = nullptr);
    ~WidgetPropertyTwitchLiveViewer() override;

protected:
    void setUpEditor() override;

private:
    std::unique_ptr<Ui_WidgetPropertyTwitchLiveViewer> ui;
};
