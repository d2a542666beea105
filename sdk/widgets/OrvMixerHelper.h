#pragma once
// Fits a picture into a canvas of a given size (a key face, a property
// panel's preview): larger pictures are scaled to cover the canvas and cut to
// their middle, smaller ones are centred on transparent margins.

#include <QtGui/QImage>

class QSize;

class OrvMixerHelper
{
public:
    static QImage getProcessPluginIcon(const QImage& image, const QSize& size);
};
