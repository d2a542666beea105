#pragma once
// Renames the microphone: edits the caller's string in place. OK writes the
// field's text, as typed, into the string and closes with 1; Cancel and
// Escape close with 0 and leave the string untouched. The caller keeps the
// string alive for the dialog's whole life.

#include <QtWidgets/QDialog>

class Ui_DialogMicDeviceEdit;

class DialogMicDeviceEdit : public QDialog
{
    Q_OBJECT

public:
    DialogMicDeviceEdit(QString& name, QWidget* parent = nullptr);
    ~DialogMicDeviceEdit() override;

private:
    Ui_DialogMicDeviceEdit* m_ui;
    QString& m_name;
};
