#pragma once
// A label's picture stretched over the whole label, drawn smoothly at each
// paint. A QLabel with scaledContents keeps, for as long as it lives, a copy
// of its picture scaled to its size (1.3 MB for a 620 x 550 page background)
// and another one converted to an image; drawn here, the label keeps only the
// picture itself. install() takes the label's picture and turns its own
// stretching off. GUI thread only.

class QLabel;

namespace OrvStretchedPicture {

// Draws the label's current picture stretched over its contents from now on;
// a label without a picture is left as it is.
void install(QLabel* label);

} // namespace OrvStretchedPicture
