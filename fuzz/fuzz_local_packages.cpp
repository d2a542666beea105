// Local package folders: the manifest of a folder offered for import, read by
// the local package finder and validator (SDK v2 through a checker that finds
// nothing, a plug-in library description without its library, an SDK v1
// manifest). The input is the manifest's file name, then (after a line
// "--8<--") its content; an unknown name stands for "package.json".
//
// The finder names the kind of the manifest's file; a result is valid exactly
// when it carries no error; a library description without its library file
// never passes and is refused with one of the description's codes; an SDK v1
// manifest passes unless it names a refused package.

#include "FuzzSupport.h"
#include "TestHome.h"

#include "plugins/packages/LocalPackageFinder.h"
#include "plugins/packages/LocalPackageValidator.h"

#include <QtCore/QDir>

namespace {

// A checker that records nothing: every manifest passes its checks.
struct PassingChecker : IPackageConfigChecker
{
    int checkPackageConfig(const QJsonObject&, const QString&, const QString&) override { return 0; }
    int checkTranslation(const QJsonObject&) override { return 0; }
    QStringList getWarnings() const override { return {}; }
    Result queryResult(int) override { return Result{3015, {}, {}}; }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp();
    useTemporaryHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> parts = FuzzSupport::splitParts(data, size, 2);
    QString name = QString::fromUtf8(parts.at(0)).trimmed();
    int kind = LocalPackageValueObject::WidgetV1;
    if (name == QLatin1String("PackageConfig.json"))
        kind = LocalPackageValueObject::PackageV2;
    else if (name == QLatin1String("CategoryConfig.json"))
        kind = LocalPackageValueObject::Library;
    else
        name = QStringLiteral("package.json");

    const QString folder = FuzzSupport::scratchDir().filePath(QStringLiteral("package"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + name);
    FuzzSupport::check(file.open(QIODevice::WriteOnly) && file.write(parts.at(1)) == parts.at(1).size(),
                       "the manifest is written");
    file.close();

    LocalPackageFinder finder;
    const LocalPackageValueObject found = finder.search(folder);
    FuzzSupport::check(found.type == kind && found.path == folder, "the finder names the manifest's kind");

    LocalPackageValidator validator([](const QString&) { return std::make_unique<PassingChecker>(); });
    const LocalPackageValueObject result = validator.validate(folder, nullptr);
    FuzzSupport::check(result.isValid() == result.errors.isEmpty(), "valid exactly when without errors");
    if (kind == LocalPackageValueObject::Library) {
        const int code = result.errors.isEmpty() ? 0 : result.errors.first().code;
        FuzzSupport::check(result.errors.size() == 1 && (code == 1 || code == 2 || code == 3 || code == 3006),
                           "a description without its library is refused by its own codes");
    } else if (kind == LocalPackageValueObject::WidgetV1) {
        FuzzSupport::check(result.type == LocalPackageValueObject::WidgetV1
                               || (result.errors.size() == 1 && result.errors.first().code == 1004),
                           "an SDK v1 manifest passes unless its package is refused");
    } else {
        FuzzSupport::check(result.type == LocalPackageValueObject::PackageV2
                               || (result.errors.size() == 1 && result.errors.first().code == 3),
                           "an SDK v2 manifest passes the checker or is no object");
    }
    return 0;
}
