#pragma once
// The 108 x 108 face of a knob action: the ring gauge, a short title under
// the number and a mask that marks the knob as disabled. Every gauge
// operation is passed on to the gauge.

#include <QtWidgets/QWidget>
#include <memory>

class QColor;
class Ui_BaseKnobIconWidget;

class BaseKnobIconWidget : public QWidget
{
    Q_OBJECT
public:
    explicit BaseKnobIconWidget(QWidget* parent = nullptr);
    ~BaseKnobIconWidget() override;

    void setKnobValue(int value);
    void setKnobMaximum(int value);
    void setKnobMinimum(int value);
    void setKnobColor(const QColor& color);
    void setKnobIcon(const QString& path);
    void showIcon();
    void hideIcon();
    void setTitle(const QString& title);
    void showTitle();
    void hideTitle();
    void showDisable();
    void hideDisable();

private:
    std::unique_ptr<Ui_BaseKnobIconWidget> ui;
};
