#pragma once
// Applies a key-title display attribute to a title label: alignment, font,
// style sheet, height and position above a bottom edge.

class QLabel;
class KxDisplayViewAttribute;

class KxDisplayViewLabelHandler
{
public:
    // Title labels of key faces: text at twice the attribute's size; bottom is
    // the face's height (108).
    static void modifyIconWidgetLabel(QLabel* label, int bottom, const KxDisplayViewAttribute& attribute);
    // Title previews in property panels: text at the attribute's size; bottom
    // is the lower edge of the icon preview (144).
    static void modifyPropertyWidgetLabel(QLabel* label, int bottom, const KxDisplayViewAttribute& attribute);
};
