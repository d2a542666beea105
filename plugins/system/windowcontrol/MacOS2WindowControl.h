#pragma once
// The window-control bridge: the action's way to the windows of other
// programs, through the window-control library's WindowManager.
//
//  - OrvWindowControl::WindowsInfo: one listed window (title and owner name
//    trimmed of blanks and tabs, never empty; the rectangle truncated toward
//    zero).
//  - InterfaceToWindowControl: the operations by window title and the four
//    members of the window last looked up.
//  - MacOS2WindowControl: the X11 implementation. Each instance keeps the
//    records of its own last refresh for 1000 ms (OrvClock-scaled, on a
//    monotonic clock) and, beside them, the window elements and pids those
//    records were built from. A command addresses the first record with the
//    title; the element's title and pid are read again before the command
//    is sent, and a mismatch (the window has gone or changed) sends nothing
//    and logs a warning, so a command never reaches another window, whichever
//    instance refreshed the shared list last.
//  - MacOS2WindowControlBrigde: the process-wide state (the one manager, the
//    element list and the records of the last refresh) and the commands by
//    record index. Everything runs on the GUI thread; nothing is locked.
//
// Command results go to the category orv.systemactions.windowcontrol; lines
// with a title or a process name are written in debug builds only.

#include "WindowManager.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QList>
#include <QtCore/QLoggingCategory>
#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QString>

#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcWindowControl)

namespace OrvWindowControl {

struct WindowsInfo
{
    QString windowTitle;
    QString processName;
    QRect windowRect;
};

// Blanks and tabs off both ends (line breaks stay).
QString trimmed(const QString& text);

} // namespace OrvWindowControl

class InterfaceToWindowControl : public QObject
{
    Q_OBJECT
public:
    ~InterfaceToWindowControl() override = default;

    virtual void setTargetWindowSize(QString title, const QSize& size) = 0;
    virtual void setTargetWindowLeftTopPosition(QString title, const QPoint& position) = 0;
    virtual void closeTargetWindow(QString title) = 0;
    virtual void maximunTargetWindow(QString title) = 0;
    virtual void minimunTargetWindow(QString title) = 0;
    virtual void resizeTargetWindow(QString title) = 0;
    virtual void getTargetWindowInformation(QString title) = 0;
    virtual QList<OrvWindowControl::WindowsInfo> getAllWindowInfos() = 0;
    virtual int getIndexOfWindowInfos(QList<OrvWindowControl::WindowsInfo> list, QString title) = 0;

    QSize targetWindowSize = QSize(-1, -1);
    QPoint targetLeftTopPosition = QPoint(0, 0);
    QString targetWindowTitle;
    QString targetProcessName;
};

class MacOS2WindowControl : public InterfaceToWindowControl
{
    Q_OBJECT
public:
    static constexpr int kCacheMs = 1000;

    MacOS2WindowControl();
    ~MacOS2WindowControl() override;

    void setTargetWindowSize(QString title, const QSize& size) override;
    void setTargetWindowLeftTopPosition(QString title, const QPoint& position) override;
    void closeTargetWindow(QString title) override;
    void maximunTargetWindow(QString title) override;
    void minimunTargetWindow(QString title) override;
    // Does nothing.
    void resizeTargetWindow(QString title) override;
    void getTargetWindowInformation(QString title) override;
    QList<OrvWindowControl::WindowsInfo> getAllWindowInfos() override;
    int getIndexOfWindowInfos(QList<OrvWindowControl::WindowsInfo> list, QString title) override;

    QList<OrvWindowControl::WindowsInfo> windowInfos;
    // Expired when no refresh has run yet.
    QDeadlineTimer lastRefreshTime;

private:
    enum class Command { Size, Position, Close, FullScreen, Minimise };
    void command(const QString& title, Command what, const QSize& size = {}, const QPoint& position = {});

    // The elements and pids of this instance's last refresh, record by record.
    QList<WindowElement> m_elements;
    QList<qint32> m_pids;
};

namespace MacOS2WindowControlBrigde {

extern std::unique_ptr<WindowManager> g_windowManager;
extern QList<WindowElement> g_windowList;
extern QList<OrvWindowControl::WindowsInfo> g_widowsInfoList;
// The pids of g_windowList's elements, element by element.
extern QList<qint32> g_windowPidList;

// Tests put a manager of their own in place (before the first refresh).
void setWindowManager(std::unique_ptr<WindowManager> manager);
WindowManager& windowManager();

QList<OrvWindowControl::WindowsInfo> getAllWindowInfos();
bool setTargetWindowSize(int index, const QSize& size);
bool setTargetWindowLeftTopPosition(int index, const QPoint& position);
bool closeTargetWindow(int index);
bool maximunTargetWindow(int index);
bool minimunTargetWindow(int index);

// Whether `element` still is the window titled `title` of process `pid`.
bool stillTheWindow(WindowElement element, const QString& title, qint32 pid);
bool sendSize(int index, WindowElement element, const QSize& size);
bool sendPosition(int index, WindowElement element, const QPoint& position);
bool sendClose(WindowElement element);
bool sendFullScreen(WindowElement element);
bool sendMinimise(WindowElement element);

} // namespace MacOS2WindowControlBrigde
