#pragma once
// A picture read from a path that the program's own code did not make: a
// stored profile's icon list, an action's payload, a package's manifest, a
// message of a package or a plug-in. Every face, preview and picture reader
// takes such a path through here, never through QImage, QPixmap, QMovie or
// QImageReader given the name:
//
// - the file is read through OrvRegularFile: only a regular file (a link to
//   one is followed); a fifo, a device, a socket or a folder gives no
//   picture, and is never opened in a way that waits (a fifo without a
//   writer would stop the caller's thread for good);
// - the file is opened once and read from the descriptor it opened, so that
//   no other file is taken for it, and no image suffix is ever appended to
//   the name (Qt's readers try "<path>.png" and the like beside a name they
//   cannot open, a folder's included);
// - the format comes from the content; a file larger than kMaxBytes, or
//   whose first bytes no image reader knows, is not read further;
// - an animation plays from the bytes read (playIn), not from the file name.
//
// Qt resource paths (":/...") are read from the program's resources. The
// functions are reentrant: a worker thread may read pictures too.

#include <QtCore/QByteArray>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QImage>

class QMovie;
class QPixmap;

class OrvPictureFile
{
public:
    // The most bytes of one picture file: a larger one shows no picture. As
    // much as the animation resizer takes in.
    static constexpr qint64 kMaxBytes = 64 * 1024 * 1024;
    // The first bytes, read to tell the format before the rest is read.
    static constexpr qint64 kHeadBytes = 4096;

    OrvPictureFile() = default;

    // The picture file at path (see above); a null one when path names none.
    static OrvPictureFile read(const QString& path, qint64 maxBytes = kMaxBytes);

    // Shortcuts: the first picture in the file at path, or a null one.
    static QImage readImage(const QString& path);
    static QPixmap readPixmap(const QString& path);

    bool isNull() const { return m_format.isEmpty(); }
    // The file's bytes.
    const QByteArray& bytes() const { return m_bytes; }

    // The first picture; a null image when the bytes hold none that reads.
    QImage image() const;
    // The size of the first picture as its header gives it (nothing is
    // decoded); invalid when unknown.
    QSize size() const;
    // The pictures in the file (an animation's frames), 0 when unknown.
    int imageCount() const;

    // Gives movie these bytes to play (from a buffer the movie owns, which
    // replaces one given before) in place of whatever it played; a null file
    // leaves it nothing to play. Call it with the movie stopped.
    void playIn(QMovie* movie) const;

private:
    QByteArray m_bytes;
    QByteArray m_format; // as Qt's image readers name it ("png", "gif", "jpeg", "svg", ...)
};
