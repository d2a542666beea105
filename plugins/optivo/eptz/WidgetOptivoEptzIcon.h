#pragma once
// The key face of the ePTZ action: the SDK's standard key face ("base") with
// one label above it that shows the camera picture of the selected preset.
// Passive: the action sets it.

#include "eptz/OptivoEptzImageHelper.h"

#include <QtWidgets/QWidget>

#include <memory>

class KxBaseHotkeyWidget;
class KxDisplayViewAttribute;
class QLabel;
class QPixmap;
class Ui_WidgetOptivoEptzIcon;

class WidgetOptivoEptzIcon : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetOptivoEptzIcon(QWidget* parent = nullptr);
    ~WidgetOptivoEptzIcon() override;

    void setIconTitle(const QString& title);
    void setIconAsset(const QString& path);
    void keyDown();
    void keyUp();
    void setDownImage(const QPixmap& pixmap);
    void showInvalid();
    void hideInvalid();
    void adjustView(const KxDisplayViewAttribute& attribute);

    // A null picture hides the preset label below the face; any other shows
    // it above, fitted into the label.
    void setEptzImage(const QPixmap& pixmap);
    void showEptzImage();
    void hideEptzImage();

    KxBaseHotkeyWidget* base() const;
    QLabel* eptzImageLabel() const;
    // True while the preset label is shown and lies above the face.
    bool isEptzImageShown() const;

private:
    void updateCover();
    std::unique_ptr<Ui_WidgetOptivoEptzIcon> ui;
    OptivoEptzImageHelper m_imageHelper;
    bool m_imageAbove = true;
};
