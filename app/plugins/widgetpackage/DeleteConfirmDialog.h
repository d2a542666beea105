#pragma once
// The question whether a file that a partner action names may be deleted.
// Its dialog lives in the ui area, above this one: the program registers, with
// setMaker, a maker that shows it for a path and answers its result code
// (1 delete, 0 keep). The file service of the widget package system asks
// through ask().

#include <QtCore/QString>

#include <functional>

namespace DeleteConfirmDialog {

// Shows the question for `path` modally and answers 1 (delete) or 0 (keep).
using Maker = std::function<int(const QString& path)>;

// Replaces the maker; an empty maker removes it.
void setMaker(Maker maker);
bool hasMaker();
// The registered maker's answer; without a maker 0 (keep) with a warning, so
// nothing is deleted without the user's yes.
int ask(const QString& path);

} // namespace DeleteConfirmDialog
