// The conversation cache through its real file: "RWAChat.db" in the Documents folder,
// read back straight from SQLite.
#include "features/messages/RWADataBase.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "platform/core/Scheduler.h"
#include "platform/core/SqliteDatabase.h"
#include "tests/support/HeldPool.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

#include <mutex>

using namespace rwa;

namespace {

// Builds a conversation row as the server would send it, keyed by MemberID. pkey is never set and
// stays a null QString. The photo path follows the name, so "a" gives "/photos/a.png".
RWAChatModel row(const QString& memberId, const QString& name, const QString& message = QStringLiteral("你好"))
{
    RWAChatModel m;
    m.MemberID = memberId;
    m.displayname = name;
    m.message = message;
    m.mainPhoto = QStringLiteral("/photos/") + name + QStringLiteral(".png");
    m.date = QStringLiteral("2026-12-01 10:00:00");
    m.NoReadFlag = QStringLiteral("1");
    return m;
}

// Builds one of the list's fixed entries, identified by pkey alone. MemberID stays null and is
// stored as SQL NULL. SQLite lets a text primary key hold many NULLs, so several fixed rows can
// coexist where two equal MemberIDs cannot.
RWAChatModel fixedRow(const QString& pkey, const QString& title)
{
    RWAChatModel m;
    m.pkey = pkey;
    m.displayname = title;
    m.mainPhoto = QStringLiteral("system");
    m.date = QStringLiteral("1900/01/01 00:00:00");
    m.NoReadFlag = QStringLiteral("0");
    return m;
}

struct StoredRow {
    QString memberId; // "<NULL>" for SQL NULL
    QString displayname, message, pkey;
};

// Every row of the file, in table order, read with a connection of its own.
QList<StoredRow> storedRows()
{
    QList<StoredRow> rows;
    SqliteDatabase db;
    // A file that does not open gives an empty list, the same result as an empty table.
    if (!db.open(RWADataBase::databasePath())) return rows;
    // There is no "order by", so the expected lists in the tests rely on SQLite scanning the table
    // in the order the rows were inserted.
    SqliteResultSet set = db.executeQuery(QStringLiteral("select * from RWAMemberID2"));
    while (set.next()) {
        // The marker keeps a missing key distinct from an empty string.
        rows << StoredRow{set.columnIsNull(QStringLiteral("MemberID")) ? QStringLiteral("<NULL>")
                                                                       : set.stringForColumn(QStringLiteral("MemberID")),
                          set.stringForColumn(QStringLiteral("displayname")), set.stringForColumn(QStringLiteral("message")),
                          set.stringForColumn(QStringLiteral("pkey"))};
    }
    return rows;
}

QStringList storedNames()
{
    QStringList names;
    for (const StoredRow& r : storedRows()) names << r.displayname;
    return names;
}

class MessagesCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The store is one shared object, so state from an earlier test must go before the next
        // one starts. The file is removed before the check is forgotten, so nothing the store
        // remembers outlives the file it was learnt from.
        test::resetSharedState();
        removeFile();
        store()->forgetCheck();
        Scheduler::workers()->waitForDone(); // the store's first check of its file runs on a worker
    }
    void TearDown() override
    {
        // One test leaves a folder at the database path, which QFile::remove cannot delete. When
        // the path is a plain file this call does nothing and removeFile() deletes it.
        QDir(RWADataBase::databasePath()).removeRecursively();
        removeFile();
        store()->forgetCheck();
    }
    static void removeFile()
    {
        QFile::remove(RWADataBase::databasePath());
        // SQLite would try to roll a leftover journal back into a new database of the same name,
        // so the two files are removed together.
        QFile::remove(RWADataBase::databasePath() + QStringLiteral("-journal"));
    }
    static RWADataBase* store() { return RWADataBase::sharedDataBase(); }
};

} // namespace

TEST_F(MessagesCacheTest, TheFileHoldsTheTableWithItsTextColumns)
{
    store()->mirrorRows(true, {fixedRow(QStringLiteral("profileNum"), QStringLiteral("谁赞过我")), row("20001", "林晓雯")});
    ASSERT_TRUE(QFile::exists(RWADataBase::databasePath()));
    EXPECT_TRUE(RWADataBase::databasePath().endsWith(QStringLiteral("/Documents/RWAChat.db")));
    SqliteDatabase db;
    ASSERT_TRUE(db.open(RWADataBase::databasePath()));
    SqliteResultSet info = db.executeQuery(QStringLiteral("pragma table_info(RWAMemberID2)"));
    QStringList columns;
    while (info.next()) {
        columns << info.stringForColumn(QStringLiteral("name"));
        EXPECT_EQ(info.stringForColumn(QStringLiteral("type")), QStringLiteral("TEXT"));
        EXPECT_EQ(info.stringForColumn(QStringLiteral("pk")) == QLatin1String("1"),
                  info.stringForColumn(QStringLiteral("name")) == QLatin1String("MemberID"));
    }
    EXPECT_EQ(columns, (QStringList{"MemberID", "displayname", "message", "mainPhoto", "date", "NoReadFlag", "pkey"}));
    EXPECT_EQ(store()->isOkStr, QStringLiteral("RWAMemberID2"));
}

// What the messages tab's replies leave in the file, reply after reply.
TEST_F(MessagesCacheTest, RepliesMirrorTheRowsAsTheListLoads)
{
    // One reply of the list: a first page replaces what the table holds, a later page adds to it.
    struct Step {
        bool firstPage;
        QList<RWAChatModel> rows;
    };
    struct Case {
        const char* name;
        QList<Step> steps;
        // The displaynames left after the last step, in table order.
        QStringList expected;
    };
    const RWAChatModel profile = fixedRow(QStringLiteral("profileNum"), QStringLiteral("谁赞过我"));
    const RWAChatModel system = fixedRow(QStringLiteral("systemNum"), QStringLiteral("系统通知"));
    const QList<Case> cases{
        {"the first reply after installation: fixed rows with NULL keys side by side",
         {{true, {profile, system, row("20001", "a"), row("20002", "b")}}},
         {"谁赞过我", "系统通知", "a", "b"}},
        {"page 1 twice: the second replaces the first",
         {{true, {profile, row("20001", "a"), row("20002", "b")}}, {true, {profile, row("20003", "c")}}},
         {"谁赞过我", "c"}},
        {"page 2 adds its rows", {{true, {profile, row("20001", "a")}}, {false, {row("20002", "b")}}}, {"谁赞过我", "a", "b"}},
        {"page 2 repeats a MemberID of page 1: the first row stays",
         {{true, {row("20001", "a"), row("20002", "b")}}, {false, {row("20002", "b again"), row("20003", "c")}}},
         {"a", "b", "c"}},
        {"an empty page 1 still empties the table", {{true, {row("20001", "a")}}, {true, {}}}, {}},
        {"an empty later page changes nothing", {{true, {row("20001", "a")}}, {false, {}}}, {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty table, so a case does not depend on the rows of the one
        // before. In the repeated MemberID case, the first step stores a and b; the second then
        // skips "b again", because 20002 is taken, yet still adds c. One duplicate must not stop
        // the rest of its page.
        store()->deleteAllData();
        for (const Step& s : c.steps) store()->mirrorRows(s.firstPage, s.rows);
        EXPECT_EQ(storedNames(), c.expected);
    }
}

TEST_F(MessagesCacheTest, SingleOperationsWorkOnTheSameTable)
{
    EXPECT_FALSE(store()->isDataExists());
    store()->insertMovie(fixedRow(QStringLiteral("visitNum"), QStringLiteral("最近来访")));
    store()->insertMovie(row("20001", "a"));
    // The MemberID is already stored, so this insert changes nothing: the table ends with two
    // rows, and 20001 keeps the name "a".
    store()->insertMovie(row("20001", "a twice"));
    EXPECT_TRUE(store()->isDataExists());
    const QList<RWAChatModel> all = store()->getAllMovies();
    ASSERT_EQ(all.size(), 2);
    // isNull() is stricter than isEmpty(): an SQL NULL has to come back as a null QString, not as
    // an empty one.
    EXPECT_TRUE(all[0].MemberID.isNull());
    EXPECT_EQ(all[0].pkey, QStringLiteral("visitNum"));
    EXPECT_EQ(all[1].MemberID, QStringLiteral("20001"));
    EXPECT_EQ(all[1].displayname, QStringLiteral("a"));
    EXPECT_TRUE(all[1].pkey.isNull());
    store()->deleteAllData();
    EXPECT_FALSE(store()->isDataExists());
    EXPECT_TRUE(storedRows().isEmpty());
}

TEST_F(MessagesCacheTest, ServerTextIsStoredAsItCame)
{
    // If this text were pasted into a statement, its single quote would close the literal and the
    // rest would run as SQL. It comes back unchanged only when values are bound as parameters.
    const QString hostile = QStringLiteral("it's \"fine\"'); drop table RWAMemberID2; --");
    const QString hostileId = QStringLiteral("1' or '1'='1");
    store()->mirrorRows(true, {row(hostileId, hostile, hostile), row("20002", "b")});
    // Format specifiers and a question mark must also stay plain text, neither expanded nor taken
    // for a placeholder.
    store()->insertMovie(row("20003", "c", QStringLiteral("%@ %s ?")));
    const QList<StoredRow> rows = storedRows();
    // Three rows also show that the table survived the "drop table" text.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].memberId, hostileId);
    EXPECT_EQ(rows[0].displayname, hostile);
    EXPECT_EQ(rows[0].message, hostile);
    EXPECT_EQ(rows[2].message, QStringLiteral("%@ %s ?"));
}

TEST_F(MessagesCacheTest, AFileThatCannotBeOpenedDropsEverySilently)
{
    // A folder where the file should be: nothing opens, nothing is lost.
    QFile::remove(RWADataBase::databasePath());
    // mkpath cannot create a folder where a file of that name exists, hence the removal just
    // before.
    ASSERT_TRUE(QDir().mkpath(RWADataBase::databasePath()));
    // The file inside shows whether the store cleared the path to make room for a new database. A
    // damaged file may be replaced, but a folder with content must be left alone.
    QFile keep(RWADataBase::databasePath() + QStringLiteral("/keep.txt"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("kept");
    keep.close();
    store()->mirrorRows(true, {row("20001", "a")});
    store()->insertMovie(row("20002", "b"));
    store()->deleteAllData();
    EXPECT_FALSE(store()->isDataExists());
    EXPECT_TRUE(store()->getAllMovies().isEmpty());
    EXPECT_TRUE(QFile::exists(RWADataBase::databasePath() + QStringLiteral("/keep.txt")));
}

TEST_F(MessagesCacheTest, ADamagedFileIsReplacedByAFreshOne)
{
    struct Case {
        const char* name;
        std::function<void()> damage;
    };
    // SQLite recognises a database by its header, so a file of 8192 "x" bytes is rejected as soon
    // as it is read.
    const auto garbage = [] {
        QFile f(RWADataBase::databasePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
    };
    // A sound first page over damaged later pages: only a full read finds it.
    const auto damagedPages = [] {
        {
            // The inner scope ends this connection before the file's bytes are overwritten
            // directly below.
            SqliteDatabase db;
            ASSERT_TRUE(db.open(RWADataBase::databasePath()));
            ASSERT_TRUE(db.executeStatements(
                QStringLiteral("create table if not exists RWAMemberID2 (MemberID text primary key,displayname text,message text,"
                               "mainPhoto text,date text,NoReadFlag text,pkey text)")));
            // One transaction around all the inserts avoids a separate commit to disk for each of
            // the 400 rows.
            db.executeUpdate(QStringLiteral("begin"));
            // 400 messages of 200 characters make 80,000 bytes of text, well beyond the 32,768
            // that the size check below asks for.
            for (int i = 0; i < 400; ++i)
                db.executeUpdate(QStringLiteral("insert into RWAMemberID2 (MemberID,message) values (?,?)"),
                                 {QString::number(i), QString(200, QChar('m'))});
            db.executeUpdate(QStringLiteral("commit"));
        }
        QFile f(RWADataBase::databasePath());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_GT(f.size(), 8 * 4096);
        // Bytes 16,384 to 28,671 are overwritten, which is inside the file and leaves its start
        // intact. The header and the schema still read correctly, so opening alone does not reveal
        // the damage.
        f.seek(4 * 4096);
        f.write(QByteArray(3 * 4096, '\xff'));
    };
    for (const Case& c : {Case{"not a database at all", garbage}, Case{"damaged pages", damagedPages}}) {
        SCOPED_TRACE(c.name);
        // Each kind of damage starts without a file, so damagedPages can create its own database
        // instead of opening what the previous case left.
        QFile::remove(RWADataBase::databasePath());
        c.damage();
        store()->forgetCheck(); // a new run meets the file
        EXPECT_FALSE(store()->isDataExists());
        store()->mirrorRows(true, {row("20001", "a")});
        // Only the new row is there: none of the 400 rows written before the damage is carried
        // over.
        EXPECT_EQ(storedNames(), QStringList{QStringLiteral("a")});
        SqliteDatabase db;
        ASSERT_TRUE(db.open(RWADataBase::databasePath()));
        EXPECT_TRUE(db.integrityCheck());
    }
}

TEST_F(MessagesCacheTest, TheEndOfASessionEmptiesTheCache)
{
    store()->mirrorRows(true, {fixedRow(QStringLiteral("profileNum"), QStringLiteral("谁赞过我")), row("20001", "a")});
    // Rows must be present first, otherwise the empty result after the session ends would prove
    // nothing.
    ASSERT_EQ(storedRows().size(), 2);
    CKHttpCommunicate::clearStoredSession();
    EXPECT_TRUE(storedRows().isEmpty());
    EXPECT_FALSE(store()->isDataExists());
}

// A reply's rows reach the file on a worker, one write after the other in the order
// they were queued; rows queued before a session ends are not written after it.
TEST_F(MessagesCacheTest, BackgroundWritesKeepTheirOrderAndDropAnEndedSessionsRows)
{
    Scheduler::shared().setVirtual(false);
    QList<QThread*> writers;
    std::mutex writersLock;
    // The watch runs on worker threads, so the list is guarded by a mutex. It captures both locals
    // by reference and must be removed before the test returns.
    RWADataBase::setWriteWatch([&](bool, qsizetype) {
        std::lock_guard lock(writersLock);
        writers << QThread::currentThread();
    });
    struct Case {
        const char* name;
        bool sessionEnds;
        QStringList expected;
    };
    for (const Case& c : {Case{"page 1 then page 2", false, {"谁赞过我", "a", "b", "c"}},
                          Case{"the session ends before they are written", true, {}}}) {
        SCOPED_TRACE(c.name);
        // Written directly, this row marks the state before the queued writes. The list of writers
        // is cleared afterwards, so that only background writes are counted.
        store()->mirrorRows(true, {row("20009", "the last load")});
        writers.clear();
        {
            // The scope has to close before waitForDone() below, because the queued writes cannot
            // start while the pool is held.
            test::HeldPool pool; // the queued writes wait for a worker
            store()->mirrorRowsInBackground(
                true, {fixedRow(QStringLiteral("profileNum"), QStringLiteral("谁赞过我")), row("20001", "a"), row("20002", "b")});
            store()->mirrorRowsInBackground(false, {row("20003", "c")});
            EXPECT_EQ(storedNames(), QStringList{QStringLiteral("the last load")}) << "written before a worker came";
            // Ending the session also empties the table, so "the last load" disappears too and the
            // expected list is empty.
            if (c.sessionEnds) CKHttpCommunicate::clearStoredSession();
        }
        Scheduler::workers()->waitForDone();
        // The result depends on the order. Page 1 replaces "the last load" and page 2 then adds c;
        // the other way round, page 1 would wipe c and leave only the fixed row, a and b.
        EXPECT_EQ(storedNames(), c.expected);
        std::lock_guard lock(writersLock);
        // One entry for each queued call, or none when the session ended first: the dropped rows
        // never reach the write at all.
        EXPECT_EQ(writers.size(), c.sessionEnds ? 0 : 2);
        for (QThread* t : writers) EXPECT_NE(t, QCoreApplication::instance()->thread());
    }
    // The watch refers to writers and writersLock, which are destroyed when this function returns.
    RWADataBase::setWriteWatch({});
}
