#pragma once
// The program's settings dialog among the top-level windows. programDialog()
// opens it as the user does, so that its pages are made (at its first show).

#include "ui/settings/DialogVantorSettingCtrl.h"

#include <QtWidgets/QApplication>

inline DialogVantorSettingCtrl* findProgramDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<DialogVantorSettingCtrl*>(w))
            return dialog;
    return nullptr;
}

inline DialogVantorSettingCtrl* programDialog()
{
    DialogVantorSettingCtrl* dialog = findProgramDialog();
    if (dialog && !dialog->isVisible())
        dialog->show();
    return dialog;
}
