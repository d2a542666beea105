#include "plugins/builtin/BuiltInSystemPrivate.h"

#include <QtCore/QJsonArray>
#include <QtCore/QRegularExpression>

#include <cmath>
#include <limits>

namespace BuiltInSystemPrivate {

namespace {

QString readText(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

// A number without fraction inside the signed 32-bit range, else `fallback`.
int readInt(const QJsonObject& object, const QString& key, int fallback)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return fallback;
    const double number = value.toDouble();
    if (std::trunc(number) != number || number < double(std::numeric_limits<int>::min())
        || number > double(std::numeric_limits<int>::max()))
        return fallback;
    return int(number);
}

bool readBool(const QJsonObject& object, const QString& key, bool fallback)
{
    const QJsonValue value = object.value(key);
    return value.isBool() ? value.toBool() : fallback;
}

} // namespace

QJsonObject toJson(const WidgetLayout& layout)
{
    return QJsonObject{
        {QStringLiteral("icon"), layout.icon},
        {QStringLiteral("title"), layout.title},
        {QStringLiteral("w"), layout.w},
        {QStringLiteral("h"), layout.h},
    };
}

QJsonObject toJson(const WidgetInfo& widget)
{
    QJsonObject object{
        {QStringLiteral("category"), widget.category},
        {QStringLiteral("icon"), widget.icon},
        {QStringLiteral("title"), widget.title},
        {QStringLiteral("subtitle"), widget.subtitle},
        {QStringLiteral("menu_icon"), widget.menu_icon},
        {QStringLiteral("type"), widget.type},
        {QStringLiteral("width"), widget.width},
        {QStringLiteral("height"), widget.height},
        {QStringLiteral("supportMultiAction"), widget.supportMultiAction},
        {QStringLiteral("onlyMultiAction"), widget.onlyMultiAction},
    };
    if (!widget.layouts.isEmpty()) {
        QJsonArray layouts;
        for (const WidgetLayout& layout : widget.layouts)
            layouts.append(toJson(layout));
        object.insert(QStringLiteral("layouts"), layouts);
    }
    return object;
}

QJsonObject toJson(const LibraryInfo& library)
{
    return QJsonObject{
        {QStringLiteral("source"), library.source},
        {QStringLiteral("minVersion"), library.minVersion},
        {QStringLiteral("provider"), library.provider},
        {QStringLiteral("versionCode"), library.versionCode},
        {QStringLiteral("versionName"), library.versionName},
    };
}

QJsonObject toJson(const DependencyInfo& dependency)
{
    return QJsonObject{
        {QStringLiteral("provider"), dependency.provider},
        {QStringLiteral("minVersion"), dependency.minVersion},
        {QStringLiteral("win"), dependency.win},
        {QStringLiteral("mac"), dependency.mac},
        {QStringLiteral("minApp"), dependency.minApp},
        {QStringLiteral("minSdk"), dependency.minSdk},
    };
}

QJsonObject toJson(const PackageInfo& package)
{
    QJsonObject object{
        {QStringLiteral("category"), package.category},
        {QStringLiteral("icon"), package.icon},
        {QStringLiteral("title"), package.title},
        {QStringLiteral("enabled"), package.enabled},
        {QStringLiteral("removable"), false},
        {QStringLiteral("dependency"), toJson(package.dependency)},
    };
    if (package.hasLibrary())
        object.insert(QStringLiteral("library"), toJson(package.library));
    if (!package.subnode.isEmpty()) {
        QJsonArray subnode;
        for (const WidgetInfo& widget : package.subnode)
            subnode.append(toJson(widget));
        object.insert(QStringLiteral("subnode"), subnode);
    }
    return object;
}

void fromJson(const QJsonObject& object, WidgetLayout& layout)
{
    layout.icon = readText(object, QStringLiteral("icon"));
    layout.title = readText(object, QStringLiteral("title"));
    layout.w = readInt(object, QStringLiteral("w"), 1);
    layout.h = readInt(object, QStringLiteral("h"), 1);
}

void fromJson(const QJsonObject& object, WidgetInfo& widget)
{
    widget.category = readText(object, QStringLiteral("category"));
    widget.icon = readText(object, QStringLiteral("icon"));
    widget.title = readText(object, QStringLiteral("title"));
    widget.subtitle = readText(object, QStringLiteral("subtitle"));
    widget.menu_icon = readText(object, QStringLiteral("menu_icon"));
    widget.type = readText(object, QStringLiteral("type"));
    widget.width = readInt(object, QStringLiteral("width"), 1);
    widget.height = readInt(object, QStringLiteral("height"), 1);
    const QJsonValue layouts = object.value(QStringLiteral("layouts"));
    if (layouts.isArray()) {
        widget.layouts.clear();
        for (const QJsonValue& element : layouts.toArray()) {
            WidgetLayout layout;
            fromJson(element.toObject(), layout);
            widget.layouts.append(layout);
        }
    }
    widget.supportMultiAction = readBool(object, QStringLiteral("supportMultiAction"), false);
    widget.onlyMultiAction = readBool(object, QStringLiteral("onlyMultiAction"), false);
}

void fromJson(const QJsonObject& object, LibraryInfo& library)
{
    library.source = readText(object, QStringLiteral("source"));
    library.minVersion = readInt(object, QStringLiteral("minVersion"), 0);
    library.provider = readText(object, QStringLiteral("provider"));
    library.versionCode = readInt(object, QStringLiteral("versionCode"), 0);
    library.versionName = readText(object, QStringLiteral("versionName"));
}

void fromJson(const QJsonObject& object, DependencyInfo& dependency)
{
    dependency.provider = readText(object, QStringLiteral("provider"));
    dependency.minVersion = readText(object, QStringLiteral("minVersion"));
    dependency.win = readText(object, QStringLiteral("win"));
    dependency.mac = readText(object, QStringLiteral("mac"));
    dependency.minApp = readText(object, QStringLiteral("minApp"));
    dependency.minSdk = readInt(object, QStringLiteral("minSdk"), 0);
}

void fromJson(const QJsonObject& object, PackageInfo& package)
{
    package.category = readText(object, QStringLiteral("category"));
    package.icon = readText(object, QStringLiteral("icon"));
    package.title = readText(object, QStringLiteral("title"));
    package.enabled = readBool(object, QStringLiteral("enabled"), true);

    const QJsonValue library = object.value(QStringLiteral("library"));
    if (library.isObject())
        fromJson(library.toObject(), package.library);

    const QJsonValue dependency = object.value(QStringLiteral("dependency"));
    if (dependency.isObject()) {
        fromJson(dependency.toObject(), package.dependency);
    } else {
        package.dependency.provider.clear();
        package.dependency.minSdk = 0;
    }

    const QJsonValue subnode = object.value(QStringLiteral("subnode"));
    if (subnode.isArray()) {
        package.subnode.clear();
        for (const QJsonValue& element : subnode.toArray()) {
            WidgetInfo widget;
            fromJson(element.toObject(), widget);
            package.subnode.append(widget);
        }
    }
}

bool isValidLibrarySource(const QString& source)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_]+")));
    return pattern.match(source).hasMatch();
}

} // namespace BuiltInSystemPrivate
