#pragma once
// The face a package runtime shows in place of a widget whose package is not
// available: a tile of the widget's span with the "not downloaded" picture.
// The actions area's placeholder (WidgetIconUnsupport) registers its own maker
// with setMaker when the program starts; until then the default maker gives a
// dark tile of the same size with the same picture.

#include <QtCore/QSize>

#include <functional>

class QWidget;

class IUnsupportedFace
{
public:
    virtual ~IUnsupportedFace() = default;
    virtual QWidget* widget() = 0;
    // cells: panel cells across (width) and down (height); the face becomes
    // (158 x across - 8) x (116 x down - 8) pixels.
    virtual void changeIconSize(const QSize& cells) = 0;
};

namespace UnsupportedFace {

// Makes one face without parent, owned by the caller.
using Maker = std::function<IUnsupportedFace*()>;

// Replaces the maker; takes effect for faces made afterwards. An empty maker
// restores the default.
void setMaker(Maker maker);
IUnsupportedFace* make();

} // namespace UnsupportedFace
