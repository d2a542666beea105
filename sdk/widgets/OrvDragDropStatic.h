#pragma once
// Helpers for files and applications dragged in from other programs. The
// panel editors use getShortcutPixmap for the icon of a dropped file or
// application; the system-actions plug-in shares the class. A dropped item's
// icon becomes an intermediate picture (saveFilenameIcon) that the icon
// builder turns into a key image; removePictureFile then deletes it.

#include <QtCore/QString>

class QFileSystemModel;
class QIcon;
class QPixmap;

class OrvDragDropStatic
{
public:
    // Points the model at the folder of `path` and writes into `out` the icon
    // its icon provider gives for the file, at the smallest offered size wider
    // than 150 pixels, or else the widest. Where the desktop offers no icon
    // (no icon theme, the offscreen platform) a generic picture of a file or,
    // for a folder, of a folder stands in. With a null model `out` stays
    // unchanged.
    static void getShortcutPixmap(const QString& path, QPixmap& out, QFileSystemModel* model);

    // The size rule of getShortcutPixmap for one icon; false when the icon
    // offers no size.
    static bool pickIconPixmap(const QIcon& icon, QPixmap& out);

    // Our generic pictures of a file and of a folder (256 x 256).
    static QIcon genericIcon(bool folder);

    // Saves the file-system icon of the file or application bundle at `path`
    // (size rule of pickIconPixmap; the generic picture where the desktop
    // offers none) as a JPEG in pictureFolder(), named after the item (a
    // bundle's folder name without ".app"), with a number added when the name
    // is taken; never overwrites. Returns the picture's path, or an empty
    // string when the icon offers no size. Nothing is written beside the item.
    static QString saveFilenameIcon(const QString& path);

    // Deletes `path` only when it is a file of pictureFolder(); an empty path
    // or any other path is left alone.
    static void removePictureFile(QString path);

    // The name a dropped item goes by: its complete base name, else its
    // bundle name, else the last part of its folder path without ".app".
    static QString itemName(const QString& path);

    // The "Picture" folder of the application's data folder.
    static QString pictureFolder();
};
