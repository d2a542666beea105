#pragma once
// VantorWindowControl: lists the windows of other programs and reads or
// changes one window at a time, over X11 through XCB and the EWMH and ICCCM
// hints. A window element is a managed X window (a client of the window
// manager); the caller keeps the elements, the manager keeps none.
//
//  - getWindows: _NET_CLIENT_LIST of the root window. Option 1 (the
//    default) keeps mapped windows without _NET_WM_STATE_HIDDEN, option 0
//    every window. The windows come grouped by _NET_WM_PID in the order of
//    each pid's first appearance; a window without a pid is passed over, and
//    one with neither an identifier (WM_WINDOW_ROLE) nor a title too.
//  - title: _NET_WM_NAME, else WM_NAME; owner name: the class part of
//    WM_CLASS, else /proc/<pid>/comm.
//  - rectangle: the frame's top-left in root coordinates (the client's less
//    _NET_FRAME_EXTENTS) with the client's size; position and size are set
//    through _NET_MOVERESIZE_WINDOW with the same meaning, so what is set
//    reads back once the window manager has applied it.
//  - buttons: present when _NET_WM_ALLOWED_ACTIONS holds minimise,
//    fullscreen or close; pressed as WM_CHANGE_STATE iconic, a _NET_WM_STATE
//    fullscreen toggle and _NET_CLOSE_WINDOW. There is no default button.
//    Restores go through _NET_ACTIVE_WINDOW and the removal of the
//    fullscreen state. A window that has gone answers NO.
//  - without an X display every list is empty and every command answers NO.
//
// Diagnostic lines go to standard output; lines that would carry a title,
// an identifier or a process name are written in debug builds only.

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>
#include <QtCore/QString>

#include "WindowPropertyText.h"

#include <cstdint>
#include <memory>

extern "C" VANTOR_WINDOW_CONTROL_EXPORT const double VantorWindowControlVersionNumber;
extern "C" VANTOR_WINDOW_CONTROL_EXPORT const unsigned char VantorWindowControlVersionString[];

// A managed X window.
using WindowElement = std::uint32_t;

class VANTOR_WINDOW_CONTROL_EXPORT WindowManager
{
public:
    // Connects to the display DISPLAY names; windowOption 1.
    WindowManager();
    virtual ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // The list option: 1 visible windows only, 0 every window.
    virtual std::uint32_t windowOption() const;
    virtual void setWindowOption(std::uint32_t option);
    virtual void setWindowListOption(std::uint32_t option);
    virtual QList<WindowElement> getWindows();
    virtual QRectF getWindowCurrentRect(WindowElement window);
    virtual bool setWindowPos(WindowElement window, const QPointF& pos);
    virtual bool setWindowSize(WindowElement window, const QSizeF& size);
    // A null string for nil.
    virtual QString getProcessName(WindowElement window);
    virtual QString getTitle(WindowElement window);
    virtual bool setMinimized(WindowElement window);
    virtual bool setFullScreen(WindowElement window);
    virtual bool setDefault(WindowElement window);
    virtual bool setNormal(WindowElement window);
    virtual bool restoreMinimize(WindowElement window);
    virtual bool restoreFullScreen(WindowElement window);
    virtual bool close(WindowElement window);
    // −1 on failure.
    virtual std::int32_t getPid(WindowElement window);
    virtual void getAttribute(WindowElement window);
    virtual void getActionKeys(WindowElement window);

    // Whether an X display was reached.
    bool hasDisplay() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    std::uint32_t m_windowOption = 1;
};
