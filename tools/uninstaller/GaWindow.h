#pragma once
// The analytics-consent window: the question, a link to the privacy
// statement and three answers, each written as one line into ga.ini in the
// application's data folder, where the program reads it at its next start.

#include <QtWidgets/QMainWindow>

namespace Ui {
class GaWindow;
}

class GaWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit GaWindow(QWidget* parent = nullptr);
    ~GaWindow() override;

    // The hand-over file: ga.ini in the data folder (made when missing);
    // empty when that folder cannot be made or must not be used
    // (OrvPaths::environmentError).
    static QString gaIniPath();

private slots:
    void on_btnLeftMessage_clicked();
    void on_btnRightMessage_clicked();
    void on_btnCloseMessage_clicked();

private:
    void answer(const char* word);
    Ui::GaWindow* ui;
};
