#pragma once
// The first text a thread draws in a face at a size costs far more than the next: the
// font's engine is made (its file opened and read, its HarfBuzz face and shaping tables
// set up) and each glyph is rendered into the glyph cache. Qt keeps those per thread, so
// no worker can make them for the main thread. A screen shown for the first time in the
// process pays all of it at once, in the turn that lays it out.
//
// This draws texts off screen on the main thread ahead of the screens that show them:
// one text (one face at one size) a step, the steps kStepGapMs apart on the scheduler's
// clock, so the frames in between stay short. Texts queued while a warm-up runs are
// drawn after the ones before them.
#include <QFont>
#include <QObject>
#include <QString>

class QWidget;

#include <functional>
#include <vector>

namespace rwa {

class TextWarmUp {
public:
    // A text and how to make its font: made when its step comes, so it sees the
    // application's font and families as they are by then.
    struct Text {
        std::function<QFont()> font;
        QString text;
    };

    // Time between the end of a step and the next: the loop turns in between (input,
    // replies, paints), and the steps end soon after the first frame.
    static constexpr qint64 kStepGapMs = 2;

    // Queues `texts` and starts the steps if none is waiting.
    static void start(std::vector<Text> texts);
    // Queues other work done ahead on the same clock, a step of its own after the steps
    // queued before it (a first screen's widgets, made before it shows).
    static void startWork(std::function<void()> work);
    // Draws `text` in `font` once, into an image that is thrown away.
    static void draw(const QFont& font, const QString& text);
    // Draws, with draw(), the texts that the labels and buttons under `root` (those not
    // hidden under it) show, each in its widget's font: one draw per font. For a view
    // filled while something covers it, in a turn before it shows.
    static void drawShownTexts(const QWidget* root);
    // For views about to show texts for the first time (a list's first page): `drawTexts`
    // (which draws them with draw()) runs in the next turn of the loop and `place` in the
    // turn after, so that the views' first paint finds their glyphs made and comes in a
    // turn apart from the drawing. Both are dropped once `context` is gone.
    static void drawThenPlace(QObject* context, std::function<void()> drawTexts, std::function<void()> place);
    // Told of every text `draw` draws, with its font (tests); empty: none.
    using DrawWatch = std::function<void(const QFont& font, const QString& text)>;
    static void setDrawWatch(DrawWatch watch);

    static int stepsDone();
    static int stepsQueued();
    // The longest step so far on the main thread, its wall and processor time in ms.
    static double longestStepMs();
    static double longestStepCpuMs();
};

} // namespace rwa
