#pragma once
// What the setting guides (the tutorial and the what's-new guide) share: the
// looping pictures, played by movies the guide makes without a parent and
// releases itself before it goes, and the pointing hand over SKIP.

#include <QtCore/QString>

class QEvent;
class QLabel;
class QMovie;
class QObject;
class QWidget;

namespace GuideSupport {

// Puts a new movie of the GIF at `path` on the label, not yet started. A file
// that is missing or cannot be read leaves the label empty and gives null
// (logged).
QMovie* attachMovie(QLabel* label, const QString& path);

// Every label below `root` that shows a movie: stops the movie, schedules it
// for deletion and clears the label's movie.
void stopAndReleaseMovies(QWidget* root);

// The cursor rule of SKIP: entering `skip` gives the whole `dialog` the
// pointing hand, leaving it the arrow; true when the event was one of those.
bool skipCursor(QWidget* dialog, QObject* skip, QObject* watched, QEvent* event);

} // namespace GuideSupport
