#pragma once
// Round views: every round picture, badge and rounded box of the app goes through
// here. The view and everything inside it are drawn, then cut to the rounded shape
// with an antialiased edge at the screen's pixels (the edge pixels are partly
// covered, as the shape covers them), and the corners show what lies under the view.
// A widget mask would cut whole pixels: a stair-stepped edge.
//
//     roundCorners(avatar, avatar->width() / 2.0); // a circle, kept through resizes
//
// The radius is capped at half the shorter side. Fading the view through a
// QGraphicsOpacityEffect found on it (Animation::setOpacity) keeps the rounding:
// the rounding is such an effect. Setting another graphics effect on the view
// replaces the rounding.
#include <QWidget>

namespace rwa {

// Rounds `view`'s corners by `radius` points; 0 (or less) draws it square again.
void roundCorners(QWidget* view, double radius);

} // namespace rwa
