/*
 * Spreads costly first-time text drawing and other preparation over many short turns of the event
 * loop. Work enters one first-in, first-out queue; step() runs a single item, records its time and
 * schedules the next. The queue has no lock, so it must be filled on the thread that runs the
 * steps. drawShownTexts and drawThenPlace bypass the queue.
 */
#include "foundation/ui/TextWarmUp.h"

#include "platform/core/Scheduler.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include <ctime>
#include <deque>
#include <functional>
#include <utility>

namespace rwa {

namespace {

struct Queue {
    std::deque<std::function<void()>> waiting;
    bool scheduled = false;
    int done = 0;
    int queued = 0;
    double longestMs = 0;
    double longestCpuMs = 0;
};

Queue& queue()
{
    static Queue q;
    return q;
}

qint64 threadCpuNs()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void schedule();

void step()
{
    Queue& q = queue();
    // Cleared before the work runs, so work that queues more can schedule the next step itself;
    // the schedule() at the end then finds the flag set and adds no second timer.
    q.scheduled = false;
    if (q.waiting.empty()) return;
    // Taken out of the queue before it is called, because the work may push new items onto the
    // same deque.
    const std::function<void()> work = std::move(q.waiting.front());
    q.waiting.pop_front();
    QElapsedTimer wall;
    wall.start();
    const qint64 cpu = threadCpuNs();
    work();
    const double ms = double(wall.nsecsElapsed()) / 1e6;
    if (ms > q.longestMs) {
        q.longestMs = ms;
        // The processor time belongs to the step with the longest wall time; it is not a maximum
        // of its own. A large gap between the two means the thread was waiting or preempted.
        q.longestCpuMs = double(threadCpuNs() - cpu) / 1e6;
    }
    ++q.done;
    schedule();
}

void schedule()
{
    Queue& q = queue();
    // At most one step is pending at a time, which keeps the gap between steps however many
    // callers queue work.
    if (q.scheduled || q.waiting.empty()) return;
    q.scheduled = true;
    Scheduler::shared().after(TextWarmUp::kStepGapMs, [] { step(); });
}

} // namespace

void TextWarmUp::start(std::vector<Text> texts)
{
    Queue& q = queue();
    q.queued += int(texts.size());
    // The font maker is stored and called only when the step runs, not here.
    for (Text& t : texts) q.waiting.push_back([t = std::move(t)] { draw(t.font(), t.text); });
    schedule();
}

void TextWarmUp::startWork(std::function<void()> work)
{
    Queue& q = queue();
    ++q.queued;
    q.waiting.push_back(std::move(work));
    schedule();
}

namespace {
TextWarmUp::DrawWatch& drawWatch()
{
    static TextWarmUp::DrawWatch watch;
    return watch;
}
} // namespace

void TextWarmUp::setDrawWatch(DrawWatch watch)
{
    drawWatch() = std::move(watch);
}

void TextWarmUp::draw(const QFont& font, const QString& text)
{
    if (const DrawWatch& watch = drawWatch()) watch(font, text);
    QImage canvas(240, 48, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setFont(font);
    painter.drawText(canvas.rect(), Qt::AlignCenter, text);
}

void TextWarmUp::drawShownTexts(const QWidget* root)
{
    if (!root) return;
    // The texts of one font drawn together: a font's engine is looked up once.
    std::vector<std::pair<QFont, QString>> byFont;
    auto add = [&byFont](const QFont& font, const QString& text) {
        if (text.isEmpty()) return;
        for (auto& [f, texts] : byFont)
            if (f == font) {
                // Texts sharing a font are joined: labels "ab" and "cd" in one font become a
                // single draw of "abcd".
                texts += text;
                return;
            }
        byFont.emplace_back(font, text);
    };
    for (const QLabel* label : root->findChildren<QLabel*>()) {
        // isVisibleTo(root) holds even while root itself is hidden, which is the case when a view
        // is warmed before it shows. Rich text is skipped because text() would return its markup.
        if (label->isVisibleTo(root) && label->textFormat() != Qt::RichText) add(label->font(), label->text());
    }
    for (const QAbstractButton* button : root->findChildren<QAbstractButton*>())
        if (button->isVisibleTo(root)) add(button->font(), button->text());
    for (const auto& [font, texts] : byFont) draw(font, texts);
}

void TextWarmUp::drawThenPlace(QObject* context, std::function<void()> drawTexts, std::function<void()> place)
{
    Scheduler::shared().async(
        [context, drawTexts = std::move(drawTexts), place = std::move(place)]() mutable {
            // The second task is queued only after the drawing is done, which puts `place` in a
            // later turn.
            if (drawTexts) drawTexts();
            // `context` is alive here: this task goes with it.
            Scheduler::shared().async(std::move(place), context);
        },
        context);
}

int TextWarmUp::stepsDone()
{
    return queue().done;
}

int TextWarmUp::stepsQueued()
{
    return queue().queued;
}

double TextWarmUp::longestStepMs()
{
    return queue().longestMs;
}

double TextWarmUp::longestStepCpuMs()
{
    return queue().longestCpuMs;
}

} // namespace rwa
