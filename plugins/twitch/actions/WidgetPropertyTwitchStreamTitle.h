#pragma once
// The stream title action's property panel: the common Twitch panel with the
// stream title field "edStreamTitle", the category field "edGameName" and
// its search button "btnCheckGameId"; the invalid-selection notice sits at
// the bottom.

#include "actions/TwitchPropertyPanel.h"

#include <memory>

class Ui_WidgetPropertyTwitchStreamTitle;

class WidgetPropertyTwitchStreamTitle : public TwitchPropertyPanel
{
    Q_OBJECT
public:
    explicit WidgetPropertyTwitchStreamTitle(QWidget* parent = nullptr);
    ~WidgetPropertyTwitchStreamTitle() override;

    // Set a field with its signals blocked.
    void updateStreamTitle(const QString& title);
    void updateGameName(const QString& name);
    QString gameNameText() const;

signals:
    void streamTitleChanged(const QString& title);
    void gameNameChanged(const QString& name);
    void checkGameId();

private:
    std::unique_ptr<Ui_WidgetPropertyTwitchStreamTitle> ui;
};
