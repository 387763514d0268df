// The messages at scale:
//  - writing 10,000 conversation rows through the conversation cache against raw
//    sqlite3 doing the same work (the rows of the table deleted, then 10,000 inserts
//    with one bound prepared statement in one transaction), interleaved in one run;
//  - the messages tab with 10,000 rows and the chat with 10,000 messages, scrolled from
//    top to bottom one frame at a time, and a page of older messages put above the rows
//    shown: the time of each frame (median and worst).
#include "features/messages/ChattingViewController.h"
#include "features/messages/MessageViewController.h"
#include "features/messages/RWADataBase.h"
#include "platform/core/AppPaths.h"
#include "platform/views/NavigationController.h"
#include "platform/views/TableView.h"
#include "platform/views/Window.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <vector>

using namespace rwa;

namespace {

constexpr int kRows = 10000;
constexpr double kPointsPerFrame = 4000.0 / 60;

// Builds rows from newest to oldest, one minute apart, counted from a single reading of the clock.
// Row 25 gets member 20025, photo m2 (25 % 12 + 1), a date 25 minutes back and an unread flag of 0
// (25 % 5). The member numbers have to stay distinct, because rawWrite() uses them as the primary
// key.
QList<RWAChatModel> conversations(int n)
{
    QList<RWAChatModel> rows;
    rows.reserve(n);
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < n; ++i) {
        RWAChatModel m;
        m.MemberID = QString::number(20000 + i);
        m.displayname = QStringLiteral("会员 %1").arg(i);
        m.message = QStringLiteral("周末一起去看电影吧 %1").arg(i);
        m.mainPhoto = QStringLiteral("/photos/m%1_1.png").arg(i % 12 + 1);
        m.date = now.addSecs(-60LL * i).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        m.NoReadFlag = QString::number(i % 5);
        rows << m;
    }
    return rows;
}

// Takes the vector by value, so sorting leaves the caller's samples in the order they were
// measured. An even count yields the upper of the two middle values: four samples give index 2.
double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Raw sqlite3: the same table, its rows deleted, then every row through one bound
// prepared insert, in one transaction.
void rawWrite(const QString& path, const QList<RWAChatModel>& rows)
{
    // The connection is opened and closed inside this function, so the caller's timer counts that
    // as well as the writing.
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db,
                 "create table if not exists RWAMemberID2 (MemberID text primary key,displayname text,message text,"
                 "mainPhoto text,date text,NoReadFlag text,pkey text)",
                 nullptr, nullptr, nullptr);
    // One transaction spans the delete and the inserts. Without it, each insert would commit by
    // itself, and the baseline would mostly measure commits.
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    // From the second round on the table still holds the previous round's rows, and inserting the
    // same MemberID values again would break the primary key.
    sqlite3_exec(db, "delete from RWAMemberID2", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(
        db, "insert into RWAMemberID2 (MemberID,displayname,message,mainPhoto,date,NoReadFlag,pkey) values (?,?,?,?,?,?,?)", -1,
        &insert, nullptr);
    for (const RWAChatModel& m : rows) {
        // The array follows the column order of the insert statement; change both together. SQLite
        // numbers parameters from 1, hence c + 1 below.
        const QString values[] = {m.MemberID, m.displayname, m.message, m.mainPhoto, m.date, m.NoReadFlag, m.pkey};
        for (int c = 0; c < 7; ++c) {
            // A null string is stored as SQL NULL, while one that is empty but not null is stored
            // as empty text.
            if (values[c].isNull()) {
                sqlite3_bind_null(insert, c + 1);
            } else {
                const QByteArray text = values[c].toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes. It is needed because `text` is
                // destroyed at the end of this block, before sqlite3_step() reads the value.
                sqlite3_bind_text(insert, c + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
        }
        sqlite3_step(insert);
        // A stepped statement has to be reset before it can be bound again. The old bindings
        // survive a reset, but the loop above overwrites all seven for the next row.
        sqlite3_reset(insert);
    }
    // The statement goes first: sqlite3_close() refuses to close a connection that still has
    // unfinalized statements.
    sqlite3_finalize(insert);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void BM_MessagesCacheWrite10000(benchmark::State& state)
{
    QTemporaryDir dir;
    // Set before the store is used, so that its data directory is the temporary one. It is cleared
    // again at the end, before `dir` removes the folder, so later benchmarks do not inherit a path
    // that is gone.
    AppPaths::setDataDirOverride(dir.path());
    RWADataBase* store = RWADataBase::sharedDataBase();
    store->forgetCheck();
    const QString rawPath = dir.path() + QStringLiteral("/raw.db");
    const QList<RWAChatModel> rows = conversations(kRows);
    std::vector<double> cache, raw;
    QElapsedTimer t;
    for (auto _ : state) {
        // Interleaved: the cache, then the baseline, round after round.
        t.start();
        store->mirrorRows(true, rows);
        cache.push_back(double(t.nsecsElapsed()) / 1e6);
        t.start();
        rawWrite(rawPath, rows);
        raw.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    state.counters["cache_ms"] = median(cache);
    state.counters["raw_sqlite3_ms"] = median(raw);
    // Above 1 means the cache is slower than raw SQLite: medians of 60 ms and 40 ms give 1.5. A
    // raw median of zero reports 0 instead of dividing by it.
    state.counters["ratio"] = median(raw) > 0 ? median(cache) / median(raw) : 0;
    // Read back from the store after the last round, outside the timing. A figure other than
    // 10,000 shows that the cache does not hold the rows it was given.
    state.counters["rows"] = double(store->getAllMovies().size());
    AppPaths::setDataDirOverride(QString());
}
// Nine iterations give nine samples a side, so median() returns the true middle one, index 4.
BENCHMARK(BM_MessagesCacheWrite10000)->Unit(benchmark::kMillisecond)->Iterations(9);

// Gathers frame times in milliseconds over all iterations. The prefix keeps counter names apart
// when two sets are reported on one state, as the chat benchmark does.
struct Frames {
    std::vector<double> ms;
    void report(benchmark::State& state, const char* prefix) const
    {
        std::vector<double> s = ms;
        std::sort(s.begin(), s.end());
        const std::string p(prefix);
        state.counters[p + "_frames"] = double(s.size());
        state.counters[p + "_median_ms"] = s.empty() ? 0 : s[s.size() / 2];
        state.counters[p + "_worst_ms"] = s.empty() ? 0 : s.back();
    }
};

// Scrolls `table` from top to bottom, one frame of a fling at a time, drawing `window` each frame.
void scrollFrames(QWidget& window, TableView* table, Frames& frames)
{
    QImage canvas(window.size(), QImage::Format_ARGB32_Premultiplied);
    {
        // An untimed first drawing, so the cost of showing the screen is not counted as a scroll
        // frame. The braces end this painter before the loop opens another on the same image,
        // which takes one active painter at a time.
        QPainter painter(&canvas);
        window.render(&painter);
    }
    QElapsedTimer timer;
    for (double y = 0;; y += kPointsPerFrame) {
        const double target = std::min(y, table->maximumOffset());
        timer.start();
        table->setContentOffset(QPointF(0, target));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QPainter painter(&canvas);
        window.render(&painter);
        // Ended explicitly so that the painter has finished with the image before the timer is
        // read.
        painter.end();
        frames.ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (target >= table->maximumOffset()) break;
    }
}

void BM_MessagesTabScroll10000Rows(benchmark::State& state)
{
    QTemporaryDir dir;
    AppPaths::setDataDirOverride(dir.path());
    RWADataBase::sharedDataBase()->forgetCheck();
    QVariantList list;
    for (const RWAChatModel& m : conversations(kRows))
        list << QVariantMap{
            {"MemberID", m.MemberID}, {"displayname", m.displayname}, {"message", m.message}, {"mainPhoto", m.mainPhoto},
            {"date", m.date},         {"NoReadFlag", m.NoReadFlag},   {"MCID", m.MemberID}};
    const QVariantMap reply{{"LastSystemMessage", ""}, {"message", list}};
    Frames frames;
    for (auto _ : state) {
        Window window;
        auto* screen = new MessageViewController();
        auto* nav = new NavigationController(screen);
        window.setRootViewController(nav);
        window.show();
        // Delivers the events pending from showing the window before the rows arrive. Neither this
        // nor applying the reply below is part of a frame time.
        QCoreApplication::processEvents();
        screen->applyListReply(reply, 1);
        scrollFrames(window, screen->tableView(), frames);
    }
    frames.report(state, "tab");
    AppPaths::setDataDirOverride(QString());
}
BENCHMARK(BM_MessagesTabScroll10000Rows)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ChatScroll10000Messages(benchmark::State& state)
{
    QVariantList history;
    // Even indexes are received and odd ones sent, and every seventh text is long, so the scroll
    // meets bubbles of differing length. Message 14 is received and long, message 15 sent and
    // short.
    for (int i = 0; i < kRows; ++i)
        history << QVariantMap{
            {"MessageType", i % 2 ? "sent" : "received"},
            {"message", i % 7 == 0 ? QStringLiteral("这是一条比较长的消息，会在气泡里折成两行或者三行，用来看看行高 %1").arg(i)
                                   : QStringLiteral("好的 %1").arg(i)},
            {"mainPhoto", "/photos/m1_1.png"},
            {"displayName", "林晓雯"}};
    QVariantList older;
    for (int i = 0; i < 10; ++i)
        older << QVariantMap{{"MessageType", "received"}, {"message", QStringLiteral("更早的消息 %1").arg(i)}};
    Frames frames, insert;
    for (auto _ : state) {
        Window window;
        auto* chat = new ChattingViewController();
        chat->number = 20001;
        chat->setTitle(QStringLiteral("林晓雯"));
        auto* nav = new NavigationController(chat);
        window.setRootViewController(nav);
        window.show();
        QCoreApplication::processEvents();
        chat->applyHistory(QVariantMap{{"csTelephone", "400"}, {"myMessage", history}}, 1);
        // scrollFrames() makes its untimed drawing at whatever offset the table has, so the table
        // is put at the top first.
        chat->tableView()->setContentOffset(QPointF(0, 0));
        scrollFrames(window, chat->tableView(), frames);
        // A page of older messages lands above the rows shown.
        chat->tableView()->setContentOffset(QPointF(0, 0));
        QImage canvas(window.size(), QImage::Format_ARGB32_Premultiplied);
        QElapsedTimer timer;
        // The time covers both taking in the ten older messages and drawing the window afterwards;
        // the canvas is allocated before the clock starts.
        timer.start();
        chat->applyHistory(QVariantMap{{"myMessage", older}}, 2);
        QPainter painter(&canvas);
        window.render(&painter);
        painter.end();
        insert.ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    frames.report(state, "chat");
    insert.report(state, "page_above");
}
// With one iteration the page insert is a single sample, so its median and worst counters are
// equal.
BENCHMARK(BM_ChatScroll10000Messages)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
