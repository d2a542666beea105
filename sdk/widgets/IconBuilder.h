#pragma once
// Runs the two dialogs of an icon change: the edit menu that asks where the
// icon comes from, and the icon-builder dialog that turns a chosen picture
// into a key icon. Holds no state; callers use a short-lived instance.

#include "widgets/DialogIconEditMenu.h"

#include <QtCore/QPoint>
#include <QtCore/QString>

class IconBuilder
{
public:
    // Runs the edit menu modally, 15 px left of and 5 px above the point
    // whose screen position is -offset (callers pass their button's mapping
    // of the screen origin). Returns DialogIconEditMenu's result: 0 local
    // disk, 1 icon builder, -1 the pointer left the menu.
    int showIconEditMenu(QPoint offset);
    // Runs the icon builder on imagePath; the built file's path when it was
    // accepted, else empty.
    QString getOpenFileName(QString imagePath);
};
