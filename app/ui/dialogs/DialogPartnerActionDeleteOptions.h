#pragma once
// Asks whether a file that a partner action names may be deleted. Delete
// finishes with 1, Cancel (and Escape) with 0; it can be dragged by its
// header.

#include "ui/dialogs/HeaderDrag.h"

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

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    Ui_DialogPartnerActionDeleteOptions* m_ui;
    HeaderDrag m_drag;
};
