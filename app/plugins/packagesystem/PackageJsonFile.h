#pragma once
// Reading the JSON files of SDK v2 packages (PackageConfig.json, the "lang"
// translations and packages.repo): the file is read whole, every run of white
// space between tokens becomes one blank (leading and trailing runs go), the
// text inside string values stays exactly as it is, and the result is
// parsed. Text that does not parse, or whose top level is no object, counts
// as an empty object; no error is reported for it.

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

namespace PackageJsonFile {

// `text` (UTF-8) with the white space between tokens folded as above.
QByteArray foldWhiteSpace(const QByteArray& text);

// The top-level object of `text` after folding; empty when it does not parse
// or is no object.
QJsonObject parse(const QByteArray& text);

// The file read and parsed as parse() does; `opened` (when given) tells
// whether it could be read: only a regular file of a bounded size is
// (OrvRegularFile), and anything else reads as a file that cannot be opened.
QJsonObject read(const QString& path, bool* opened = nullptr);

} // namespace PackageJsonFile
