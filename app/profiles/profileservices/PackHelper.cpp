#include "profiles/profileservices/PackHelper.h"

#include "profiles/profileservices/JsonTextSearch.h"
#include "profiles/profileservices/ProfilesLog.h"

#include "OrvPaths.h"
#include "OrvRegularFile.h"
#include "base/OrvArchive.h"
#include "base/ZipThread.h"
#include "records/OrvVersion.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QSet>

namespace {

const QString kExportJson = QStringLiteral("export.json");
const QString kImportJson = QStringLiteral("import.json");
const QString kHistory = QStringLiteral("history");
const QString kImageList = QStringLiteral("image.list");
// The unpacked archive, inside the working folder.
const QString kUnpacked = QStringLiteral("1");

// True when `value` is `folder` or a path below it.
bool isInFolder(const QString& value, const QString& folder)
{
    return !folder.isEmpty() && (value == folder || value.startsWith(folder + QLatin1Char('/')));
}

// `value` with every text (at any depth; keys are not texts) passed through `map`.
QJsonValue mapTexts(const QJsonValue& value, const std::function<QString(const QString&)>& map)
{
    if (value.isString())
        return map(value.toString());
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (auto it = array.begin(); it != array.end(); ++it)
            *it = mapTexts(*it, map);
        return array;
    }
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            it.value() = mapTexts(it.value(), map);
        return object;
    }
    return value;
}

// True when the canonical form of `path` lies strictly below the canonical
// folder `root` (both must exist).
bool canonicallyInside(const QString& path, const QString& root)
{
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    const QString canonicalPath = QFileInfo(path).canonicalFilePath();
    return !canonicalRoot.isEmpty() && !canonicalPath.isEmpty()
           && canonicalPath.startsWith(canonicalRoot + QLatin1Char('/'));
}

// The first free "<base>-<n>.<suffix>" beside `taken` (base up to the first
// dot, suffix after the last).
QString nextFreeName(const QString& taken)
{
    const QFileInfo info(taken);
    const QString base = info.baseName();
    const QString suffix = info.suffix();
    for (int n = 1;; ++n) {
        const QString name = suffix.isEmpty() ? QStringLiteral("%1-%2").arg(base).arg(n)
                                              : QStringLiteral("%1-%2.%3").arg(base).arg(n).arg(suffix);
        const QString candidate = info.absolutePath() + QLatin1Char('/') + name;
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
            return candidate;
    }
}

// The program's own resource (":/..."), read whole.
QByteArray readResource(const QString& path, bool* read)
{
    QFile file(path);
    *read = file.open(QIODevice::ReadOnly);
    return *read ? file.readAll() : QByteArray();
}

} // namespace

WorkThread::WorkThread(std::function<void()> job, QObject* parent) : QThread(parent), m_job(std::move(job)) {}

WorkThread::~WorkThread()
{
    wait();
}

void WorkThread::run()
{
    if (m_job)
        m_job();
}

PackHelper::PackHelper(Type type) : m_type(type)
{
    initWorkingDir();
}

PackHelper::~PackHelper()
{
    // A running job uses the working folder: it ends first.
    retireThread();
    if (!m_workingDir.isEmpty() && !OrvArchive::removeInsideWorkingFolders(m_workingDir))
        qCWarning(lcProfiles).noquote() << "[PackHelper] Unable to delete workingDir" << m_workingDir;
}

void PackHelper::initWorkingDir()
{
    const QString prefix = m_type == Export ? QStringLiteral("cv_export") : QStringLiteral("cv_import");
    m_workingDir = OrvArchive::makeWorkFolder(prefix);
    if (m_workingDir.isEmpty())
        qCCritical(lcProfiles).noquote() << "[PackHelper][initWorkingDir] no working folder could be made for" << prefix;
}

PackHelper::Type PackHelper::type() const
{
    return m_type;
}

bool PackHelper::busy() const
{
    return m_busy;
}

QString PackHelper::workingFolder() const
{
    return m_workingDir;
}

QString PackHelper::workFilePath(const QString& name) const
{
    return m_workingDir + QLatin1Char('/') + name;
}

void PackHelper::retireThread()
{
    if (!m_thread)
        return;
    m_thread->requestInterruption();
    m_thread->wait();
    m_thread.reset();
}

void PackHelper::startJob(std::unique_ptr<QThread> thread, std::function<void()> completion)
{
    retireThread();
    m_busy = true;
    QThread* raw = thread.get();
    // Queued: the completion runs on the packer's thread, never on the worker.
    // It is the last thing the handler does, because it may destroy the packer.
    connect(raw, &QThread::finished, this,
            [this, completion = std::move(completion)] {
                m_busy = false;
                completion();
            },
            Qt::QueuedConnection);
    m_thread = std::move(thread);
    raw->start(QThread::InheritPriority);
}

void PackHelper::prepareProfileExport(const QJsonObject& profile, const Setup& setup, ObjectDone done,
                                      const QString& imageFolder)
{
    if (m_busy || m_workingDir.isEmpty()) {
        qCWarning(lcProfiles).noquote() << "[PackHelper][prepareProfileExport] refused: busy or no working folder";
        return;
    }
    auto job = [this, profile, setup, imageFolder] {
        writeJsonFile(workFilePath(kExportJson), profile);
        QString history = QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"))
                          + QLatin1Char('\n') + QStringLiteral("ProfileVersion: %1\n").arg(setup.profileVersion);
        if (!imageFolder.isEmpty())
            history += QStringLiteral("ImageFolder: %1\n").arg(imageFolder);
        history += QStringLiteral(ORV_APP_VERSION);
        writeStringFile(workFilePath(kHistory), history);
        if (!imageFolder.isEmpty()) {
            exportIcon(kExportJson, setup, imageFolder);
            encodeConfig(setup, kExportJson);
        }
    };
    const QString folder = QFileInfo(m_workingDir).absoluteFilePath();
    startJob(std::make_unique<WorkThread>(std::move(job)),
             [done = std::move(done), folder] { done(QJsonObject{{QStringLiteral("path"), folder}}); });
}

bool PackHelper::exportZip(const QString& path, PathDone done)
{
    if (m_busy || m_workingDir.isEmpty()) {
        qCWarning(lcProfiles).noquote() << "[PackHelper][exportZip] refused: busy or no working folder";
        return false;
    }
    QString archive = path.endsWith(QLatin1String(".zip")) ? path : path + QStringLiteral(".zip");
    archive = QDir(m_workingDir).absoluteFilePath(archive);
    const QFileInfo existing(archive);
    if (existing.isFile() || existing.isSymLink())
        QFile::remove(archive);
    startJob(std::make_unique<ZipThread>(m_workingDir, archive), [done = std::move(done), archive] { done(archive); });
    return true;
}

bool PackHelper::importZip(const QString& path, PathDone done)
{
    const auto fail = [this, &done] {
        QMetaObject::invokeMethod(this, [done = std::move(done)] { done(QString()); }, Qt::QueuedConnection);
        return false;
    };
    if (m_busy || m_workingDir.isEmpty()) {
        qCWarning(lcProfiles).noquote() << "[PackHelper][importZip] refused: busy or no working folder";
        return false;
    }
    if (path.isEmpty() || !QFileInfo::exists(path))
        return fail();
    // The unzip tool reads a copy inside the working folder, with the ".zip"
    // name it wants, made from the regular file that was checked: a fifo or
    // a device (from the start, or swapped in for the file) is neither waited
    // on nor copied.
    const QString archive = workFilePath(QFileInfo(path).fileName()
                                         + (path.endsWith(QLatin1String(".zip")) ? QString() : QStringLiteral(".zip")));
    // (A caller's own working copy there is used as it is.)
    if (QFileInfo(archive).absoluteFilePath() != QFileInfo(path).absoluteFilePath()) {
        QFile::remove(archive);
        if (!OrvRegularFile::copy(path, archive))
            return fail();
    }
    const QString target = workFilePath(kUnpacked);
    if (QFileInfo::exists(target)) {
        const bool removed = OrvArchive::removeInsideWorkingFolders(target);
        qCDebug(lcProfiles).noquote() << "remove previous import folder" << target << (removed ? "true" : "false");
    }
    startJob(std::make_unique<UnzipThread>(archive, target), [done = std::move(done), target] { done(target); });
    return true;
}

void PackHelper::postProfileImport(const Setup& setup, ObjectDone done, const QString& imageFolder)
{
    if (m_busy || m_workingDir.isEmpty()) {
        qCWarning(lcProfiles).noquote() << "[PackHelper][postProfileImport] refused: busy or no working folder";
        return;
    }
    auto result = std::make_shared<QJsonObject>();
    auto job = [this, setup, imageFolder, result] {
        // Only what this import makes is read back.
        QFile::remove(workFilePath(kImportJson));
        const QString unpacked = kUnpacked + QLatin1Char('/');
        const QString history = workFilePath(unpacked + kHistory);
        if (QFileInfo(history).isFile())
            qCInfo(lcProfiles).noquote() << "history" << readStringFile(history).left(1024);
        const QString exported = unpacked + kExportJson;
        if (QFileInfo(workFilePath(exported)).isFile()) {
            if (!imageFolder.isEmpty()) {
                decodeConfig(setup, exported, kImportJson);
                importIcon(kImportJson, setup, imageFolder);
            } else {
                OrvRegularFile::copy(workFilePath(exported), workFilePath(kImportJson));
            }
        } else {
            qCCritical(lcProfiles).noquote() << "invalid import file: unable to find export.json";
        }
        *result = readJsonFile(workFilePath(kImportJson));
    };
    startJob(std::make_unique<WorkThread>(std::move(job)), [done = std::move(done), result] { done(*result); });
}

void PackHelper::exportIcon(const QString& name, const Setup& setup, const QString& imageFolder) const
{
    const QStringList found = examine(readJsonFile(workFilePath(name)), setup.iconRoot);
    if (found.isEmpty()) {
        QFile::remove(workFilePath(kImageList));
        qCInfo(lcProfiles).noquote() << "No images require export.";
        return;
    }
    qCInfo(lcProfiles).noquote() << "Found images require export." << found.size();
    const QString pictures = workFilePath(imageFolder);
    if (QFileInfo::exists(pictures))
        OrvArchive::removeInsideWorkingFolders(pictures);
    QDir().mkpath(pictures);

    QString list;
    for (const QString& path : found) {
        // Only a file that really lies below the icon root, named without
        // "." or ".." components, goes into the archive.
        const QString relative = path.mid(setup.iconRoot.size());
        const bool clean = relative.startsWith(QLatin1Char('/')) && OrvArchive::entryPathIsSafe(relative.mid(1))
                           && !relative.split(QLatin1Char('/')).contains(QStringLiteral("."));
        if (!QFileInfo(path).isFile())
            continue;
        if (!clean || !canonicallyInside(path, setup.iconRoot)) {
            qCWarning(lcProfiles).noquote() << "[PackHelper][exportIcon] left out, not below the icon root:" << path;
            continue;
        }
        list += relative + QLatin1Char('\n');
        const QString copy = pictures + QLatin1Char('/') + QFileInfo(path).fileName();
        if (!QFileInfo::exists(copy))
            OrvRegularFile::copy(path, copy); // the file checked, never a fifo or a device named instead
    }
    writeStringFile(workFilePath(kImageList), list);
}

void PackHelper::encodeConfig(const Setup& setup, const QString& name) const
{
    // Only text values that name the folders (or paths below them) change;
    // the more specific folder wins, the data folder on a tie.
    const QString file = workFilePath(name);
    const QJsonValue encoded = mapTexts(readJsonFile(file), [&setup](const QString& text) -> QString {
        const bool inData = isInFolder(text, setup.dataFolder);
        const bool inConfig = isInFolder(text, setup.configFolder);
        if (inData && (!inConfig || setup.dataFolder.size() >= setup.configFolder.size()))
            return QLatin1String(kDataPlaceholder) + text.mid(setup.dataFolder.size());
        if (inConfig)
            return QLatin1String(kConfigPlaceholder) + text.mid(setup.configFolder.size());
        return text;
    });
    writeJsonFile(file, encoded.toObject());
}

void PackHelper::decodeConfig(const Setup& setup, const QString& from, const QString& to) const
{
    const QString data = QLatin1String(kDataPlaceholder);
    const QString config = QLatin1String(kConfigPlaceholder);
    const QJsonValue decoded = mapTexts(readJsonFile(workFilePath(from)), [&](const QString& text) -> QString {
        if (!setup.dataFolder.isEmpty() && text.startsWith(data))
            return setup.dataFolder + text.mid(data.size());
        if (!setup.configFolder.isEmpty() && text.startsWith(config))
            return setup.configFolder + text.mid(config.size());
        return text;
    });
    writeJsonFile(workFilePath(to), decoded.toObject());
}

bool PackHelper::importIcon(const QString& name, const Setup& setup, const QString& imageFolder) const
{
    const QString unpacked = workFilePath(kUnpacked);
    const QString listFile = unpacked + QLatin1Char('/') + kImageList;
    if (!QFileInfo(listFile).isFile()) {
        qCWarning(lcProfiles).noquote() << "No image files to import.";
        return false;
    }
    if (!QFileInfo(setup.iconRoot).isDir()) {
        qCCritical(lcProfiles).noquote() << "No icon dir" << setup.iconRoot;
        return false;
    }
    const QString pictures = setup.iconRoot + QLatin1Char('/') + imageFolder;
    if (!QFileInfo(pictures).isDir()) {
        const bool made = QDir(setup.iconRoot).mkdir(imageFolder);
        qCWarning(lcProfiles).noquote() << "mkdir" << setup.iconRoot << imageFolder << (made ? "true" : "false");
    }
    if (!canonicallyInside(pictures, setup.iconRoot)) {
        qCCritical(lcProfiles).noquote() << "[PackHelper][importIcon] the picture folder is not below the icon root:"
                                         << pictures;
        return false;
    }

    QJsonValue profile = readJsonFile(workFilePath(name));
    const QString pictureLine = QLatin1Char('/') + imageFolder + QLatin1Char('/');
    QSet<QString> seen;
    for (const QString& line : readStringFile(listFile).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (seen.contains(line))
            continue; // the same picture is copied once
        seen.insert(line);
        // Export lists every picture it packs as "/<image folder>/<file>";
        // any other line (another folder, "..", a link) is skipped.
        const QString fileName = line.startsWith(pictureLine) ? line.mid(pictureLine.size()) : QString();
        if (fileName.isEmpty() || fileName == QLatin1String(".") || !OrvArchive::entryPathIsSafe(fileName)
            || fileName.contains(QLatin1Char('/'))) {
            qCWarning(lcProfiles).noquote() << "[PackHelper][importIcon] skipped list line" << line;
            continue;
        }
        const QString source = unpacked + line;
        const QFileInfo sourceInfo(source);
        if (!sourceInfo.isFile() || sourceInfo.isSymLink() || !canonicallyInside(source, unpacked)) {
            qCWarning(lcProfiles).noquote() << "Unable to find" << fileName;
            continue;
        }
        QString target = pictures + QLatin1Char('/') + fileName;
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            target = nextFreeName(target);
        OrvRegularFile::Refusal refusal = OrvRegularFile::Refusal::None;
        if (!OrvRegularFile::copy(source, target, OrvRegularFile::kMaxCopyBytes, &refusal))
            qCWarning(lcProfiles).noquote() << "unable to import icon" << QFileInfo(target).fileName()
                                            << OrvRegularFile::toString(refusal);
        const QString newName = QFileInfo(target).fileName();
        if (newName == fileName)
            continue;
        // Only paths that end in this picture follow its new name.
        const QString renamed = pictureLine + newName;
        profile = mapTexts(profile, [&](const QString& text) -> QString {
            return text.endsWith(line) ? text.chopped(line.size()) + renamed : text;
        });
    }
    writeJsonFile(workFilePath(name), profile.toObject());
    return true;
}

QJsonObject PackHelper::readJsonFile(const QString& path)
{
    bool read = false;
    const QByteArray text = path.startsWith(QLatin1Char(':')) ? readResource(path, &read) : OrvRegularFile::readAll(path, &read);
    if (!read)
        return QJsonObject();
    const QJsonDocument document = QJsonDocument::fromJson(text);
    return document.isObject() ? document.object() : QJsonObject();
}

bool PackHelper::writeJsonFile(const QString& path, const QJsonObject& object)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
    return true;
}

QString PackHelper::readStringFile(const QString& path)
{
    bool read = false;
    const QByteArray text = OrvRegularFile::readAll(path, &read);
    return read ? QString::fromUtf8(text) : QString();
}

bool PackHelper::writeStringFile(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(text.toUtf8());
    return true;
}

bool PackHelper::exportJson(const QJsonObject& object, const QString& name) const
{
    return writeJsonFile(workFilePath(name), object);
}

QJsonObject PackHelper::importJson(const QString& name) const
{
    return readJsonFile(workFilePath(name));
}

QStringList PackHelper::examine(const QJsonValue& value, const QString& prefix)
{
    return findTextsWithPrefix(value, prefix);
}

QString PackHelper::exportResourceFile(const QString& path)
{
    if (!path.startsWith(QLatin1String(":/"))) {
        qCCritical(lcProfiles).noquote() << "not a resource file" << path;
        return path;
    }
    const QString name = QFileInfo(path).fileName();
    qCDebug(lcProfiles).noquote() << "ref" << name;
    const QString folder = OrvPaths::ensure(OrvPaths::Temp);
    QString target = folder + QLatin1Char('/') + name;
    qCDebug(lcProfiles).noquote() << "dst" << target;
    while (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
        QFile existing(target);
        if (existing.remove())
            break;
        qCCritical(lcProfiles).noquote() << "Unable to remove" << QFileInfo(target).fileName() << existing.error()
                                         << existing.errorString();
        target = nextFreeName(target);
        qCDebug(lcProfiles).noquote() << "> dst" << target;
    }
    qCDebug(lcProfiles).noquote() << "copy" << target;
    QFile resource(path);
    if (!resource.copy(target))
        qCCritical(lcProfiles).noquote() << name << resource.error() << resource.errorString();
    else
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    return target;
}

void PackHelper::reset()
{
    if (m_busy || m_workingDir.isEmpty()) {
        qCWarning(lcProfiles).noquote() << "[PackHelper][reset] refused: busy or no working folder";
        return;
    }
    const QDir folder(m_workingDir);
    for (const QFileInfo& entry : folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        OrvArchive::removeInsideWorkingFolders(entry.filePath());
}
