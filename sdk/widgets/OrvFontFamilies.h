#pragma once

#include <QtCore/QStringList>

class QComboBox;

// The font family lists of the chat panels. The font database names a family
// that more than one foundry ships as "Family [Foundry]"; a user chooses the
// family, and the chat face is drawn with that family's name, so the lists
// show and store the plain name, once.
namespace OrvFontFamilies {

// Every family of the font database for any writing system, in the
// database's order, without foundry tags and each once.
QStringList families();

// Appends families() to the box, each with the name as text and item data.
void fill(QComboBox* box);

// Selects the item of the family (exact, case-sensitive). A family the
// machine does not have (a stored default such as "Arial", or one chosen on
// another machine) is still the family the chat asks for: it is put first in
// the list and selected, so the box shows the stored choice.
void select(QComboBox* box, const QString& family);

} // namespace OrvFontFamilies
