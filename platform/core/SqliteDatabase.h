#pragma once
// A thin wrapper over SQLite for the app's small local databases: open a file,
// execute statements whose values are always BOUND (never pasted into the SQL
// text), step through result rows reading columns by name, close.
//
//     SqliteDatabase db;
//     if (db.open(path)) {
//         db.executeUpdate("insert into T (A, B) values (?, ?)", {a, b});
//         SqliteResultSet rows = db.executeQuery("select * from T where A = ?", {a});
//         while (rows.next()) use(rows.stringForColumn("B"));
//     }
//     db.close();
//
// Nothing here throws or aborts: a missing folder, a file that is no database,
// a corrupt database or bad SQL end in `false` / an empty result, with the
// SQLite error kept in lastErrorCode() / lastErrorMessage(); so does an open when
// the SQLite library, loaded by the first one (SqliteLibrary.h), cannot be. Used on one
// thread at a time.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace rwa {

class SqliteDatabase;

// The rows of one query. Move-only; the statement is finalised when the result
// set is closed, destroyed, or its database is closed.
class SqliteResultSet {
public:
    SqliteResultSet();
    ~SqliteResultSet();
    SqliteResultSet(SqliteResultSet&& other) noexcept;
    SqliteResultSet& operator=(SqliteResultSet&& other) noexcept;
    SqliteResultSet(const SqliteResultSet&) = delete;
    SqliteResultSet& operator=(const SqliteResultSet&) = delete;

    // Steps to the next row; false at the end, on an error, or when the query failed.
    bool next();
    // Whether the statement ended in an error (rather than at the last row).
    bool hadError() const;
    // Whether that error says the file is not a database, or is damaged.
    bool hadCorruption() const;

    int columnIndexForName(const QString& name) const; // -1 when unknown (case-insensitive, as SQLite names match)
    // The column of the current row as text; a null text for SQL NULL, an unknown
    // column or no current row.
    QString stringForColumn(const QString& name) const;
    QString stringForColumnIndex(int index) const;
    bool columnIsNull(const QString& name) const;
    // The current row as column name -> text (nulls left out).
    QVariantMap rowDictionary() const;

    void close();
    bool isValid() const; // a statement is held

private:
    friend class SqliteDatabase;
    struct Holder;
    explicit SqliteResultSet(std::shared_ptr<Holder> holder);
    std::shared_ptr<Holder> m_holder;
    bool m_hasRow = false;
};

class SqliteDatabase {
public:
    SqliteDatabase();
    ~SqliteDatabase(); // closes
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Opens (creating when needed) the database file; the file is made owner-only.
    // A file that is not a database opens too: the first statement then fails.
    bool open(const QString& path);
    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }
    // Finalises every statement still open and closes the file. Safe to call twice.
    void close();

    // Runs a statement that returns no rows (or whose rows are not wanted) with the
    // values bound to its "?" parameters in order. Values: texts (null QString ->
    // NULL), integers, reals, booleans (1/0), byte arrays (blobs), invalid or null
    // variants (NULL); anything else is bound as its text.
    bool executeUpdate(const QString& sql, const QVariantList& args = {});
    // Runs statements with no parameters (schema set-up), several separated by ";".
    bool executeStatements(const QString& sql);
    // Prepares a query with bound values; step through it with next().
    SqliteResultSet executeQuery(const QString& sql, const QVariantList& args = {});

    // Rows changed by the last insert, update or delete.
    int changes() const;
    int lastErrorCode() const { return m_lastCode; }
    QString lastErrorMessage() const { return m_lastMessage; }
    // The last error says the file is not a database, or is damaged.
    bool lastErrorIsCorruption() const;
    // Whether a SQLite result code (primary or extended) is SQLITE_CORRUPT or SQLITE_NOTADB.
    static bool isCorruptionCode(int code);

    // "ok" from SQLite's integrity check, read as a boolean (false for a damaged file).
    bool integrityCheck();
    // The same from the quicker check that reads every page but skips the index
    // cross-checks: enough to find damaged pages of a small file.
    bool quickCheck();

private:
    sqlite3_stmt* prepare(const QString& sql, const QVariantList& args);
    bool bindArguments(sqlite3_stmt* stmt, const QVariantList& args);
    void noteError(int code);
    void noteOk();

    sqlite3* m_db = nullptr;
    QString m_path;
    int m_lastCode = 0;
    QString m_lastMessage;
    std::vector<std::weak_ptr<SqliteResultSet::Holder>> m_open;
    // The last statement executeUpdate ran, kept prepared: running the same SQL again
    // (a row after row of inserts) only binds new values.
    sqlite3_stmt* m_updateStmt = nullptr;
    QString m_updateSql;
};

} // namespace rwa
