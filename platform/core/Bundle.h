#pragma once
// The app's bundle: images, fonts, property lists and other resources compiled in
// with the Qt resource system under ":/bundle/". Images are looked up by name with
// or without extension ("success.png", "lod1", "Nodata.jpg").
#include <QPixmap>
#include <QString>
#include <QVariant>

namespace rwa {

struct DisplaySize;

struct Bundle {
    // The image of that name, or a null pixmap when the bundle has none.
    static QPixmap image(const QString& name);
    // Starts decoding the image of that name on a worker thread, so that the first
    // image() of it finds it decoded: a start-up can overlap a large picture's decoding
    // with its other work. image() gives the same picture either way.
    static void prefetchImage(const QString& name);
    // The same for a picture shown over an area of `coverPixels` (aspect fill): it is
    // decoded straight to the smallest size that still covers the area (never larger
    // than it is), which for a big JPEG is several times faster than decoding it whole.
    // Kept apart from the full-size image of that name.
    static QPixmap image(const QString& name, const QSize& coverPixels);
    static void prefetchImage(const QString& name, const QSize& coverPixels);
    // The picture of that name as a view draws it in a box (its device pixels and content
    // mode): smoothed to exactly the size it is drawn at there, larger or smaller than it
    // is, with the box's device pixel ratio, so the view scales nothing as it paints. Made
    // once; on a worker, ahead of its first use, when prefetched. Kept apart from the
    // other sizes of that name.
    static QPixmap imageDrawnIn(const QString& name, const DisplaySize& box);
    static void prefetchImageDrawnIn(const QString& name, const DisplaySize& box);
    // Whether that picture drawn in that box is made, or being made ahead.
    static bool hasImageDrawnIn(const QString& name, const DisplaySize& box);
    // That picture drawn in that box when it is made or being made ahead; else the picture
    // as it is (image(name)), which the view scales as it paints: nothing is smoothed on
    // the caller's thread.
    static QPixmap imageDrawnInIfMade(const QString& name, const DisplaySize& box);
    // How many pictures image() has decoded itself, on its caller's thread, since the
    // start: those neither decoded before nor prefetched.
    static int decodesOnCall();
    // Registers the compiled-in resources (done by every look-up; once is enough).
    static void ensureLoaded();
    // The resource path of a file (":/bundle/<name>"), or empty when absent.
    static QString path(const QString& name);
    // A property list (JSON file "<name>.json" in the bundle) as a variant; invalid when absent.
    static QVariant propertyList(const QString& name);
};

} // namespace rwa
