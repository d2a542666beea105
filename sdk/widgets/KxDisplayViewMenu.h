#pragma once
// The pop-up menu that holds a text-style editor. It opens centred above its
// button: a button's menu first opens right below the button, and the menu
// moves itself up by its own height and the button's, and left by half the
// difference of their widths.

#include <QtWidgets/QMenu>

class QPushButton;
class KxDisplayViewTextSetting;

class KxDisplayViewMenu : public QMenu
{
    Q_OBJECT
public:
    explicit KxDisplayViewMenu(QPushButton* button, QWidget* parent = nullptr);

    // Builds the pop-up of `editor` on the checkable `button`: the editor at
    // its fixed size inside a widget action owned by `owner`, a menu without
    // parent that checks the button while it is open, closing on the
    // editor's aboutToClose and reopening on its aboutToShow. The button
    // opens the menu on a click. The caller deletes the returned menu; the
    // editor goes with the action.
    static KxDisplayViewMenu* host(QPushButton* button, KxDisplayViewTextSetting* editor, QObject* owner);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* m_button;
};
