// The repository of SDK v1 widget packages: one widgetpackages.repo text
// loaded over a small widgets folder, saved, and loaded again.
//
// Besides no crash: loading writes nothing; every loaded id is a plain folder
// name; the save succeeds and the second load gives the same packages (ids,
// titles, versions and widget folders) and categories.

#include "FuzzSupport.h"

#include "OrvStoreWriter.h"
#include "plugins/widgetpackage/WidgetPackageRepository.h"

#include <atomic>

#include <QtCore/QDir>

namespace {

// Set once at start-up. The widget folders below it stay the same for the whole run; the
// repository file is what changes with each input.
QString root;

// Flattens packages to one line each, in list order, so a changed order of packages or widgets
// also counts as a difference. A package "p2" with title "T", version "1" and no widgets gives
// "p2|T|1|".
QStringList describe(const QList<WidgetPackage>& packages)
{
    QStringList lines;
    for (const WidgetPackage& package : packages) {
        QStringList widgets;
        for (const WidgetPart& widget : package.widgets)
            widgets.append(widget.rootPath + QLatin1Char('=') + widget.config.category);
        lines.append(package.id + QLatin1Char('|') + package.title + QLatin1Char('|') + package.version
                     + QLatin1Char('|') + widgets.join(QLatin1Char(',')));
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp();
    root = FuzzSupport::scratchDir().filePath(QStringLiteral("widgets"));
    FuzzSupport::writeFile(root + QStringLiteral("/p1/w/WidgetConfig.json"),
                           R"({"Widget Category": "one", "Title": "One"})");
    // A package folder without any manifest, next to one below that has a readable and an
    // unreadable manifest.
    FuzzSupport::writeFile(root + QStringLiteral("/p2/readme.txt"), "no widget here");
    FuzzSupport::writeFile(root + QStringLiteral("/p3/b/WidgetConfig.json"), R"({"Widget Category": "three.b"})");
    FuzzSupport::writeFile(root + QStringLiteral("/p3/A/WidgetConfig.json"), "not json");
    // Lies beside the widgets folder, where an id such as "../outside" would lead. Its category
    // appears nowhere else in the set-up, so finding it later shows that a record left the folder.
    FuzzSupport::writeFile(FuzzSupport::scratchDir().filePath(QStringLiteral("outside/w/WidgetConfig.json")),
                           R"({"Widget Category": "outside"})");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString file = root + QLatin1Char('/') + QLatin1String(WidgetPackageRepository::kFileName);
    // A save still pending could land after the new input and replace it, so writes finish first.
    OrvStoreWriter::waitForWrites(30000);
    FuzzSupport::writeFile(file, text);

    WidgetPackageRepository first(root);
    // Gives a write queued by loading time to reach the disk; comparing at once could miss it.
    OrvStoreWriter::waitForWrites(30000);
    FuzzSupport::check(FuzzSupport::readFile(file) == text, "loading writes nothing");
    for (const WidgetPackage& package : first.packages())
        FuzzSupport::check(isPlainPackageId(package.id), "every loaded id is a folder name");
    FuzzSupport::check(!first.widgetCategories().contains(QStringLiteral("outside")),
                       "no record reaches outside the widgets folder");
    // Stays -1 until the callback runs, then holds 0 for failure or 1 for success. The callback
    // keeps a reference to this local, so it has to run before the function returns.
    std::atomic<int> written{-1};
    first.saveRepository([&written](bool ok) { written = ok ? 1 : 0; });
    FuzzSupport::check(OrvStoreWriter::waitForWrites(30000) && written == 1, "the file is written");

    // Must be built after the wait above, so that it loads the saved file and not the input text.
    WidgetPackageRepository second(root);
    FuzzSupport::check(describe(first.packages()) == describe(second.packages()), "the packages read back");
    FuzzSupport::check(first.widgetCategories() == second.widgetCategories(), "the categories read back");
    return 0;
}
