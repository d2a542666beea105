#pragma once
// The style sheet of an action's property panel.
//
// A panel's form gives its action header (the BasePropertyWidget "base"
// that most of the panel's controls sit on) bare declarations: no margins,
// padding or borders for the header and everything in it. Qt applies the
// sheet of a nearer widget before any rule of a sheet further up, whatever
// the selectors, so those declarations would undo the panel's own rules for
// the controls on the header (a drop-down's text inset, a field's padding).
// apply() moves them into the panel's sheet as a "*" rule ahead of the
// panel's rules: in one sheet the rules' specificity decides.

#include <QtCore/QString>
#include <QtWidgets/QWidget>

namespace PanelStyleSheet {

inline void apply(QWidget* panel, QWidget* header, const QString& rules)
{
    QString moved;
    if (header) {
        const QString declarations = header->styleSheet().trimmed();
        header->setStyleSheet(QString());
        if (!declarations.isEmpty())
            moved =
                declarations.contains(QLatin1Char('{')) ? declarations : QStringLiteral("* { %1 }").arg(declarations);
    }
    panel->setStyleSheet(moved.isEmpty() ? rules : moved + QLatin1Char('\n') + rules);
}

} // namespace PanelStyleSheet
