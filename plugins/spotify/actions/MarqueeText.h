#pragma once
// A self-drawing one-line text. When the text is wider than the widget it
// scrolls left, 2 px every 50 ms, repeated with its separator after it, and
// stands still for the first 32 ticks. The text is laid out once per change
// (QStaticText) and the scrolling copies are painted through an off-screen
// image made on every resize.

#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QStaticText>
#include <QtWidgets/QWidget>

class MarqueeText : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(QString separator READ separator WRITE setSeparator)
public:
    explicit MarqueeText(QWidget* parent = nullptr, int pixelSize = 20, QString family = QStringLiteral("Arial"));

    bool isScrolling() const { return m_scrolling; }
    int position() const { return m_position; }
    QSize cycleSize() const { return m_cycleSize; }
    QString preparedText() const { return m_preparedText.text(); }
    QSize frameBufferSize() const { return m_frameBuffer.size(); }

public slots:
    QString text() const;
    void setText(QString text);
    QString separator() const;
    void setSeparator(QString separator);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void timer_timeout();

private:
    void updateText();

    QString m_text;
    QString m_separator;
    QStaticText m_preparedText;
    int m_textWidth = 0;
    QSize m_cycleSize{-1, -1};
    int m_margin = 0;
    bool m_scrolling = false;
    int m_position = 0;
    QImage m_frameBuffer;
    QTimer m_tickTimer;
};
