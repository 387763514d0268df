#pragma once
// Shadows for views (kept with the kit; nothing in the app uses them yet).
#include <QVariant>
#include <QWidget>

namespace rwa::shadow {

// Puts a black backing view with the view's geometry and corner radius behind the
// view, in its parent, casting a black shadow of radius 10, opacity 0.5 and offset
// (0, 10); then brings the view to the front.
QWidget* createShadow(QWidget* view);
// The same with offset (0, 0); the argument is not used.
QWidget* createShadow(QWidget* view, const QVariant& unused);
// A black shadow of offset (-10, 2), opacity 0.5 and radius 10 on the view itself.
void Shadow(QWidget* view);
// Clears that shadow: clear colour, offset (0, 0), opacity 0, radius 0.
void HideShadow(QWidget* view);

} // namespace rwa::shadow
