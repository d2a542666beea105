#pragma once
// The stream marker action's property panel: the common Twitch panel (standard
// editor, account chooser, add-account button, invalid-selection notice),
// and the notice "lblLiveTip" on when it works, always shown.

#include "actions/TwitchPropertyPanel.h"

#include <memory>

class Ui_WidgetPropertyTwitchStreamMarker;

class WidgetPropertyTwitchStreamMarker : public TwitchPropertyPanel
{
    Q_OBJECT
public:
    explicit WidgetPropertyTwitchStreamMarker(QWidget* parent = nullptr);
    ~WidgetPropertyTwitchStreamMarker() override;

private:
    std::unique_ptr<Ui_WidgetPropertyTwitchStreamMarker> ui;
};
