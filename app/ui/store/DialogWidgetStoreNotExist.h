#pragma once
// Tells that a package does not exist and offers feedback. Both buttons
// close with Accepted; Feedback first clears select-cancel, which Cancel and
// Escape leave set.

#include "ui/UiPopupFactory.h"

#include <QtWidgets/QDialog>

class Ui_DialogWidgetStoreNotExist;

class DialogWidgetStoreNotExist : public QDialog, public IStoreNotExistDialog
{
    Q_OBJECT
public:
    explicit DialogWidgetStoreNotExist(QWidget* parent = nullptr);
    ~DialogWidgetStoreNotExist() override;

    bool isSelectCancel() override;
    bool isSelectCancel() const;

private:
    Ui_DialogWidgetStoreNotExist* m_ui;
    bool m_selectCancel = true;
};
