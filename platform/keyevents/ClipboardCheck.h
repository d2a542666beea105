#pragma once
// Whether a paste in another window would read this program's text: the
// program holds the system clipboard and the clipboard holds `text`.
//
// On X11 the owner of the CLIPBOARD selection must be a window of the
// program's own connection to the display: the toolkit keeps taking itself
// for the owner when the X server refused it the selection (another program
// took it with a later time), so its own view is not asked. Without an X
// display (another platform, the tests' offscreen one) only the text is
// compared.
//
// ClipboardReadWatch tells when a paste in the focused program has read the
// program's clipboard: on X11 a paste asks the owner of the CLIPBOARD for
// its data (a selection request for a kind of data; one for the list of
// kinds only, TARGETS, or for TIMESTAMP reads nothing yet), from a window of
// the program (the client) whose window had the keyboard focus when the
// watch began; a clipboard manager that copies the content reads nothing of
// the paste. It tells, too, when another program takes the clipboard (the
// selection is cleared for this program): no paste can read the program's
// text after that.

#include <QtCore/QString>

#include <functional>
#include <memory>

class ClipboardCheck
{
public:
    // Runs on the GUI thread (one round trip to the display on X11).
    static bool holdsText(const QString& text);
};

class ClipboardReadWatch
{
public:
    enum class Outcome { Read, Lost };

    // Watches from now on (GUI thread). `done` runs once, on the GUI thread
    // from the event loop once the event that decided it has been handled
    // (so a request has been answered by then), and never after the watch
    // is deleted.
    explicit ClipboardReadWatch(std::function<void(Outcome)> done);
    ~ClipboardReadWatch();
    ClipboardReadWatch(const ClipboardReadWatch&) = delete;
    ClipboardReadWatch& operator=(const ClipboardReadWatch&) = delete;

    // False where no read can be seen (no X11 connection): `done` never runs.
    bool watching() const;

private:
    struct Filter;
    std::unique_ptr<Filter> d;
};
