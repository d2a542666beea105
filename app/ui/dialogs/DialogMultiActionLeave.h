#pragma once
// Asks whether to leave the multi-action editor so that a widget can be
// downloaded and installed. OK finishes with 1 (leave), Cancel and Escape
// with 0 (stay).

#include <QtWidgets/QDialog>

class Ui_DialogMultiActionLeave;

class DialogMultiActionLeave : public QDialog
{
    Q_OBJECT

public:
    explicit DialogMultiActionLeave(QWidget* parent = nullptr);
    ~DialogMultiActionLeave() override;

private:
    Ui_DialogMultiActionLeave* m_ui;
};
