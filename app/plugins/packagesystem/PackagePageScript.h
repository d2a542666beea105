#pragma once
// Texts put into the scripts that start package pages.

#include <QtCore/QString>

namespace PackagePageScript {

// The text escaped for use inside a quoted JavaScript string literal (single
// or double quotes): backslashes, quotes, line breaks and other control
// characters become escapes, so the text can never end its literal.
QString escaped(const QString& text);

} // namespace PackagePageScript
