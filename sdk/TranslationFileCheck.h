#pragma once
// Checks a compiled translation file (".qm") before QTranslator reads it.
// QTranslator trusts the lengths and offsets inside the file, so a damaged or
// hostile file of a package could make a lookup read outside it. A file passes
// when every read a lookup can make stays inside the file and it names no
// other translation file to load along with it (which would read files named
// by the package, or itself again without end).

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace TranslationFileCheck {

// True for a well-formed file; otherwise false with the reason.
bool isWellFormed(const QByteArray& qm, QString* reason = nullptr);

} // namespace TranslationFileCheck
