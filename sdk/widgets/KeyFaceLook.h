#pragma once
// Two conventions of key faces that the host renders into panel frames.
//
// The host names a placed face after its action (the action id), so a face
// loses the object name its form gave it. A style sheet rule that is meant
// for one form of a face writes [faceForm="<form name>"] where it would write
// #<form name>: applyFaceStyleSheet records the form's name in that property
// before the sheet is set, and the property keeps it whatever the face is
// called later.
//
// The host keeps a picture of each face and renders it again only when it
// sees the face change: labels, buttons and style sheets it looks at itself.
// A face whose look changes in a way it cannot see (a rich-text view given a
// new document, a picture painted from own state) calls faceLookChanged.
//
// A face taller than about 90 rows is rendered in bands, each a render call
// of its own, unless each of its widgets that tall sets kSinglePassRender to
// true: a widget may when nothing it paints itself over 90 rows or more is a
// semi-transparent fill or a scaled or tiled picture (the raster engine hands
// such a fill to other threads and waits). The pixels are the same either way.

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

namespace KeyFaceLook {

inline constexpr const char* kFormProperty = "faceForm";
inline constexpr const char* kPaintRevision = "orvPaintRevision";
inline constexpr const char* kSinglePassRender = "orvSinglePassRender";

inline void applyFaceStyleSheet(QWidget* face, const QString& sheet)
{
    face->setProperty(kFormProperty, face->objectName());
    face->setStyleSheet(sheet);
}

inline void faceLookChanged(QWidget* face)
{
    face->setProperty(kPaintRevision, face->property(kPaintRevision).toULongLong() + 1);
    face->update();
}

} // namespace KeyFaceLook
