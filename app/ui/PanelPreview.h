#pragma once
// What a panel editor shows of its rendered virtual panel: the picture on the
// editor's label at half its size (on a screen of more than one device pixel
// a point, at its full size, which the label shows without scaling it). The
// shown image is kept beside the picture and made again only where the
// picture changed; at half size each of its pixels is the mean of the 2 x 2
// pixels of the picture under it. Two images take turns on the label, so
// that the one brought up to date is never the one the label holds: the
// label's image is never copied, and no image is made for a change.

#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtGui/QImage>
#include <QtGui/QRegion>

#include <array>

class QLabel;

class PanelPreview
{
public:
    // `pictureSize`: the rendered picture's (at half size an odd last row or
    // column is left out).
    explicit PanelPreview(QSize pictureSize);

    // Parts of the picture (in its own coordinates) changed since the last
    // show().
    void changed(const QRegion& region);
    // Brings the image the label does not hold up to date with `picture`
    // (RGB32) and puts it on the label.
    void show(QLabel& label, const QImage& picture);

    // The picture at half size, each pixel the mean of the 2 x 2 under it.
    static QImage halved(const QImage& picture);

private:
    // The most separate rectangles brought up to date on one show().
    static constexpr int kMostPieces = 64;

    // The pixels of `image` in `rect` (its own coordinates) made from the
    // picture at `scale` (1 or 2 picture pixels an image pixel).
    static void copyIn(const QImage& picture, QImage& image, int scale, const QRect& rect);

    QSize m_pictureSize;
    int m_scale = 0; // picture pixels an image pixel; 0 until the first show()
    std::array<QImage, 2> m_images;
    std::array<QRegion, 2> m_behind; // where each image is behind the picture (picture coordinates)
    int m_front = -1;                // the image on the label
};
