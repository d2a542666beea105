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

#include <QtCore/QString>

class ClipboardCheck
{
public:
    // Runs on the GUI thread (one round trip to the display on X11).
    static bool holdsText(const QString& text);
};
