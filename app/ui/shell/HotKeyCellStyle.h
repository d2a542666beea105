#pragma once
// The looks of the action drawers' rows (WidgetHotKeyNodeCell and
// WidgetHotKeySubCell) as one style sheet, each rule scoped by the row's class
// and the part's object name. A list that shows many rows carries the sheet
// once (styleList) and its rows set none of their own: a row with a sheet of
// its own (or one per label and button) gets a style object and a parse of
// its own, which made a catalogue of some sixty rows cost the main thread a
// tenth of a second. A row shown on its own carries the same sheet itself.

#include <QtCore/QString>

class QWidget;

enum class HotKeyCellStyle {
    Own,    // the row carries the sheet itself
    ByList, // the list that holds the row carries it (styleList)
};

namespace HotKeyCellStyles {

// The rules of both rows, with their tooltips'.
const QString& sheet();

// Adds the rows' rules to the list's own style sheet (once per list).
void styleList(QWidget* list);

} // namespace HotKeyCellStyles
