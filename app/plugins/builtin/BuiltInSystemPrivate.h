#pragma once
// Descriptions of built-in packages: the application's own action groups and
// the packages served by plug-in libraries. One JSON form serves a library's
// CategoryConfig.json, the default package list in the resources, the stored
// list package.repo and the category list handed to the plug-in system.
//
// The records are plain values. Each has a writer toJson and a reader fromJson
// that reads into an existing record: a present key overwrites its field; what
// a missing key or a value of another JSON type does is said per field below.
// General rules: a text reads as the empty text; an integer (a JSON number
// without fraction inside the 32-bit range) reads as the field's reader
// default; a bool reads as the field's reader default.

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

namespace BuiltInSystemPrivate {

// One alternative size of a widget action.
struct WidgetLayout
{
    QString icon;
    QString title;
    int w = 1; // cells; read default 1
    int h = 1; // cells; read default 1

    bool operator==(const WidgetLayout&) const = default;
};

// One action kind of a package.
struct WidgetInfo
{
    QString category;
    QString icon;
    QString title;
    QString subtitle;
    int width = 1;  // read default 1
    int height = 1; // read default 1
    QString menu_icon;
    QString type; // "hotkey", "knob" or "widgets"
    // Read only from an array, which replaces the list; otherwise kept.
    QList<WidgetLayout> layouts;
    bool supportMultiAction = true; // a missing key reads as false
    bool onlyMultiAction = false;

    bool operator==(const WidgetInfo&) const = default;
};

// The plug-in library behind a package; an empty source means none.
struct LibraryInfo
{
    QString source;     // base name: the file is lib<source> with the platform's suffix
    int minVersion = 0; // lowest version code accepted for this package
    int versionCode = 0;
    QString versionName;
    QString provider;

    bool operator==(const LibraryInfo&) const = default;
};

// What a package requires.
struct DependencyInfo
{
    QString provider;
    QString minVersion; // a version text, unlike the library's integer
    QString win;
    QString mac;
    QString minApp;
    int minSdk = 0;

    bool operator==(const DependencyInfo&) const = default;
};

// One package.
struct PackageInfo
{
    QString category;
    QString icon;
    QString title;
    bool enabled = true;     // read default true
    QList<WidgetInfo> subnode; // read only from an array, which replaces the list
    LibraryInfo library;     // read only from an object; otherwise kept
    // Read from an object; otherwise provider and minSdk are reset and the
    // other fields kept.
    DependencyInfo dependency;

    bool hasLibrary() const { return !library.source.isEmpty(); }
    bool operator==(const PackageInfo&) const = default;
};

QJsonObject toJson(const WidgetLayout& layout);
QJsonObject toJson(const WidgetInfo& widget);
QJsonObject toJson(const LibraryInfo& library);
QJsonObject toJson(const DependencyInfo& dependency);
// "library" only when the source is set, "subnode" only when not empty, and
// "removable": false always (never read back).
QJsonObject toJson(const PackageInfo& package);

void fromJson(const QJsonObject& object, WidgetLayout& layout);
void fromJson(const QJsonObject& object, WidgetInfo& widget);
void fromJson(const QJsonObject& object, LibraryInfo& library);
void fromJson(const QJsonObject& object, DependencyInfo& dependency);
void fromJson(const QJsonObject& object, PackageInfo& package);

// True when `source` may name a library file: letters, digits and "_" only,
// so that it can never leave the folder it is looked for in.
bool isValidLibrarySource(const QString& source);

} // namespace BuiltInSystemPrivate
