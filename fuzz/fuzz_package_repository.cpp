// The SDK v2 package repository and the widget settings: the input is a
// packages.repo text, then FuzzSupport's part separator, then a widget
// settings JSON text. "@ROOT@" in the first part stands for a small packages
// folder (two packages, one folder without a manifest, one manifest that is
// not JSON), so that seeds can name real packages.
//
// Besides no crash: loading rewrites an existing packages.repo never; the
// save succeeds and a second load gives the same records and widget list;
// the settings read by KxWidgetSettings::fromJson and written by toJson give
// the same JSON text when read and written again.

#include "FuzzSupport.h"
#include "OrvStoreWriter.h"

#include "plugins/packagesystem/KxWidgetEntity.h"
#include "plugins/packagesystem/PackageAggregateRepository.h"
#include "plugins/packagesystem/PackageJsonFile.h"

#include <QtCore/QJsonDocument>

namespace {

QString root;

// Keeps nothing: the repository's settings are not under test here.
struct NoSecrets : IPackageSecretDataManager
{
    void storeData(const QString&, const QJsonObject&) override {}
    QJsonObject loadData(const QString&) override { return QJsonObject(); }
    void removeData(const QString&) override {}
};

std::unique_ptr<PackageAggregateRepository> loaded()
{
    auto repo = std::make_unique<PackageAggregateRepository>(root, [] { return std::make_unique<NoSecrets>(); });
    repo->allConfigLoad(QStringLiteral("de"));
    return repo;
}

QStringList describe(const PackageAggregateRepository& repo)
{
    QStringList lines;
    for (const InstalledPackage& package : repo.queryInstalledPackages())
        lines.append(package.uuid + QLatin1Char('|') + package.runtimeType + QLatin1Char('|') + package.rootPath);
    lines.append(QString::fromUtf8(QJsonDocument(repo.queryWidgetListJson(nullptr)).toJson(QJsonDocument::Compact)));
    return lines;
}

QByteArray settingsText(const QJsonObject& json)
{
    return QJsonDocument(KxWidgetSettings::fromJson(json).toJson()).toJson(QJsonDocument::Compact);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp();
    root = FuzzSupport::scratchDir().filePath(QStringLiteral("packages"));
    FuzzSupport::writeFile(root + QStringLiteral("/A/PackageConfig.json"),
                           R"({"Name": "Alpha", "UUID": "com.example.a", "Version": "1.0",
                  "Runtime": {"mac": {"type": "bin", "target": "bin/a"}},
                  "Widgets": [{"UUID": "com.example.a.w", "Name": "W", "MultiActionSupported": false,
                               "States": [{"Title": "One", "Image": "one.png"}],
                               "Layouts": [{"Title": "L", "Width": 2, "Height": 1}]}]})");
    FuzzSupport::writeFile(root + QStringLiteral("/A/lang/de.json"),
                           R"({"Name": "Alpha DE", "com.example.a.w": {"Name": "V"}})");
    FuzzSupport::writeFile(root + QStringLiteral("/two  spaces/PackageConfig.json"),
                           R"({"Name": "Spaced", "UUID": "s"})");
    FuzzSupport::writeFile(root + QStringLiteral("/broken/PackageConfig.json"), "{ not json");
    QDir().mkpath(root + QStringLiteral("/empty"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> parts = FuzzSupport::splitParts(data, size, 2);
    QByteArray repoText = parts.at(0);
    repoText.replace("@ROOT@", QFile::encodeName(root));
    const QString repoPath = root + QStringLiteral("/packages.repo");
    OrvStoreWriter::waitForWrites(30000);
    FuzzSupport::writeFile(repoPath, repoText);

    auto first = loaded();
    OrvStoreWriter::waitForWrites(30000);
    FuzzSupport::check(FuzzSupport::readFile(repoPath) == repoText, "a load leaves an existing packages.repo alone");
    first->allConfigSave();
    FuzzSupport::check(OrvStoreWriter::waitForWrites(30000) && !FuzzSupport::readFile(repoPath).isEmpty(),
                       "packages.repo is written");
    auto second = loaded();
    FuzzSupport::check(describe(*first) == describe(*second), "the records read back");

    const QByteArray once = settingsText(PackageJsonFile::parse(parts.at(1)));
    const QByteArray twice = settingsText(QJsonDocument::fromJson(once).object());
    FuzzSupport::check(once == twice, "the widget settings read back as they were written");
    return 0;
}
