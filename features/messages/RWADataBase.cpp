#include "features/messages/RWADataBase.h"

#include "foundation/api/SessionEnd.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Scheduler.h"
#include "platform/core/SqliteDatabase.h"

#include <QFile>

namespace rwa {

namespace {

const char* const kCreate = "create table if not exists %@ (MemberID text primary key,displayname text,message text,"
                            "mainPhoto text,date text,NoReadFlag text,pkey text)";
const char* const kInsert = "insert into %@ (MemberID,displayname,message,mainPhoto,date,NoReadFlag,pkey) values (?,?,?,?,?,?,?)";
const char* const kSelect = "select * from %@";
const char* const kDelete = "delete from %@";

QVariantList insertArguments(const RWAChatModel& m)
{
    // A null text (an absent value) binds NULL.
    return {m.MemberID, m.displayname, m.message, m.mainPhoto, m.date, m.NoReadFlag, m.pkey};
}

// Whether the last statement met a damaged file.
bool metCorruption(SqliteDatabase& db)
{
    return db.lastErrorIsCorruption();
}

std::function<void(bool, qsizetype)>& writeWatch()
{
    static std::function<void(bool, qsizetype)> watch;
    return watch;
}

} // namespace

RWADataBase* RWADataBase::sharedDataBase()
{
    static RWADataBase* store = nullptr;
    if (!store) {
        store = new RWADataBase();
        watchSessionEnd();
    }
    return store;
}

QString RWADataBase::databasePath()
{
    return AppPaths::documentsDir() + QStringLiteral("/RWAChat.db");
}

void RWADataBase::watchSessionEnd()
{
    static bool watching = false;
    if (watching) return;
    watching = true;
    sessionEnd::addHook([] { RWADataBase::sharedDataBase()->deleteAllData(); });
}

RWADataBase::RWADataBase() : isOkStr(QString::fromLatin1(kTableName))
{
    // The file is checked (and made) off the main thread, before any write queued after.
    enqueue([this] { withStore([](SqliteDatabase&) { return false; }); });
}

QString RWADataBase::statement(const char* format)
{
    isOkStr = QString::fromLatin1(kTableName);
    return QString::fromLatin1(format).replace(QStringLiteral("%@"), isOkStr);
}

bool RWADataBase::replaceStore(SqliteDatabase& db)
{
    const QString path = databasePath();
    db.close();
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
    return db.open(path) && db.executeStatements(statement(kCreate));
}

bool RWADataBase::openStore(SqliteDatabase& db)
{
    if (!db.open(databasePath())) return false;
    if (!m_checked) {
        m_checked = true;
        // A file damaged beyond its first page passes the schema statement: read it all once.
        if (!db.quickCheck()) return replaceStore(db);
    }
    if (!db.executeStatements(statement(kCreate))) return metCorruption(db) && replaceStore(db);
    return true;
}

// Runs `op` on the open store; when it meets a damaged file the file is replaced and
// `op` runs once more on the new one. `op` returns whether it met a corruption error.
template <typename Op>
void RWADataBase::withStore(Op op)
{
    std::lock_guard lock(m_store);
    SqliteDatabase db;
    if (openStore(db) && op(db) && replaceStore(db)) op(db);
    db.close();
}

void RWADataBase::insertMovie(const RWAChatModel& model)
{
    withStore([&](SqliteDatabase& db) {
        // A repeated MemberID breaks the primary key: that row is left out.
        return !db.executeUpdate(statement(kInsert), insertArguments(model)) && metCorruption(db);
    });
}

bool RWADataBase::isDataExists()
{
    bool exists = false;
    withStore([&](SqliteDatabase& db) {
        SqliteResultSet set = db.executeQuery(statement(kSelect));
        exists = set.next();
        return set.hadCorruption() || (!set.isValid() && metCorruption(db));
    });
    return exists;
}

void RWADataBase::forgetCheck()
{
    std::lock_guard lock(m_store);
    m_checked = false;
}

void RWADataBase::deleteAllData()
{
    // Background writes queued before this are of the session that ends: dropped. One
    // under way finishes first (the lock), and its rows go with the rest.
    ++m_session;
    withStore([&](SqliteDatabase& db) { return !db.executeUpdate(statement(kDelete)) && metCorruption(db); });
}

QList<RWAChatModel> RWADataBase::getAllMovies()
{
    QList<RWAChatModel> rows;
    withStore([&](SqliteDatabase& db) {
        rows.clear();
        SqliteResultSet set = db.executeQuery(statement(kSelect));
        while (set.next()) {
            RWAChatModel m;
            m.MemberID = set.stringForColumn(QStringLiteral("MemberID"));
            m.displayname = set.stringForColumn(QStringLiteral("displayname"));
            m.message = set.stringForColumn(QStringLiteral("message"));
            m.mainPhoto = set.stringForColumn(QStringLiteral("mainPhoto"));
            m.date = set.stringForColumn(QStringLiteral("date"));
            m.NoReadFlag = set.stringForColumn(QStringLiteral("NoReadFlag"));
            m.pkey = set.stringForColumn(QStringLiteral("pkey"));
            rows << m;
        }
        return set.hadCorruption() || (!set.isValid() && metCorruption(db));
    });
    return rows;
}

void RWADataBase::setWriteWatch(std::function<void(bool firstPage, qsizetype rows)> watch)
{
    writeWatch() = std::move(watch);
}

void RWADataBase::mirrorRowsInBackground(bool firstPage, QList<RWAChatModel> rows)
{
    const quint64 session = m_session.load();
    enqueue([this, firstPage, rows = std::move(rows), session] {
        std::lock_guard store(m_store);
        if (session == m_session.load()) mirrorRows(firstPage, rows);
    });
}

void RWADataBase::enqueue(std::function<void()> job)
{
    {
        std::lock_guard lock(m_queueLock);
        m_queued.push_back(std::move(job));
        if (m_draining) return;
        m_draining = true;
    }
    Scheduler::shared().global([this] { drainQueued(); });
}

void RWADataBase::drainQueued()
{
    for (;;) {
        std::function<void()> job;
        {
            std::lock_guard lock(m_queueLock);
            if (m_queued.empty()) {
                m_draining = false;
                return;
            }
            job = std::move(m_queued.front());
            m_queued.pop_front();
        }
        job();
    }
}

void RWADataBase::mirrorRows(bool firstPage, const QList<RWAChatModel>& rows)
{
    if (const auto& watch = writeWatch()) watch(firstPage, rows.size());
    withStore([&](SqliteDatabase& db) {
        if (!db.executeUpdate(QStringLiteral("begin"))) return metCorruption(db);
        bool corrupt = false;
        if (firstPage) {
            SqliteResultSet set = db.executeQuery(statement(kSelect));
            const bool exists = set.next();
            corrupt = set.hadCorruption() || (!set.isValid() && metCorruption(db));
            set.close();
            if (exists && !corrupt) corrupt = !db.executeUpdate(statement(kDelete)) && metCorruption(db);
        }
        const QString insert = statement(kInsert);
        for (const RWAChatModel& m : rows) {
            if (corrupt) break;
            corrupt = !db.executeUpdate(insert, insertArguments(m)) && metCorruption(db);
        }
        if (corrupt) {
            db.executeUpdate(QStringLiteral("rollback"));
            return true;
        }
        if (!db.executeUpdate(QStringLiteral("commit"))) {
            const bool damaged = metCorruption(db);
            db.executeUpdate(QStringLiteral("rollback"));
            return damaged;
        }
        return false;
    });
}

} // namespace rwa
