#pragma once
// The modal prompt that asks the user to grant a privacy permission. It only
// asks: the turn-on button closes it with 1, "Not Now", the window's close
// button and Escape with 0; the caller opens the matching settings pane.

#include <QtWidgets/QDialog>

class Ui_DialogPrivacy;

class DialogPrivacy : public QDialog
{
    Q_OBJECT

public:
    enum Style : int
    {
        Accessibility = 0,
        Microphone = 1,
        ScreenCapture = 2,
        Camera = 3,
    };

    explicit DialogPrivacy(QWidget* parent = nullptr);
    ~DialogPrivacy() override;

    // Fills the title, picture, texts and buttons of the permission; a value
    // outside the enumeration changes nothing. The screen-capture and camera
    // styles keep the window title and the "Not Now" text shown before.
    void setStyle(Style style);

private:
    Ui_DialogPrivacy* m_ui;
};
