#pragma once
// Asks the user to confirm a change of the microphone input type that can
// harm a microphone: "+48v" (XLR with phantom power) or "+3v" (the 6.3 mm
// input). Any other kind shows the phantom-power texts under the window
// title "Dialog". OK closes with 1; Cancel and Escape with 0.

#include <QtWidgets/QDialog>

class Ui_DialogXLR48VMessage;

class DialogXLR48VMessage : public QDialog
{
    Q_OBJECT

public:
    explicit DialogXLR48VMessage(const QString& kind, QWidget* parent = nullptr);
    ~DialogXLR48VMessage() override;

private slots:
    void on_btnOk_clicked();
    void on_btnCancel_clicked();

private:
    Ui_DialogXLR48VMessage* m_ui;
};
