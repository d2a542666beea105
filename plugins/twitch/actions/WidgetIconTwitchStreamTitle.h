#pragma once
// The stream title action's key face (the common Twitch face).

#include "actions/TwitchKeyFace.h"

#include <memory>

class Ui_WidgetIconTwitchStreamTitle;

class WidgetIconTwitchStreamTitle : public TwitchKeyFace
{
    Q_OBJECT
public:
    explicit WidgetIconTwitchStreamTitle(QWidget* parent = nullptr);
    ~WidgetIconTwitchStreamTitle() override;

private:
    std::unique_ptr<Ui_WidgetIconTwitchStreamTitle> ui;
};
