#pragma once
// The follower counter's key face: 2 x 2 (308 x 224) or 2 x 1 (308 x 108),
// the title and one count label ("- -" for no value and no account).
// Part of orvtwitch.

#include "PluginMultiLayout.h"

#include <QtWidgets/QWidget>

#include <memory>

class QLabel;
class Ui_WidgetIconTwitchLiveFollower2x1;
class Ui_WidgetIconTwitchLiveFollower2x2;

class WidgetIconTwitchLiveFollower : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetIconTwitchLiveFollower(PluginMultiLayout::TwitchFollower::Layout layout, QWidget* parent = nullptr);
    ~WidgetIconTwitchLiveFollower() override;

    bool isStyle_2x1() const;
    bool isStyle_2x2() const;
    void setIconTitle(const QString& title);
    void updateFollowerCount(int count);

    QLabel* countLabel() const;
    QLabel* titleLabel() const;

private:
    PluginMultiLayout::TwitchFollower::Layout m_layout;
    std::unique_ptr<Ui_WidgetIconTwitchLiveFollower2x1> m_ui2x1;
    std::unique_ptr<Ui_WidgetIconTwitchLiveFollower2x2> m_ui2x2;
};
