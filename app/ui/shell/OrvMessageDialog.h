#pragma once
// The application's generic modal message box: a fixed-size, frameless dark
// dialog with a title, an icon, a main text, a smaller detail text and either
// OK alone or OK and Cancel. Callers build it on the stack without a parent,
// run exec() and act only on 1 (OK); Cancel and Escape give 0.

#include <QtWidgets/QDialog>

class Ui_OrvMessageDialog;

class OrvMessageDialog : public QDialog
{
    Q_OBJECT

public:
    enum ButtonLayout : int {
        OkOnly = 0,    // OK in the right-hand slot, Cancel hidden
        OkCancel = 1,  // OK left, Cancel right
        // Any other value keeps both buttons where the form puts them.
    };

    // Texts are passed already translated; `detail` may be empty, which centres
    // the main text beside the icon. An icon path that does not load leaves the
    // icon empty.
    OrvMessageDialog(const QString& title, const QString& iconPath, const QString& text,
                     const QString& detail, ButtonLayout layout, QWidget* parent = nullptr);
    ~OrvMessageDialog() override;

private:
    Ui_OrvMessageDialog* m_ui;
};
