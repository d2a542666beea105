#pragma once
// Asks before a store package is installed, with a box to stop asking.
// Install gives Accepted, Cancel and Escape Rejected.

#include "ui/UiPopupFactory.h"

#include <QtWidgets/QDialog>

class Ui_DialogWidgetStoreInstall;

class DialogWidgetStoreInstall : public QDialog, public IStoreConfirmDialog
{
    Q_OBJECT
public:
    explicit DialogWidgetStoreInstall(QWidget* parent = nullptr);
    ~DialogWidgetStoreInstall() override;

    // The confirmation line with the name in its quotes.
    void setName(const QString& name) override;
    // True when "don't ask me again" is ticked.
    bool hintChecked() override;
    bool hintChecked() const;

private:
    Ui_DialogWidgetStoreInstall* m_ui;
};
