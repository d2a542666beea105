#pragma once
// The uninstaller's push button: its face drawn from three images per state
// (a left cap, a middle tile repeated as often as the text needs, a right
// cap) with the text centred over the tiles; presses and clicks reported by
// the button itself, not by the base button's mouse handling.

#include <QtGui/QImage>
#include <QtGui/QPen>
#include <QtWidgets/QPushButton>

class ByPushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit ByPushButton(QWidget* parent = nullptr);
    ~ByPushButton() override;

    // The tiles a text of `textWidth` needs beside caps of `left` and `right`
    // with tiles of `middle`, and the minimum width that results (grown when
    // the text needs more than `minimumWidth`).
    static int tileCount(int left, int middle, int right, int textWidth, int* minimumWidth);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_leftHover, m_leftDisabled, m_leftPressed, m_leftNormal;
    QImage m_middleHover, m_middleDisabled, m_middlePressed, m_middleNormal;
    QImage m_rightHover, m_rightDisabled, m_rightPressed, m_rightNormal;
    QPen m_penNormal;
    QPen m_penDisabled;
    QPen m_penPressed;
    QPen m_penHover;
    bool m_hover = false;
    bool m_pressed = false;
};
