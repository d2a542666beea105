#pragma once
// How the camera keys show a picture file on a label of their faces and
// panels: a "gif" (exactly, in small letters) plays, its movie scaled once
// to fit `box`; any other picture is fitted once into `box` (the SDK's
// key-icon rule) and shown still. No file at the path: nothing changes.

#include <QtCore/QSize>
#include <QtCore/QString>

class QLabel;
class QMovie;

namespace OrvPluginOptivo::OptivoKeyPictures {

// The size at which a GIF whose first frame is `frame` plays in `box`.
QSize movieSize(const QSize& frame, const QSize& box);
// Returns whether the label changed. `movie` is the label's current
// animation (stopped and released when replaced) and receives the new one.
bool show(QLabel* label, const QString& path, QMovie*& movie, const QSize& box);

} // namespace OrvPluginOptivo::OptivoKeyPictures
