#pragma once
// The usual key face of a built-in action: a 150 x 108 dark tile holding one
// KxBaseHotkeyWidget named "base" that fills it. Each face class of an action
// (WidgetIcon<Name>) is this form under its own object name; the operations
// pass straight to "base" and are offered under both names the actions use
// (setTitle / setIconTitle, setImage / setIconAsset, showKeyDown / keyDown).

#include <QtWidgets/QWidget>

class KxBaseHotkeyWidget;
class KxDisplayViewAttribute;

class KeyFaceWidget : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kFaceStyle =
        QStringLiteral("background-color: rgb(30, 30, 30);\nborder: 2px solid black;\nborder-radius: 3px");

    explicit KeyFaceWidget(const QString& objectName, QWidget* parent = nullptr);

    KxBaseHotkeyWidget* base() const { return m_base; }

    void setIconTitle(const QString& title);
    void setTitle(const QString& title) { setIconTitle(title); }
    void setIconAsset(const QString& path);
    void setImage(const QString& path) { setIconAsset(path); }
    void setDownImage(const QPixmap& pixmap);
    void keyDown();
    void keyUp();
    void showKeyDown() { keyDown(); }
    void showKeyUp() { keyUp(); }
    void showInvalid();
    void hideInvalid();
    void adjustView(const KxDisplayViewAttribute& attribute);

    // The pressed look: the face grabbed without its title, scaled to
    // 100 x 72 (aspect ignored, fast), as the down image; then the key-down
    // state. `title` is put back before the down image is shown.
    void pressDown(const QString& title);
    // The key-up step of the pressed look: the icon again, key-up state.
    void pressUp(const QString& icon);

private:
    KxBaseHotkeyWidget* m_base = nullptr;
};
