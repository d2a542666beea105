#pragma once
// Turns a web address and a visible text into a small rich-text fragment that
// shows the text as a link in the application's link colour (#009de6). Pages
// put the fragment into a translated sentence with QString::arg and show it
// in a label that renders rich text.
//
// The address goes into the link's href in double quotes, with any double
// quote percent-encoded, and the text is HTML-escaped: neither can add markup
// of its own to the page that shows the fragment.

#include <QtCore/QString>

class OrvHyperLinkStringHelper
{
public:
    OrvHyperLinkStringHelper() = delete;

    static QString getHyperLinkString(const QString& url, const QString& text);
};
