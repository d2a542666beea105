#pragma once
// The progress of installing or updating widget packages: the package in the
// title ("Widget Installation ( name )"), the line "<state text> x/y" rebuilt
// on every change, and Cancel while downloading, which raises 2004
// {"packageId", "doingUpdate"} and hides the window. Escape and Enter do not
// close it; the facade closes and deletes it when the run is over.

#include "ui/UiPopupFactory.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtWidgets/QDialog>

class QMovie;
class Ui_DialogPackageInstallWindow;

class DialogPackageInstallWindow : public QDialog, public IPackageInstallWindow
{
    Q_OBJECT

public:
    explicit DialogPackageInstallWindow(QWidget* parent = nullptr);
    ~DialogPackageInstallWindow() override;

    void updatePackageIdAndName(const QString& id, const QString& name) override;
    void isDoingUpdate(bool update) override;
    // 0 downloading (Cancel enabled), 1 installing (disabled); other values
    // change nothing.
    void setupInstallState(int state) override;
    // The run's number of packages; the progress starts again at 1.
    void updateFullInstallationCount(int count) override;
    void updateFullInstallationProgress() override;

    void updateTitle();
    void updateDisplayingText();

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void onCancel();

    Ui_DialogPackageInstallWindow* m_ui;
    QMovie* m_loading;
    QString m_packageId;
    QString m_packageName;
    bool m_update = false;
    int m_count = 1;
    int m_progress = 1;
    QString m_stateText;
};
