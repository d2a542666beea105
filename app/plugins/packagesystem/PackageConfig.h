#pragma once
// The manifest of an SDK v2 package (PackageConfig.json) and its translation
// files ("lang/<code>.json"), read into value records. The reader never
// rejects: a missing or mistyped value gets its default (texts empty, the
// widget flags true, sizes 0, paths the root folder). Manifest paths are
// resolved against the package's root folder; whether they exist, and
// whether they stay inside the package, is for the caller to judge
// (packagePathInside).

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QString>

struct WidgetEntity
{
    struct State
    {
        QString image;
        QString title;
    };
    struct Layout
    {
        QString title;
        QString icon;
        int width = 0;
        int height = 0;
    };

    bool iconEditable = true;
    bool titleEditable = true;
    bool titleViewEditable = true;
    bool multiActionSupported = true;
    QString name;
    QString icon;
    QList<State> states;
    QList<Layout> layouts;
    QString tooltip;
    QString uuid;
    QString propertyViewPath;
};

struct PackageConfig
{
    QList<WidgetEntity> widgets;
    QString author;
    QString description;
    QString name;
    QString uuid;
    QString icon;
    QString url;
    QString version;
    QString platform;
    QString runtimeType;
    QString runtimeTarget;
    QString runtimeMinimumVersion;
    QString appMinimumVersion;
    QString sdkVersion;
    QString dependsProvider;
    QString dependsVersion;

    // Reads a manifest object; manifest paths resolve against rootFolder.
    static PackageConfig fromJson(const QJsonObject& manifest, const QString& rootFolder);
    // Overlays one language's translation (names, descriptions, authors,
    // tooltips and the titles of existing states and layouts).
    void applyTranslation(const QJsonObject& translation);
};

// The object elements of a manifest array, in order, as the reader takes them
// (other elements skipped; not an array: none).
QList<QJsonObject> packageObjectsOf(const QJsonValue& value);

// The file a manifest path names: one leading "/" or "\" dropped, then joined
// to the root folder ("" gives the root folder itself). Looks at nothing on
// disk.
QString resolvePackagePath(const QString& rootFolder, const QString& value);

// True when `path` (after links are resolved) lies inside `packageFolder` or
// is that folder: the rule every user of a manifest path applies before it
// tests, starts or loads what the path names. A path that leads out of the
// package ("//usr/bin/x", "../../x", a link to elsewhere) is false.
bool packagePathInside(const QString& packageFolder, const QString& path);
