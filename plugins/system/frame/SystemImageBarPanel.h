#pragma once
// The property panel shape of the open-application and media-key actions: a
// PropertyLostDelegates (the application connects its folder and icon-builder
// signals) whose form holds its own title field and, on the left, the image
// bar: the image preview with the title under it, the image-edit button and
// the text-style button with its pop-up editor. The form is the action's
// (a 970 x 234 panel); attachImageBar takes its controls.
//
// Edits: titleDidChange (typed into the title field), imageDidChange (a
// picture chosen through the image-edit menu and built by the icon builder),
// viewAttributeChanged (the text-style editor). Action mode hides the
// image-edit and text-style buttons and makes the title read-only.

#include "frame/SystemPanel.h"
#include "widgets/KxDisplayViewAttribute.h"
#include "widgets/PropertyLostDelegates.h"

#include <memory>

class KxDisplayViewMenu;
class KxDisplayViewTextSetting;
class QLabel;
class QLineEdit;
class QMovie;
class QPushButton;

class SystemImageBarPanel : public PropertyLostDelegates, public SystemPanel
{
    Q_OBJECT
public:
    // Size of the image preview and of the face it stands for.
    static constexpr int kPreviewWidth = 75;
    static constexpr int kPreviewHeight = 54;

    explicit SystemImageBarPanel(QWidget* parent = nullptr);
    ~SystemImageBarPanel() override;

    // Title field and title preview (no signal).
    void setPluginTitle(const QString& title) override;
    // The preview: a still picture fitted to the face and scaled into the
    // preview, or, for a name ending in exactly "gif", the movie scaled to
    // fit 75 x 54 with its aspect ratio kept.
    void setPluginIconPath(const QString& path) override;
    void setActionModeState() override;
    // Stores the style (an empty family becomes the panel's own) and loads
    // the text-style editor with it.
    void setViewAttribute(const KxDisplayViewAttribute& attribute) override;
    // Restyles the title preview (bottom at 144).
    void adjustView(const KxDisplayViewAttribute& attribute) override;

    QString currentImagePath() const { return m_imagePath; }
    const KxDisplayViewAttribute& viewAttribute() const { return m_viewAttribute; }

    // The size a movie of w x h is shown at in the preview.
    static QSize movieSize(int width, int height);

signals:
    void imageDidChange(const QString& path);
    void titleDidChange(const QString& title);
    void viewAttributeChanged(const KxDisplayViewAttribute& attribute);

protected:
    // Takes the form's controls: the image preview ("imgPluginImage"), the
    // title preview ("lblPluginImageText"), the title field
    // ("txtEditPluginTitle"), the image-edit button ("btnPluginImageEdit")
    // and the text-style button ("btnTextEdit"); builds the text-style menu.
    void attachImageBar(QLabel* preview, QLabel* previewTitle, QLineEdit* titleField, QPushButton* imageEdit,
                        QPushButton* textEdit);
    // Shows path in the preview without changing the current image path.
    void showPreview(const QString& path);
    // Makes label the preview that showPreview and the image-edit flow use
    // (a panel with one preview per state).
    void setPreviewLabel(QLabel* label) { m_preview = label; }
    // The picture the image-edit flow built, before it becomes the current
    // one; an action's panel decides what happens to the one it replaces.
    virtual void imageBuilt(const QString& path);

private:
    void onImageEditClicked();
    void onTitleEdited(const QString& title);

    QLabel* m_preview = nullptr;
    QLabel* m_previewTitle = nullptr;
    QLineEdit* m_titleField = nullptr;
    QPushButton* m_imageEdit = nullptr;
    QPushButton* m_textEdit = nullptr;
    std::unique_ptr<QMovie> m_movie;
    KxDisplayViewTextSetting* m_editor = nullptr; // goes with the menu's action
    std::unique_ptr<KxDisplayViewMenu> m_menu;
    QString m_imagePath;
    KxDisplayViewAttribute m_viewAttribute;
};
