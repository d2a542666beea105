#pragma once
// A busy pop-up: title, picture, one line and an animated loading bar, shown
// and hidden from outside while something that must not be interrupted runs
// (the facade keeps one for profile switching and one for package removal).
// Its Cancel button is disabled and connected to nothing; it only shows that
// the operation cannot be cancelled, or is hidden.

#include "ui/UiPopupFactory.h"

#include <QtWidgets/QDialog>

class QMovie;
class Ui_DialogKxTransitionEffect;

class DialogKxTransitionEffect : public QDialog, public IBusyPopup
{
    Q_OBJECT

public:
    explicit DialogKxTransitionEffect(QWidget* parent = nullptr);
    ~DialogKxTransitionEffect() override;

    void setupTitle(const QString& title) override;
    // A picture that does not load leaves the place empty.
    void setupImage(const QString& path) override;
    void setupDisplayMessage(const QString& message) override;
    void hideCancelButton() override;

private:
    Ui_DialogKxTransitionEffect* m_ui;
    QMovie* m_loading;
};
