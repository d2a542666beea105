#pragma once

#include <QString>
#include <QThread>

#include <atomic>

class QProcess;

// Packs a folder's content into a zip archive with /usr/bin/zip.
class ZipTool
{
public:
    // Bound of one packing or unpacking run on a worker thread (scaled by
    // OrvClock); the tool is stopped when it runs longer.
    static constexpr qint64 kToolDeadlineMs = 10 * 60 * 1000;

    // A relative archive path counts from the source folder; the tool only
    // ever gets absolute paths.
    ZipTool(const QString& sourceFolder, const QString& archivePath);
    // Starts the tool on `process` and returns at once.
    void execute(QProcess& process);

private:
    QString m_source;
    QString m_archive;
};

class ZipThread : public QThread
{
    Q_OBJECT
public:
    ZipThread(const QString& sourceFolder, const QString& archivePath, QObject* parent = nullptr);
    ~ZipThread() override;

signals:
    void processing();

protected:
    void run() override;

private:
    QString m_source;
    QString m_archive;
};

// Extracts a zip archive with /usr/bin/unzip. The archive is copied into a
// work folder of the operation, checked there (OrvArchive::inspect) and
// unpacked into that folder; only then does anything reach the target, which
// must be an unpack folder (OrvArchive::isUnpackTarget).
class UnzipTool
{
public:
    static constexpr int kWaitMs = 30000;

    UnzipTool(const QString& archivePath, const QString& targetFolder);
    // Extracts on the calling thread (at most kWaitMs), without clearing the
    // target first: entries replace files of the same name. True when the
    // archive's content is in the target.
    bool execute();

private:
    QString m_archive;
    QString m_target;
};

// Replaces the target folder with the archive's content. A refused or failed
// archive leaves the target as it was.
class UnzipThread : public QThread
{
    Q_OBJECT
public:
    UnzipThread(const QString& archivePath, const QString& targetFolder, QObject* parent = nullptr);
    ~UnzipThread() override;

    // Another archive for a worker not yet started (its owner learns the
    // file's final name late).
    void setArchivePath(const QString& archivePath);
    QString archivePath() const { return m_archive; }
    // After the run: true when the archive's content replaced the target.
    // False before, and after a refused, failed or interrupted extraction.
    bool succeeded() const { return m_succeeded.load(); }

signals:
    void processing();

protected:
    void run() override;

private:
    QString m_archive;
    QString m_target;
    std::atomic<bool> m_succeeded{false};
};
