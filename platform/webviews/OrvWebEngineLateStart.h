#pragma once
// Qt WebEngine shares an OpenGL context between its threads. Made when the
// application object is (Qt::AA_ShareOpenGLContexts), that context loads the
// OpenGL driver into every run, which on a machine without a graphics driver
// is a software renderer of some 50 MB; the program rather makes it when the
// web engine is first needed. Every library that uses Qt WebEngine calls
// orvStartWebEngineLate() before it makes the engine's first object (a
// profile, a page, a view): Qt WebEngine's own set-up of the shared context
// for a start after the application object, which the engine skips when it
// is loaded that late. GUI thread only; a second call does nothing.
//
// Where no OpenGL context can be made (no GLX or EGL on the display: a
// virtual machine, a remote X session), a web view drawn through OpenGL
// would have nothing to draw with, and its window's first flush would crash
// inside Qt. The shared context made here is that test: when it cannot be
// made, Qt Quick (and with it the web views, whose engine then composes
// without the GPU) draws with its software renderer. This is decided before
// the first view's window exists, which is the latest it can be.

#include "OrvWebViews.h"

#include <QtCore/QDebug>
#include <QtGui/QOpenGLContext>
#include <QtWebEngineCore/QWebEngineUrlScheme>
#include <QtQuick/QQuickWindow>
#include <QtQuick/QSGRendererInterface>

namespace QtWebEngineCore {
// Exported by Qt WebEngine Core: makes and sets the shared context when the
// application has none.
void initialize();
} // namespace QtWebEngineCore

inline void orvStartWebEngineLate()
{
    // The package pages' scheme is declared before the engine makes its
    // first object, whichever library starts it (a service at the program's
    // start, or the web module): once a profile exists, the engine takes no
    // more schemes.
    if (QWebEngineUrlScheme::schemeByName(kOrvPackageScheme).name() != kOrvPackageScheme) {
        QWebEngineUrlScheme scheme(kOrvPackageScheme);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
        // A page may fetch its own files; the handler answers nothing else.
        scheme.setFlags(QWebEngineUrlScheme::CorsEnabled);
        QWebEngineUrlScheme::registerScheme(scheme);
    }
    if (QOpenGLContext::globalShareContext())
        return;
    QtWebEngineCore::initialize();
    const QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    if ((!shared || !shared->isValid()) && QQuickWindow::graphicsApi() != QSGRendererInterface::Software) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        qWarning("[WebEngine] no OpenGL context can be made on this display: the web views are drawn by the "
                 "software renderer");
    }
}
