#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

// A page or window together with the interface its holder (the UI facade, the
// settings dialog) calls on it; a widget deleted elsewhere reads as missing.
template <typename Iface>
struct UiHeld
{
    QPointer<QWidget> widget;
    Iface* iface = nullptr;

    Iface* get() const { return widget ? iface : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    Iface* operator->() const { return get(); }
    void reset()
    {
        widget = nullptr;
        iface = nullptr;
    }
    // Takes the widget when it offers the interface; otherwise keeps what it
    // held.
    bool hold(QWidget* w)
    {
        auto* i = dynamic_cast<Iface*>(w);
        if (!i)
            return false;
        widget = w;
        iface = i;
        return true;
    }
    // deleteLater on the window and clear the pointer.
    void release()
    {
        if (widget)
            widget->deleteLater();
        reset();
    }
};
