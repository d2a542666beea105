#pragma once
// More than one controller is connected, which the program does not support.
// Close asks the program to quit (event 56 with the integer 0 on
// eventDidDispatch); the quit then closes every window, this one included.
// The request goes out once per dialog: a close after the button raises
// nothing more, and a close by other means (the quit of another path) raises
// it once. Escape closes it without a request.

#include <QtCore/QVariant>
#include <QtWidgets/QDialog>

class Ui_DialogMultiDevMessage;

class DialogMultiDevMessage : public QDialog
{
    Q_OBJECT

public:
    explicit DialogMultiDevMessage(QWidget* parent = nullptr);
    ~DialogMultiDevMessage() override;

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void requestQuit();

    Ui_DialogMultiDevMessage* m_ui;
    bool m_quitRequested = false;
};
