#pragma once
// Pictures that sample areas draw for themselves: served on the first request that
// asks for them, and kept for the later ones.
#include <QString>

#include <functional>
#include <string>

class QColor;
class QImage;
class QRect;

namespace rwa::dbl {

class ServiceDouble;

// Serves GET `path` with the PNG that `draw` makes on the first request; later requests
// get the same bytes.
void serveDrawnOnce(ServiceDouble& service, const std::string& path, std::function<std::string()> draw);

// A w x h picture of one colour with `label` in white bold type of `pixelSize`, centred
// in `labelRect`, as a PNG. Type needs the fonts of a GUI application: without one the
// picture is the colour alone.
std::string drawLabelledPng(int w, int h, const QColor& fill, const QString& label, int pixelSize, const QRect& labelRect);

// Runs `paint` on the one thread the double draws type on, and gives back its picture.
// Qt makes a font's engine for each thread that draws in it, under a lock of the whole
// process's font database that the app's main thread takes for every text it lays out:
// handler threads each making engines of their own for their first pictures held the
// app's paints up (by 20 ms and more, beside the app in one process). On one thread
// each engine is made once.
QImage drawOnTypeThread(const std::function<QImage()>& paint);

} // namespace rwa::dbl
