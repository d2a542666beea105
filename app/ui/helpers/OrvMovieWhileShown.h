#pragma once
// A page's animation that plays only while its label can be seen: the movie
// is paused when the label (or a window or page around it) is hidden and goes
// on where it was when the label is shown again, so that an animation on a
// page nobody looks at costs no timer and no decoding. Not for the faces of
// the panel editors: the device shows those whether the editor is seen or not.

#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QMovie>
#include <QtWidgets/QLabel>

namespace OrvMovieWhileShown {

class Pauser : public QObject
{
public:
    static constexpr const char* kName = "orvMoviePauser";

    Pauser(QLabel* label, QMovie* movie) : QObject(label), m_movie(movie)
    {
        setObjectName(QLatin1String(kName));
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_movie && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
            const bool shown = event->type() == QEvent::Show;
            if (m_movie->state() != QMovie::NotRunning && static_cast<QLabel*>(watched)->movie() == m_movie)
                m_movie->setPaused(!shown);
        }
        return false;
    }

private:
    QPointer<QMovie> m_movie;
};

// Shows `movie` in `label` and starts it, paused at once while the label is
// not visible. A label is given one movie this way at a time (a later call
// replaces the watch of the earlier one).
inline void play(QLabel* label, QMovie* movie)
{
    for (QObject* old : label->findChildren<QObject*>(QLatin1String(Pauser::kName), Qt::FindDirectChildrenOnly))
        delete old;
    label->setMovie(movie);
    new Pauser(label, movie);
    movie->start();
    if (!label->isVisible())
        movie->setPaused(true);
}

} // namespace OrvMovieWhileShown
