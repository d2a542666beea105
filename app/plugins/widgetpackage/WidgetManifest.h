#pragma once
// Reading the JSON files of SDK v1 packages (widgetpackages.repo and each
// widget's WidgetConfig.json) and one manifest into a WidgetConfig.
//
// The files are read whole and every run of ASCII white space is folded to
// one blank before parsing (string values included); text that does not parse
// to an object counts as an empty object, which gives every default.

#include "plugins/widgetpackage/WidgetRecords.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

namespace WidgetManifest {

// The manifest's file name inside a widget folder.
inline constexpr char kFileName[] = "WidgetConfig.json";

// The top-level object of `text` after white-space folding; empty when the
// text does not parse or its top level is no object.
QJsonObject parseText(const QByteArray& text);

// The file read and parsed as parseText does; `opened` (when given) tells
// whether it could be read: only a regular file of a bounded size is
// (OrvRegularFile), and anything else reads as a file that cannot be opened.
QJsonObject readJsonFile(const QString& path, bool* opened = nullptr);

// The manifest object of the widget folder `widgetFolder` as a WidgetConfig;
// relative paths are joined to the folder ("<folder>/<text>").
WidgetConfig toConfig(const QJsonObject& manifest, const QString& widgetFolder);

} // namespace WidgetManifest
