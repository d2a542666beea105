/*
 * Turns a widget's JSON manifest into a WidgetConfig: readJsonFile fetches the text, parseText
 * makes an object of it and toConfig copies the keys into fields. Nothing here rejects a manifest.
 * Missing or wrongly typed texts and numbers become empty or 0, while absent booleans and title
 * style keys leave the config's defaults in place.
 */
#include "plugins/widgetpackage/WidgetManifest.h"

#include "OrvStoreWriter.h"

#include "OrvRegularFile.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonValue>

namespace {

// The slash is added even when the text is empty, so a missing key yields the folder with a
// trailing slash, not an empty path. Testing such a path for emptiness does not tell whether the
// manifest named a file.
QString joined(const QString& folder, const QString& text)
{
    return folder + QLatin1Char('/') + text;
}

// Booleans are read only when present; any non-boolean value reads false.
void readBool(const QJsonObject& object, const QString& key, bool& field)
{
    if (object.contains(key))
        field = object.value(key).toBool();
}

// Overrides only the attributes whose keys are present, so a partial style keeps the other
// defaults.
void readTitleStyle(const QJsonObject& style, KxDisplayViewAttribute& attribute)
{
    // The alignment words are compared case-sensitively.
    if (style.contains(QStringLiteral("TitleHorizontalAlignment"))) {
        const QString word = style.value(QStringLiteral("TitleHorizontalAlignment")).toString();
        // The last value catches every other word: "left" gives 0x1 and "right" 0x2, but "center"
        // and "Left" both give 0x4.
        attribute.horAlignment = word == QLatin1String("left") ? 0x1 : word == QLatin1String("right") ? 0x2 : 0x4;
    }
    if (style.contains(QStringLiteral("TitleVerticalAlignment"))) {
        const QString word = style.value(QStringLiteral("TitleVerticalAlignment")).toString();
        // Here the fallback is 0x40, and "center" falls into it too; only the exact word "middle"
        // gives 0x80.
        attribute.verAlignment = word == QLatin1String("top") ? 0x20 : word == QLatin1String("middle") ? 0x80 : 0x40;
    }
    if (style.contains(QStringLiteral("TitleFontFamily")))
        attribute.family = style.value(QStringLiteral("TitleFontFamily")).toString();
    if (style.contains(QStringLiteral("TitleFontColor"))) {
        QColor color;
        // A name Qt does not know leaves the color invalid, and that invalid color still replaces
        // the default.
        color.setNamedColor(style.value(QStringLiteral("TitleFontColor")).toString());
        attribute.color = color;
    }
    if (style.contains(QStringLiteral("TitleFontSize")))
        attribute.size = style.value(QStringLiteral("TitleFontSize")).toInt();
    readBool(style, QStringLiteral("TitleFontBold"), attribute.bold);
    readBool(style, QStringLiteral("TitleFontItalic"), attribute.italic);
    readBool(style, QStringLiteral("TitleFontUnderLine"), attribute.underLine);
}

} // namespace

namespace WidgetManifest {

// The folding does not spare string values: a run of blanks inside a title reaches the config as
// one blank.
QJsonObject parseText(const QByteArray& text)
{
    // simplified() folds exactly the ASCII white space: blank, \t, \n, \v, \f, \r.
    const QJsonDocument document = QJsonDocument::fromJson(text.simplified());
    return document.object(); // empty for an array or text that did not parse
}

// Both a file that could not be read and a text that did not parse give an empty object. Only
// `opened` tells them apart, as it is true for the second case; it may be null.
QJsonObject readJsonFile(const QString& path, bool* opened)
{
    bool ok = false;
    // A file of ours handed to the store writer reads as it was handed on.
    const QByteArray text = OrvStoreWriter::readFile(path, &ok);
    if (opened)
        *opened = ok;
    return ok ? parseText(text) : QJsonObject();
}

// Expects widgetFolder without a trailing slash, since joined adds one. The target, the property
// path, the icon and the state images are all made relative to it.
WidgetConfig toConfig(const QJsonObject& manifest, const QString& widgetFolder)
{
    WidgetConfig config;
    auto text = [&manifest](const char* key) { return manifest.value(QLatin1String(key)).toString(); };
    config.package = text("Package");
    config.author = text("Author");
    config.category = text("Widget Category");
    config.title = text("Title");
    readBool(manifest, QStringLiteral("TitleEditable"), config.titleEditable);
    readBool(manifest, QStringLiteral("TitleViewEditable"), config.titleViewEditable);
    config.subtitle = text("Subtitle");
    config.widgetVersion = text("Widget Version");

    const QJsonObject style = manifest.value(QStringLiteral("TitleViewAttribute")).toObject();
    if (!style.isEmpty())
        readTitleStyle(style, config.titleViewAttribute);

    const QJsonObject runtime = manifest.value(QStringLiteral("Runtime Information")).toObject();
    readBool(runtime, QStringLiteral("Singleton"), config.singleton);
    // Only the "mac" block is read. Without it the platform, minimum version, format and target
    // stay at their defaults, and the target is not even the bare folder.
    if (runtime.contains(QStringLiteral("mac"))) {
        const QJsonObject mac = runtime.value(QStringLiteral("mac")).toObject();
        config.platform = QStringLiteral("mac");
        config.minimumVersion = mac.value(QStringLiteral("Minimum Version")).toString();
        config.format = mac.value(QStringLiteral("Format")).toString();
        config.target = joined(widgetFolder, mac.value(QStringLiteral("Target")).toString());
    }

    config.propertyPath = joined(widgetFolder, text("Property Path"));
    config.type = text("Type");
    // toInt does not convert text, so a width written as "2" in quotes reads as 0.
    config.width = manifest.value(QStringLiteral("Width")).toInt();
    config.height = manifest.value(QStringLiteral("Height")).toInt();
    config.icon = joined(widgetFolder, text("Icon"));
    readBool(manifest, QStringLiteral("IconEditable"), config.iconEditable);

    const QJsonArray states = manifest.value(QStringLiteral("States")).toArray();
    // States keep the order of the array, and their id comes from the manifest, not from the
    // position. An element that is no object still adds a state, with id 0, an empty title and the
    // bare folder as its image.
    for (const QJsonValue& element : states) {
        const QJsonObject state = element.toObject();
        config.states.append(WidgetState{state.value(QStringLiteral("Id")).toInt(),
                                         state.value(QStringLiteral("Title")).toString(),
                                         joined(widgetFolder, state.value(QStringLiteral("Image")).toString())});
    }

    config.tooltip = text("Tooltip");
    config.url = text("Url");
    const QJsonObject compatible = manifest.value(QStringLiteral("Compatible")).toObject();
    config.sdkVersion = compatible.value(QStringLiteral("SDK Version")).toString();
    config.appVersion = compatible.value(QStringLiteral("App Version")).toString();
    return config;
}

} // namespace WidgetManifest
