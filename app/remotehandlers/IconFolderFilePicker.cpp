/*
 * Lets the user choose one file, starting at and updating the folder kept in the settings, and can
 * put a time-stamped copy into the icon folder. The picker passes the chosen path and the current
 * time to the copy function, which names the copy from that time alone.
 */
#include "remotehandlers/IconFolderFilePicker.h"

#include "remotehandlers/RemoteHandlersLog.h"

#include "settings/CommonSettingController.h"

#include "OrvPaths.h"

#include "OrvRegularFile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

QString pickAndCopyFileToIconFolder(QWidget* parent, const QString& caption, const QString& filter,
                                    QString* selectedFilter, QFileDialog::Options options, bool copyToIconFolder)
{
    CommonSettingController* settings = CommonSettingController::getInstance();
    const QString dir = settings ? settings->getFileDialogDir() : QString();
    QString path = QFileDialog::getOpenFileName(parent, caption, dir, filter, selectedFilter, options);
    if (path.isEmpty())
        return path;
    // Remembered before the copy is tried, so the next dialog opens here even if the copy fails.
    if (settings)
        settings->setFileDialogDir(QFileInfo(path).absolutePath());
    if (copyToIconFolder)
        path = copyFileToIconFolder(path, QDateTime::currentDateTime());
    return path;
}

QString copyFileToIconFolder(const QString& path, const QDateTime& now)
{
    const QString folder = OrvPaths::ensure(OrvPaths::ConfigIcons);
    if (folder.isEmpty()) {
        qCWarning(lcRemoteHandlers) << "[pickAndCopyFileToIconFolder] no icon folder";
        return {};
    }
    const QString stem = now.toString(QStringLiteral("yyyyMMddHHmmsszzz"));
    const QString suffix = QFileInfo(path).suffix();
    const QString dot = suffix.isEmpty() ? QString() : QStringLiteral(".");
    QString target = QDir(folder).filePath(stem + dot + suffix);
    // The suffix goes in with the last arg() call, so text such as "%1" inside it is not taken for
    // a placeholder.
    for (int n = 1; QFileInfo::exists(target); ++n)
        target = QDir(folder).filePath(QStringLiteral("%1-%2%3%4").arg(stem).arg(n).arg(dot, suffix));
    if (!OrvRegularFile::copy(path, target)) {
        qCWarning(lcRemoteHandlers) << "[pickAndCopyFileToIconFolder] copy failed";
        return {};
    }
    return target;
}
