#pragma once
// The key faces and property panels of the mixer toggle actions. Every panel
// is the usual panel with two state buttons (state 0 and state 1, state 1
// shown first) whose titles and icons the user may edit; each action adds its
// own controls: the mix switch a hint for single mix mode, the monitor an
// info button.

#include "actions/frame/ActionPropertyPanel.h"
#include "actions/frame/KeyFaceWidget.h"

class OrvTooltipButton;
class QLabel;

class MixerTogglePanel : public ActionPropertyPanel
{
    Q_OBJECT
public:
    // stateNames: the texts of the state buttons 0 and 1.
    MixerTogglePanel(const QString& objectName, const QStringList& stateNames, QWidget* parent = nullptr);

    // Stores the icons and shows the current state's; the state stays.
    void setPluginIconList(const QStringList& icons);

protected:
    // An info button at the panel's usual place (610, 32, 24 x 24) with its
    // tooltip and analytics label.
    OrvTooltipButton* addInfoButton(const QString& label, const QString& tooltip);
};

class WidgetIconPluginMixSwitch : public KeyFaceWidget
{
    Q_OBJECT
public:
    explicit WidgetIconPluginMixSwitch(QWidget* parent = nullptr);
    // The invalid mark on and off.
    void showDisable() { showInvalid(); }
    void hideDisable() { hideInvalid(); }
};

class WidgetPluginMixSwitch : public MixerTogglePanel
{
    Q_OBJECT
public:
    explicit WidgetPluginMixSwitch(QWidget* parent = nullptr);
    // The hint that the switch works in dual mix mode only.
    void setHintVisible(bool visible);

private:
    QLabel* m_hint = nullptr;
};

class WidgetIconPluginMonitor : public KeyFaceWidget
{
    Q_OBJECT
public:
    explicit WidgetIconPluginMonitor(QWidget* parent = nullptr);
};

class WidgetPluginMonitor : public MixerTogglePanel
{
    Q_OBJECT
public:
    explicit WidgetPluginMonitor(QWidget* parent = nullptr);
};
