#pragma once
// The six layouts a web-view face can take on the touch panel, by layout
// index (0-5: 4 x 3, 2 x 1, 2 x 2, 2 x 4, 3 x 4 and 5 x 4 cells, columns x
// rows): the face size, its size text and its two pictures. An index outside
// the table gives -1 x -1 cells (so the size -166 x -124) and no pictures.

#include <QtCore/QSize>
#include <QtCore/QString>

#include <memory>

class WebViewLayoutSpec
{
public:
    WebViewLayoutSpec();
    ~WebViewLayoutSpec();
    WebViewLayoutSpec(const WebViewLayoutSpec&) = delete;
    WebViewLayoutSpec& operator=(const WebViewLayoutSpec&) = delete;

    // 158 x columns - 8 by 116 x rows - 8 pixels.
    QSize calcSize(int index) const;
    QString getConnectingImg(int index) const;
    QString getInvalidImg(int index) const;
    // "<columns> x <rows>".
    QString getIconSizeString(int index) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
