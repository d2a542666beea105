/*
 * Answers questions about a layout from three parallel lists filled once in the constructor, so
 * the same index must mean the same layout in all of them.
 */
#include "actions/webview/WebViewLayoutSpec.h"

#include <QtCore/QList>

struct WebViewLayoutSpec::Impl
{
    QList<QSize> cells;  // columns x rows
    QStringList connecting;
    QStringList invalid;

    // Checks against cells alone, so the picture lists must be just as long.
    bool has(int index) const { return index >= 0 && index < cells.size(); }
    QSize cellsAt(int index) const { return has(index) ? cells.at(index) : QSize(-1, -1); }
};

WebViewLayoutSpec::WebViewLayoutSpec() : d(std::make_unique<Impl>())
{
    // Same order as the cells below; each text also becomes part of the picture file names.
    const QStringList spans = {QStringLiteral("4x3"), QStringLiteral("2x1"), QStringLiteral("2x2"),
                               QStringLiteral("2x4"), QStringLiteral("3x4"), QStringLiteral("5x4")};
    d->cells = {QSize(4, 3), QSize(2, 1), QSize(2, 2), QSize(2, 4), QSize(3, 4), QSize(5, 4)};
    for (const QString& span : spans) {
        d->connecting.append(QStringLiteral(":/images/mainpage_btn_plugin_webview_bg_%1.svg").arg(span));
        d->invalid.append(QStringLiteral(":/images/mainpage_btn_invalid_%1.svg").arg(span));
    }
}

WebViewLayoutSpec::~WebViewLayoutSpec() = default;

QSize WebViewLayoutSpec::calcSize(int index) const
{
    const QSize cells = d->cellsAt(index);
    // Equals cells of 150 x 108 pixels with gaps of 8 between them: 4 x 3 gives 4 * 158 - 8 = 624
    // by 3 * 116 - 8 = 340.
    return QSize(158 * cells.width() - 8, 116 * cells.height() - 8);
}

QString WebViewLayoutSpec::getConnectingImg(int index) const
{
    return d->has(index) ? d->connecting.at(index) : QString();
}

QString WebViewLayoutSpec::getInvalidImg(int index) const
{
    return d->has(index) ? d->invalid.at(index) : QString();
}

QString WebViewLayoutSpec::getIconSizeString(int index) const
{
    const QSize cells = d->cellsAt(index);
    return QStringLiteral("%1 x %2").arg(cells.width()).arg(cells.height());
}
