#pragma once
// Sets a widget's style sheet only when it differs from the one it has:
// QWidget::setStyleSheet parses the sheet and repolishes the widget on every
// call, also with the same text, and the faces and panels set theirs on
// every refresh.

#include <QtCore/QString>
#include <QtWidgets/QWidget>

namespace OrvStyleSheet {

inline void set(QWidget* widget, const QString& styleSheet)
{
    if (widget->styleSheet() != styleSheet)
        widget->setStyleSheet(styleSheet);
}

// The sheet with every font family the machine lacks taken out of its
// "font-family" declarations, and a declaration left without a family taken
// out whole. A family the font database does not know is not a miss for the
// font matcher: it takes the platform's default face for it (fontconfig's
// first sans-serif face), not the application's font, so a control whose
// sheet names a family of another platform would draw in a typeface none of
// its siblings use. Without the declaration it keeps the font it inherits.
QString withInstalledFonts(const QString& sheet);

} // namespace OrvStyleSheet
