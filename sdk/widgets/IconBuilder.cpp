/*
 * Each call builds its dialog on the stack, runs it modally and returns the outcome.
 */
#include "IconBuilder.h"

#include "widgets/DialogIconBuilder.h"

int IconBuilder::showIconEditMenu(QPoint offset)
{
    DialogIconEditMenu menu;
    // A button at screen (200, 100) gives offset (-200, -100), so the menu opens at (185, 95).
    menu.move(-offset.x() - 15, -offset.y() - 5);
    menu.raise();
    menu.activateWindow();
    return menu.exec();
}

QString IconBuilder::getOpenFileName(QString imagePath)
{
    DialogIconBuilder dialog;
    dialog.setImagePath(imagePath);
    dialog.activateWindow();
    dialog.raise();
    if (dialog.exec() == QDialog::Accepted)
        return dialog.getImagePath();
    return QString();
}
