#pragma once
// The dominant colour of a picture, which the function-key lights and the
// panel editor take from a key face. Pixels on a grid of a tenth of the width
// and height (every pixel below ten) are sorted, alpha ignored, into seven hue
// classes: red (hues below 30 or from 330), five 60-degree classes after it,
// and one for greys. The first pass picks the class that first reaches the
// highest count, and leaves a row early once that class holds more than half
// of the expected samples. The second pass goes over every sample of that
// class and counts colours by their red value alone: the result is the pixel
// at which a red value's count last reached the running maximum. A null image
// gives an invalid colour.

#include <QtGui/QColor>

class QImage;

QColor getDominantColor(const QImage& image);
