#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QThread>

#include <atomic>
#include <functional>
#include <memory>

class QJsonValue;

// A thread that runs one job (a callable given at construction) and ends.
// Its destructor waits for the job to end.
class WorkThread : public QThread
{
    Q_OBJECT

public:
    explicit WorkThread(std::function<void()> job, QObject* parent = nullptr);
    ~WorkThread() override;

protected:
    void run() override;

private:
    std::function<void()> m_job;
};

// Turns one profile (a JSON object) into a profile archive and back. The
// archive is a zip file holding "export.json" (the profile), "history" (date,
// profile version, picture folder, application version) and, for profiles
// that show pictures, the picture folder with "image.list" (where each picture
// belongs, relative to the icon root). Folder paths inside the profile travel
// as "{ORV_CONFIG_FOLDER}" and "{ORV_CV_DATA_FOLDER}", so an archive made on
// one machine imports on another.
//
// An export is prepareProfileExport then exportZip; an import is importZip
// then postProfileImport. Each job runs on a worker thread; its completion is
// called on the thread that owns the packer (queued), after `busy` has been
// cleared, so it may start the next job. Every packer works in a folder of its
// own below the application's temporary folder, removed with the packer; the
// destructor waits for a running job before it removes the folder.
class PackHelper : public QObject
{
    Q_OBJECT

public:
    enum Type { Export = 0, Import = 1 };

    // How one kind of profile is packed.
    struct Setup
    {
        QString configFolder;  // written as "{ORV_CONFIG_FOLDER}"
        QString dataFolder;    // written as "{ORV_CV_DATA_FOLDER}"
        QString iconRoot;      // text values below it name pictures
        qint32 profileVersion = 0;  // written into "history"
    };

    using ObjectDone = std::function<void(const QJsonObject&)>;
    using PathDone = std::function<void(const QString&)>;

    static constexpr const char* kConfigPlaceholder = "{ORV_CONFIG_FOLDER}";
    static constexpr const char* kDataPlaceholder = "{ORV_CV_DATA_FOLDER}";

    explicit PackHelper(Type type = Export);
    ~PackHelper() override;

    Type type() const;
    // True from the start of a job until just before its completion runs.
    bool busy() const;
    // The packer's own folder (empty when it could not be made).
    QString workingFolder() const;
    // `name` inside the working folder.
    QString workFilePath(const QString& name) const;

    // Writes "export.json", "history" and, with an image folder, the pictures,
    // "image.list" and the placeholders. done({"path": working folder}).
    void prepareProfileExport(const QJsonObject& profile, const Setup& setup, ObjectDone done,
                              const QString& imageFolder);
    // Packs the working folder into `path` (".zip" appended unless it ends so;
    // a relative path counts from the working folder). done(archive path).
    bool exportZip(const QString& path, PathDone done);
    // Unpacks the archive at `path` into "1" of the working folder; a path not
    // ending in ".zip" is first copied to "<name>.zip" in the working folder.
    // False, after done(""), when there is nothing to unpack.
    bool importZip(const QString& path, PathDone done);
    // Turns the unpacked files into the profile ("import.json"), with the
    // placeholders resolved and the pictures copied below the icon root.
    // done(profile), an empty object when the archive held none.
    void postProfileImport(const Setup& setup, ObjectDone done, const QString& imageFolder);

    // File utilities. JSON is read as it is (white space inside texts kept);
    // an unreadable file, or one without an object, reads as an empty object.
    static QJsonObject readJsonFile(const QString& path);
    static bool writeJsonFile(const QString& path, const QJsonObject& object);
    static QString readStringFile(const QString& path);
    static bool writeStringFile(const QString& path, const QString& text);
    bool exportJson(const QJsonObject& object, const QString& name) const;
    QJsonObject importJson(const QString& name) const;
    // Every text in `value` that begins with `prefix`, repeats included.
    static QStringList examine(const QJsonValue& value, const QString& prefix);
    // Copies a resource (":/...") into the temporary folder under a free name
    // and returns the copy's path; any other path comes back unchanged.
    static QString exportResourceFile(const QString& path);
    // Empties the working folder (refused while a job runs).
    void reset();

private:
    void startJob(std::unique_ptr<QThread> thread, std::function<void()> completion);
    void retireThread();
    void initWorkingDir();
    // Steps of the jobs (file names relative to the working folder); they run
    // on the worker thread and touch nothing but files.
    void exportIcon(const QString& name, const Setup& setup, const QString& imageFolder) const;
    void encodeConfig(const Setup& setup, const QString& name) const;
    void decodeConfig(const Setup& setup, const QString& from, const QString& to) const;
    bool importIcon(const QString& name, const Setup& setup, const QString& imageFolder) const;

    const Type m_type;
    QString m_workingDir;
    std::atomic_bool m_busy{false};
    std::unique_ptr<QThread> m_thread;
};
