#pragma once
// The picture guide that shows where the switch of the audio driver extension
// is in the system settings of newer systems. OK closes it.

#include <QtWidgets/QDialog>

class Ui_DialogDriverExtensions;

class DialogDriverExtensions : public QDialog
{
    Q_OBJECT

public:
    explicit DialogDriverExtensions(QWidget* parent = nullptr);
    ~DialogDriverExtensions() override;

private:
    Ui_DialogDriverExtensions* m_ui;
};
