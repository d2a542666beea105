#pragma once
// The create clip action's key face (the common Twitch face).

#include "actions/TwitchKeyFace.h"

#include <memory>

class Ui_WidgetIconTwitchStreamClip;

class WidgetIconTwitchStreamClip : public TwitchKeyFace
{
    Q_OBJECT
public:
    explicit WidgetIconTwitchStreamClip(QWidget* parent = nullptr);
    ~WidgetIconTwitchStreamClip() override;

private:
    std::unique_ptr<Ui_WidgetIconTwitchStreamClip> ui;
};
