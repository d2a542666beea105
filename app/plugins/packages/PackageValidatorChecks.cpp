// The checks of one SDK v2 package folder: its manifest field by field, the
// files it names (present only inside the package), the versions it needs,
// and its translation files.
#include "plugins/packages/PackageValidator.h"

#include "plugins/PluginsLog.h"
#include "plugins/builtin/BuiltInValidator.h"
#include "plugins/packagesystem/PackageConfig.h"

#include "OrvRegularFile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QMap>

namespace {

// A key that is absent or holds something other than a string gives an empty text, so the callers
// report a wrongly typed field as a missing one.
QString text(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

// Both minimum versions go into one detail text, whichever of them was not met: "12.0" and "3.1"
// give "macOS 12.0;3.1". The two-argument arg() fills both places in one pass, so a percent sign
// inside a version is not taken for a placeholder.
QString detailOf(const PackageConfig& config)
{
    return QStringLiteral("macOS %1;%2").arg(config.runtimeMinimumVersion, config.appMinimumVersion);
}

} // namespace

// What one validator knows between calls: the folder, the errors still to be fetched by number,
// and the warnings of the latest check. The rule methods add to these lists and return nothing;
// the public methods clear them and return the counts.
class PackageValidator::PackageValidatorPrivate
{
public:
    explicit PackageValidatorPrivate(const QString& folder) : folder(folder) {}

    // The counter is raised before the insert, so the first error gets number 1 and the total is
    // also the highest number that queryResult can find.
    void error(int code, const QString& subject, const QString& detail = QString())
    {
        errors.insert(++errorCount, ResultEntry{code, subject, detail});
    }
    // The text is put together here and the code itself is not kept, so a warning can be read but
    // not looked up by code as an error can.
    void warning(int code, const QString& subject)
    {
        warnings.append(QStringLiteral("%1: %2").arg(subject, PackageValidator::resultCodeText(code)));
    }
    // A file a manifest path names counts only when it exists inside the
    // package folder.
    bool present(const QString& path) const { return QFileInfo::exists(path) && packagePathInside(folder, path); }

    void checkWidgetConfig(const WidgetEntity& widget, const QJsonObject& object, int index);
    void checkLang(const QList<WidgetEntity>& widgets, const QJsonObject& lang, const QString& code);
    void checkWidgetLang(const WidgetEntity& widget, const QJsonObject& object, const QString& code);

    // Each code is both a file name, such as lang/zh_tw.json, and the subject of that file's
    // warnings. The order here is the order in which warnings of different languages appear.
    const QStringList languages{QStringLiteral("en"), QStringLiteral("zh_tw"), QStringLiteral("ko"),
                                QStringLiteral("ja"), QStringLiteral("zh_cn"), QStringLiteral("de")};
    // Counts the errors recorded by the latest manifest check. Taking one out with queryResult
    // does not lower it, so the numbers of the others stay as they are.
    int errorCount = 0;
    QString folder;
    QMap<int, ResultEntry> errors;
    QStringList warnings;
};

PackageValidator::PackageValidator(const QString& folder) : d(std::make_unique<PackageValidatorPrivate>(folder)) {}

PackageValidator::~PackageValidator() = default;

PackageConfigCheckerFactory PackageValidator::checkers()
{
    return [](const QString& folder) { return std::make_unique<PackageValidator>(folder); };
}

// The rules read two views of the same manifest. The raw object tells whether a path field was
// filled in at all, and the parsed config gives the path that is looked up on disk; that is how a
// missing icon entry and a missing icon file get different codes.
int PackageValidator::checkPackageConfig(const QJsonObject& manifest, const QString& osVersion,
                                         const QString& appVersion)
{
    const PackageConfig config = PackageConfig::fromJson(manifest, d->folder);
    // Starting from nothing makes the numbers begin at 1 again. Errors of an earlier check that
    // were not fetched by now are dropped.
    d->errors.clear();
    d->warnings.clear();
    d->errorCount = 0;
    // Results need a subject even when the uuid is the very field that is missing, so a fixed name
    // takes its place.
    const QString subject = config.uuid.isEmpty() ? QStringLiteral("Package 1") : config.uuid;

    if (config.uuid.isEmpty())
        d->error(MissingUuid, QStringLiteral("Package 1"));
    if (config.name.isEmpty())
        d->error(MissingName, subject);
    if (config.description.isEmpty())
        d->error(MissingDescription, subject);
    if (text(manifest, "Icon").isEmpty())
        d->error(MissingIcon, subject);
    else if (!d->present(config.icon))
        d->error(MissingIconFile, subject);
    if (config.version.isEmpty())
        d->error(MissingVersion, subject);
    if (config.author.isEmpty())
        d->error(MissingAuthor, subject);
    // A missing address is a warning, so it does not raise the returned count; the missing fields
    // above do.
    if (config.url.isEmpty())
        d->warning(MissingUrl, subject);

    const QJsonValue runtime = manifest.value(QLatin1String("Runtime"));
    // The branches exclude one another: a missing object, an unknown platform or an unknown type
    // records one error, and the minimum version and target are then not looked at.
    if (!runtime.isObject()) {
        d->error(MissingRuntime, subject);
    } else if (config.platform != QLatin1String("mac") && config.platform != QLatin1String("win")) {
        d->error(RuntimePlatformNotSupported, subject);
    } else if (config.runtimeType != QLatin1String("bin") && config.runtimeType != QLatin1String("web")) {
        d->error(RuntimeTypeNotSupported, subject);
    } else {
        if (config.runtimeMinimumVersion.isEmpty())
            d->error(MissingRuntimeMinimumVersion, subject);
        else if (!osVersion.isEmpty() && isTooOld(osVersion, config.runtimeMinimumVersion))
            d->error(RuntimePlatformTooOld, subject, detailOf(config));
        const QJsonObject mac = runtime.toObject().value(QLatin1String("mac")).toObject();
        if (text(mac, "target").isEmpty())
            d->error(MissingRuntimeTarget, subject);
        else if (!d->present(config.runtimeTarget))
            d->error(MissingRuntimeTargetFile, subject);
    }

    if (!manifest.value(QLatin1String("CorvalenApp")).isObject()) {
        d->error(MissingCorvalenApp, subject);
    } else {
        // The text has to read as the whole number 2. Something like "abc" or "2.0" does not
        // convert, counts as 0 and is recorded as invalid rather than missing.
        if (config.sdkVersion.isEmpty())
            d->error(MissingSdkVersion, subject);
        else if (config.sdkVersion.toInt() != 2)
            d->error(InvalidSdkVersion, subject);
        if (config.appMinimumVersion.isEmpty())
            d->error(MissingAppMinimumVersion, subject);
        else if (!appVersion.isEmpty() && isTooOld(appVersion, config.appMinimumVersion))
            d->error(AppTooOld, subject, detailOf(config));
    }

    if (config.widgets.isEmpty()) {
        d->error(MissingWidgets, subject);
    } else {
        // Parsed widgets and raw objects are paired by position, so both lists must keep the same
        // order and leave out the same entries. value(k) gives an empty object past the end, where
        // at(k) would be out of range.
        const QList<QJsonObject> objects = packageObjectsOf(manifest.value(QLatin1String("Widgets")));
        for (qsizetype k = 0; k < config.widgets.size(); ++k)
            d->checkWidgetConfig(config.widgets.at(k), objects.value(k), int(k + 1));
    }

    qCDebug(lcPlugins) << "==> error count" << d->errorCount;
    return d->errorCount;
}

// Applies the widget rules, using the raw object where the parsed widget cannot tell an absent key
// from a default value. Errors add to the same running numbers as those of the package.
void PackageValidator::PackageValidatorPrivate::checkWidgetConfig(const WidgetEntity& widget, const QJsonObject& object,
                                                                  int index)
{
    // The position counts from 1, so the third widget without a uuid of its own is named "Widget
    // 3".
    const QString subject = widget.uuid.isEmpty() ? QStringLiteral("Widget %1").arg(index) : widget.uuid;
    if (widget.uuid.isEmpty())
        error(MissingWidgetUuid, subject);
    if (widget.name.isEmpty())
        error(MissingWidgetName, subject);
    if (text(object, "Icon").isEmpty())
        error(MissingWidgetIcon, subject);
    else if (!present(widget.icon))
        error(MissingWidgetIconFile, subject);

    // A widget has to have at least one state, while layouts further down are optional and their
    // absence gives just a warning.
    if (widget.states.isEmpty()) {
        error(MissingStates, subject);
    } else {
        const QList<QJsonObject> states = packageObjectsOf(object.value(QLatin1String("States")));
        // The subject is the widget, not the state: two states without an image record the same
        // code twice under two numbers.
        for (qsizetype i = 0; i < widget.states.size(); ++i) {
            const WidgetEntity::State& state = widget.states.at(i);
            if (text(states.value(i), "Image").isEmpty())
                error(MissingStateImage, subject);
            else if (!present(state.image))
                error(MissingStateImageFile, subject);
            if (state.title.isEmpty())
                warning(MissingStateTitle, subject);
        }
    }

    if (widget.layouts.isEmpty()) {
        warning(MissingLayouts, subject);
    } else {
        const QList<QJsonObject> layouts = packageObjectsOf(object.value(QLatin1String("Layouts")));
        for (qsizetype i = 0; i < widget.layouts.size(); ++i) {
            const WidgetEntity::Layout& layout = widget.layouts.at(i);
            if (layout.title.isEmpty())
                error(MissingLayoutTitle, subject);
            if (text(layouts.value(i), "Icon").isEmpty())
                error(MissingLayoutIcon, subject);
            else if (!present(layout.icon))
                error(MissingLayoutIconFile, subject);
            // Both ends are allowed: widths 1 to 5 and heights 1 to 4. A layout of 5 by 5 records
            // the height error alone, and one of 0 by 0 records both.
            if (layout.width < 1 || layout.width > 5)
                error(InvalidLayoutWidth, subject);
            if (layout.height < 1 || layout.height > 4)
                error(InvalidLayoutHeight, subject);
        }
    }

    if (widget.tooltip.isEmpty())
        warning(MissingWidgetTooltip, subject);
    // These four rules ask whether the key is there, not what it holds, so an explicit false
    // satisfies them.
    if (!object.contains(QLatin1String("IconEditable")))
        warning(MissingWidgetIconEditable, subject);
    if (!object.contains(QLatin1String("TitleEditable")))
        warning(MissingWidgetTitleEditable, subject);
    if (!object.contains(QLatin1String("TitleViewEditable")))
        warning(MissingWidgetTitleViewEditable, subject);
    if (!object.contains(QLatin1String("MultiActionSupported")))
        warning(MissingWidgetMultiActionSupported, subject);
}

// Goes through the languages one by one and leaves the recorded errors alone, so they can still be
// fetched by number afterwards.
int PackageValidator::checkTranslation(const QJsonObject& manifest)
{
    const PackageConfig config = PackageConfig::fromJson(manifest, d->folder);
    // This also drops the warnings of checkPackageConfig; a caller that wants both sets has to
    // call getWarnings between the two checks.
    d->warnings.clear();
    const QDir folder(d->folder);
    // An empty path needs its own test, because QDir takes it for the current directory, which
    // would then be searched for translations.
    if (d->folder.isEmpty() || !folder.exists())
        return 0;
    if (!QFileInfo(folder.filePath(QStringLiteral("lang"))).isDir()) {
        d->warning(MissingTranslationFolder, config.uuid);
        return 1;
    }
    for (const QString& code : d->languages) {
        bool read = false;
        const QByteArray text = OrvRegularFile::readAll(folder.filePath(QStringLiteral("lang/%1.json").arg(code)), &read);
        // A language whose file cannot be read costs one warning, and the remaining languages are
        // still checked.
        if (!read) {
            d->warning(MissingTranslationFile, code);
            continue;
        }
        // Text that does not parse becomes an empty object. Such a file gives three warnings, for
        // name, description and author, and none for widgets, since no widget entry is found in
        // it.
        const QString content = QString::fromUtf8(text).simplified().remove(QLatin1Char('\n'));
        d->checkLang(config.widgets, QJsonDocument::fromJson(content.toUtf8()).object(), code);
    }
    return int(d->warnings.size());
}

void PackageValidator::PackageValidatorPrivate::checkLang(const QList<WidgetEntity>& widgets, const QJsonObject& lang,
                                                          const QString& code)
{
    if (!lang.contains(QLatin1String("Name")))
        warning(MissingTranslationName, code);
    if (!lang.contains(QLatin1String("Description")))
        warning(MissingTranslationDescription, code);
    if (!lang.contains(QLatin1String("Author")))
        warning(MissingTranslationAuthor, code);
    for (const WidgetEntity& widget : widgets) {
        // The translation of a widget sits under its uuid at the top level of the file; just an
        // entry that is an object is looked into further.
        const QJsonValue entry = lang.value(widget.uuid);
        if (entry.isObject())
            checkWidgetLang(widget, entry.toObject(), code);
    }
}

void PackageValidator::PackageValidatorPrivate::checkWidgetLang(const WidgetEntity& widget, const QJsonObject& object,
                                                                const QString&)
{
    const QString& subject = widget.uuid;
    if (!object.contains(QLatin1String("Name")))
        warning(MissingTranslationWidgetName, subject);
    if (!object.contains(QLatin1String("Tooltip")))
        warning(MissingTranslationWidgetTooltip, subject);

    const QJsonValue states = object.value(QLatin1String("States"));
    // An absent key and a value of another type are treated alike, as missing states.
    if (!states.isArray()) {
        warning(MissingTranslationStates, subject);
    } else {
        const QJsonArray array = states.toArray();
        if (array.size() != widget.states.size())
            warning(TranslationStatesCountMismatch, subject);
        // The loop stops at the shorter of the two lists, so a count mismatch cannot read past
        // either end. With three states and two translated entries there is one mismatch warning,
        // and two entries are checked.
        for (qsizetype i = 0; i < widget.states.size() && i < array.size(); ++i) {
            if (!array.at(i).isObject())
                warning(MissingTranslationStates, subject);
            else if (!array.at(i).toObject().contains(QLatin1String("Title")))
                warning(MissingTranslationStateTitle, subject);
        }
    }

    // Layouts are optional, so a widget without them needs no translation of them, and a "Layouts"
    // entry in the file is then ignored.
    if (widget.layouts.isEmpty())
        return;
    const QJsonValue layouts = object.value(QLatin1String("Layouts"));
    if (!layouts.isArray()) {
        warning(MissingTranslationLayouts, subject);
        return;
    }
    const QJsonArray array = layouts.toArray();
    if (array.size() != widget.layouts.size())
        warning(TranslationLayoutsCountMismatch, subject);
    for (qsizetype i = 0; i < widget.layouts.size() && i < array.size(); ++i) {
        if (!array.at(i).isObject())
            warning(MissingTranslationLayouts, subject);
        else if (!array.at(i).toObject().contains(QLatin1String("Title")))
            warning(MissingTranslationLayoutTitle, subject);
    }
}

PackageValidator::ResultEntry PackageValidator::queryResult(int number)
{
    const auto it = d->errors.find(number);
    if (it == d->errors.end())
        return ResultEntry{InvalidTicketId, QString(), QString()};
    // The entry is copied before the erase, which ends the life of what the iterator points to.
    // Asking for the same number again gives the unknown-number result.
    const ResultEntry entry = it.value();
    d->errors.erase(it);
    return entry;
}

// Reading does not empty the list; the next check of either kind does.
QStringList PackageValidator::getWarnings() const
{
    return d->warnings;
}

// The comparison is handed to the built-in validator, so both use one rule for version order.
bool PackageValidator::isTooOld(const QString& current, const QString& required)
{
    return BuiltInValidator::isTooOld(current, required);
}
