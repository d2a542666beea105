#pragma once
// The key face of every system action (WidgetIcon<Action>): a 150 x 108 dark
// tile, window title "Form", holding one KxBaseHotkeyWidget named "base" that
// covers it; each operation passes straight to "base".

#include <QtWidgets/QWidget>

class KxBaseHotkeyWidget;
class KxDisplayViewAttribute;

class SystemKeyFace : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kFaceStyle =
        QStringLiteral("background-color: rgb(30, 30, 30);\nborder: 2px solid black;\nborder-radius: 3px");

    explicit SystemKeyFace(const QString& objectName, QWidget* parent = nullptr);

    KxBaseHotkeyWidget* base() const { return m_base; }

    void setTitle(const QString& title);
    // A name ending in exactly "gif" plays as a movie; other pictures are
    // fitted to the face.
    void setImage(const QString& path);
    void showKeyUp();
    void showKeyDown();
    // Stops a movie and shows the still picture.
    void setDownImage(const QPixmap& pixmap);
    void adjustView(const KxDisplayViewAttribute& attribute);

    // The pressed look: the face grabbed without its title (which then comes
    // back), scaled to 100 x 72 ignoring the aspect ratio, as the down image,
    // and the pressed overlay shown.
    void showPressed(const QString& title);

private:
    KxBaseHotkeyWidget* m_base = nullptr;
};
