#pragma once
// The open last clip action's property panel: the common Twitch panel (standard
// editor, account chooser, add-account button, invalid-selection notice).

#include "actions/TwitchPropertyPanel.h"

#include <memory>

class Ui_WidgetPropertyTwitchLastClip;

class WidgetPropertyTwitchLastClip : public TwitchPropertyPanel
{
    Q_OBJECT
public:
    explicit WidgetPropertyTwitchLastClip(QWidget* parent = nullptr);
    ~WidgetPropertyTwitchLastClip() override;

private:
    std::unique_ptr<Ui_WidgetPropertyTwitchLastClip> ui;
};
