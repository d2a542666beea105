#pragma once
// The ring gauge of a knob face (108 x 108): an arc that sweeps clockwise
// from the lower left with the value between a minimum and a maximum, the
// value as a number in the middle, or an icon in its place.

#include <QtGui/QColor>
#include <QtWidgets/QWidget>
#include <memory>

class Ui_BaseKnob;

class BaseKnob : public QWidget
{
    Q_OBJECT
public:
    explicit BaseKnob(QWidget* parent = nullptr);
    ~BaseKnob() override;

    // Nothing is clamped: a value outside the range sweeps past the ends.
    void setKnobValue(int value);
    void setKnobColor(const QColor& color);
    void setMinValue(int value);
    void setMaxValue(int value);
    // The icon is shown in place of the number only after showIcon.
    void setKnobIcon(const QString& path);
    void showIcon();
    void hideIcon();
    // The sweep in whole degrees, truncated toward zero; 0 for an empty range.
    int getCurrentArcLength() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void lookChanged();
    quint64 m_paintRevision = 0;
    std::unique_ptr<Ui_BaseKnob> ui;
    int m_value = 0;
    QColor m_color = QColor(224, 147, 55);
    int m_maximum = 100;
    int m_minimum = 0;
    int m_penWidth = 18;
};
