#pragma once
// The property panel of the focus knob: the zoom panel's skeleton with a
// focus slider (1 … 100), the focus mode radios (Manual, Auto, Fix) and the
// refocus button shown in Fix. One title per knob state: fixed, auto,
// manual.

#include "knobs/OptivoKnobPanel.h"

#include <memory>

class QRadioButton;
class Ui_WidgetPropertyKnobOptivoFocus;

namespace OrvPluginOptivo {

class WidgetPropertyKnobOptivoFocus : public OptivoKnobPanel
{
    Q_OBJECT
public:
    explicit WidgetPropertyKnobOptivoFocus(QWidget* parent = nullptr);
    ~WidgetPropertyKnobOptivoFocus() override;

    void setPluginTitleList(const QList<QString>& titles) override;
    void showWidgetUi(QJsonObject& json) override;
    void enableUiBySupportFunction(bool) override {}
    void updateSliderBarState(bool on) override;
    void updateRadioButtonUi();

    Ui_WidgetPropertyKnobOptivoFocus* form() const { return ui.get(); }
    // The radio of mode 0 manual, 1 auto, 2 fix.
    QRadioButton* radio(int mode) const;
    QList<QString> titleList() const { return m_titleList; }

signals:
    void focusModeChanged(int mode);
    void refocusClicked();

public slots:
    void onValueChanged(int value) override;

private slots:
    void on_horizontalSlider_sliderReleased();
    void on_horizontalSlider_valueChanged(int value);
    void on_comboBoxPluginDeviceList_currentIndexChanged(int index);
    void on_radioButtonManual_clicked();
    void on_radioButtonAuto_clicked();
    void on_radioButtonFixed_clicked();
    void on_pushButtonRefocus_clicked();

protected:
    void handleReply(const QString& type, const QJsonObject& reply) override;
    bool supportNeedsListedCamera() const override { return false; }
    void titleEdited(int index, const QString& title) override;
    void refreshControls() override { updateRadioButtonUi(); }
    void applyWarningRow(int row) override;

private:
    void chooseMode(int mode);
    void checkMode(int mode);
    void showSliderPair(bool shown);
    void showRefocusPair(bool shown);

    std::unique_ptr<Ui_WidgetPropertyKnobOptivoFocus> ui;
    bool settingFocusMode = false;
    // The modes the camera offers (manual, auto, fix), as last reported.
    QList<bool> m_modeOffered{true, true, true};
    QList<QString> m_titleList;
};

} // namespace OrvPluginOptivo
