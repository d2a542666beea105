/*
 * Turns the icon of a file or folder into a pixmap or a JPEG on disk. Both routes ask an icon
 * provider first and pass its icon to pickIconPixmap, whose false result sends them on to the
 * generic picture. The JPEG route takes its file name from itemName and writes to pictureFolder,
 * the one folder removePictureFile deletes from.
 */
#include "OrvDragDropStatic.h"

#include "OrvPaths.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QAbstractFileIconProvider>
#include <QtGui/QFileSystemModel>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtWidgets/QFileIconProvider>

namespace {

constexpr int kWideEnough = 150;

QStringList pictureFiles(const QString& folder)
{
    // Hidden files count too: an item with an empty name is saved as ".jpg", which a plain listing
    // would leave out, so the name would look free.
    return QDir(folder).entryList({QStringLiteral("*.*")}, QDir::Files | QDir::Hidden);
}

} // namespace

bool OrvDragDropStatic::pickIconPixmap(const QIcon& icon, QPixmap& out)
{
    if (icon.isNull())
        return false;
    const QList<QSize> sizes = icon.availableSizes();
    if (sizes.isEmpty())
        return false;
    QSize widest;
    QSize smallestWide;
    for (const QSize& size : sizes) {
        if (!widest.isValid() || size.width() > widest.width())
            widest = size;
        // The limit itself is not enough: of widths 48, 150, 256 and 512 this keeps 256, while 48
        // and 128 leave it invalid and the widest, 128, is used.
        if (size.width() > kWideEnough && (!smallestWide.isValid() || size.width() < smallestWide.width()))
            smallestWide = size;
    }
    out = icon.pixmap(smallestWide.isValid() ? smallestWide : widest);
    return true;
}

QIcon OrvDragDropStatic::genericIcon(bool folder)
{
    // Rendered once into a pixmap, so the icon offers its one size.
    const QPixmap picture(folder ? QStringLiteral(":/images/orv_generic_folder.svg")
                                 : QStringLiteral(":/images/orv_generic_file.svg"));
    return picture.isNull() ? QIcon() : QIcon(picture);
}

void OrvDragDropStatic::getShortcutPixmap(const QString& path, QPixmap& out, QFileSystemModel* model)
{
    if (!model)
        return;
    const QFileInfo info(path);
    model->setRootPath(info.path());
    QIcon icon;
    if (const QAbstractFileIconProvider* provider = model->iconProvider())
        icon = provider->icon(info);
    if (pickIconPixmap(icon, out))
        return;
    pickIconPixmap(genericIcon(info.isDir()), out);
}

QString OrvDragDropStatic::itemName(const QString& path)
{
    const QFileInfo info(path);
    QString name = info.completeBaseName();
    if (name.isEmpty())
        name = info.bundleName();
    if (name.isEmpty()) {
        // Reached, for example, by a path ending in a slash, whose file name is empty:
        // "/opt/Foo.app/" has the folder path "/opt/Foo.app", so the last part is "Foo.app" and
        // the name becomes "Foo".
        const QStringList parts = info.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
        name = parts.isEmpty() ? QString() : parts.constLast();
        name.remove(QStringLiteral(".app"));
    }
    return name;
}

QString OrvDragDropStatic::pictureFolder()
{
    return OrvPaths::filePath(OrvPaths::Data, QStringLiteral("Picture"));
}

QString OrvDragDropStatic::saveFilenameIcon(const QString& path)
{
    const QFileInfo info(path);
    QPixmap picture;
    const QFileIconProvider provider;
    if (!pickIconPixmap(provider.icon(info), picture) && !pickIconPixmap(genericIcon(info.isDir()), picture))
        return QString();

    const QString folder = pictureFolder();
    if (!OrvPaths::ensure(OrvPaths::Data).isEmpty())
        QDir().mkpath(folder);
    const QString base = itemName(path);
    QString fileName = base + QStringLiteral(".jpg");
    // With "Foo.jpg" and "Foo1.jpg" taken, the loop ends at "Foo2.jpg".
    for (int n = 1; pictureFiles(folder).contains(fileName); ++n)
        fileName = base + QString::number(n) + QStringLiteral(".jpg");
    const QString saved = folder + QLatin1Char('/') + fileName;
    picture.save(saved, "JPG");
    return saved;
}

void OrvDragDropStatic::removePictureFile(QString path)
{
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    const QString folder = pictureFolder();
    // The folder must match exactly, so a picture in a subfolder is kept.
    if (info.path() == folder && pictureFiles(folder).contains(info.fileName()))
        QFile::remove(path);
}
