#pragma once
// The non-modal notice "Widget is installed", shown when an install link names
// a package that is already installed. Its owner creates it once and shows the
// same window again; OK only hides it.

#include <QtWidgets/QDialog>

class Ui_DialogPackageInstalledHint;

class DialogPackageInstalledHint : public QDialog
{
    Q_OBJECT

public:
    explicit DialogPackageInstalledHint(QWidget* parent = nullptr);
    ~DialogPackageInstalledHint() override;

private:
    Ui_DialogPackageInstalledHint* m_ui;
};
