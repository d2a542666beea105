#pragma once
// Answers the next file dialog a page opens with QFileDialog's static
// functions (the Qt dialog offscreen): selects `path` and accepts, or rejects
// when `path` is empty; `startFolder`, when given, receives the folder the
// dialog opened in.
//
// A local stand-in until the shared file-dialog answering helper lands in
// testing/.

#include "ui/testsupport/DialogTestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QMetaObject>
#include <QtWidgets/QFileDialog>

namespace FileDialogAnswer {

inline void next(QObject* context, const QString& path, QString* startFolder = nullptr)
{
    DialogTest::whenModal<QFileDialog>(context, [path, startFolder](QFileDialog& dialog) {
        if (startFolder)
            *startFolder = dialog.directory().absolutePath();
        if (path.isEmpty()) {
            dialog.reject();
            return;
        }
        dialog.selectFile(path);
        QMetaObject::invokeMethod(&dialog, "accept", Qt::QueuedConnection);
    });
}

} // namespace FileDialogAnswer
