#pragma once
// Asks whether a file that a partner action names may be deleted. Delete
// finishes with 1, Cancel (and Escape) with 0; it can be dragged by its
// header.

#include <QtCore/QString>
#include <QtWidgets/QDialog>

class Ui_DialogPartnerActionDeleteOptions;

class DialogPartnerActionDeleteOptions : public QDialog
{
    Q_OBJECT

public:
    explicit DialogPartnerActionDeleteOptions(QWidget* parent = nullptr);
    ~DialogPartnerActionDeleteOptions() override;

    // Names the file of `path` (its last component) in the question.
    void setFileName(const QString& path);

private:
    Ui_DialogPartnerActionDeleteOptions* m_ui;
};
