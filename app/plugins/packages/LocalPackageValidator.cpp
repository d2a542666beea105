#include "plugins/packages/LocalPackageValidator.h"

#include "plugins/PluginsLog.h"
#include "plugins/builtin/BuiltInValidator.h"
#include "plugins/packages/PackageValidator.h"

#include "OrvRegularFile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace {

const QString kV2Manifest = QStringLiteral("PackageConfig.json");
const QString kLibraryManifest = QStringLiteral("CategoryConfig.json");
const QString kV1Manifest = QStringLiteral("package.json");

// SDK v1 packages this platform does not run (exact comparison).
const QString kRefusedV1Packages[] = {
    QStringLiteral("d757d369-1528-432d-9527-ed84b87062db"),
    QStringLiteral("a13e6ca4-1132-40fa-b83f-15b53bab9527"),
};

} // namespace

LocalPackageValidator::LocalPackageValidator(PackageConfigCheckerFactory checkers) : m_checkers(std::move(checkers))
{
    LocalPackageValueObject::registerMetaTypes();
}

LocalPackageValueObject LocalPackageValidator::validate(const QString& folder, VersionRequirement* versions) const
{
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    if (files.contains(kV2Manifest, Qt::CaseSensitive))
        return accessV2Object(folder, kV2Manifest, versions);
    if (files.contains(kLibraryManifest, Qt::CaseSensitive))
        return accessDllObject(folder, kLibraryManifest);
    if (files.contains(kV1Manifest, Qt::CaseSensitive))
        return accessV1Object(folder, kV1Manifest);
    LocalPackageValueObject result;
    result.addError(1, QStringLiteral("No configuration file found!"));
    return result;
}

LocalPackageValueObject LocalPackageValidator::accessV2Object(const QString& folder, const QString& fileName,
                                                              VersionRequirement* versions) const
{
    LocalPackageValueObject result;
    result.type = LocalPackageValueObject::PackageV2;
    bool read = false;
    const QByteArray text = OrvRegularFile::readAll(QDir(folder).filePath(fileName), &read);
    if (!read) {
        result.addError(2, QStringLiteral("Unable to open %1!").arg(fileName));
        return result;
    }
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (!document.isObject()) {
        result.addError(3, QStringLiteral("Format invalid in %1").arg(fileName));
        return result;
    }
    const QJsonObject manifest = document.object();
    result.uuid = manifest.value(QStringLiteral("UUID")).toString();
    result.name = manifest.value(QStringLiteral("Name")).toString();
    result.version = manifest.value(QStringLiteral("Version")).toString();
    result.path = folder;

    std::unique_ptr<IPackageConfigChecker> checker = m_checkers ? m_checkers(folder) : nullptr;
    if (!checker) {
        qCCritical(lcPlugins) << "[LocalPackageValidator] no SDK v2 package checker for" << folder;
        result.addError(PackageValidator::MissingRequiredFields,
                        PackageValidator::resultCodeText(PackageValidator::MissingRequiredFields), QString(),
                        QStringLiteral("SDK v2 packages cannot be checked"));
        return result;
    }
    const int count = checker->checkPackageConfig(manifest, versions ? versions->platformVersion : QString(),
                                                  versions ? versions->appVersion : QString());
    if (count <= 0) {
        checker->checkTranslation(manifest);
        result.warnings = checker->getWarnings();
        return result;
    }
    result.type = LocalPackageValueObject::Invalid;
    result.warnings = checker->getWarnings();
    for (int index = 1; index <= count; ++index) {
        const IPackageConfigChecker::Result found = checker->queryResult(index);
        const QString text = PackageValidator::resultCodeText(found.code);
        qCDebug(lcPlugins) << text;
        result.addError(found.code, text, found.subject, found.detail);
    }
    return result;
}

LocalPackageValueObject LocalPackageValidator::accessDllObject(const QString& folder, const QString& fileName) const
{
    LocalPackageValueObject result;
    BuiltInValidator validator;
    const int code = validator.validate(folder, fileName);
    const BuiltInValidator::Info* info = validator.getInfo();
    if (code != BuiltInValidator::NoError || !info) {
        result.addError(code, BuiltInValidator::errorString(code), QString(), validator.query(code));
        return result;
    }
    result.type = LocalPackageValueObject::Library;
    result.uuid = info->category;
    result.name = info->title;
    result.version = info->versionName;
    result.path = folder;
    qCDebug(lcPlugins) << "valid package" << info->category;
    return result;
}

LocalPackageValueObject LocalPackageValidator::accessV1Object(const QString& folder, const QString& fileName) const
{
    LocalPackageValueObject result;
    result.type = LocalPackageValueObject::WidgetV1;
    bool read = false;
    const QByteArray text = OrvRegularFile::readAll(QDir(folder).filePath(fileName), &read);
    if (!read) {
        result.addError(2, QStringLiteral("Unable to open %1!").arg(fileName));
        return result;
    }
    const QJsonObject manifest = QJsonDocument::fromJson(text).object();
    result.uuid = manifest.value(QStringLiteral("uuid")).toString();
    result.name = manifest.value(QStringLiteral("name")).toString();
    result.version = manifest.value(QStringLiteral("version")).toString();
    result.path = folder;
    for (const QString& refused : kRefusedV1Packages) {
        if (result.uuid == refused) {
            qCCritical(lcPlugins) << "Runtime platform not support." << result.name;
            result.addError(1004, QStringLiteral("Runtime platform not support."));
            break;
        }
    }
    return result;
}
