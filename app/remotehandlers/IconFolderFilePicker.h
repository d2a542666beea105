#pragma once
// The application's open-file dialog at the remembered file-dialog folder,
// shared by the file-dialog command, the sound board's property panel and the
// widget packages' file dialog.

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtWidgets/QFileDialog>

// Shows the modal open-file dialog at the remembered folder, remembers the
// folder of the chosen file and, with copyToIconFolder, copies the file into
// the icon folder. Returns the chosen path (or the copy's path), or empty
// text when the user cancelled or the copy failed. The dialog runs a nested
// event loop.
QString pickAndCopyFileToIconFolder(QWidget* parent, const QString& caption, const QString& filter,
                                    QString* selectedFilter, QFileDialog::Options options, bool copyToIconFolder);

// Copies the file into the icon folder as "yyyyMMddHHmmsszzz" of `now` plus
// the file's suffix, with "-1", "-2", ... before the suffix until the name is
// free. The copy's path, or empty text when the folder or the copy fails.
QString copyFileToIconFolder(const QString& path, const QDateTime& now);
