#pragma once
// The uninstall window: the choice between a complete removal and the
// application alone, Cancel, Close and Confirm. Confirm checks that the
// install folder is an installed system, has the driver installer remove
// the audio path, writes the removal script and starts it detached.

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
    void showError(const char* key);
    bool removeDriver(const QString& installFolder);
    Ui::UninstallWindow* ui;
};
