#pragma once
// The engine's own view behind one of the program's web views, for tests
// that look inside a page (its profile, its channel, its scripts). The test
// links Qt WebEngine; the program does not.

#include "OrvWebViews.h"

#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QWidget>

inline QWebEngineView* engineView(QWidget* widget)
{
    return qobject_cast<QWebEngineView*>(widget);
}

inline QWebEngineView* engineView(OrvWebView* view)
{
    return view ? engineView(view->widget()) : nullptr;
}
