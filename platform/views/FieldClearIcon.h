#pragma once
// A text field's clear button, as a phone draws it: a light grey disc with a white cross,
// the same on every desktop. Qt's styles look the button up in the desktop's icon theme
// first, and the first lookup reads the theme's index files (10-19 ms on the main thread,
// most of it filling fresh memory), only to find, on most desktops, no such icon and take
// their own. Once install() has run (every Window runs it), the application's style
// gives the drawn icon without a lookup and is otherwise the style it was.
#include <QIcon>

namespace rwa::FieldClearIcon {

// Sets the application's style to the one it has, giving the drawn clear icon (once;
// later calls do nothing). Needs the application object.
void install();
// The drawn icon (16 and 32 pixels).
QIcon icon();

} // namespace rwa::FieldClearIcon
