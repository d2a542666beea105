#pragma once
// The open last clip action's key face (the common Twitch face).

#include "actions/TwitchKeyFace.h"

#include <memory>

class Ui_WidgetIconTwitchLastClip;

class WidgetIconTwitchLastClip : public TwitchKeyFace
{
    Q_OBJECT
public:
    explicit WidgetIconTwitchLastClip(QWidget* parent = nullptr);
    ~WidgetIconTwitchLastClip() override;

private:
    std::unique_ptr<Ui_WidgetIconTwitchLastClip> ui;
};
