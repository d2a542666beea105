#pragma once
// The application style: the base style with tool-tips that open 100 ms after
// the pointer comes to rest. Start-up installs it over QApplication::style().

#include <QtWidgets/QProxyStyle>

class WakeUpQuickerStyle : public QProxyStyle
{
public:
    // Takes ownership of `style` (null: the application's default style).
    explicit WakeUpQuickerStyle(QStyle* style = nullptr);

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};
