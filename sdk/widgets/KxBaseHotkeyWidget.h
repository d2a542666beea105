#pragma once
// The standard 150 x 108 face of a key action: its icon (a still picture or
// an animated GIF), its title, and three masks for the pressed, invalid and
// inactive looks.

#include <QtGui/QImage>
#include <QtCore/QDateTime>
#include <QtWidgets/QWidget>
#include <memory>

class QMovie;
class QPixmap;
class KxDisplayViewAttribute;
class Ui_KxBaseHotkeyWidget;

class KxBaseHotkeyWidget : public QWidget
{
    Q_OBJECT
public:
    explicit KxBaseHotkeyWidget(QWidget* parent = nullptr);
    ~KxBaseHotkeyWidget() override;

    // Shows the image file at path (read through OrvPictureFile): a name
    // whose suffix is exactly "gif" plays as a movie fitted into the face,
    // from the bytes read; any other picture is fitted
    // with processHotkeyIcon (OrvMixerHelper::fittedPicture: once while the
    // file stays as it is). A picture that cannot be read leaves the icon
    // empty.
    void setIconAsset(const QString& path);
    void setIconPixmap(const QPixmap& pixmap);
    // Stops the movie and shows pixmap centred at its own size.
    void setDownImage(const QPixmap& pixmap);
    void setIconTitle(const QString& title);
    void showText();
    void hideText();
    void keyDown();
    void keyUp();
    void showInvalid();
    void hideInvalid();
    void showInactive();
    void hideInactive();
    // Styles the title for a face 108 pixels high.
    void adjustView(const KxDisplayViewAttribute& attribute);

    static QImage processHotkeyIcon(const QImage& image, const QSize& size);

private:
    std::unique_ptr<Ui_KxBaseHotkeyWidget> ui;
    std::unique_ptr<QMovie> m_movie;
    // The file the running movie was set up from, as it was then.
    QString m_moviePath;
    QDateTime m_movieModified;
    qint64 m_movieBytes = -1;
};
