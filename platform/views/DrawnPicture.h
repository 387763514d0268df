#pragma once
// A picture of a view as its window last drew it, copied from the window's backing
// store instead of painting the view again (a whole screen of lists, photos and text
// costs milliseconds to paint, a copy a fraction of one). Paints still pending in the
// window are done first, so the picture shows the view as it is now.
#include <QPixmap>

class QWidget;

namespace rwa {

// Null when the window's pixels would not be the view's own: the view or its window
// not on screen yet, part of it cut off by a view that holds it or under another view
// of the window (a pop-up, a toast), or a backing store that keeps no image in memory. Callers then paint the
// view themselves (QWidget::grab).
QPixmap drawnPicture(QWidget* view);

} // namespace rwa
