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
#include <QPointer>
#include <QWidget>

namespace rwa {

void showTogether(QWidget* parent, const QList<QWidget*>& widgets);

// While it lives, what is shown under `parent` comes on screen with the parent's one
// show at its end, for a fill that shows views here and there within it: the parent is
// hidden for the moment, under the same rules as above (it stays as it is where hiding
// it could be felt or it is not on screen). A widget made under the parent meanwhile and
// never shown stays hidden, as it would have without the hold.
class ShowsHeld {
public:
    explicit ShowsHeld(QWidget* parent);
    ~ShowsHeld();
    ShowsHeld(const ShowsHeld&) = delete;
    ShowsHeld& operator=(const ShowsHeld&) = delete;

private:
    QPointer<QWidget> m_parent;
    // The parent and the views under it on screen when the hold began.
    QList<QPointer<QWidget>> m_onScreen;
};

} // namespace rwa
