#pragma once
// Widgets that come on screen together under one parent, shown with one question to the
// display server instead of one each.
//
// In an X window Qt asks the X server where the pointer is each time a child widget is
// shown on its own (to tell the widget that came under the pointer): a round trip, in
// which the main thread sleeps until the server and Qt's event reader have run, and a
// worker may take the core meanwhile. A list's new rows, shown one by one, made a dozen
// such trips in one turn. Shown while their parent is hidden, and the parent then shown
// again, they cost one: the parent's.
//
// The widgets are shown one by one, as show() does, when fewer than two of them are
// hidden or no more than the parent already shows (those would be hidden and shown again
// with it), when the parent is not on screen (nothing is asked then) or is a window, or when
// hiding it for a moment could disturb the member or its neighbours: the focus or a grab
// is inside it, a mouse button is held (a press or a drag keeps its widget), or a layout
// places it among others.
#include <QList>

class QWidget;

namespace rwa {

void showTogether(QWidget* parent, const QList<QWidget*>& widgets);

} // namespace rwa
