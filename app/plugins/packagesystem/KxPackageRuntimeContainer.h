#pragma once
// Runs installed SDK v2 packages: a program package ("bin") as a child
// process told, on its command line, the package server's port, its uuid, the
// registration event and the launch information; a page package ("web") as a
// local page in a web view that is never shown, whose entry function
// connectCorvalenApp is called with the same four values after every load.
// One record per package uuid. The container reports a program's end or
// crash (`crashed`) and its output (`processLog`), and stops what it started
// on request and when it is destroyed.
//
// It does not wait for registrations, decide about restarts or speak the
// event protocol: the package system facade (KxPackageSystem) does.
//
// It only ever ends processes it started itself, by their process id; nothing
// is ended by program name. A launch for a uuid that already has a record
// first stops the earlier program or page, so one package never runs twice.
//
// A program runs in a process group of its own and ends with the
// application: it is killed when the application's process goes, even by a
// signal, and stopping it ends its group (the programs it started too). The
// groups are booked in the data folder ("package-programs.json"); the first
// container of a run ends the groups an earlier run left behind.
// Its launch information carries no secret: what a program alone may know
// comes in `environment`.
//
// A page runs in a web profile of its own (off the record, per package): it
// is served from the package folder and reads no file outside it. Without a
// web engine no page starts (a critical line says why).
//
// Waits of a second or more (the program start) go through OrvClock. GUI
// thread only.

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <map>
#include <memory>

class PackageWebEngineView;
class QProcess;
class OrvWebProfile;

class KxPackageRuntimeContainer : public QObject
{
    Q_OBJECT
public:
    // One started program.
    struct BinPackage
    {
        ~BinPackage();
        QString uuid;
        QProcess* process = nullptr; // owned, no parent
        QString programName;         // the file-name part of the program path (for the log)
        int retry = 0;               // ends and crashes since launch or the last registration
    };

    // One loaded page.
    struct WebPackage
    {
        ~WebPackage();
        QString uuid;
        QPointer<PackageWebEngineView> view; // owned, no parent, never shown; null once terminated
    };

    explicit KxPackageRuntimeContainer(QObject* parent = nullptr);
    ~KxPackageRuntimeContainer() override;

    // `type` compared lower-cased with "bin" and "web"; any other type does
    // nothing. The path is the caller's to check.
    // environment: added to a program's environment; packageFolder: the
    // folder a page is served from (empty: the page file's own folder).
    void launchPackage(const QString& type, const QString& path, int port, const QString& uuid,
                       const QString& registerEvent, const QString& info,
                       const QHash<QString, QString>& environment = {}, const QString& packageFolder = QString());
    void launchBinPackage(const QString& path, int port, const QString& uuid, const QString& registerEvent,
                          const QString& info, const QHash<QString, QString>& environment = {});
    void launchWebPackage(const QString& path, int port, const QString& uuid, const QString& registerEvent,
                          const QString& info, const QString& packageFolder = QString());

    // A program: whether it ended within `msecs`. A page: closed at once (true).
    bool waitForFinished(const QString& uuid, int msecs);
    // Stops and forgets the package's program or page; false when it has none.
    bool terminatePackage(const QString& uuid);
    bool terminateBinPackage(const QString& uuid, bool remove);
    bool terminateWebPackage(const QString& uuid, bool remove);
    // Kills the running program the container started for the package, by
    // its process id, and waits up to 1000 ms for it to end. True when it
    // ended in time; false, killing nothing, when there is no such program.
    bool killProcess(const QString& packageUuid);

    // Ends the booked program groups of runs that are over (same boot, their
    // application process gone); the number ended.
    static int endStalePrograms();

    // Whether the package has a program that is running or a page that is loaded.
    bool isRunning(const QString& uuid) const;
    // Whether any package program is running.
    bool hasRunningPrograms() const;
    // The process id of the package's running program, 0 when none.
    qint64 processId(const QString& uuid) const;

    // The web profile of the pages of the package in `folder` (its page and
    // its property pages), shared by them while any holds it.
    static std::shared_ptr<OrvWebProfile> packageProfile(const QString& folder);

    // The script run in a page after each load.
    static QString entryCall(int port, const QString& uuid, const QString& registerEvent, const QString& info);

public slots:
    // The package registered: its crash count starts again from 0.
    void registered(const QString& packageUuid);

signals:
    // A started program ended or crashed; `retry` is its count after this end.
    void crashed(const QString& packageUuid, int retry = 0);
    // Output of a started program: -1 standard error, 1 standard output.
    void processLog(const QString& packageUuid, const QString& message, int logLevel);

private:
    std::map<QString, std::shared_ptr<BinPackage>> binPackages;
    std::map<QString, std::shared_ptr<WebPackage>> webPackages;
};
