#pragma once
// The property panel of the zoom knob: the SDK's knob strip (title, icon,
// colour, setting button), the camera chooser, the zoom slider (100 … 400)
// and the warning line.

#include "knobs/OptivoKnobPanel.h"

#include <memory>

class Ui_WidgetPropertyKnobOptivoZoom;

namespace OrvPluginOptivo {

class WidgetPropertyKnobOptivoZoom : public OptivoKnobPanel
{
    Q_OBJECT
public:
    explicit WidgetPropertyKnobOptivoZoom(QWidget* parent = nullptr);
    ~WidgetPropertyKnobOptivoZoom() override;

    Ui_WidgetPropertyKnobOptivoZoom* form() const { return ui.get(); }

private slots:
    void on_horizontalSliderZoom_sliderReleased();
    void on_horizontalSliderZoom_valueChanged(int value);
    void on_comboBoxPluginDeviceList_currentIndexChanged(int index);

private:
    std::unique_ptr<Ui_WidgetPropertyKnobOptivoZoom> ui;
};

} // namespace OrvPluginOptivo
