#pragma once
// A one-line label whose text scrolls to the left, 2 px every 50 ms, when it
// is wider than the label. The style decides the start delay (none for
// Ticker, 2 s otherwise), whether a second copy follows the first (Loop and
// PausedLoop, four spaces apart, for a text wider than the label) and what happens once the text has left:
// the tickers re-enter from the right edge, Loop runs on seamlessly and
// PausedLoop snaps back to the start and waits again. The label paints only
// its text. Call MarqueeLabel::setText (not QLabel's) to get scrolling.

#include <QtWidgets/QLabel>

class QTimer;

class MarqueeLabel : public QLabel
{
    Q_OBJECT
public:
    enum Style { Ticker, Loop, DelayedTicker, PausedLoop };

    explicit MarqueeLabel(Style style = Ticker, QWidget* parent = nullptr);
    ~MarqueeLabel() override;

    void setText(const QString& text);

    int offset() const { return m_offset; }
    int spacing() const { return m_spacing; }
    Style style() const { return m_style; }
    bool isScrolling() const;
    bool isWaiting() const;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private slots:
    void refreshLabel();

private:
    int advance(const QString& text) const;
    void armIfWider();

    QTimer* m_scrollTimer = nullptr;
    QTimer* m_delayTimer = nullptr;
    int m_offset = 0;
    int m_step = 2;
    Style m_style = Ticker;
    int m_spacing = 16;
};
