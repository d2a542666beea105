#pragma once

#include <QString>
#include <QThread>

class QProcess;

// Packs a folder's content into a zip archive with /usr/bin/zip.
class ZipTool
{
public:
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

// Extracts a zip archive with /usr/bin/unzip, after checking every entry.
class UnzipTool
{
public:
    static constexpr int kWaitMs = 30000;

    UnzipTool(const QString& archivePath, const QString& targetFolder);
    // Extracts on the calling thread (at most kWaitMs), without clearing the
    // target first. True when the archive's content is in the target.
    bool execute();

private:
    QString m_archive;
    QString m_target;
};

class UnzipThread : public QThread
{
    Q_OBJECT
public:
    UnzipThread(const QString& archivePath, const QString& targetFolder, QObject* parent = nullptr);
    ~UnzipThread() override;

signals:
    void processing();

protected:
    void run() override;

private:
    QString m_archive;
    QString m_target;
};
