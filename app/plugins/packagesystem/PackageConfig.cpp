#include "plugins/packagesystem/PackageConfig.h"

#include "OrvPaths.h"

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonValue>

#include <cmath>
#include <limits>

namespace {

QString text(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

bool flag(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isBool() ? value.toBool() : true;
}

// A JSON number that is a whole value within the 32-bit range; else 0.
int wholeNumber(const QJsonValue& value)
{
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    if (!std::isfinite(number) || number != std::trunc(number) || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return 0;
    return int(number);
}

WidgetEntity widgetOf(const QJsonObject& object, const QString& root)
{
    WidgetEntity widget;
    widget.iconEditable = flag(object, "IconEditable");
    widget.titleEditable = flag(object, "TitleEditable");
    widget.titleViewEditable = flag(object, "TitleViewEditable");
    widget.multiActionSupported = flag(object, "MultiActionSupported");
    widget.name = text(object, "Name");
    widget.icon = resolvePackagePath(root, text(object, "Icon"));
    widget.tooltip = text(object, "Tooltip");
    widget.uuid = text(object, "UUID");
    widget.propertyViewPath = resolvePackagePath(root, text(object, "PropertyViewPath"));
    for (const QJsonObject& state : packageObjectsOf(object.value(QLatin1String("States"))))
        widget.states.append(WidgetEntity::State{resolvePackagePath(root, text(state, "Image")), text(state, "Title")});
    for (const QJsonObject& layout : packageObjectsOf(object.value(QLatin1String("Layouts")))) {
        widget.layouts.append(WidgetEntity::Layout{
            text(layout, "Title"), resolvePackagePath(root, text(layout, "Icon")),
            wholeNumber(layout.value(QLatin1String("Width"))), wholeNumber(layout.value(QLatin1String("Height")))});
    }
    return widget;
}

// Replaces the titles of the first entries with those of the translation's
// array at the same positions.
template <typename Entry>
void translateTitles(QList<Entry>& entries, const QJsonValue& value)
{
    if (!value.isArray())
        return;
    const QJsonArray array = value.toArray();
    for (qsizetype i = 0; i < entries.size() && i < array.size(); ++i) {
        const QJsonObject element = array.at(i).toObject();
        if (array.at(i).isObject() && element.contains(QLatin1String("Title")))
            entries[i].title = element.value(QLatin1String("Title")).toString();
    }
}

} // namespace

QList<QJsonObject> packageObjectsOf(const QJsonValue& value)
{
    QList<QJsonObject> objects;
    if (!value.isArray())
        return objects;
    const QJsonArray array = value.toArray();
    for (const QJsonValue& element : array) {
        if (element.isObject())
            objects.append(element.toObject());
    }
    return objects;
}

QString resolvePackagePath(const QString& rootFolder, const QString& value)
{
    QString relative = value;
    if (relative.startsWith(QLatin1Char('/')) || relative.startsWith(QLatin1Char('\\')))
        relative.remove(0, 1);
    QString root = rootFolder;
    while (root.size() > 1 && root.endsWith(QLatin1Char('/')))
        root.chop(1);
    if (relative.isEmpty())
        return root;
    if (QDir::isAbsolutePath(relative))
        return relative;
    return root + QLatin1Char('/') + relative;
}

bool packagePathInside(const QString& packageFolder, const QString& path)
{
    const QString root = OrvPaths::canonicalizeLoose(packageFolder);
    const QString target = OrvPaths::canonicalizeLoose(path);
    if (root.isEmpty() || target.isEmpty())
        return false;
    if (target == root)
        return true;
    return target.startsWith(root == QLatin1String("/") ? root : root + QLatin1Char('/'));
}

PackageConfig PackageConfig::fromJson(const QJsonObject& manifest, const QString& rootFolder)
{
    PackageConfig config;
    for (const QJsonObject& widget : packageObjectsOf(manifest.value(QLatin1String("Widgets"))))
        config.widgets.append(widgetOf(widget, rootFolder));

    QJsonObject runtime;
    const QJsonValue runtimes = manifest.value(QLatin1String("Runtime"));
    if (runtimes.isObject() && runtimes.toObject().value(QLatin1String("mac")).isObject())
        runtime = runtimes.toObject().value(QLatin1String("mac")).toObject();
    if (!runtime.isEmpty())
        config.platform = QStringLiteral("mac");
    config.runtimeType = text(runtime, "type");
    config.runtimeTarget = resolvePackagePath(rootFolder, text(runtime, "target"));
    config.runtimeMinimumVersion = text(runtime, "MinimumVersion");

    const QJsonValue app = manifest.value(QLatin1String("CorvalenApp"));
    if (app.isObject()) {
        const QJsonObject needs = app.toObject();
        config.appMinimumVersion = text(needs, "MinimumVersion");
        config.sdkVersion = QString::number(wholeNumber(needs.value(QLatin1String("SDKVersion"))));
        if (needs.contains(QLatin1String("DependsProvider")))
            config.dependsProvider = text(needs, "DependsProvider");
        if (needs.contains(QLatin1String("DependsVersion")))
            config.dependsVersion = text(needs, "DependsVersion");
    }

    config.author = text(manifest, "Author");
    config.description = text(manifest, "Description");
    config.name = text(manifest, "Name");
    config.uuid = text(manifest, "UUID");
    config.icon = resolvePackagePath(rootFolder, text(manifest, "Icon"));
    config.url = text(manifest, "URL");
    config.version = text(manifest, "Version");
    return config;
}

void PackageConfig::applyTranslation(const QJsonObject& translation)
{
    const auto replace = [&translation](QString& field, const char* key) {
        if (translation.contains(QLatin1String(key)))
            field = translation.value(QLatin1String(key)).toString();
    };
    replace(description, "Description");
    replace(name, "Name");
    replace(author, "Author");
    for (WidgetEntity& widget : widgets) {
        const QJsonValue entry = translation.value(widget.uuid);
        if (!entry.isObject())
            continue;
        const QJsonObject object = entry.toObject();
        if (object.contains(QLatin1String("Name")))
            widget.name = object.value(QLatin1String("Name")).toString();
        if (object.contains(QLatin1String("Tooltip")))
            widget.tooltip = object.value(QLatin1String("Tooltip")).toString();
        translateTitles(widget.states, object.value(QLatin1String("States")));
        translateTitles(widget.layouts, object.value(QLatin1String("Layouts")));
    }
}
