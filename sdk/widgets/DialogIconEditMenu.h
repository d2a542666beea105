#pragma once
// The small frameless menu that asks where a new key icon comes from. Run
// modally, it ends with 0 for a picture from the local disk, 1 for the
// online icon builder, and -1 when the pointer leaves it. Escape gives 0.

#include <QtWidgets/QDialog>
#include <memory>

class Ui_DialogIconEditMenu;

class DialogIconEditMenu : public QDialog
{
    Q_OBJECT
public:
    enum Result { LocalDisk = 0, IconBuilder = 1, Left = -1 };

    explicit DialogIconEditMenu(QWidget* parent = nullptr);
    ~DialogIconEditMenu() override;

public slots:
    // The first result of a showing holds: hiding the menu under the pointer
    // sends it a leave event, which must not turn a choice into -1.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void on_btnLocalDisk_clicked();
    void on_btnIconBuilder_clicked();

private:
    std::unique_ptr<Ui_DialogIconEditMenu> ui;
    bool m_finished = false;  // a result has been given since the last show
};
