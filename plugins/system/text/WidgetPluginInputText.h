#pragma once
// The property panel of the type-text action: the SDK's standard panel with
// the text field (at most 500 characters as typed or pasted), its counter
// and the press-Enter box.

#include "frame/SystemPropertyPanel.h"

#include <memory>

class Ui_WidgetPluginInputText;

class WidgetPluginInputText : public SystemPropertyPanel
{
    Q_OBJECT
public:
    static constexpr int kMaxTextLength = 500;

    explicit WidgetPluginInputText(QWidget* parent = nullptr);
    ~WidgetPluginInputText() override;

    // The field's text (runs the field's handler: reported, counted and
    // shortened like typed text).
    void setSendText(const QString& text);
    // Checked exactly when status is "true".
    void setPressEnter(const QString& status);

signals:
    void textDidChange(const QString& text);
    // "true" when checked, else "False".
    void enterDidChange(const QString& status);

private:
    void onTextChanged();
    void onPressEnterChanged(int state);

    std::unique_ptr<Ui_WidgetPluginInputText> ui;
};
