#pragma once
// Pictures that sample areas draw for themselves: served on the first request that
// asks for them, and kept for the later ones.
#include <QString>

#include <functional>
#include <string>

class QColor;
class QRect;

namespace rwa::dbl {

class ServiceDouble;

// Serves GET `path` with the PNG that `draw` makes on the first request (on the painter
// thread, SamplePainter.h); later requests get the same bytes.
void serveDrawnOnce(ServiceDouble& service, const std::string& path, std::function<std::string()> draw);

// A w x h picture of one colour with `label` in white bold type of `pixelSize`, centred
// in `labelRect`, as a PNG. Type needs the fonts of a GUI application: without one the
// picture is the colour alone.
std::string drawLabelledPng(int w, int h, const QColor& fill, const QString& label, int pixelSize, const QRect& labelRect);

} // namespace rwa::dbl
