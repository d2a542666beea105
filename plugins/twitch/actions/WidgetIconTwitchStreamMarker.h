#pragma once
// The stream marker action's key face (the common Twitch face).

#include "actions/TwitchKeyFace.h"

#include <memory>

class Ui_WidgetIconTwitchStreamMarker;

class WidgetIconTwitchStreamMarker : public TwitchKeyFace
{
    Q_OBJECT
public:
    explicit WidgetIconTwitchStreamMarker(QWidget* parent = nullptr);
    ~WidgetIconTwitchStreamMarker() override;

private:
    std::unique_ptr<Ui_WidgetIconTwitchStreamMarker> ui;
};
