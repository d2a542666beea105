#pragma once
// The store's web views. A page's request for a new browser tab gets a
// hidden view whose rule (StoreEnginePage) hands the address to the system
// browser; the hidden view then deletes itself. Other window kinds open
// nothing.

class OrvWebView;
class OrvWebViews;
class QWidget;

namespace StoreWebView {

// A store view in `views`, its widget a child of `parent`, its rule a child
// of the widget.
OrvWebView* make(OrvWebViews& views, QWidget* parent = nullptr);

} // namespace StoreWebView
