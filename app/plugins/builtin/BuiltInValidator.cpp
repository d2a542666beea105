#include "plugins/builtin/BuiltInValidator.h"

#include "plugins/PluginsLog.h"
#include "plugins/builtin/BuiltInSystemPrivate.h"
#include "records/OrvVersion.h"

#include "KxPluginLibrary.h"
#include "OrvClock.h"
#include "PlugInRemoteDownloader.h"

#include "OrvRegularFile.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>

namespace {

QString& probeOverride()
{
    static QString path;
    return path;
}

// What the helper program found in a library file.
struct ProbeAnswer
{
    bool answered = false; // a well-formed line arrived in time
    bool loaded = false;
    bool hasSdk = false;
    int level = 0;
    bool hasInstance = false;
};

// The last line of the helper's output that is a JSON object (a library's own
// constructors may have printed before it).
ProbeAnswer readAnswer(const QByteArray& output)
{
    ProbeAnswer answer;
    const QList<QByteArray> lines = output.split('\n');
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QJsonDocument document = QJsonDocument::fromJson(it->trimmed());
        if (!document.isObject())
            continue;
        const QJsonObject o = document.object();
        if (!o.value(QStringLiteral("loaded")).isBool())
            continue;
        answer.answered = true;
        answer.loaded = o.value(QStringLiteral("loaded")).toBool();
        answer.hasSdk = o.value(QStringLiteral("hasSdk")).toBool();
        answer.level = o.value(QStringLiteral("level")).toInt();
        answer.hasInstance = o.value(QStringLiteral("hasInstance")).toBool();
        break;
    }
    return answer;
}

// Opens the library in the helper program and waits at most the bound; the
// helper is killed when it overruns.
ProbeAnswer probe(const QString& libraryPath)
{
    static constexpr qint64 kMaxOutput = 64 * 1024;
    const QDeadlineTimer deadline = OrvClock::deadline(BuiltInValidator::kProbeTimeoutMs);
    QProcess process;
    process.setProgram(BuiltInValidator::probeProgram());
    process.setArguments({libraryPath});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(int(qMax<qint64>(1, deadline.remainingTime())))) {
        qCWarning(lcPlugins) << "[BuiltInValidator] the library probe could not start:" << process.program()
                             << process.errorString();
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    QByteArray output;
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        process.waitForFinished(int(qMax<qint64>(1, deadline.remainingTime())));
        output += process.read(kMaxOutput - output.size());
        if (output.size() >= kMaxOutput)
            break;
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    output += process.read(qMax<qint64>(0, kMaxOutput - output.size()));
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return readAnswer(output);
}

// A version part: its decimal value as a 32-bit integer; 0 when it is not a
// number or out of range.
} // namespace

BuiltInValidator::BuiltInValidator() = default;
BuiltInValidator::~BuiltInValidator() = default;

void BuiltInValidator::setProbeProgram(const QString& path)
{
    probeOverride() = path;
}

QString BuiltInValidator::probeProgram()
{
    if (!probeOverride().isEmpty())
        return probeOverride();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(kProbeProgramName));
}

int BuiltInValidator::validate(const QString& dir, const QString& fileName)
{
    m_package.reset();
    m_code = _validate(dir, fileName);
    return m_code;
}

const BuiltInValidator::Info* BuiltInValidator::getInfo() const
{
    return m_code == NoError ? &m_info : nullptr;
}

int BuiltInValidator::_validate(const QString& dir, const QString& fileName)
{
    using namespace BuiltInSystemPrivate;

    // 1-3: the description.
    const QString path = QDir(dir).filePath(fileName);
    if (!QFileInfo::exists(path))
        return NoDescription;
    bool read = false;
    const QByteArray text = OrvRegularFile::readAll(path, &read);
    if (!read)
        return UnreadableDescription;
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (!document.isObject()) {
        qCCritical(lcPlugins) << "not an object" << dir << fileName;
        return InvalidDescription;
    }

    // 4-6: the package record and its library file.
    m_package = std::make_unique<PackageInfo>();
    fromJson(document.object(), *m_package);
    const PackageInfo package = *m_package;
    qCDebug(lcPlugins) << "DLL:" << package.category << package.library.versionName;
    const QString libraryName = KxPluginLibrary::libraryFileName(package.library.source);
    const QString libraryPath = QDir(dir).filePath(libraryName);
    qCDebug(lcPlugins) << "DLL:" << libraryPath << package.category;

    // 7: a source that could name a file outside the folder names none.
    if (!isValidLibrarySource(package.library.source) || !QFileInfo(libraryPath).isFile()
        || package.category.isEmpty()) {
        qCCritical(lcPlugins) << "dll file not found" << dir << libraryName;
        return NoLibraryFile;
    }

    // 8-11: the entry points, found by the helper program.
    const ProbeAnswer answer = probe(libraryPath);
    if (!answer.answered || !answer.loaded)
        return UnloadableLibrary;
    if (!answer.hasSdk) {
        qCCritical(lcPlugins) << "Unable to get sdk version" << libraryName;
        return InvalidLibrary;
    }
    if (answer.level <= 3) {
        qCCritical(lcPlugins) << "Library SDK not supported." << answer.level;
        qCCritical(lcPlugins) << ">> Required" << kSupportedSdkLevel;
        qCCritical(lcPlugins) << ">>> Current" << answer.level;
        return LibraryTooOld;
    }
    if (!answer.hasInstance) {
        qCCritical(lcPlugins) << "Unable to get library instance" << libraryName;
        return InvalidLibrary;
    }

    // 12-14: the requirements.
    const QString appVersion = QStringLiteral(ORV_APP_VERSION);
    const DependencyInfo& dependency = package.dependency;
    if (!dependency.minApp.isEmpty()) {
        qCInfo(lcPlugins) << "Library App requirement:" << dependency.minApp;
        if (isTooOld(appVersion, dependency.minApp)) {
            qCCritical(lcPlugins) << "    current app verison:" << appVersion;
            return LibraryTooNew;
        }
    } else {
        qCDebug(lcPlugins) << "Library NO App requirement";
    }
    if (dependency.minSdk > 0) {
        qCInfo(lcPlugins) << "Library SDK requirement:" << dependency.minSdk;
        if (dependency.minSdk > kSupportedSdkLevel) {
            qCCritical(lcPlugins) << "    current library sdk:" << kSupportedSdkLevel;
            return LibraryTooNew;
        }
    } else {
        qCDebug(lcPlugins) << "Library NO SDK requirement";
    }
    if (!dependency.mac.isEmpty())
        qCInfo(lcPlugins) << "Library Mac requirement:" << dependency.mac;
    else
        qCDebug(lcPlugins) << "Library NO Mac Platform requirement";

    // 15
    m_info = Info{package.category, package.title, package.library.versionName};
    return NoError;
}

bool BuiltInValidator::isTooOld(const QString& current, const QString& required)
{
    if (current.isEmpty() || required.isEmpty())
        return false;
    // Dotted numbers compared part by part, a missing part read as 0.
    return VersionNumberComparator()(current, required);
}

QString BuiltInValidator::errorString(int code)
{
    switch (code) {
    case NoError: return QStringLiteral("No Error");
    case NoDescription: return QStringLiteral("Unable to find CategoryConfig.json");
    case UnreadableDescription: return QStringLiteral("Unable to open CategoryConfig.json");
    case InvalidDescription: return QStringLiteral("CategoryConfig.json format incorrect");
    case InvalidLibrary: return QStringLiteral("Invalid library format");
    case UnloadableLibrary: return QStringLiteral("Unable to load library");
    case LibraryTooOld: return QStringLiteral("Library is too old");
    case VersionMismatch: return QStringLiteral("CategoryConfig.json version mismatched");
    case LibraryTooNew: return QStringLiteral("Library is too new");
    case NoLibraryFile: return QStringLiteral("Unable to find library for this platform");
    case TooNewForPlatform: return QStringLiteral("Library too new for this platform");
    default: return QStringLiteral("Unknown Error");
    }
}

QString BuiltInValidator::query(int code) const
{
    if (!m_package)
        return QStringLiteral("Unknown");
    if (code == LibraryTooNew || code == TooNewForPlatform)
        return QStringLiteral("macOS %1;%2").arg(m_package->dependency.mac, m_package->dependency.minApp);
    return QString();
}
