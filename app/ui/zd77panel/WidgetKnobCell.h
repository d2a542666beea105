#pragma once
// One knob of the ZD77 panel editor's knob row: a round button showing a mixer
// channel's volume as a ring and a number (no number while muted), with the
// channel's name picture below. Clicking the button raises event 510 with the
// cell as sender; the editor focuses that channel.

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

class QPainter;
class Ui_WidgetKnobCell;

class WidgetKnobCell : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int m_minValue READ getMinValue WRITE setMinValue)
    Q_PROPERTY(int m_maxValue READ getMaxValue WRITE setMaxValue)
    Q_PROPERTY(int m_value READ getValue WRITE setValue)
    Q_PROPERTY(int m_minPosition READ getMinPosition WRITE setMinPosition)
    Q_PROPERTY(int m_lineWidth READ getLineWidth WRITE setLineWidth)
    Q_PROPERTY(QColor m_usedColor READ getUsedColor WRITE setUsedColor)
    Q_PROPERTY(QColor m_freeColor READ getFreeColor WRITE setFreeColor)

public:
    explicit WidgetKnobCell(QWidget* parent = nullptr);
    ~WidgetKnobCell() override;

    QString getName() const { return m_name; }
    int getMinValue() const { return m_minValue; }
    int getMaxValue() const { return m_maxValue; }
    int getValue() const { return m_value; }
    int getMinPosition() const { return m_minPosition; }
    int getLineWidth() const { return m_lineWidth; }
    QColor getUsedColor() const { return m_usedColor; }
    QColor getFreeColor() const { return m_freeColor; }

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& param);

public slots:
    void setName(const QString& name);
    // Each setter refuses a change that would leave the range empty.
    void setRange(int minValue, int maxValue);
    void setMinValue(int minValue);
    void setMaxValue(int maxValue);
    // A value outside the range or equal to the shown one changes nothing.
    void setValue(int value);
    void setMinPosition(int zeroPosition);
    void setLineWidth(int lineWidth);
    void setUsedColor(const QColor& usedColor);
    void setFreeColor(const QColor& freeColor);
    void setEnable();
    void setDisable();
    // Takes effect at the next paint; always ends with hover off.
    void setMuteState(bool muteState);
    void setFocus(bool focus);
    void setMouseHover(bool hover);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawArc(QPainter* painter, int radius);
    void onKnobClicked();

    Ui_WidgetKnobCell* ui;
    QString m_name;
    int m_minValue = 0;
    int m_maxValue = 100;
    int m_value = 0;
    int m_minPosition = 225; // degrees, counter-clockwise from three o'clock
    int m_lineWidth = 12;    // drawing units; the button spans 200
    QColor m_usedColor = QColor(32, 178, 218);
    QColor m_freeColor = QColor(0, 0, 0);
    bool m_muteState = false;
    bool m_focus = false;
    bool m_hover = false;
};
