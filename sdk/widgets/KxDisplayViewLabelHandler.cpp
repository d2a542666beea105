#include "KxDisplayViewLabelHandler.h"

#include "KxDisplayViewAttribute.h"
#include "OrvStyleSheet.h"

#include <QtGui/QFont>
#include <QtWidgets/QLabel>

namespace {
constexpr int kBottomFlag = 64;

struct LabelMetrics
{
    int pixelSize;
    int extraHeight; // the label is this much higher than its text
    int lift;        // the label's top lies pixelSize + lift above bottom
};

void applyFont(QLabel* label, const KxDisplayViewAttribute& attribute)
{
    QFont font = label->font();
    if (!attribute.family.isEmpty())
        font.setFamily(attribute.family);
    font.setWeight(attribute.bold ? QFont::Bold : QFont::Normal);
    font.setStyle(attribute.italic ? QFont::StyleItalic : QFont::StyleNormal);
    font.setUnderline(attribute.underLine);
    label->setFont(font);
}

void applyAttribute(QLabel* label, int bottom, const KxDisplayViewAttribute& attribute, const LabelMetrics& metrics,
                    const QString& styleSheet)
{
    if (!label)
        return;
    label->setAlignment(Qt::Alignment(attribute.horAlignment | kBottomFlag));
    applyFont(label, attribute);
    OrvStyleSheet::set(label, styleSheet);
    label->setFixedHeight(metrics.pixelSize + metrics.extraHeight);
    label->move(label->x(), bottom - metrics.pixelSize - metrics.lift);
}
} // namespace

void KxDisplayViewLabelHandler::modifyIconWidgetLabel(QLabel* label, int bottom,
                                                      const KxDisplayViewAttribute& attribute)
{
    const int pixelSize = 2 * attribute.size;
    applyAttribute(label, bottom, attribute, {pixelSize, 4, 10},
                   KxDisplayViewStyleSheet::getIconViewLabelTextString(attribute.color, pixelSize));
}

void KxDisplayViewLabelHandler::modifyPropertyWidgetLabel(QLabel* label, int bottom,
                                                          const KxDisplayViewAttribute& attribute)
{
    const int pixelSize = attribute.size;
    applyAttribute(label, bottom, attribute, {pixelSize, 5, 8},
                   KxDisplayViewStyleSheet::getPropertyViewLabelTextString(attribute.color, pixelSize));
}
