#pragma once
// What a panel editor shows of its rendered virtual panel: the picture on the
// editor's label at half its size (on a screen of more than one device pixel
// a point, at its full size). The shown image is kept beside the picture and
// made again only where the picture changed; at half size each of its pixels
// is the mean of the 2 x 2 pixels of the picture under it. A view of its own,
// a child that fills the label (mouse events pass through it to the label),
// paints the image; only the parts that changed are painted again, so that
// a changing face repaints that face on the screen, not the whole label with
// everything over it.

#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtGui/QImage>
#include <QtGui/QRegion>

class QLabel;
class QWidget;

class PanelPreview
{
public:
    // `pictureSize`: the rendered picture's (at half size an odd last row or
    // column is left out).
    explicit PanelPreview(QSize pictureSize);
    ~PanelPreview();
    PanelPreview(const PanelPreview&) = delete;
    PanelPreview& operator=(const PanelPreview&) = delete;

    // Parts of the picture (in its own coordinates) changed since the last
    // show().
    void changed(const QRegion& region);
    // Brings the shown image up to date with `picture` (RGB32) where it
    // changed, and repaints those parts on the label.
    void show(QLabel& label, const QImage& picture);

    // The image shown on `label`; null before the first show().
    static QImage shownOn(const QLabel& label);
    // The picture at half size, each pixel the mean of the 2 x 2 under it.
    static QImage halved(const QImage& picture);

private:
    // The most separate rectangles brought up to date on one show().
    static constexpr int kMostPieces = 64;

    // The pixels of `image` in `rect` (its own coordinates) made from the
    // picture at `scale` (1 or 2 picture pixels an image pixel).
    static void copyIn(const QImage& picture, QImage& image, int scale, const QRect& rect);

    QSize m_pictureSize;
    int m_scale = 0;          // picture pixels an image pixel; 0 until the first show()
    QRegion m_behind;         // where the shown image is behind the picture (picture coordinates)
    QPointer<QWidget> m_view; // the label's child that paints the image (it owns the image)
};
