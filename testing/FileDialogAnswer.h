#pragma once
// Answers the next modal file dialog a test opens: a static QFileDialog call
// runs its own event loop, so the answer is queued before the call and waits
// until the dialog is the active modal window.

#include <QtCore/QMetaObject>
#include <QtCore/QString>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>

#include <functional>

namespace TestSupport {

// Answers the next file dialog with `path` (an empty path cancels it);
// `startFolder`, when given, receives the folder the dialog opened in.
inline void answerFileDialog(const QString& path, QString* startFolder = nullptr)
{
    // Each retry is a fresh call: nothing holds itself, so nothing is left
    // behind once the dialog is answered.
    QTimer::singleShot(10, [path, startFolder] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            answerFileDialog(path, startFolder);
            return;
        }
        if (startFolder)
            *startFolder = dialog->directory().absolutePath();
        if (path.isEmpty()) {
            dialog->reject();
        } else {
            // Typed into the name field, as a user would: selectFile leaves
            // the field alone while it has the focus (it has once the dialog
            // was shown in an active window), and a selection in the list can
            // be replaced when the dialog's folder model has filled.
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(path);
            else
                dialog->selectFile(path);
            QMetaObject::invokeMethod(dialog, "accept");
        }
    });
}

} // namespace TestSupport
