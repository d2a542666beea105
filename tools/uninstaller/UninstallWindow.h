#pragma once
// The uninstall window: the choice between a complete removal and the
// application alone, Cancel, Close and Confirm. Confirm checks that the
// install folder is an installed system and that no link stands in the way,
// has the driver installer remove the audio path, then removes what the
// choice takes away itself (Uninstaller::removeInstallation) and ends; what
// it could not remove it names in the window's error line, and stays open.

#include <QtCore/QStringList>
#include <QtWidgets/QMainWindow>

namespace Ui {
class UninstallWindow;
}

class UninstallWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit UninstallWindow(QWidget* parent = nullptr);
    ~UninstallWindow() override;

    static constexpr int kInstallerTimeoutMs = 30000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void on_btnLeftMessage_clicked();
    void on_btnCloseMessage_clicked();
    void on_btnRightMessage_clicked();

private:
    // The text of `key` in the error line, with %1 replaced by `argument` when given.
    void showError(const char* key, const QString& argument = QString());
    // The text of `key` in the error line, with %1 replaced by the paths, one
    // a line (what goes on below indented further).
    void showPaths(const char* key, const QStringList& paths);
    bool removeDriver(const QString& installFolder);
    Ui::UninstallWindow* ui;
};
