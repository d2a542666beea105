#pragma once
// The property panel of the open-application action: the image-bar shape
// with the title field and the file field with its browse button. Typing a
// path reports every change; choosing an application or file in the browse
// dialog reports it and then a key image built from the item's icon.

#include "frame/SystemImageBarPanel.h"

#include <memory>

class Ui_WidgetPluginOpenFile;

class WidgetPluginOpenFile : public SystemImageBarPanel
{
    Q_OBJECT
public:
    explicit WidgetPluginOpenFile(QWidget* parent = nullptr);
    ~WidgetPluginOpenFile() override;

    // Shown in the file field without a report.
    void setFilePath(const QString& path);
    QString currentFilePath() const { return m_filePath; }

    // The browse button: a file dialog, then the key image of the chosen
    // item.
    void selectFile();
    // Deletes a picture of the dropped-file icon store (an empty path: the
    // current image); any other file is left alone.
    void removePictureFile(const QString& path);

signals:
    void fileDidChange(const QString& path);

protected:
    void imageBuilt(const QString& path) override;

private:
    void onFileEdited(const QString& path);
    // The key image of the item at path, built from its icon; empty when
    // none could be built.
    QString buildItemImage(const QString& path);

    std::unique_ptr<Ui_WidgetPluginOpenFile> ui;
    QString m_filePath;
};
