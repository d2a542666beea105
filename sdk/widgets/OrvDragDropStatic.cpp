#include "OrvDragDropStatic.h"

#include <QtCore/QFileInfo>
#include <QtGui/QAbstractFileIconProvider>
#include <QtGui/QFileSystemModel>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>

namespace {

constexpr int kWideEnough = 150;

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
