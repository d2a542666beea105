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

#include <QtGui/QOpenGLContext>

namespace QtWebEngineCore {
// Exported by Qt WebEngine Core: makes and sets the shared context when the
// application has none.
void initialize();
} // namespace QtWebEngineCore

inline void orvStartWebEngineLate()
{
    if (!QOpenGLContext::globalShareContext())
        QtWebEngineCore::initialize();
}
