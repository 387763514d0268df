// The SQLite wrapper on real files: bound values stay data, columns are read by
// name, and files that are no database or are damaged end in errors, never in a crash.
// The library itself comes with the first database opened.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/core/SqliteDatabase.h"
#include "platform/core/SqliteLibrary.h"

using namespace rwa;

namespace {

// Whether SQLite's library is mapped into this process.
bool sqliteIsMapped()
{
    // Linux lists each mapped file with its path here, so libsqlite3.so.0 shows up whoever loaded
    // it. A list that cannot be opened counts as not mapped, which the test's second check would
    // then show.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libsqlite3.so");
}

// gtest builds a new fixture for each test, so each has an empty directory of its own, and names
// such as chat.db cannot clash. Databases and files opened in a test body are locals, gone before
// the fixture is, so they no longer hold the directory's files when QTemporaryDir removes them.
class SqliteTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

// First in the file: each test runs in a process of its own, and in a run of them all
// in one process this one comes before any other opens a database.
TEST_F(SqliteTest, TheLibraryComesWithTheFirstDatabaseOpened)
{
    EXPECT_FALSE(sqliteIsMapped()) << "the program starts without SQLite";
    SqliteDatabase db;
    ASSERT_TRUE(db.open(path("first.db"))) << qPrintable(db.lastErrorMessage());
    EXPECT_TRUE(sqliteIsMapped());
    EXPECT_TRUE(db.executeStatements(QStringLiteral("create table T (A text)")));
}

TEST(SqliteLibrary, ALibraryThatCannotServeIsRefusedWithTheReason)
{
    // The rows with a slash and the empty one are refused for their form: the absolute path gets
    // the same reason as the relative one, whether or not a library lies there. libm.so.6 is a
    // real library that loads, so its refusal comes from looking up the functions.
    const struct {
        const char* file;
        const char* why;
    } cases[] = {
        {"librwa-no-such-sqlite.so.0", "cannot be loaded"},
        {"./libsqlite3.so.0", "file name alone"},
        {"/usr/lib/x86_64-linux-gnu/libsqlite3.so.0", "file name alone"},
        {"", "file name alone"},
        {"libm.so.6", "has no sqlite3_open_v2"},
    };
    for (const auto& c : cases) {
        QString why;
        EXPECT_EQ(sqlitelib::load(c.file, &why), nullptr) << c.file;
        EXPECT_TRUE(why.contains(QLatin1String(c.why))) << c.file << ": " << qPrintable(why);
    }
    QString why;
    const sqlitelib::Functions* shared = sqlitelib::shared(&why);
    ASSERT_NE(shared, nullptr) << qPrintable(why);
    // The same address from both calls means one function table is shared; the reason argument may
    // be left out.
    EXPECT_EQ(sqlitelib::shared(), shared) << "loaded once";
    EXPECT_NE(shared->open_v2, nullptr);
    EXPECT_NE(shared->changes, nullptr);
}

TEST_F(SqliteTest, BoundTextValuesStayDataAndComeBackByColumnName)
{
    SqliteDatabase db;
    ASSERT_TRUE(db.open(path("chat.db")));
    ASSERT_TRUE(db.executeStatements(
        QStringLiteral("create table if not exists T (MemberID text primary key, message text, date text)")));

    // Rows 3 and 4 would end the quoted value early if the text were pasted into the statement,
    // row 6 is itself a placeholder, and row 7 is empty yet not null. The ids must differ, since
    // MemberID is the primary key and a repeated one would fail the insert.
    const struct {
        const char* id;
        QString message;
    } cases[] = {
        {"1", QStringLiteral("plain")},
        {"2", QStringLiteral("it's \"quoted\"")},
        {"3", QStringLiteral("x'); DROP TABLE T; --")},
        {"4", QStringLiteral("'; DROP TABLE T; select '")},
        {"5", QStringLiteral("你好，世界 🙂")},
        {"6", QStringLiteral("?")},
        {"7", QLatin1String("")},
    };
    for (const auto& c : cases)
        ASSERT_TRUE(db.executeUpdate(QStringLiteral("insert into T (MemberID, message, date) values (?, ?, ?)"),
                                     {QString::fromLatin1(c.id), c.message, QStringLiteral("2024-01-01")}))
            << c.id << " " << qPrintable(db.lastErrorMessage());

    for (const auto& c : cases) {
        SqliteResultSet rows = db.executeQuery(QStringLiteral("select * from T where MemberID = ?"), {QString::fromLatin1(c.id)});
        ASSERT_TRUE(rows.next()) << c.id;
        EXPECT_EQ(rows.stringForColumn(QStringLiteral("message")), c.message) << c.id;
        EXPECT_FALSE(rows.stringForColumn(QStringLiteral("message")).isNull()) << "an empty text is a text, not NULL";
        EXPECT_EQ(rows.stringForColumn(QStringLiteral("MEMBERID")), QString::fromLatin1(c.id)) << "names match as SQLite's do";
        EXPECT_FALSE(rows.next()) << "one row per id";
    }
    // A value that looks like SQL matched nothing as SQL either.
    SqliteResultSet none =
        db.executeQuery(QStringLiteral("select * from T where MemberID = ?"), {QStringLiteral("1' or '1'='1")});
    // Pasted between quotes, this value would read MemberID = '1' or '1'='1' and match all seven
    // rows; bound, it is compared as one text that no row has.
    EXPECT_FALSE(none.next());

    SqliteResultSet all = db.executeQuery(QStringLiteral("select count(*) as n from T"));
    ASSERT_TRUE(all.next());
    EXPECT_EQ(all.stringForColumn(QStringLiteral("n")).toInt(), int(std::size(cases))) << "the table is still there, whole";
    db.close();

    // The data survives closing and opening again, and the file is the owner's only.
    SqliteDatabase again;
    ASSERT_TRUE(again.open(path("chat.db")));
    SqliteResultSet row = again.executeQuery(QStringLiteral("select message from T where MemberID = '3'"));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.stringForColumn(QStringLiteral("message")), QStringLiteral("x'); DROP TABLE T; --"));
    const QFileDevice::Permissions perms = QFileInfo(path("chat.db")).permissions();
    EXPECT_FALSE(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther));
}

TEST_F(SqliteTest, ValuesOfOtherKindsAndNullsAreBoundAsTheyAre)
{
    SqliteDatabase db;
    ASSERT_TRUE(db.open(path("kinds.db")));
    // Columns without a declared type have no text or number affinity, so SQLite keeps each value
    // in the kind it was bound as. A text column would turn 42 into '42' and hide a wrong binding.
    ASSERT_TRUE(db.executeStatements(QStringLiteral("create table K (a, b, c, d, e, f)")));
    ASSERT_TRUE(db.executeUpdate(QStringLiteral("insert into K values (?, ?, ?, ?, ?, ?)"),
                                 {qint64(42), 2.5, true, QByteArray("raw"), QVariant(), QString()}));
    // typeof() lets SQLite itself say how e and f were stored, apart from how the wrapper reads
    // them back.
    SqliteResultSet rows = db.executeQuery(QStringLiteral("select a, b, c, d, e, f, typeof(e) as te, typeof(f) as tf from K"));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.stringForColumn(QStringLiteral("a")), QStringLiteral("42"));
    EXPECT_EQ(rows.stringForColumn(QStringLiteral("b")), QStringLiteral("2.5"));
    EXPECT_EQ(rows.stringForColumn(QStringLiteral("c")), QStringLiteral("1"));
    EXPECT_EQ(rows.stringForColumn(QStringLiteral("d")), QStringLiteral("raw"));
    EXPECT_TRUE(rows.columnIsNull(QStringLiteral("e")));
    EXPECT_TRUE(rows.stringForColumn(QStringLiteral("e")).isNull());
    EXPECT_EQ(rows.stringForColumn(QStringLiteral("te")), QStringLiteral("null"));
    EXPECT_EQ(rows.stringForColumn(QStringLiteral("tf")), QStringLiteral("null")) << "a null text is SQL NULL";
    // An unknown name gives a null string, the same answer as for a NULL column, so this call
    // alone cannot tell them apart.
    EXPECT_TRUE(rows.stringForColumn(QStringLiteral("nosuchcolumn")).isNull());
    EXPECT_FALSE(rows.rowDictionary().contains(QStringLiteral("e")));
    EXPECT_EQ(rows.rowDictionary().value(QStringLiteral("a")).toString(), QStringLiteral("42"));
}

TEST_F(SqliteTest, MisuseEndsInErrorsNotCrashes)
{
    SqliteDatabase db;
    // Not open yet.
    EXPECT_FALSE(db.executeUpdate(QStringLiteral("create table A (x)")));
    EXPECT_FALSE(db.executeQuery(QStringLiteral("select 1")).next());

    ASSERT_TRUE(db.open(path("misuse.db")));
    ASSERT_TRUE(db.executeStatements(QStringLiteral("create table A (x text)")));
    // Too few values needs a check of its own: SQLite takes an unbound ? as NULL and would insert
    // a row. The count after the loop would then no longer be 0.
    const struct {
        const char* what;
        QString sql;
        QVariantList args;
    } cases[] = {
        {"bad SQL", QStringLiteral("selec nothing"), {}},
        {"missing table", QStringLiteral("insert into Nope values (?)"), {QStringLiteral("v")}},
        {"too few values", QStringLiteral("insert into A (x) values (?)"), {}},
        {"too many values", QStringLiteral("insert into A (x) values (?)"), {QStringLiteral("a"), QStringLiteral("b")}},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(db.executeUpdate(c.sql, c.args)) << c.what;
        EXPECT_NE(db.lastErrorCode(), 0) << c.what;
        EXPECT_FALSE(db.lastErrorMessage().isEmpty()) << c.what;
        SqliteResultSet rows = db.executeQuery(c.sql, c.args);
        EXPECT_FALSE(rows.isValid()) << c.what;
        EXPECT_FALSE(rows.next()) << c.what;
    }
    SqliteResultSet count = db.executeQuery(QStringLiteral("select count(*) from A"));
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.stringForColumnIndex(0), QStringLiteral("0")) << "nothing was written by the refused statements";

    // A result set whose database closed under it ends quietly.
    ASSERT_TRUE(db.executeUpdate(QStringLiteral("insert into A (x) values (?)"), {QStringLiteral("one")}));
    // The table holds one row at this point, so the false from next() below can only come from the
    // close.
    SqliteResultSet open = db.executeQuery(QStringLiteral("select x from A"));
    db.close();
    EXPECT_FALSE(open.next());
    EXPECT_TRUE(open.stringForColumn(QStringLiteral("x")).isNull());
    db.close(); // twice is fine

    // A path that cannot be a file.
    QFile blocker(path("afile"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("x");
    blocker.close();
    SqliteDatabase nowhere;
    // The parent of inside.db is a plain file, so the open fails whatever rights the user has; a
    // directory without write permission would not stop root.
    EXPECT_FALSE(nowhere.open(path("afile") + QStringLiteral("/inside.db")));
    EXPECT_FALSE(nowhere.isOpen());
    EXPECT_FALSE(nowhere.executeUpdate(QStringLiteral("create table A (x)")));
}

TEST_F(SqliteTest, FilesThatAreNoDatabaseOrDamagedFailWithoutCrashing)
{
    // A file of garbage.
    {
        QFile f(path("garbage.db"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray junk;
        // Starts 7, 138, 13: as 131 is odd, each run of 256 bytes holds each value once. The first
        // byte is already not the S that an SQLite file begins with.
        for (int i = 0; i < 8192; ++i) junk.append(char((i * 131 + 7) & 0xff));
        f.write(junk);
    }
    // A real database whose pages were overwritten after its header.
    {
        SqliteDatabase db;
        ASSERT_TRUE(db.open(path("damaged.db")));
        ASSERT_TRUE(db.executeStatements(QStringLiteral("create table T (a text); create index I on T (a)")));
        // One transaction for the 400 rows spares a commit, with its disk sync, for each insert.
        ASSERT_TRUE(db.executeStatements(QStringLiteral("begin")));
        for (int i = 0; i < 400; ++i)
            ASSERT_TRUE(db.executeUpdate(QStringLiteral("insert into T (a) values (?)"), {QStringLiteral("row %1").arg(i)}));
        ASSERT_TRUE(db.executeStatements(QStringLiteral("commit")));
        db.close();
        QFile f(path("damaged.db"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_GT(f.size(), 4096);
        // An SQLite header is 100 bytes long. Writing size minus 200 bytes from offset 100 keeps
        // the header and the last 100 bytes: in a file of 20480 bytes, 100 to 20379 are
        // overwritten. The length stays as it was, so the file still passes for a database until
        // its pages are read.
        f.seek(100);
        f.write(QByteArray(int(f.size()) - 200, '\xA5'));
    }
    for (const char* name : {"garbage.db", "damaged.db"}) {
        SCOPED_TRACE(name);
        SqliteDatabase db;
        ASSERT_TRUE(db.open(path(QString::fromLatin1(name)))) << "opening is lazy; the first statement finds out";
        EXPECT_FALSE(db.executeStatements(QStringLiteral("create table if not exists X (a text)")));
        // SQLite has separate codes for a file that is no database and for a malformed one; both
        // files must be reported as corruption here. The error is read before another statement
        // can replace it.
        EXPECT_TRUE(db.lastErrorIsCorruption()) << qPrintable(db.lastErrorMessage());
        SqliteResultSet rows = db.executeQuery(QStringLiteral("select * from T"));
        int n = 0;
        while (rows.next()) ++n;
        EXPECT_EQ(n, 0);
        EXPECT_FALSE(db.integrityCheck());
        EXPECT_FALSE(db.executeUpdate(QStringLiteral("insert into T (a) values (?)"), {QStringLiteral("v")}));
    }
    // An empty file is a new, empty database.
    QFile(path("empty.db")).open(QIODevice::WriteOnly);
    // The unnamed QFile above is destroyed at the end of its statement, which leaves a closed file
    // of zero bytes.
    SqliteDatabase empty;
    ASSERT_TRUE(empty.open(path("empty.db")));
    EXPECT_TRUE(empty.executeStatements(QStringLiteral("create table if not exists X (a text)")));
    EXPECT_TRUE(empty.integrityCheck());
}

} // namespace
