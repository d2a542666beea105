#pragma once
// Tells that a hot-key profile uses widget packages that are not installed,
// lists them and asks whether to install them. Two exclusive boxes make the
// answer permanent (always install, never install); the confirm button reads
// "OK" while "never" is ticked, else "Auto install". Confirm ends with 1,
// Cancel and Escape with 0. It installs nothing itself.

#include "ui/UiPopupFactory.h"

#include <QtWidgets/QDialog>

class Ui_DialogAutoInstallPackageHint;

class DialogAutoInstallPackageHint : public QDialog, public IAutoInstallHint
{
    Q_OBJECT

public:
    explicit DialogAutoInstallPackageHint(QWidget* parent = nullptr);
    ~DialogAutoInstallPackageHint() override;

    void setProfileName(const QString& name) override;
    // Replaces the list with one row per name, in order.
    void setInstallableList(const QList<QString>& names) override;
    // Both boxes clear, the confirm text back to "Auto install".
    void recoverNoAsk() override;
    bool isSelectNoAskAndAutoInstall() override;
    bool isSelectNoAskAndNotAutoInstall() override;

private slots:
    void onNoAskButtonsClicked();

private:
    void nameConfirmButton();

    Ui_DialogAutoInstallPackageHint* m_ui;
};
