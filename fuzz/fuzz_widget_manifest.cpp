// SDK v1 widget manifests: one WidgetConfig.json text, read into a
// WidgetConfig directly and through the repository (as the manifest of a
// recorded package and of a partner folder), then turned into catalog and
// package nodes.
//
// Besides no crash: every joined path begins with the widget folder; reading
// the same text twice gives the same record, and the repository's scan gives
// that record too; each widget yields exactly one catalog and one package
// node.

#include "FuzzSupport.h"

#include "plugins/widgetpackage/WidgetManifest.h"
#include "plugins/widgetpackage/WidgetPackageRepository.h"

#include <QtCore/QDir>

namespace {

// Widgets folder in the scratch directory, set once in LLVMFuzzerInitialize and only read
// afterwards. All inputs share its folders, so each run has to replace both manifests before it
// scans.
QString root;

// A plain text prefix test; nothing is looked up on disk. The added slash keeps out siblings with
// a longer name: for the folder "/s/w", "/s/w/a.png" passes but "/s/w2/a.png" does not, and
// neither does "/s/w" itself.
bool underFolder(const QString& path, const QString& folder)
{
    return path.startsWith(folder + QLatin1Char('/'));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp();
    root = FuzzSupport::scratchDir().filePath(QStringLiteral("widgets"));
    // QFile::open creates a missing file but not a missing folder, so both widget folders must
    // exist before the first input is written.
    QDir().mkpath(root + QStringLiteral("/recorded/w"));
    QDir().mkpath(root + QStringLiteral("/partner/w"));
    QFile repo(root + QStringLiteral("/widgetpackages.repo"));
    if (!repo.open(QIODevice::WriteOnly))
        abort();
    // Only "recorded" is listed here. "partner" stays a folder the file does not name, and the
    // different results expected for the two below rest on that.
    repo.write(R"({"packages":[{"id":"recorded","title":"R","version":"1"}]})");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString recorded = root + QStringLiteral("/recorded/w");
    const QString partner = root + QStringLiteral("/partner/w");
    for (const QString& folder : {recorded, partner}) {
        QFile file(folder + QStringLiteral("/WidgetConfig.json"));
        // The condition itself does the writing, so it must run even where a check seems
        // dispensable. Truncating matters because the file is reused: a 10-byte input after a
        // 40-byte one would otherwise keep 30 old bytes.
        FuzzSupport::check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size(),
                           "the manifest is written");
    }

    // Parsed from memory against the recorded folder, this is the reference for the repository's
    // results below.
    const WidgetConfig config = WidgetManifest::toConfig(WidgetManifest::parseText(text), recorded);
    FuzzSupport::check(config == WidgetManifest::toConfig(WidgetManifest::parseText(text), recorded),
                       "the same text gives the same record");
    // Neither path may be empty, even when the text is no JSON at all.
    FuzzSupport::check(underFolder(config.icon, recorded) && underFolder(config.propertyPath, recorded),
                       "icon and property page lie in the widget folder");
    // A manifest may end up without a target, but then the platform must be empty too.
    FuzzSupport::check(config.target.isEmpty() ? config.platform.isEmpty() : underFolder(config.target, recorded),
                       "the target lies in the widget folder");
    for (const WidgetState& state : config.states)
        FuzzSupport::check(underFolder(state.image, recorded), "state images lie in the widget folder");

    WidgetPackageRepository repository(root);
    repository.reset();
    repository.collect();
    // The size tests come first because first() must not be called on an empty list.
    FuzzSupport::check(repository.packages().size() == 1 && repository.packages().first().widgets.size() == 1,
                       "the recorded package has its widget");
    FuzzSupport::check(repository.packages().first().widgets.first().config == config,
                       "the scan reads the same record");
    FuzzSupport::check(repository.partnerCategories() == QStringList{config.category},
                       "the partner folder gives one category");
    // Both folders hold the same text and so the same category; only the path tells which copy
    // answered. Cutting the recorded prefix from ".../recorded/w/page.html" leaves "/page.html",
    // which is then expected under the partner folder.
    FuzzSupport::check(repository.actionInfo(config.category).propertyPath
                           == partner + config.propertyPath.mid(recorded.size()),
                       "the partner catalog comes first");

    const QJsonArray catalog = repository.catalogJson();
    FuzzSupport::check(catalog.size() == 2, "one cloud node and one local node");
    for (const QJsonValue& node : catalog) {
        const QJsonArray subnodes = node.toObject().value(QStringLiteral("subnode")).toArray();
        FuzzSupport::check(subnodes.size() == 1, "one widget node per node");
        FuzzSupport::check(subnodes.first().toObject().value(QStringLiteral("type")).toString() == config.type,
                           "the catalog carries the manifest's type");
    }
    // The type here is the fixed word "widget", unlike in the catalog, where it comes from the
    // manifest.
    const QJsonArray content =
        repository.queryPackageInfo(QStringLiteral("recorded")).value(QStringLiteral("subnode")).toArray();
    FuzzSupport::check(content.size() == 1
                           && content.first().toObject().value(QStringLiteral("type")).toString()
                                  == QLatin1String("widget"),
                       "the package content has its widget");
    return 0;
}
