#pragma once
// Records of installed SDK v1 widget packages: one widget's manifest
// (WidgetConfig with its WidgetState list), one widget folder of a package
// (WidgetPart), one installed package (WidgetPackage), and the store's
// description of a package being installed (CloudPackageValueObject).
// Plain values, copied freely.

#include "widgets/KxDisplayViewAttribute.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

struct WidgetState
{
    int id = 0;
    QString title;
    QString image; // widget folder, "/", the manifest's text

    friend bool operator==(const WidgetState&, const WidgetState&) = default;
};

// The title style a manifest starts from: the record's defaults with the
// vertical alignment 4.
inline KxDisplayViewAttribute widgetTitleStyleDefaults()
{
    KxDisplayViewAttribute attribute;
    attribute.verAlignment = 4;
    return attribute;
}

struct WidgetConfig
{
    QString package;
    QString author;
    QString category;
    QString title;
    bool titleEditable = true;
    bool titleViewEditable = false;
    KxDisplayViewAttribute titleViewAttribute = widgetTitleStyleDefaults();
    QString subtitle;
    QString widgetVersion;
    QString platform;
    QString minimumVersion;
    QString format;
    QString target; // joined; empty without a "mac" entry
    bool singleton = false;
    QString propertyPath; // joined
    QString type;
    int width = 0;
    int height = 0;
    QString icon; // joined
    bool iconEditable = true;
    QList<WidgetState> states;
    QString tooltip;
    QString url;
    QString sdkVersion;
    QString appVersion;
    QList<QPair<int, int>> layouts; // (w, h); never read from a manifest
};

// Every field, the title style's vertical alignment included.
bool operator==(const WidgetConfig& a, const WidgetConfig& b);
inline bool operator!=(const WidgetConfig& a, const WidgetConfig& b)
{
    return !(a == b);
}

struct WidgetPart
{
    QString rootPath; // package folder, "/", the widget folder's name
    WidgetConfig config;
};

struct WidgetPackage
{
    QString id; // the package folder's name
    QString title;
    int status = 0;
    QString version;
    QList<WidgetPart> widgets;
};

struct CloudPackageValueObject
{
    QString packageId;
    QString title;
    QString version;
};

// Result codes of SDK v1 package operations, as their callers receive them.
enum class WidgetPackageCode : int
{
    Done = 200,
    NotRecorded = 400, // installed, but no recorded package had the id
    NotFound = 404,    // no package folder to uninstall
    Failed = 500,      // not done (unknown record, file not written, unsupported)
};
const char* toString(WidgetPackageCode code);

// True when a package id may name a folder inside the widgets folder: not
// empty, not "." or "..", and without "/", "\" or a NUL character.
bool isPlainPackageId(const QString& id);
