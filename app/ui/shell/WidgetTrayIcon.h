#pragma once
// The application's icon in the system tray. A click brings the main window
// back and the icon's one-entry menu quits; both are only raised as events to
// the application object, with this holder as sender.

#include <QtWidgets/QSystemTrayIcon>
#include <QtWidgets/QWidget>

class QAction;
class QMenu;

class WidgetTrayIcon : public QWidget
{
    Q_OBJECT

public:
    // Builds the holder only; init() creates the icon. The holder is never shown.
    explicit WidgetTrayIcon(QWidget* parent = nullptr);
    ~WidgetTrayIcon() override;

    // Creates the visible tray icon with its tool tip and quit menu; does
    // nothing once the icon exists.
    void init();
    // The icon's context menu; null before init().
    QMenu* menu() const { return m_menu; }

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);

public slots:
    // A click or a double click raises the main window (event 103 with 0);
    // every other activation is ignored.
    void iconActivated(QSystemTrayIcon::ActivationReason reason);
    // Raises the quit event (56 with 0).
    void quitApp();

private:
    QSystemTrayIcon* m_trayIcon = nullptr;  // child of the holder
    QMenu* m_menu = nullptr;                // no parent; deleted by the destructor
    QAction* m_quitAction = nullptr;        // child of the holder
};
