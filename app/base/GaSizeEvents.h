#pragma once
// The layout-size analytics of the live-widget actions: which event a
// category sends, and the text of a layout's size.

#include <QtCore/QString>

class GaSizeEvents
{
public:
    // The size event of a live-widget category; empty for any other category.
    static QString parseSizeEventFromCategory(const QString& categoryId);
    // "<a> x <b>".
    static QString parserMultiLayoutSize(int a, int b);
};
