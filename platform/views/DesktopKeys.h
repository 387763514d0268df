#pragma once
// The desktop's keys for the phone's screens, handled by the window for every screen:
//  - Escape first closes the topmost sheet, pop-up, alert or menu that has a cancel
//    or close item (a note's only button counts as one), as that item does (the overlay answers an invokable
//    `bool closeByEscape()`: false when it has no such item and stays; the key
//    then ends there).
//  - Otherwise Escape goes back where the screen on top shows a back control: the navigation
//    bar's back button (or the left item of a pushed or presented stack), or a button
//    named "backButton" in the screen's own view. The control is clicked, so the
//    screen's own back action runs (a pop, a dismissal, or whatever it does).
//  - Enter in a form's text field moves to the next field; in the last field it
//    clicks the screen's main button (ViewController::setMainButton).
//  - When a screen with text fields appears, its first field takes the focus
//    (unless something in it already has it).
//  - A button never holds the keys (the window makes its buttons take none): a click
//    leaves them where they were.
//  - Nothing of a screen covered by another (a presented screen over the one that
//    presented it) has the keys, neither a field nor a button: when Qt would give it
//    the focus (the focused widget on top went away), the top screen's first field
//    takes it, or nothing does.
//  - When what has the keys goes out of sight (a sheet's button, a pop-up, a crop view),
//    the field the member was in before takes them back with its text as it was, else
//    the top screen's first field, or nothing does: never the next widget as if by Tab
//    (a field so reached has its whole text selected).
#include <QList>

class QAbstractButton;
class QLineEdit;
class QWidget;

namespace rwa {

class ViewController;
class Window;

namespace desktop {

// The visible, enabled, editable text fields of a view, top to bottom, then left to right.
QList<QLineEdit*> formFields(QWidget* view);
// Focuses the first field of the view when nothing in it has the focus; true when it did.
bool focusFirstField(QWidget* view);
// The screen on top of a window: presentations, tab bars and navigation stacks followed down.
ViewController* topScreen(Window* window);
// The back control Escape would click, or null.
QAbstractButton* backControl(Window* window);
// Escape over an overlay: the topmost visible child of the window that answers
// closeByEscape() is asked to close; true when there was such an overlay (it took
// the key, closed or not), false when there was none.
bool closeTopOverlay(Window* window);
// Enter over an overlay: the same with pressByReturn().
bool pressTopOverlay(Window* window);
// Watches the application's focus (once; later calls do nothing) so that only the top
// screen and the overlays (pop-ups, alerts, sheets) take the keys.
void keepKeysOnTheTopScreen();
// When the focus is on a widget that may not have the keys (takesKeys), the top
// screen's first field takes it, or nothing does.
void settleKeys(Window* window);
// Gives `field` the keys again, as if clicked (its text as it was, nothing selected),
// when it is still on view, enabled and may have them (takesKeys); true when it did.
bool giveKeysBack(QWidget* field);
// `hiding` is going out of sight on `window`: when it holds the window's focus, the field
// the member was in before takes it (if it may have the keys), else the top screen's
// first field, or nothing does.
void keysLeave(Window* window, QWidget* hiding);
// Whether the keys may go to `widget` on `window`: false only when it lies in the view
// of a screen that a presented one covers (a layer under the top presentation).
bool takesKeys(Window* window, QWidget* widget);
// Escape: clicks the back control; false when there is none.
bool goBack(Window* window);
// Enter in `field`: the next field, or the main button after the last; false when not a form field.
bool submit(Window* window, QWidget* field);

} // namespace desktop
} // namespace rwa
