/*
 * Puts movies on labels, takes them off again and sets the cursor for one button. QLabel does not
 * own its movie, so a movie made by attachMovie lives until stopAndReleaseMovies finds it through
 * its label; a guide has to call that while its labels still exist.
 */
#include "ui/dialogs/GuideSupport.h"

#include "ui/dialogs/DialogsLog.h"

#include <QtCore/QEvent>
#include <QtGui/QMovie>
#include <QtWidgets/QLabel>

namespace GuideSupport {

QMovie* attachMovie(QLabel* label, const QString& path)
{
    if (!label)
        return nullptr;
    auto* movie = new QMovie(path);
    if (!movie->isValid()) {
        qCWarning(lcDialogs).noquote() << "[GuideSupport] no picture" << path << "for" << label->objectName();
        delete movie;
        label->clear();
        return nullptr;
    }
    label->setMovie(movie);
    return movie;
}

void stopAndReleaseMovies(QWidget* root)
{
    if (!root)
        return;
    const QList<QLabel*> labels = root->findChildren<QLabel*>();
    for (QLabel* label : labels) {
        QMovie* movie = label->movie();
        if (!movie)
            continue;
        movie->stop();
        // Deferred, so that a signal of the movie still being handled can finish first.
        movie->deleteLater();
        label->setMovie(nullptr);
    }
}

bool skipCursor(QWidget* dialog, QObject* skip, QObject* watched, QEvent* event)
{
    if (watched != skip)
        return false;
    if (event->type() == QEvent::Enter) {
        dialog->setCursor(Qt::PointingHandCursor);
        return true;
    }
    if (event->type() == QEvent::Leave) {
        dialog->setCursor(Qt::ArrowCursor);
        return true;
    }
    return false;
}

} // namespace GuideSupport
