#pragma once
// Turns a picked picture into the microphone icon: previews it fitted into
// the icon size by one of the five display modes (an SVG as it is, the mode
// list disabled), lets the user pick another file, and on OK stores a copy
// in the configuration's icon folder under a new name made of the local time
// (yyyyMMddHHmmss, then _1, _2 ... while taken), transformed to the icon size
// unless it is an SVG. The picked file is never written. OK closes with 1
// and the stored copy as the result path; Cancel, or a copy that fails
// (logged), closes with 0 and an empty result path.

#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <QtWidgets/QDialog>

class Ui_DialogMicIconBuilder;

class DialogMicIconBuilder : public QDialog
{
    Q_OBJECT

public:
    explicit DialogMicIconBuilder(QSize size, QWidget* parent = nullptr);
    ~DialogMicIconBuilder() override;

    void setImagePath(const QString& path);
    void setupImage();
    QImage getIconTransform(QString path, const int mode) const;
    QString getImageResultPath() const { return m_resultPath; }
    QString getImageSourcePath() const { return m_sourcePath; }

private slots:
    void onBuilderListChanged(int mode);
    void on_btnOpenFile_clicked();
    void on_btnOk_clicked();
    void on_btnCancel_clicked();

private:
    void showImage(int mode);
    // Copies the file at the result path into the icon folder; the result
    // path names the copy afterwards. False (nothing copied) on failure.
    bool copyImage();

    Ui_DialogMicIconBuilder* m_ui;
    QSize m_size;
    QString m_resultPath;
    QString m_sourcePath;
    QImage m_image;
};
