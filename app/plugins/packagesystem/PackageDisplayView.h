#pragma once
// The key face of a placed SDK v2 package widget: stacked labels (icon,
// title, overlay, effect and the press mask) that the application composes
// from the package's title, icon, image, overlay, font and effect events.
// Overlay and pixmap icon updates are shown by two 60 ms timers, so a burst
// of updates costs one repaint per label and tick and only its last picture
// is shown. GIF files (by suffix, any letter case) play letter-boxed,
// uncached; other files are scaled to the face once. GUI thread only.

#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <memory>

class KxDisplayViewAttribute;
class QMovie;
class QTimer;
class Ui_PackageDisplayView;

class IPackageDisplayView : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual void setOverlayPixmap(const QPixmap& pixmap) = 0;
    virtual void hideOverlay() = 0;
    virtual void setIconTitle(const QString& title) = 0;
    virtual void setIconAsset(const QString& path) = 0;
    virtual void setIconPixmap(const QPixmap& pixmap) = 0;
    virtual void setIconSize(int w, int h) = 0;
    virtual void adjustView(const KxDisplayViewAttribute& attribute) = 0;
    virtual void setKeyPressEffect(const QPixmap& pixmap) = 0;
    virtual void setInvalidEffect(const QPixmap& pixmap) = 0;
    virtual void setInactiveEffect(const QPixmap& pixmap) = 0;
    virtual void clearEffect() = 0;
};

class PackageDisplayView : public IPackageDisplayView
{
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 60;

    // w, h: the widget's span in panel cells (columns, rows).
    PackageDisplayView(int w, int h, QWidget* parent = nullptr);
    ~PackageDisplayView() override;

    void setOverlayPixmap(const QPixmap& pixmap) override;
    void hideOverlay() override;
    void setIconTitle(const QString& title) override;
    void setIconAsset(const QString& path) override;
    void setIconPixmap(const QPixmap& pixmap) override;
    void setIconSize(int w, int h) override;
    void adjustView(const KxDisplayViewAttribute& attribute) override;
    void setKeyPressEffect(const QPixmap& pixmap) override;
    void setInvalidEffect(const QPixmap& pixmap) override;
    void setInactiveEffect(const QPixmap& pixmap) override;
    void clearEffect() override;

private:
    void onOverlayTimeout();
    void onIconTimeout();

    std::unique_ptr<Ui_PackageDisplayView> ui;
    bool m_overlayPending = false;
    QPixmap m_overlayPixmap;
    QTimer* m_overlayTimer = nullptr;
    bool m_iconPending = false;
    QPixmap m_iconPixmap;
    QTimer* m_iconTimer = nullptr;
    QMovie* m_movie = nullptr;
};
