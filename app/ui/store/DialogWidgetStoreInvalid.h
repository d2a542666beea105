#pragma once
// Tells that a package cannot be used on this system, in two lines the
// caller gives. OK closes with Accepted.

#include "ui/UiPopupFactory.h"

#include <QtWidgets/QDialog>

class Ui_DialogWidgetStoreInvalid;

class DialogWidgetStoreInvalid : public QDialog, public IStoreInvalidDialog
{
    Q_OBJECT
public:
    explicit DialogWidgetStoreInvalid(QWidget* parent = nullptr);
    ~DialogWidgetStoreInvalid() override;

    // Replaces the two default lines.
    void errorMessage(const QString& first, const QString& second) override;

private:
    Ui_DialogWidgetStoreInvalid* m_ui;
};
