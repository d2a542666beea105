#pragma once
// The key face of a partner action: the widget's title over its icon (a
// still picture scaled to the icon label, or a GIF fitted into 150 x 108 and
// played as a movie), the pictures the package draws at run time, the
// package's own page hidden inside the face, and the pressed-key effect while
// the package asks for it.
//
// setIconPixmap may be called from any thread: the picture waits under a lock
// and a 200 ms tick on the GUI thread shows only the latest one, so at most
// five pictures a second reach the screen. Everything else: GUI thread only.

#include <QtCore/QMutex>
#include <QtCore/QString>
#include <QtCore/QTimer>
#include <QtGui/QMovie>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <memory>

class KxDisplayViewAttribute;
class OrvWebView;
namespace Ui {
class WidgetIconPartnerAction;
}

class WidgetIconPartnerAction : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetIconPartnerAction(QWidget* parent = nullptr);
    ~WidgetIconPartnerAction() override;

    // Sizes the face to w by h panel cells: (158w - 8) x (116h - 8).
    void setIconSize(int w, int h);
    void setIconTitle(const QString& title);
    void setIconAsset(const QString& path);
    // Any thread: shown in the run-time picture label at the next tick.
    void setIconPixmap(const QPixmap& picture);
    void adjustView(const KxDisplayViewAttribute& attribute);
    // The package's page runs inside the icon label at 1 x 1; an expired
    // pointer is ignored.
    void runPluginWebView(std::weak_ptr<OrvWebView> view);
    void KeyPressEffect(const QPixmap& picture);
    void recoverKeyPressEffect();

private:
    void onTick();

    std::unique_ptr<Ui::WidgetIconPartnerAction> ui;
    // Guards m_pending and m_pendingPicture.
    QMutex m_lock;
    bool m_pending = false;
    QPixmap m_pendingPicture;
    QTimer m_tick;
    QMovie m_movie;
    QString m_assetPath;
    // The package's page placed in the icon label; it belongs to the action,
    // so the face hands it back before it goes.
    std::weak_ptr<OrvWebView> m_pageView;
};
