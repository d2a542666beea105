#pragma once
// The left-hand block of an action's property panel (240 x 234): a preview
// of the current state's key icon (a picture or an animated GIF) with the
// key title over it, one button per state of a multi-state action, a button
// that changes the icon and a text-edit button for the text-style pop-up.

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

class QButtonGroup;
class QMovie;
class QPushButton;
class KxDisplayViewAttribute;
class Ui_IconStateWidget;

class IconStateWidget : public QWidget
{
    Q_OBJECT
public:
    explicit IconStateWidget(QWidget* parent = nullptr);
    ~IconStateWidget() override;

    void setIconChangeable(bool changeable);
    void hideImageText();
    void showImageText();
    void hideTextEditButton();
    void showTextEditButton();
    void setIconGeometry(const QRect& geometry);
    void setCurrentTitle(const QString& title);
    // Shows the image file at path: a name whose lower-cased suffix contains
    // "gif" plays as a movie fitted into the preview, any other picture fills
    // it. No file at path: the preview stays as it is.
    void updateCurrentIcon(const QString& path);
    // One button per name (at most six fit), state 0 checked without a
    // report; the buttons of an earlier call are deleted. Too many names make
    // no buttons and leave the buttons unconnected.
    void generateButtonsByStateNames(const QStringList& names, bool leftToRight);
    // Clicks the button of state id, when there is one.
    void clickButton(int id);
    void setButtonTooltip(int id, const QString& tooltip);
    int totalButtonNum() const;
    void hideButtons();
    // Styles the title over the preview, whose bottom edge is at 144.
    void adjustView(const KxDisplayViewAttribute& attribute);
    // Calls builder with the text-edit button, when builder is set.
    void initPushButtonMenu(std::function<void(QPushButton*)> builder);

signals:
    void iconPathChanged(int index, const QString& path);
    void iconIndexChanged(int index);
    // Sent right before the file dialog opens; a receiver (directly
    // connected) may replace folder, where the dialog starts.
    void iconFolderChanging(QString& folder);
    void iconFolderChanged(const QString& folder);
    void buildIcon();

protected:
    // The preview's movie plays only while the preview is shown.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onSelectIconFile();

    std::unique_ptr<Ui_IconStateWidget> ui;
    std::unique_ptr<QMovie> m_movie;
    QButtonGroup* m_group;
    // The still picture shown: its file as it was read, and the pixmap made
    // of it for the icon's size.
    QString m_shownPath;
    qint64 m_shownBytes = -1;
    QDateTime m_shownModified;
    qint64 m_shownKey = 0;
    QSize m_shownSize;
};
