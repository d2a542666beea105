#pragma once
// The frameless modal dialog that turns a picture into a key icon: it
// previews the picture at key size (150 x 108) with a choice of placement
// (fill, fit, stretch, tile, centre) and, on OK, writes the result as a new
// file into the icon folder and keeps its path. An animated GIF has every
// frame resized instead (OrvGifFrames), on a worker thread while the dialog
// waits with the wait cursor.
//
// The icon folder is the "icon" folder of the configuration folder: the one
// handed to a plug-in library (KxVantorProxy), or the application's own
// (OrvPaths::ConfigIcons) where none was handed over. New files are named
// after the local time to the millisecond, with a counter where that name is
// taken; the user's own file is never written. A step that fails leaves no
// file behind and gives an empty path.

#include <QtCore/QPoint>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <QtWidgets/QDialog>
#include <memory>

class QMovie;
class QPixmap;
class Ui_DialogIconBuilder;

class DialogIconBuilder : public QDialog
{
    Q_OBJECT
public:
    // Placement presets, by index in the preset list.
    enum Mode { Fill = 0, Fit = 1, Stretch = 2, Tile = 3, Center = 4 };

    explicit DialogIconBuilder(QWidget* parent = nullptr);
    ~DialogIconBuilder() override;

    void setImagePath(QString path);
    // The source picture; after OK, the built file (empty when OK failed).
    QString getImagePath();

    // Stores pixmap, cut to cover 150 x 108, as a new PNG in the icon folder;
    // its path, or empty when it could not be written.
    QString saveExtAppIcon(QPixmap pixmap);
    // The picture at path placed by preset mode into 150 x 108; a null image
    // when the picture cannot be read or the mode is unknown.
    QImage getIconTransform(QString path, const int mode);
    // Copies the source into the icon folder under a new name and makes the
    // copy the image path; a GIF copy has its frames resized. False (image
    // path empty, nothing left behind) when any of it fails.
    bool copyImage();
    // Resizes every frame of the animation at source into size and writes it
    // to destination; false when it cannot be read, decoded, converted in
    // time or written.
    bool gifConvert(const QString& source, const QString& destination, const QSize& size);

    // How long a frame conversion may take before OK gives up (scaled by
    // OrvClock).
    static constexpr int kConvertTimeoutMs = 60000;

signals:
    void fileChanged(const QString& filePath);

public slots:
    void on_btnOk_clicked();
    void on_btnCancel_clicked();
    void on_btnOpenFile_clicked();
    void onBuilderListChanged(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void preview(int mode, bool resizeMovie);
    void fail();

    std::unique_ptr<Ui_DialogIconBuilder> ui;
    QPoint m_grabPoint;
    bool m_dragging = false;
    QString m_imagePath;
    QImage m_builtImage;
    QSize m_gifSize = QSize(-1, -1);
    std::unique_ptr<QMovie> m_movie;
};
