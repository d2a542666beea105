#pragma once
// The property panel of the focus knob: the zoom panel's camera chooser,
// slider (1 … 100), title and warnings, with the focus mode radios (Manual,
// Auto, Fix) and the refocus row shown in Fix.

#include "knobs/WidgetPropertyKnobOptivoZoom.h"

class QRadioButton;
class QButtonGroup;

namespace OrvPluginOptivo {

class WidgetPropertyKnobOptivoFocus : public WidgetPropertyKnobOptivoZoom
{
    Q_OBJECT
public:
    explicit WidgetPropertyKnobOptivoFocus(QWidget* parent = nullptr);
    ~WidgetPropertyKnobOptivoFocus() override;

    // Checks the radio of mode 0 manual, 1 auto, 2 fix without reporting it;
    // another number leaves the radios.
    void setFocusMode(int mode);
    int focusMode() const;
    QRadioButton* radio(int mode) const;
    QPushButton* refocusButton() const { return m_refocus; }

signals:
    void focusModeChanged(int mode);
    void refocusClicked();

public slots:
    // The face's replies: "UpdateFocusMode" moves the radios silently.
    void onFocusReply(QString text);

protected:
    QString unsupportedText() const override;

private:
    QButtonGroup* m_group = nullptr;
    QPushButton* m_refocus = nullptr;
};

} // namespace OrvPluginOptivo
