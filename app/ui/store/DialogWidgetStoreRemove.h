#pragma once
// Asks before a store package is removed, with a box to stop asking.
// Uninstall gives Accepted, Cancel and Escape Rejected.

#include "ui/UiPopupFactory.h"

#include <QtWidgets/QDialog>

class Ui_DialogWidgetStoreRemove;

class DialogWidgetStoreRemove : public QDialog, public IStoreConfirmDialog
{
    Q_OBJECT
public:
    explicit DialogWidgetStoreRemove(QWidget* parent = nullptr);
    ~DialogWidgetStoreRemove() override;

    // The confirmation line with the name in its quotes.
    void setName(const QString& name) override;
    // True when "don't ask me again" is ticked.
    bool hintChecked() override;
    bool hintChecked() const;

private:
    Ui_DialogWidgetStoreRemove* m_ui;
};
