#pragma once
// A label for multi-line text: it fills its rectangle line by line from the
// top left and, when the text does not fit, ends the last visible line with an
// ellipsis. It reports whether its last paint left any text out.

#include <QtWidgets/QFrame>

class ElidedLabel : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(bool isElided READ isElided)

public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    // Paragraphs are separated by "\r\n".
    void setText(const QString& text);
    const QString& text() const { return m_content; }
    bool isElided() const { return m_elided; }

signals:
    void elisionChanged(bool elided);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_elided = false;
    QString m_content;
};
