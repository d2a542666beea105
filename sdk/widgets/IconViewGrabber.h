#pragma once
// Renders a widget and its children into a transparent picture of the
// widget's size, without the window background.

#include <QtGui/QPixmap>

class QWidget;

class IconViewGrabber
{
public:
    static QPixmap getCurrentView(QWidget* widget);
};
