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

} // namespace OrvStyleSheet
