#pragma once
// Helpers for files and applications dragged in from other programs. The
// panel editors use getShortcutPixmap for the icon of a dropped file or
// application; the system-actions plug-in shares the class. The ZD44 panel
// editor's package drops ("ZD44 panel editor: knob slots, profiles, drops and
// package import") add the class's two other operations.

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
};
