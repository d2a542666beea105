#include "WidgetPropertyKnobOptivoZoom.h"

#include "ui_WidgetPropertyKnobOptivoZoom.h"

namespace OrvPluginOptivo {

namespace {
const QString kZoomIcon = QStringLiteral(":/Optivo/images/mainpage_btn_knob_cam_zoom_icon.svg");
}

WidgetPropertyKnobOptivoZoom::WidgetPropertyKnobOptivoZoom(QWidget* parent)
    : OptivoKnobPanel(parent), ui(std::make_unique<Ui_WidgetPropertyKnobOptivoZoom>())
{
    ui->setupUi(this);
    ui->base->setKnobIconList({kZoomIcon, kZoomIcon});
    ui->base->setKnobTitleList({QStringLiteral("Zoom")});
    startPanel(ui->base, ui->comboBoxPluginDeviceList, ui->lblUnconnectWarning, ui->horizontalSliderZoom,
               {ui->labelDevice, ui->labelZoom}, 100, 400);
    resetPanelState();
    updateRadioButtonSliderUi();
}

WidgetPropertyKnobOptivoZoom::~WidgetPropertyKnobOptivoZoom() = default;

void WidgetPropertyKnobOptivoZoom::on_horizontalSliderZoom_sliderReleased() { sliderReleased(); }
void WidgetPropertyKnobOptivoZoom::on_horizontalSliderZoom_valueChanged(int value) { sliderValueChanged(value); }
void WidgetPropertyKnobOptivoZoom::on_comboBoxPluginDeviceList_currentIndexChanged(int index)
{
    deviceRowChanged(index);
}

} // namespace OrvPluginOptivo
