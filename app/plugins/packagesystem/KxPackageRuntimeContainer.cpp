/*
 * Runs packages either as child processes or as pages in web views, and keeps one record per uuid
 * in one of two maps. A launch first ends what is recorded for the uuid, then builds the record,
 * starts the program or loads the page, and stores the record. Output and unasked-for ends of
 * programs go out as the processLog and crashed signals. Each started program leads a process
 * group that is entered in a file, so the first container of a later run can end groups left
 * behind. Termination cuts the signals before killing, and the destructor does the same for
 * whatever is still recorded.
 */
#include "plugins/packagesystem/KxPackageRuntimeContainer.h"

#include "OrvStoreWriter.h"

#include "plugins/packagesystem/PackagePageScript.h"
#include "plugins/packagesystem/PackageSystemLog.h"
#include "plugins/packagesystem/PackageWebEngineView.h"

#include "plugins/widgetpackage/WidgetPageProfiles.h"

#include "OrvClock.h"
#include "OrvPaths.h"
#include "OrvWebModule.h"

#include "OrvRegularFile.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMetaEnum>
#include <QtCore/QProcess>
#include <QtCore/QUrl>

#include <utility>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// The upper limit of a blocking wait, passed through the clock's scaling; the wait ends sooner
// when the program has started or failed to.
constexpr int kStartWaitMs = 30000;
// The two waits of a stop follow one another: 500 ms after the first kill, then up to 1000 ms
// after the second. Stopping a program can thus block the caller for about a second and a half.
constexpr int kKillWaitMs = 500;
constexpr int kKillByIdWaitMs = 1000;

// The launch information as it may be logged: without the secrets it carries.
QString loggableInfo(const QString& info)
{
    // Text that is not a JSON object gives "{}", so unparsed input is not written to the log as it
    // came. The two keys are removed at the top level; nested objects are logged unchanged.
    QJsonObject object = QJsonDocument::fromJson(info.toUtf8()).object();
    if (object.isEmpty())
        return QStringLiteral("{}");
    object.remove(QStringLiteral("token"));
    object.remove(QStringLiteral("rcc_secret"));
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The book of running program groups, kept in a file so that a run which
// ended without stopping them (killed, crashed) has them ended by the next:
// one entry per group, with the application process that started it and the
// boot it ran in.
const QString kOwner = QStringLiteral("owner");
// The group's id equals the process id of the program, because the child makes itself the leader
// of a new group before it runs.
const QString kGroup = QStringLiteral("group");
const QString kBoot = QStringLiteral("boot");

QString bookPath()
{
    return OrvPaths::filePath(OrvPaths::Data, QStringLiteral("package-programs.json"));
}

// Linux makes this id anew at each boot. Process ids are handed out again after a restart, so a
// group number means something only together with the boot it was noted in. Empty when the file
// cannot be opened.
QString bootId()
{
    QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().trimmed()) : QString();
}

// A missing, unreadable or malformed book reads as an empty one, so a damaged file does not stop a
// launch.
QJsonArray readBook()
{
    bool read = false;
    const QByteArray text = OrvStoreWriter::readFile(bookPath(), &read);
    return read ? QJsonDocument::fromJson(text).array() : QJsonArray();
}

void writeBook(const QJsonArray& entries)
{
    // Through the store writer, in order; the next read gets it at once.
    if (entries.isEmpty()) {
        // An empty book is not kept as a file holding an empty list; the file goes away with the
        // last entry.
        OrvStoreWriter::removeLater(bookPath());
        return;
    }
    if (OrvPaths::ensure(OrvPaths::Data).isEmpty())
        return;
    OrvStoreWriter::writeFile(bookPath(), QJsonDocument(entries).toJson(QJsonDocument::Compact));
}

// Reads the whole book, adds one entry and writes it back. An id of 0 is what QProcess gives for a
// program that did not start, and it is not noted.
void rememberGroup(qint64 group)
{
    if (group <= 0)
        return;
    QJsonArray entries = readBook();
    entries.append(QJsonObject{{kOwner, qint64(::getpid())}, {kGroup, group}, {kBoot, bootId()}});
    writeBook(entries);
}

// Drops the entry that matches both this process and the group, so entries of other running
// instances survive. Forgetting a group that is no longer noted changes nothing.
void forgetGroup(qint64 group)
{
    if (group <= 0)
        return;
    QJsonArray kept;
    for (const QJsonValue& value : readBook()) {
        const QJsonObject entry = value.toObject();
        if (entry.value(kOwner).toInteger() != ::getpid() || entry.value(kGroup).toInteger() != group)
            kept.append(entry);
    }
    writeBook(kept);
}

// Whether `pid` is a running instance of this application.
bool isApplication(qint64 pid)
{
    // Signal 0 delivers nothing and just tests whether the process can be signalled. That alone is
    // not enough, since the number may by now belong to a different program; hence the comparison
    // of the executables below.
    if (pid <= 0 || ::kill(pid_t(pid), 0) != 0)
        return false;
    return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath()
        == QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
}

// Ends the program's process group: the program and what it started.
void killGroup(QProcess* process)
{
    // A negative id addresses the whole group, and an id of 0 must not get that far, because kill
    // would then signal the application's own group. The plain kill at the end still reaches the
    // program itself if the group signal did not.
    const qint64 pid = process ? process->processId() : 0;
    if (pid > 0) {
        ::kill(-pid_t(pid), SIGKILL);
        forgetGroup(pid);
    }
    if (process)
        process->kill();
}

// Releases a process whose record is going away: no signal of it reaches the
// container any more, and it is deleted once control is back in the event
// loop (the record may go while one of its own signals is being delivered).
void retireProcess(QProcess* process)
{
    if (!process)
        return;
    // This drops connections to every receiver. The handlers made in launchBinPackage hold the
    // record, so this is also what releases their share of it.
    QObject::disconnect(process, nullptr, nullptr, nullptr);
    process->deleteLater();
}

} // namespace

// Runs when the last holder lets go of the record. The pointer is cleared as it is taken, and
// after a normal termination it is already null, so nothing is left to do.
KxPackageRuntimeContainer::BinPackage::~BinPackage()
{
    retireProcess(std::exchange(process, nullptr));
}

// terminateWebPackage clears the pointer before it closes the view, so the view is not closed a
// second time here.
KxPackageRuntimeContainer::WebPackage::~WebPackage()
{
    if (view)
        view->deleteView();
}

KxPackageRuntimeContainer::KxPackageRuntimeContainer(QObject* parent) : QObject(parent)
{
    // Once per process, whichever container is made first. The flag is set before the clean-up
    // runs, so further containers skip it.
    static bool staleEnded = false;
    if (!std::exchange(staleEnded, true))
        endStalePrograms();
}

// Sorts the entries three ways: those of another boot are dropped, those whose owner still runs
// are kept, and the rest have their group killed. With an entry of owner 900 and group 950 from
// this boot, and no instance running as 900, the signal goes to -950.
int KxPackageRuntimeContainer::endStalePrograms()
{
    const QString boot = bootId();
    int ended = 0;
    QJsonArray kept;
    for (const QJsonValue& value : readBook()) {
        const QJsonObject entry = value.toObject();
        const qint64 owner = entry.value(kOwner).toInteger();
        const qint64 group = entry.value(kGroup).toInteger();
        // Gone with the boot it ran in.
        if (group <= 0 || entry.value(kBoot).toString() != boot)
            continue;
        // Still in the hands of a running instance (this one included).
        if (owner == ::getpid() || isApplication(owner)) {
            kept.append(entry);
            continue;
        }
        // A failure usually means that the group has no members left. The entry is dropped either
        // way, and just the groups that were reached are counted.
        if (::kill(-pid_t(group), SIGKILL) == 0) {
            ++ended;
            qCWarning(lcPackageSystem) << "[KxPackageRuntimeContainer] ended a package program left by an earlier run"
                                       << group;
        }
    }
    writeBook(kept);
    return ended;
}

KxPackageRuntimeContainer::~KxPackageRuntimeContainer()
{
    qCDebug(lcPackageSystem) << "[~KxPackageRuntimeContainer][binPackages]" << binPackages.size();
    for (const auto& [uuid, record] : binPackages) {
        // The record stays in the map here: erasing it would invalidate the loop's position, and
        // the fallback in killProcess finds the program through the map.
        terminateBinPackage(uuid, false);
        // Not from inside a signal of its own: the process can go at once,
        // and its connections (holding the record) with it.
        if (QProcess* process = std::exchange(record->process, nullptr)) {
            QObject::disconnect(process, nullptr, nullptr, nullptr);
            delete process;
        }
    }
    binPackages.clear();
    qCDebug(lcPackageSystem) << "[~KxPackageRuntimeContainer][webPackages]" << webPackages.size();
    for (const auto& entry : webPackages)
        terminateWebPackage(entry.first, false);
    webPackages.clear();
    qCDebug(lcPackageSystem) << "KxPackageRuntimeContainer::~KxPackageRuntimeContainer()";
}

// The type is compared without regard to case, so "Bin" and "BIN" both start a program. Another
// type starts nothing. The environment goes to programs alone and the package folder to pages
// alone.
void KxPackageRuntimeContainer::launchPackage(const QString& type, const QString& path, int port,
                                              const QString& uuid, const QString& registerEvent,
                                              const QString& info, const QHash<QString, QString>& environment,
                                              const QString& packageFolder)
{
    const QString kind = type.toLower();
    if (kind == QLatin1String("bin"))
        launchBinPackage(path, port, uuid, registerEvent, info, environment);
    else if (kind == QLatin1String("web"))
        launchWebPackage(path, port, uuid, registerEvent, info, packageFolder);
}

// Connects the handlers, starts the program and blocks until it has started or failed; the record
// enters the map last. The handlers therefore work on the record they hold and do not look it up.
void KxPackageRuntimeContainer::launchBinPackage(const QString& path, int port, const QString& uuid,
                                                 const QString& registerEvent, const QString& info,
                                                 const QHash<QString, QString>& environment)
{
    // A package runs once: whatever still runs for the uuid goes first, so
    // no earlier program is left running without a record.
    if (binPackages.count(uuid) || webPackages.count(uuid))
        terminatePackage(uuid);

    const QStringList arguments{QStringLiteral("-port"),          QString::number(port),
                                QStringLiteral("-packageUUID"),   uuid,
                                QStringLiteral("-registerEvent"), registerEvent,
                                QStringLiteral("-info"),          info};
    // A copy for the log with its last entry replaced, so the info text has to stay the last
    // argument.
    QStringList logged = arguments;
    logged.last() = loggableInfo(info);
    qCDebug(lcPackageSystem) << "Run program" << path << "w/ arguments" << logged;

    // Shared between the map and the handlers below. The record owns the process and the process's
    // connections own the record, a ring that stays alive until the connections are cut.
    auto record = std::make_shared<BinPackage>();
    record->uuid = uuid;
    record->process = new QProcess;
    record->programName = QFileInfo(path).fileName();
    QProcess* process = record->process;

    // Connected before the start, so that a failed start is seen too; that one is logged and does
    // not emit crashed.
    connect(process, &QProcess::errorOccurred, this, [this, record](QProcess::ProcessError error) {
        if (error == QProcess::Crashed) {
            qCWarning(lcPackageSystem) << "QProcess::ProcessError::Crashed" << record->uuid << record->programName;
            ++record->retry;
            emit crashed(record->uuid, record->retry);
            return;
        }
        qCCritical(lcPackageSystem) << "QProcess::errorOccurred" << record->uuid
                                    << QMetaEnum::fromType<QProcess::ProcessError>().valueToKey(error);
    });
    connect(process, &QProcess::readyReadStandardError, this, [this, record]() {
        // The pointer is cleared when the package is terminated, while a handler may still hold
        // the record. The last argument of the signal tells the streams apart: -1 for standard
        // error, 1 for standard output.
        if (!record->process)
            return;
        emit processLog(record->uuid, QString::fromUtf8(record->process->readAllStandardError()), -1);
    });
    connect(process, &QProcess::readyReadStandardOutput, this, [this, record]() {
        if (!record->process)
            return;
        emit processLog(record->uuid, QString::fromUtf8(record->process->readAllStandardOutput()), 1);
    });
    // An exit with code 0 is reported here too. Ends asked for through terminatePackage do not
    // arrive, because it disconnects the container first.
    connect(process, &QProcess::finished, this, [this, record](int, QProcess::ExitStatus) {
        qCWarning(lcPackageSystem) << "QProcess::finished" << record->uuid << record->programName;
        ++record->retry;
        emit crashed(record->uuid, record->retry);
    });

    // The two output handlers above rely on the streams not being merged.
    process->setProcessChannelMode(QProcess::SeparateChannels);
    if (!environment.isEmpty()) {
        // Setting an environment replaces the inherited one entirely, so the additions are laid
        // over a copy of the application's own; without it the program would lose variables such
        // as PATH. A given name overrides the inherited value.
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        for (auto it = environment.cbegin(); it != environment.cend(); ++it)
            variables.insert(it.key(), it.value());
        process->setProcessEnvironment(variables);
    }
    // In the child, before the program runs: a group of its own (so that
    // stopping it reaches what it started), and the end of the application
    // ends it. A parent that went before this point is caught by the check.
    const pid_t parent = ::getpid();
    // The parent-death signal reaches the program but not what it started; the book of groups is
    // there for those. Linux ties this signal to the thread that created the child, so launches
    // belong on a thread that lives as long as the application. Code in here runs between fork and
    // exec and has to keep to plain system calls.
    process->setChildProcessModifier([parent] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
    });
    process->start(path, arguments, QIODevice::ReadWrite);
    // The wait comes before the group is noted because the process id is read right after it.
    process->waitForStarted(int(OrvClock::scaled(kStartWaitMs)));
    if (const qint64 group = process->processId(); group > 0) {
        // The id is captured by value for the handler below, since processId() is 0 once the
        // program has ended.
        rememberGroup(group);
        // What the program started goes with it.
        connect(process, &QProcess::finished, this, [group](int, QProcess::ExitStatus) {
            ::kill(-pid_t(group), SIGKILL);
            forgetGroup(group);
        });
    }

    // Stored after a failed start as well: isRunning then gives false, and terminatePackage still
    // finds and removes the record.
    binPackages[uuid] = std::move(record);
}

// Builds a call such as connectCorvalenApp(5001, 'abc', 'register', {"a":1}). The uuid and the
// event are escaped for the quotes around them, while the info goes in unquoted as an object
// literal and so has to be valid JSON. All four values are filled in at once, so a "%1" inside one
// of them stays as it is.
QString KxPackageRuntimeContainer::entryCall(int port, const QString& uuid, const QString& registerEvent,
                                             const QString& info)
{
    return QStringLiteral("connectCorvalenApp(%1, '%2', '%3', %4)")
        .arg(QString::number(port), PackagePageScript::escaped(uuid), PackagePageScript::escaped(registerEvent),
             info);
}

void KxPackageRuntimeContainer::launchWebPackage(const QString& path, int port, const QString& uuid,
                                                 const QString& registerEvent, const QString& info,
                                                 const QString& packageFolder)
{
    // The file and engine checks come before the earlier run is ended, so a launch refused by one
    // of them leaves a running package as it was.
    const QFileInfo file(path);
    if (!file.exists()) {
        qCCritical(lcPackageSystem) << "[KxPackageRuntimeContainer][launchPackage][file not exist]" << path;
        return;
    }
    // Accepts "htm", "html" and "xhtml". The comparison respects case, so "HTML" is refused.
    if (!file.suffix().contains(QLatin1String("htm"))) {
        qCCritical(lcPackageSystem) << "[KxPackageRuntimeContainer] not html file" << file;
        return;
    }
    if (!OrvWebModule::views()) {
        qCCritical(lcPackageSystem).noquote() << "[KxPackageRuntimeContainer] page package not started, the web engine "
                                                 "is unavailable:"
                                              << OrvWebModule::unavailableReason() << uuid;
        return;
    }
    // Both maps are asked, because the same uuid may have been running as a program before.
    if (binPackages.count(uuid) || webPackages.count(uuid))
        terminatePackage(uuid);

    // Without a given package folder the page's own directory serves as one, which also sets the
    // bounds the page address is checked against.
    const QString folder = packageFolder.isEmpty() ? file.absolutePath() : packageFolder;
    const QUrl address = WidgetPageProfiles::pageUrl(folder, file.absoluteFilePath());
    if (address.isEmpty()) {
        qCCritical(lcPackageSystem) << "[KxPackageRuntimeContainer] page outside its package folder" << file;
        return;
    }
    auto record = std::make_shared<WebPackage>();
    record->uuid = uuid;
    PackageWebEngineView* view = PackageWebEngineView::make();
    record->view = view;
    // Folder and profile are set before the address is loaded, so the first request already runs
    // under them.
    view->setPackageFolder(folder);
    view->usePackageProfile(packageProfile(folder));
    const QString script = entryCall(port, uuid, registerEvent, info);
    // Set up before load() so the end of loading is not missed. The package may be terminated
    // while the page still loads, hence the test of the view. The script runs in the page's main
    // world, where functions defined by the page itself can be reached.
    view->view().onLoadFinished(this, [record, file, script](bool ok) {
        qCDebug(lcPackageSystem) << "[launchWebPackage]" << file << (ok ? "true" : "false");
        if (record->view)
            record->view->view().runJavaScript(script, OrvWebView::World::Main);
    });
    view->load(address);

    webPackages[uuid] = std::move(record);
}

// Waits for a program but closes a page at once, since a page has no end of its own to wait for;
// the time limit plays no part there. False for an unknown uuid, for a program still running after
// the wait, and for one that had already ended.
bool KxPackageRuntimeContainer::waitForFinished(const QString& uuid, int msecs)
{
    const auto bin = binPackages.find(uuid);
    if (bin != binPackages.end() && bin->second->process) {
        // Keep the record alive: the end may be reported from inside the wait.
        const std::shared_ptr<BinPackage> record = bin->second;
        return record->process->waitForFinished(msecs);
    }
    if (webPackages.count(uuid))
        return terminateWebPackage(uuid, true);
    return false;
}

// At most one of the two maps holds the uuid, because a launch clears both first. True means that
// a record was found, even if its program had already ended.
bool KxPackageRuntimeContainer::terminatePackage(const QString& uuid)
{
    qCDebug(lcPackageSystem) << "[KxPackageRuntimeContainer][terminatePackage]" << uuid;
    if (terminateBinPackage(uuid, true))
        return true;
    return terminateWebPackage(uuid, true);
}

// With `remove` false the record stays in the map with its process, which the destructor needs.
bool KxPackageRuntimeContainer::terminateBinPackage(const QString& uuid, bool remove)
{
    const auto it = binPackages.find(uuid);
    if (it == binPackages.end())
        return false;
    // Holds the record past the erase below, which may drop the map's reference to it.
    const std::shared_ptr<BinPackage> record = it->second;
    QProcess* process = record->process;
    if (process && process->state() != QProcess::NotRunning) {
        // Has to come before the kill, or the requested stop would be reported through crashed. It
        // also cuts the handler that forgets the group; killGroup does that itself.
        QObject::disconnect(process, nullptr, this, nullptr);
        killGroup(process);
        // The fallback finds the process by uuid, so it has to run before the record is erased.
        if (!process->waitForFinished(kKillWaitMs))
            killProcess(uuid);
        qCDebug(lcPackageSystem) << "[KxPackageRuntimeContainer] killed" << uuid;
    }
    if (remove) {
        binPackages.erase(uuid);
        // Its connections hold the record too; cutting them lets it go.
        if (QProcess* ended = std::exchange(record->process, nullptr))
            retireProcess(ended);
    }
    return true;
}

bool KxPackageRuntimeContainer::terminateWebPackage(const QString& uuid, bool remove)
{
    const auto it = webPackages.find(uuid);
    if (it == webPackages.end())
        return false;
    const std::shared_ptr<WebPackage> record = it->second;
    if (PackageWebEngineView* view = record->view.data()) {
        view->stop();
        // Cleared before the view is deleted, so neither a late load handler nor the record's
        // destructor touches it again.
        record->view = nullptr;
        view->deleteView();
        qCDebug(lcPackageSystem) << "[KxPackageRuntimeContainer] webview close" << uuid;
    }
    if (remove)
        webPackages.erase(uuid);
    return true;
}

// Leaves the record and its signals in place, unlike terminateBinPackage. A program ended through
// this method alone is therefore reported through crashed like one that ended by itself.
bool KxPackageRuntimeContainer::killProcess(const QString& packageUuid)
{
    const auto it = binPackages.find(packageUuid);
    if (it == binPackages.end() || !it->second->process
        || it->second->process->state() == QProcess::NotRunning) {
        qCDebug(lcPackageSystem) << "kill" << packageUuid << "no process";
        return false;
    }
    // The finished handlers can run inside the wait below, and a receiver of crashed may remove
    // the package; this reference keeps the record until the method returns.
    const std::shared_ptr<BinPackage> record = it->second;
    const qint64 pid = record->process->processId();
    killGroup(record->process);
    const bool ended = record->process->waitForFinished(kKillByIdWaitMs);
    qCDebug(lcPackageSystem) << "kill" << pid << (ended ? "true" : "false");
    return ended;
}

// A program that is still starting counts as running, and a page counts for as long as its view
// exists. A record whose program has ended gives false.
bool KxPackageRuntimeContainer::isRunning(const QString& uuid) const
{
    const auto bin = binPackages.find(uuid);
    if (bin != binPackages.end())
        return bin->second->process && bin->second->process->state() != QProcess::NotRunning;
    const auto web = webPackages.find(uuid);
    return web != webPackages.end() && web->second->view;
}

// Pages are left out: a container with open pages alone gives false.
bool KxPackageRuntimeContainer::hasRunningPrograms() const
{
    for (const auto& [uuid, bin] : binPackages) {
        if (bin->process && bin->process->state() != QProcess::NotRunning)
            return true;
    }
    return false;
}

// 0 for a page, for an unknown uuid and for a program that is not running.
qint64 KxPackageRuntimeContainer::processId(const QString& uuid) const
{
    const auto bin = binPackages.find(uuid);
    if (bin == binPackages.end() || !bin->second->process)
        return 0;
    return bin->second->process->processId();
}

// Called with the uuid of a program that has reported in; the number that crashed carries then
// counts from zero again. Pages keep no such count, so their uuids are passed over.
void KxPackageRuntimeContainer::registered(const QString& packageUuid)
{
    const auto it = binPackages.find(packageUuid);
    if (it != binPackages.end())
        it->second->retry = 0;
}

std::shared_ptr<OrvWebProfile> KxPackageRuntimeContainer::packageProfile(const QString& folder)
{
    // Keyed by the folder, apart from the SDK v1 packages' profiles, which
    // share the registry.
    return WidgetPageProfiles::profile(QStringLiteral("sdk2:") + QFileInfo(folder).canonicalFilePath(), folder);
}
