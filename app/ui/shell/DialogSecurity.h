#pragma once
// The modal guide that asks the user to allow the audio driver extension. It
// explains why, opens the system settings on request, and watches the
// driver's state by running `systemextensionsctl list` once a second (the
// next run starts 1000 ms after the previous one finished). As soon as a run
// shows the driver enabled and active it starts the USB re-enumeration helper
// and closes with 2. "Leave" closes with the last state read (0 or 1);
// Escape closes with 0. The frameless window is dragged by its title bar.
//
// A tool that cannot be started ends the polling: the guide then stays open
// until the user leaves it.

#include <QtCore/QProcess>
#include <QtWidgets/QDialog>

class Ui_DialogSecurity;

class DialogSecurity : public QDialog
{
    Q_OBJECT

public:
    explicit DialogSecurity(QWidget* parent = nullptr);
    ~DialogSecurity() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private slots:
    void check();
    void finished(int exitCode, QProcess::ExitStatus exitStatus);
    void readyReadStandardOutput();
    void on_btnBack_clicked();
    void on_btnNext_clicked();

private:
    void processError(QProcess::ProcessError error);

    Ui_DialogSecurity* m_ui;
    // Marks on the driver's line in the last piece of output read: 0 neither
    // enabled nor active (or not listed), 1 one of them, 2 both.
    int m_driverState = 0;
    QProcess m_process;
    int m_pressX = 0;
    int m_pressY = 0;
    bool m_dragging = false;
};
