#pragma once
// The create clip action's property panel: the common Twitch panel (standard
// editor, account chooser, add-account button, invalid-selection notice),
// and the notice "lblLiveTip" on when it works, always shown.

#include "actions/TwitchPropertyPanel.h"

#include <memory>

class Ui_WidgetPropertyTwitchStreamClip;

class WidgetPropertyTwitchStreamClip : public TwitchPropertyPanel
{
    Q_OBJECT
public:
    explicit WidgetPropertyTwitchStreamClip(QWidget* parent = nullptr);
    ~WidgetPropertyTwitchStreamClip() override;

private:
    std::unique_ptr<Ui_WidgetPropertyTwitchStreamClip> ui;
};
