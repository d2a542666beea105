#pragma once
// The key-face colours the function-key lights and the virtual panel's key
// pictures treat apart, compared by their 8-bit red, green and blue.

#include <QtGui/QColor>

namespace FaceColours {

struct Rgb
{
    int r, g, b;
};

// Faces on which a key stays dark.
inline constexpr Rgb kDark[] = {{7, 6, 8}, {8, 4, 0}, {20, 26, 30}, {0, 0, 0}, {1, 8, 4}, {76, 46, 0}, {9, 55, 25}};

template <size_t N>
bool isOneOf(const QColor& color, const Rgb (&set)[N])
{
    for (const Rgb& c : set)
        if (color.red() == c.r && color.green() == c.g && color.blue() == c.b)
            return true;
    return false;
}

} // namespace FaceColours
