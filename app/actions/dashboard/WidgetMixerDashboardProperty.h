#pragma once
// The mixer dashboard's property panel: the action title, the input indicator
// (volume or peak rings on the face's input knobs), the assigned output mix
// (creator / master or audience) and the box that keeps the assigned mix in
// step with the mixer's own mix switch. It keeps no settings: user changes
// leave as signals, and the action's values come back through setters that
// raise none, except the sync box, whose real change of state is reported as
// a click would be. Layout 0 has no input knobs, so no input row either.

#include "PluginMultiLayout.h"

#include <QtCore/QMetaObject>
#include <QtWidgets/QWidget>

namespace Ui {
class WidgetMixerDashboardProperty;
}

class WidgetMixerDashboardProperty : public QWidget
{
    Q_OBJECT

public:
    explicit WidgetMixerDashboardProperty(PluginMultiLayout::PluginIconViewerLayout layout, QWidget* parent = nullptr);
    ~WidgetMixerDashboardProperty() override;

    void setPluginTitle(const QString& title);
    void setInputVolumeType();
    void setInputPeakType();
    void setCreatorMix();
    void setAudienceMix();
    void startSyncMode();
    void stopSyncMode();
    // Basic: no assigned-mix row; advanced: the row shows.
    void setBasicMode();
    void setAdvancedMode();

signals:
    void pluginTitleChanged(const QString& title);
    void willSwitchToCreatorMix();
    void willSwitchToAudienceMix();
    void willSwitchToInputVolume();
    void willSwitchToInputPeak();
    void startSyncWithMixer();
    void stopSyncWithMixer();

public slots:
    void onTitleChanged(const QString& title);
    void onInputTypeChanged(int index);
    void onWillSwitchToCreatorMix();
    void onWillSwitchToAudienceMix();
    void onSyncModeChanged(int state);

private:
    void connectTitle();
    void connectInputType();
    void setAssignRowVisible(bool visible);

    Ui::WidgetMixerDashboardProperty* ui;
    QMetaObject::Connection m_titleConnection;
    QMetaObject::Connection m_inputTypeConnection;
};
