#pragma once
// The dominant colour of a picture, which the function-key lights and the
// panel editor take from a key face. Pixels on a grid of a tenth of the width
// and height (at least one pixel apart) are counted in six 60-degree hue
// sectors (red: hues below 30 or from 330) and one sector for achromatic
// pixels; the result is the most frequent exact colour of the fullest sector.
// Ties go to the earlier sector (red, yellow, green, cyan, blue, magenta,
// achromatic) and to the colour met first, row by row. A null image gives an
// invalid colour.

#include <QtGui/QColor>

class QImage;

QColor getDominantColor(const QImage& image);
