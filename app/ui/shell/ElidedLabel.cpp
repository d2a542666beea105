/*
 * Lays the text out anew at each paint, using the current size and font, and draws it line by line
 * until the height is used up. Whether text was left out is known only after that, so isElided()
 * describes the last paint and not a text just passed to setText().
 */
#include "ui/shell/ElidedLabel.h"

#include <QtGui/QPainter>
#include <QtGui/QTextLayout>

#include <algorithm>

ElidedLabel::ElidedLabel(QWidget* parent)
    : QFrame(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void ElidedLabel::setText(const QString& text)
{
    m_content = text;
    update();
}

void ElidedLabel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);

    QPainter painter(this);
    const QFontMetrics metrics = painter.fontMetrics();
    const int lineSpacing = metrics.lineSpacing();
    const QStringList paragraphs = m_content.split(QStringLiteral("\r\n"));

    int y = 0;
    bool cut = false;
    bool lastLineDrawn = false;
    for (qsizetype p = 0; p < paragraphs.size() && !lastLineDrawn; ++p) {
        const QString& paragraph = paragraphs.at(p);
        QTextLayout layout(paragraph, painter.font());
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width());
            // Asks whether one more line would fit below this one. With a line spacing of 16 and a
            // height of 40, the line at y = 0 passes (40 >= 32) and the one at y = 16 does not (40
            // < 48), so the second line is the last.
            if (height() >= y + 2 * lineSpacing) {
                line.draw(&painter, QPointF(0, y));
                y += lineSpacing;
                continue;
            }
            // The last line that fits: the rest of this paragraph on one line.
            // Text is left out when the paragraph goes on, and also when later
            // paragraphs hold text; the line then ends with an ellipsis too.
            const bool paragraphGoesOn = layout.createLine().isValid();
            const bool laterText = std::any_of(paragraphs.cbegin() + p + 1, paragraphs.cend(),
                                               [](const QString& later) { return !later.isEmpty(); });
            QString rest = paragraph.mid(line.textStart());
            // The rest of this paragraph may fit the width whole, and elidedText() would then add
            // no ellipsis of its own.
            if (laterText && !paragraphGoesOn)
                rest += QChar(0x2026);
            // drawText() takes the baseline, unlike QTextLine::draw() above, which takes the top;
            // hence the added ascent.
            painter.drawText(QPoint(0, y + metrics.ascent()),
                             metrics.elidedText(rest, Qt::ElideRight, width()));
            cut = paragraphGoesOn || laterText;
            lastLineDrawn = true;
            break;
        }
        layout.endLayout();
    }

    // Emitted on a change and not on each paint. Connected slots run inside paintEvent(), with the
    // painter still active.
    if (cut != m_elided) {
        m_elided = cut;
        emit elisionChanged(cut);
    }
}
