/*
 * Runs a fixed list of small drawing steps, one per scheduler call, so that fonts and row widgets
 * have been used once before a list needs them. start() queues the first call of next(), which
 * runs the step at g_done, times it, advances the counter and queues itself again until the list
 * ends or the screen is gone. The counters last as long as the process, while the two reused cells
 * belong to a Rows object that is a child of the screen.
 */
#include "features/dating/ArrangementRowWarmUp.h"

#include "features/common/MemberCard.h"
#include "features/common/MemberProfileScreen.h"
#include "features/dating/DatingArrangeCell.h"
#include "features/dating/DatingArrangeLoseEffectiveCell.h"
#include "features/dating/DatingArrangeTipCell.h"
#include "features/dating/DatingCell.h"
#include "foundation/models/DatingModel.h"
#include "foundation/ui/IconFont.h"
#include "platform/core/Bundle.h"
#include "platform/core/Scheduler.h"
#include "platform/views/Window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QVariantMap>
#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace rwa {

namespace {

// A record of one state, without a photo (the row shows its placeholder, nothing is fetched).
DatingRecord sample(int type, int status, bool ownPaid = false, bool otherHurried = false)
{
    // The From and To fields, and the Send and Receive ones, are filled alike, so the row finds
    // its values whichever side it reads. sample(1, 4, true) marks both sides as paid.
    const QVariantMap o{{QStringLiteral("DatingNo"), 1},
                        {QStringLiteral("DatingType"), type},
                        {QStringLiteral("Status"), status},
                        {QStringLiteral("FromDisplayName"), QStringLiteral("会员")},
                        {QStringLiteral("ToDisplayName"), QStringLiteral("会员")},
                        {QStringLiteral("FromBirthday"), 28},
                        {QStringLiteral("ToBirthday"), 28},
                        {QStringLiteral("FromProfessional"), QStringLiteral("工程师")},
                        {QStringLiteral("ToProfessional"), QStringLiteral("工程师")},
                        {QStringLiteral("SendMemberFlag"), true},
                        {QStringLiteral("ReceiveMemberFlag"), true},
                        {QStringLiteral("SendMemberPayStatus"), ownPaid},
                        {QStringLiteral("ReceiveMemberPayStatus"), ownPaid},
                        {QStringLiteral("SendMemberHurryFlag"), otherHurried},
                        {QStringLiteral("ReceiveMemberHurryFlag"), otherHurried},
                        {QStringLiteral("RemainingTime"), QStringLiteral("剩余2天")}};
    // value(0) gives a default-made record if the list comes back empty, where indexing would be
    // out of range.
    return datingRecordsFrom(QVariantList{o}).value(0);
}

// The image is thrown away; what stays is what drawing has cached. The painter is declared after
// the canvas so that it is destroyed first, as Qt requires of a painter and its device.
void draw(QWidget* row, int height)
{
    row->resize(int(Application::mainScreenSize().width()), height);
    QImage canvas(row->size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    row->render(&painter);
}

// The rows drawn, made in a step of their own and kept between steps by an object of the
// screen's: they go with it (or with the last step).
class Rows : public QObject {
public:
    explicit Rows(QObject* screen) : QObject(screen) {}
    std::unique_ptr<DatingArrangeCell> arrange;
    std::unique_ptr<DatingCell> received;
};

// Reads as null once the screen or the last step has deleted the object, so the steps that use a
// row test it first.
QPointer<Rows> g_rows;

// Text in a font, drawn once: the font's engine, shaping tables and glyphs get made.
void font(const QFont& f, const QString& text)
{
    QImage canvas(200, 40, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setFont(f);
    painter.drawText(QRect(0, 0, 200, 40), Qt::AlignCenter, text);
}

QFont systemFont(int px)
{
    QFont f = QApplication::font();
    f.setPixelSize(px);
    return f;
}

QString glyphs(std::initializer_list<char16_t> codes)
{
    QString out;
    for (char16_t c : codes) out += glyphText(c);
    return out;
}

// Brings the shared cell into one state and draws it. The cell is made here if it is missing,
// which happens when a new screen takes over after the step that makes it.
void arrangeKind(const DatingRecord& record, qint64 segment, bool expired = false, bool band = false)
{
    if (!g_rows) return;
    if (!g_rows->arrange) g_rows->arrange = std::make_unique<DatingArrangeCell>();
    DatingArrangeCell* row = g_rows->arrange.get();
    // Set before setDatingData(), which reads it to choose the layout and the state view.
    row->isdimss = expired;
    // An unexpired row of the consider segment shows the disclosure sign in place of the operation
    // view; other rows show the operation view.
    const bool consider = segment == ArrangementConsider && !expired;
    row->setOperationViewHidden(consider);
    row->setDisclosureIndicator(consider);
    row->setTitleBandShown(band);
    row->setDatingData(record, segment);
    draw(row, int(DatingArrangeCell::kRowHeight + (band ? DatingArrangeCell::kTitleBandHeight : 0)));
}

// The same for DatingCell: the title height is set first, and the drawn height grows by the same
// band.
void receivedKind(const DatingRecord& record, bool band)
{
    if (!g_rows) return;
    if (!g_rows->received) g_rows->received = std::make_unique<DatingCell>();
    DatingCell* row = g_rows->received.get();
    row->setTitleHeight(band ? DatingCell::kTitleBandHeight : 0);
    row->refreshUI(record);
    draw(row, int(DatingCell::kRowHeight + (band ? DatingCell::kTitleBandHeight : 0)));
}

// A step's position is the number longestStep() reports: 0 to 10 draw fonts, 11 makes the
// DatingArrangeCell, 12 to 19 fill it, 20 makes the DatingCell, 21 and 22 fill it, 23 draws the
// footer and 24 the tip. The lambdas capture nothing: `text` is static and the rows are reached
// through g_rows.
const std::vector<std::function<void()>>& steps()
{
    // The rows' fonts first, a font a step (the costliest part of a first row), then the
    // rows themselves: made in a step, then a kind a step.
    static const QString text = QStringLiteral("会员 · 28岁 · 工程师 剩余2天 我的邀约 0123456789");
    static const std::vector<std::function<void()>> all{
        [] { font(systemFont(15), text); },
        [] { font(systemFont(14), text + QStringLiteral("以下约会有3天考虑时间")); },
        [] { font(systemFont(13), QStringLiteral("专员处理中 等我付款")); },
        [] { font(systemFont(12), QStringLiteral("催TA一下 已催过")); },
        [] { font(systemFont(11), QStringLiteral("等TA回应")); },
        [] { font(systemFont(22), QStringLiteral("›")); },
        [] { font(iconFont(15), glyphs({0xE6D5})); },
        [] {
            font(iconFont(30), glyphs({0xE727, 0xE728}));
        },
        [] {
            font(iconFont(26), glyphs({0xE727, 0xE728}));
        },
        [] { font(iconFont(24), glyphs({0xE6D8})); },
        [] { font(textWithIconsFont(14), QStringLiteral("查看失效的约会") + glyphs({0xE62F})); },
        [] {
            // Building the cell has a step to itself, so its cost does not add to that of the
            // first fill.
            if (g_rows) g_rows->arrange = std::make_unique<DatingArrangeCell>();
        },
        [] { arrangeKind(sample(1, 2), ArrangementConsider); },
        [] { arrangeKind(sample(1, 2), ArrangementPending, false, true); },
        [] { arrangeKind(sample(2, 2), ArrangementPending); },
        [] { arrangeKind(sample(1, 3), ArrangementPending); },
        [] { arrangeKind(sample(1, 4), ArrangementReach); },
        [] { arrangeKind(sample(1, 4, true), ArrangementReach); },
        [] { arrangeKind(sample(1, 4, true, true), ArrangementReach); },
        [] { arrangeKind(sample(1, 2), ArrangementPending, true); },
        [] {
            if (g_rows) g_rows->received = std::make_unique<DatingCell>();
        },
        [] { receivedKind(sample(2, 2), true); },
        [] { receivedKind(sample(2, 3), false); },
        [] {
            DatingArrangeLoseEffectiveCell footer(DatingArrangeLoseEffectiveCell::reuseIdentifier());
            draw(&footer, int(DatingArrangeLoseEffectiveCell::kRowHeight));
        },
        [] {
            DatingArrangeTipCell tip(DatingArrangeTipCell::reuseIdentifier());
            tip.detailTextLabel()->setText(QStringLiteral("以下约会有3天考虑时间"));
            draw(&tip, int(DatingArrangeTipCell::kTipHeight));
            // Frees both cells as well and clears g_rows. If the object is already gone, deleting
            // null does nothing.
            delete g_rows.data();
        },
    };
    return all;
}

// The index of the next step. It is kept between screens and never reset, which is how a later
// screen resumes and a finished run is not repeated.
int g_done = 0;
bool g_running = false;
double g_longestMs = 0;
double g_longestCpuMs = 0;
// -1 until a step has been timed.
int g_longest = -1;

// Processor time of the calling thread alone, in ms: 2 s and 500,000,000 ns give 2500. Against the
// elapsed time it tells a step that worked long from one that was kept waiting.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Runs one step and queues the next. After the last step one more call comes in, finds g_done
// equal to the count and clears g_running.
void next(QPointer<QObject> screen)
{
    if (!screen || g_done >= int(steps().size())) {
        g_running = false;
        return;
    }
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = threadCpuMs();
    steps()[size_t(g_done)]();
    if (const double ms = double(timer.nsecsElapsed()) / 1e6; ms > g_longestMs) {
        g_longestMs = ms;
        g_longestCpuMs = threadCpuMs() - cpuStart;
        g_longest = g_done;
    }
    // Advanced before the next call is queued, so a screen that goes away in between does not
    // cause the step to be drawn again.
    ++g_done;
    Scheduler::shared().after(
        ArrangementRowWarmUp::kStepMs, [screen] { next(screen); }, screen);
}

} // namespace

void ArrangementRowWarmUp::start(QObject* screen)
{
    // A row opens the member's profile: its card's placeholder, smoothed on a worker to
    // the size the card draws it at, so that the profile's first frame scales nothing.
    MemberCard::prefetchPlaceholder(MemberCard::Host::Profile);
    // And its card is built ahead under the list, a part a frame.
    if (auto* list = qobject_cast<ViewController*>(screen)) makeMemberProfileCardAhead(list->view());
    // The placeholder and the profile card above are asked for on every call; this test guards
    // only the steps, which one screen at a time may run.
    if (g_running || g_done >= stepCount() || !screen) return;
    g_running = true;
    if (!g_rows) g_rows = new Rows(screen);
    // The rows' pictures are decoded on a worker while the kinds wait for their turn.
    for (const char* name : {"headImgNormal", "daletf", "daright", "cuitayixia.png", "yicuiguo.png"})
        Bundle::prefetchImage(QString::fromLatin1(name));
    // The weak pointer lets next() see that the screen has gone instead of using a dead one.
    QPointer<QObject> owner(screen);
    // A screen that goes mid-way leaves the rest to the next one.
    QObject::connect(screen, &QObject::destroyed, [] { g_running = false; });
    Scheduler::shared().after(
        kStepMs, [owner] { next(owner); }, screen);
}

int ArrangementRowWarmUp::stepsDone()
{
    return g_done;
}

int ArrangementRowWarmUp::stepCount()
{
    return int(steps().size());
}

double ArrangementRowWarmUp::longestStepMs()
{
    return g_longestMs;
}

int ArrangementRowWarmUp::longestStep()
{
    return g_longest;
}

double ArrangementRowWarmUp::longestStepCpuMs()
{
    return g_longestCpuMs;
}

} // namespace rwa
