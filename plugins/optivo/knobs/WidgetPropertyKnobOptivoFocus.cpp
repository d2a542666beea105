#include "WidgetPropertyKnobOptivoFocus.h"

#include "ui_WidgetPropertyKnobOptivoFocus.h"

#include "OptivoLog.h"
#include "keys/OptivoPanelParts.h"
#include "knobs/PluginKnobOptivoKey.h"

#include "widgets/BaseKnobPropertyWidget.h"

namespace OrvPluginOptivo {

using namespace OptivoPanel;

WidgetPropertyKnobOptivoFocus::WidgetPropertyKnobOptivoFocus(QWidget* parent)
    : OptivoKnobPanel(parent), ui(std::make_unique<Ui_WidgetPropertyKnobOptivoFocus>())
{
    ui->setupUi(this);
    // Knob states in index order: fixed, auto, manual.
    ui->base->setKnobIconList({QStringLiteral(":/Optivo/images/mainpage_btn_knob_cam_focus_fix_icon.svg"),
                               QStringLiteral(":/Optivo/images/mainpage_btn_knob_auto_icon.svg"),
                               QStringLiteral(":/Optivo/images/mainpage_btn_knob_cam_focus_icon.svg")});
    ui->base->generateButtonsByStateNames({tr("LAB_TIP_FIX"), tr("LAB_TIP_AUTO"), tr("LAB_TIP_MANUAL")});
    ui->base->setCurrentId(2);
    startPanel(ui->base, ui->comboBoxPluginDeviceList, ui->lblUnconnectWarning, ui->horizontalSlider,
               {ui->labelDevice, ui->labelFocus, ui->labelRefocus}, 1, 100);
    for (QRadioButton* button : {ui->radioButtonManual, ui->radioButtonAuto, ui->radioButtonFixed})
        button->setStyleSheet(kKnobRadioStyle);
    ui->pushButtonRefocus->setStyleSheet(kKnobRefocusStyle);
    resetPanelState();
    settingFocusMode = true;
    for (QWidget* w : std::initializer_list<QWidget*>{ui->horizontalSlider, ui->radioButtonManual,
                                                      ui->radioButtonAuto, ui->radioButtonFixed})
        w->setEnabled(false);
    checkMode(1);
    updateRadioButtonUi();
    settingFocusMode = false;
    const QString focus = tr("Focus");
    m_titleList = {focus, focus, focus};
}

WidgetPropertyKnobOptivoFocus::~WidgetPropertyKnobOptivoFocus() = default;

QRadioButton* WidgetPropertyKnobOptivoFocus::radio(int mode) const
{
    switch (mode) {
    case 0:
        return ui->radioButtonManual;
    case 1:
        return ui->radioButtonAuto;
    case 2:
        return ui->radioButtonFixed;
    default:
        return nullptr;
    }
}

void WidgetPropertyKnobOptivoFocus::checkMode(int mode)
{
    if (QRadioButton* button = radio(mode))
        button->setChecked(true);
}

void WidgetPropertyKnobOptivoFocus::showSliderPair(bool shown)
{
    ui->labelFocus->setVisible(shown);
    ui->horizontalSlider->setVisible(shown);
}

void WidgetPropertyKnobOptivoFocus::showRefocusPair(bool shown)
{
    ui->labelRefocus->setVisible(shown);
    ui->pushButtonRefocus->setVisible(shown);
}

void WidgetPropertyKnobOptivoFocus::updateRadioButtonUi()
{
    if (!ui->radioButtonManual->isEnabled()) {
        showSliderPair(false);
        showRefocusPair(false);
        return;
    }
    if (ui->radioButtonManual->isChecked()) {
        showSliderPair(true);
        showRefocusPair(false);
    } else if (ui->radioButtonAuto->isChecked()) {
        showSliderPair(false);
        showRefocusPair(false);
    } else if (ui->radioButtonFixed->isChecked()) {
        showSliderPair(false);
        showRefocusPair(true);
    }
}

void WidgetPropertyKnobOptivoFocus::chooseMode(int mode)
{
    QRadioButton* own = radio(mode);
    if (settingFocusMode || !own->isEnabled())
        return;
    settingFocusMode = true;
    checkMode(mode);
    settingFocusMode = false;
    showSliderPair(mode == 0);
    showRefocusPair(mode == 2);
    emit focusModeChanged(mode);
}

void WidgetPropertyKnobOptivoFocus::on_radioButtonManual_clicked() { chooseMode(0); }
void WidgetPropertyKnobOptivoFocus::on_radioButtonAuto_clicked() { chooseMode(1); }
void WidgetPropertyKnobOptivoFocus::on_radioButtonFixed_clicked() { chooseMode(2); }
void WidgetPropertyKnobOptivoFocus::on_pushButtonRefocus_clicked() { emit refocusClicked(); }
void WidgetPropertyKnobOptivoFocus::on_horizontalSlider_sliderReleased() { sliderReleased(); }
void WidgetPropertyKnobOptivoFocus::on_horizontalSlider_valueChanged(int value) { sliderValueChanged(value); }
void WidgetPropertyKnobOptivoFocus::on_comboBoxPluginDeviceList_currentIndexChanged(int index)
{
    deviceRowChanged(index);
}

void WidgetPropertyKnobOptivoFocus::updateSliderBarState(bool on)
{
    if (on == sliderBarState)
        return;
    sliderBarState = on;
    ui->horizontalSlider->setEnabled(on);
    // A mode the camera does not offer stays off.
    for (int mode = 0; mode < 3; ++mode)
        radio(mode)->setEnabled(on && m_modeOffered[mode]);
    updateRadioButtonUi();
}

void WidgetPropertyKnobOptivoFocus::applyWarningRow(int row)
{
    updateSliderBarState(row == NoWarning);
    switch (row) {
    case Launch:
        qCDebug(lcOptivo) << "[MSG][Property][UpdateConnectWarningMessage] ERROR_LAUNCH";
        break;
    case ThirdParty:
        qCDebug(lcOptivo) << "[MSG][Property][UpdateConnectWarningMessage] ERROR_THIRD_PART";
        break;
    case Changed:
        qCDebug(lcOptivo) << "[MSG][Property][UpdateConnectWarningMessage] ERROR_CHANGE";
        break;
    case NotSupported:
        qCDebug(lcOptivo) << "[MSG][Property][UpdateConnectWarningMessage] ERROR_SUPPORT";
        break;
    case NoWarning:
        qCDebug(lcOptivo) << "[MSG][Property][UpdateConnectWarningMessage]<EMPTY>";
        break;
    default:
        break;
    }
}

void WidgetPropertyKnobOptivoFocus::onValueChanged(int value)
{
    if (value < 1 || value > 100 || value == ui->horizontalSlider->value())
        return;
    moveSlider(value);
}

void WidgetPropertyKnobOptivoFocus::setPluginTitleList(const QList<QString>& titles)
{
    qCDebug(lcOptivo) << "[MSG]Foucs[setPluginTitleList]..set title list to local var.";
    m_titleList = titles;
    OptivoKnobPanel::setPluginTitleList(titles);
}

void WidgetPropertyKnobOptivoFocus::titleEdited(int index, const QString& title)
{
    if (index < 0)
        return;
    // A short list is completed so that every knob state has its title.
    while (m_titleList.size() <= index)
        m_titleList.append(tr("Focus"));
    m_titleList[index] = title;
    emit propertyParamChanged(PluginKnobOptivoKey::k1, QStringList(m_titleList));
}

void WidgetPropertyKnobOptivoFocus::showWidgetUi(QJsonObject& json)
{
    readSavedDevice(json);
    const int mode = json.value(QStringLiteral("function")).toInt();
    settingFocusMode = true;
    if (mode >= 0 && mode <= 2)
        checkMode(mode);
    settingFocusMode = false;
    updateRadioButtonUi();
    UpdateConnectWarningMessage();
}

void WidgetPropertyKnobOptivoFocus::handleReply(const QString& type, const QJsonObject& reply)
{
    if (type == QLatin1String("UpdateFocusSupport")) {
        if (deviceList.contains(m_deviceId)) {
            m_functionSupported = reply.value(QStringLiteral("dataIsSupportFocus")).toBool();
            const bool manual = reply.value(QStringLiteral("dataSupportManual")).toBool();
            const bool automatic = reply.value(QStringLiteral("dataSupportAuto")).toBool();
            const bool fix = reply.value(QStringLiteral("dataSupportFix")).toBool();
            m_modeOffered = {manual, automatic, fix};
            // Offered modes come on only while the controls are on.
            ui->radioButtonManual->setEnabled(manual && sliderBarState);
            if (!manual)
                showSliderPair(false);
            ui->radioButtonAuto->setEnabled(automatic && sliderBarState);
            ui->radioButtonFixed->setEnabled(fix && sliderBarState);
            ui->radioButtonFixed->setVisible(fix);
            showRefocusPair(false);
        }
        UpdateConnectWarningMessage();
    } else if (type == QLatin1String("UpdateFocusMode")) {
        const int mode = reply.value(QStringLiteral("data")).toInt();
        settingFocusMode = true;
        showSliderPair(false);
        showRefocusPair(false);
        if (mode == 0) {
            checkMode(0);
            showSliderPair(true);
        } else if (mode == 1) {
            checkMode(1);
        } else if (mode == 2) {
            checkMode(2);
            showRefocusPair(true);
        }
        settingFocusMode = false;
        updateRadioButtonUi();
        UpdateConnectWarningMessage();
    }
}

} // namespace OrvPluginOptivo
