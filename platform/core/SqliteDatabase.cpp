/*
 * Runs SQL on one SQLite file and hands query rows back as text through a result set stepped row
 * by row. A statement is prepared, its values are bound, and it is stepped; updates step to the
 * end inside the call, while queries leave the stepping to the caller. Each query's statement sits
 * in a shared Holder that the database tracks weakly, so closing either side finalizes it. Errors
 * from opening, preparing and updating land in the database's last code and message, but an error
 * met while stepping a query is kept in its Holder alone.
 */
#include "platform/core/SqliteDatabase.h"
#include "platform/core/LogCategories.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaType>

#include <limits>

#include "platform/core/SqliteLibrary.h"

namespace rwa {

namespace {
// SQLite's functions. Called only once a database is open: the library then is loaded
// (SqliteDatabase::open fails, calling nothing else, when it cannot be).
const sqlitelib::Functions& lib()
{
    // The pointer is dereferenced unchecked and the reference is fixed at the first call, so every
    // path here must come after shared() has returned non-null.
    static const sqlitelib::Functions& loaded = *sqlitelib::shared();
    return loaded;
}
} // namespace

// ---- result set ---------------------------------------------------------------------

struct SqliteResultSet::Holder {
    sqlite3_stmt* stmt = nullptr;
    SqliteDatabase* db = nullptr; // cleared when the database closes
    QStringList names;
    bool error = false;
    int errorCode = 0; // the step's result code when it ended in an error
    bool done = false;

    // May run more than once: the result set, the closing database and the destructor can each
    // call it, and the cleared pointer makes the later calls do nothing.
    void finalize()
    {
        if (stmt) lib().finalize(stmt);
        stmt = nullptr;
        db = nullptr;
    }
    ~Holder() { finalize(); }
};

SqliteResultSet::SqliteResultSet() = default;
SqliteResultSet::SqliteResultSet(std::shared_ptr<Holder> holder) : m_holder(std::move(holder))
{}
SqliteResultSet::~SqliteResultSet()
{
    close();
}

SqliteResultSet::SqliteResultSet(SqliteResultSet&& other) noexcept : m_holder(std::move(other.m_holder)), m_hasRow(other.m_hasRow)
{
    // Moving the shared pointer empties the other set's holder, but a bool is only copied, so the
    // flag must be cleared by hand.
    other.m_hasRow = false;
}

SqliteResultSet& SqliteResultSet::operator=(SqliteResultSet&& other) noexcept
{
    // Without this test, assigning a set to itself would finalize its own statement in close() and
    // lose the rows.
    if (this != &other) {
        close();
        m_holder = std::move(other.m_holder);
        m_hasRow = other.m_hasRow;
        other.m_hasRow = false;
    }
    return *this;
}

bool SqliteResultSet::isValid() const
{
    return m_holder && m_holder->stmt;
}

bool SqliteResultSet::next()
{
    m_hasRow = false;
    // SQLite may restart a finished statement when it is stepped again, so done keeps a caller who
    // calls next() past the end from running the query a second time.
    if (!isValid() || m_holder->done) return false;
    const int rc = lib().step(m_holder->stmt);
    if (rc == SQLITE_ROW) {
        m_hasRow = true;
        return true;
    }
    m_holder->done = true;
    if (rc != SQLITE_DONE) {
        m_holder->error = true;
        m_holder->errorCode = rc;
    }
    return false;
}

bool SqliteResultSet::hadError() const
{
    // A set without a holder counts as an error. That is how a failed prepare shows up, and also a
    // default-constructed, moved-from or closed set.
    return !m_holder || m_holder->error;
}

bool SqliteResultSet::hadCorruption() const
{
    // A query that failed to prepare has no holder and gives false here; its code is found through
    // the database's lastErrorIsCorruption().
    return m_holder && SqliteDatabase::isCorruptionCode(m_holder->errorCode);
}

int SqliteResultSet::columnIndexForName(const QString& name) const
{
    if (!m_holder) return -1;
    for (int i = 0; i < m_holder->names.size(); ++i)
        if (m_holder->names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString SqliteResultSet::stringForColumnIndex(int index) const
{
    if (!m_hasRow || !isValid() || index < 0 || index >= m_holder->names.size()) return QString();
    if (lib().column_type(m_holder->stmt, index) == SQLITE_NULL) return QString();
    // The order matters: column_text may convert the value to UTF-8, and column_bytes then gives
    // the length of that converted text. The pointer belongs to the statement and is good only
    // until the next step or finalize, so the text is copied into a QString at once.
    const auto* text = reinterpret_cast<const char*>(lib().column_text(m_holder->stmt, index));
    const int bytes = lib().column_bytes(m_holder->stmt, index);
    if (!text) return QString();
    QString s = QString::fromUtf8(text, bytes);
    if (s.isNull()) s = QLatin1String(""); // an empty text stays a text, not NULL
    return s;
}

QString SqliteResultSet::stringForColumn(const QString& name) const
{
    return stringForColumnIndex(columnIndexForName(name));
}

bool SqliteResultSet::columnIsNull(const QString& name) const
{
    const int index = columnIndexForName(name);
    if (!m_hasRow || !isValid() || index < 0) return true;
    return lib().column_type(m_holder->stmt, index) == SQLITE_NULL;
}

// When two columns share the same name, as a join can give, the later non-null one overwrites the
// earlier in the map, whereas columnIndexForName() picks the first.
QVariantMap SqliteResultSet::rowDictionary() const
{
    QVariantMap row;
    if (!m_hasRow || !isValid()) return row;
    for (int i = 0; i < m_holder->names.size(); ++i) {
        if (lib().column_type(m_holder->stmt, i) == SQLITE_NULL) continue;
        row.insert(m_holder->names[i], stringForColumnIndex(i));
    }
    return row;
}

void SqliteResultSet::close()
{
    m_hasRow = false;
    if (m_holder) m_holder->finalize();
    m_holder.reset();
}

// ---- database -----------------------------------------------------------------------

SqliteDatabase::SqliteDatabase() = default;
SqliteDatabase::~SqliteDatabase()
{
    close();
}

bool SqliteDatabase::open(const QString& path)
{
    // Any earlier connection goes first, even when this open then fails, and result sets still
    // held from it stop giving rows.
    close();
    m_path = path;
    if (path.isEmpty()) {
        m_lastCode = SQLITE_CANTOPEN;
        m_lastMessage = QStringLiteral("no database path");
        return false;
    }
    QString why;
    if (!sqlitelib::shared(&why)) {
        m_lastCode = SQLITE_CANTOPEN;
        m_lastMessage = why;
        qCDebug(lcDb, "could not open %s: %s", qPrintable(path), qPrintable(why));
        return false;
    }
    const QFileInfo info(path);
    // SQLite creates a missing file but not a missing folder. The result of mkpath is not checked,
    // as a folder that could not be made shows up as a failed open below.
    if (!info.dir().exists()) QDir().mkpath(info.absolutePath());

    sqlite3* db = nullptr;
    const int rc = lib().open_v2(QFile::encodeName(path).constData(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        m_lastCode = rc;
        // A failed open usually still yields a handle. Its message must be read before the handle
        // is closed, and the handle must be closed or it leaks.
        m_lastMessage = db ? QString::fromUtf8(lib().errmsg(db)) : QString::fromUtf8(lib().errstr(rc));
        if (db) lib().close_v2(db);
        qCDebug(lcDb, "could not open %s: %s", qPrintable(path), qPrintable(m_lastMessage));
        return false;
    }
    qCDebug(lcDb, "opened %s", qPrintable(path));
    m_db = db;
    // With extended codes off, calls report primary codes: a damaged virtual table gives 11
    // (SQLITE_CORRUPT) and not 267.
    lib().extended_result_codes(m_db, 0);
    // A statement that meets another connection's lock retries for up to 2000 ms before it ends in
    // SQLITE_BUSY.
    lib().busy_timeout(m_db, 2000);
    if (QFileInfo::exists(path)) QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    noteOk();
    return true;
}

void SqliteDatabase::close()
{
    // Statements go before the connection, because close_v2 keeps a connection alive, and its file
    // open, while any statement on it is unfinalized. The path and the last error are left as they
    // were.
    if (m_updateStmt) lib().finalize(m_updateStmt);
    m_updateStmt = nullptr;
    m_updateSql.clear();
    for (auto& weak : m_open)
        if (auto holder = weak.lock()) holder->finalize();
    m_open.clear();
    if (m_db) lib().close_v2(m_db);
    m_db = nullptr;
}

void SqliteDatabase::noteOk()
{
    m_lastCode = SQLITE_OK;
    m_lastMessage.clear();
}

// Reads the connection's most recent message, so it has to be called before another SQLite call on
// the same connection, such as a reset or finalize, can replace it.
void SqliteDatabase::noteError(int code)
{
    m_lastCode = code;
    m_lastMessage = m_db ? QString::fromUtf8(lib().errmsg(m_db)) : QString::fromUtf8(lib().errstr(code));
}

bool SqliteDatabase::isCorruptionCode(int code)
{
    // The low byte of an extended code is its primary code: 267 & 0xff is 11, SQLITE_CORRUPT.
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool SqliteDatabase::lastErrorIsCorruption() const
{
    return isCorruptionCode(m_lastCode);
}

namespace {
int bindValue(sqlite3_stmt* stmt, int index, const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return lib().bind_null(stmt, index);
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return lib().bind_int(stmt, index, v.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return lib().bind_int64(stmt, index, v.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong u = v.toULongLong();
        if (u > qulonglong(std::numeric_limits<qint64>::max()))
            return lib().bind_text64(stmt, index, QByteArray::number(u).constData(), -1, SQLITE_TRANSIENT, SQLITE_UTF8);
        return lib().bind_int64(stmt, index, qint64(u));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return lib().bind_double(stmt, index, v.toDouble());
    case QMetaType::QString:
        // In Qt 6 a variant holding a null QString is not itself null, so the test at the top lets
        // it through and it would otherwise be stored as an empty text.
        if (v.toString().isNull()) return lib().bind_null(stmt, index);
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        // SQLITE_TRANSIENT makes SQLite take its own copy during the call; the local array is gone
        // before the statement is stepped.
        return lib().bind_blob64(stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
    }
    default:
        break;
    }
    const QByteArray utf8 = v.toString().toUtf8();
    return lib().bind_text64(stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}
} // namespace

sqlite3_stmt* SqliteDatabase::prepare(const QString& sql, const QVariantList& args)
{
    if (!m_db) {
        m_lastCode = SQLITE_MISUSE;
        m_lastMessage = QStringLiteral("database not open");
        return nullptr;
    }
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    // The tail pointer is not asked for, so only the first statement of the text is compiled and
    // anything after its semicolon is ignored; executeStatements() is the one for several.
    int rc = lib().prepare_v2(m_db, text.constData(), int(text.size()), &stmt, nullptr);
    if (rc != SQLITE_OK || !stmt) {
        // Blank text or a lone comment compiles without error to no statement at all, which is
        // turned into SQLITE_MISUSE so that it counts as a failure.
        noteError(rc == SQLITE_OK ? SQLITE_MISUSE : rc);
        if (stmt) lib().finalize(stmt);
        return nullptr;
    }
    if (!bindArguments(stmt, args)) {
        lib().finalize(stmt);
        return nullptr;
    }
    return stmt;
}

bool SqliteDatabase::bindArguments(sqlite3_stmt* stmt, const QVariantList& args)
{
    const int expected = lib().bind_parameter_count(stmt);
    // A count mismatch is refused before anything is bound, since SQLite itself would run unbound
    // parameters as NULL. Two "?" with one value given yields "statement takes 2 values, 1 given".
    if (expected != args.size()) {
        m_lastCode = SQLITE_RANGE;
        m_lastMessage = QStringLiteral("statement takes %1 values, %2 given").arg(expected).arg(args.size());
        return false;
    }
    for (int i = 0; i < args.size(); ++i) {
        // SQLite numbers parameters from 1, the list from 0.
        const int rc = bindValue(stmt, i + 1, args[i]);
        if (rc != SQLITE_OK) {
            noteError(rc);
            return false;
        }
    }
    return true;
}

bool SqliteDatabase::executeUpdate(const QString& sql, const QVariantList& args)
{
    sqlite3_stmt* stmt = nullptr;
    if (m_db && m_updateStmt && sql == m_updateSql) {
        // The same statement again: new values into the prepared one.
        stmt = m_updateStmt;
        // Values can be bound only to a statement that is not in the middle of a run, and reset
        // keeps the old values, hence both calls. If binding then fails, the statement stays
        // cached for the next try.
        lib().reset(stmt);
        lib().clear_bindings(stmt);
        if (!bindArguments(stmt, args)) return false;
    } else {
        // The new statement is prepared before the old one is dropped, so SQL that fails to
        // prepare leaves the cached statement and its text a matching pair.
        stmt = prepare(sql, args);
        if (!stmt) return false;
        if (m_updateStmt) lib().finalize(m_updateStmt);
        m_updateStmt = stmt;
        m_updateSql = sql;
    }
    int rc;
    // Rows are stepped over and discarded, because a statement that returns some has finished its
    // work only at SQLITE_DONE.
    do {
        rc = lib().step(stmt);
    } while (rc == SQLITE_ROW);
    const bool ok = rc == SQLITE_DONE;
    if (ok) noteOk();
    else noteError(rc);
    // Kept for the next run of the same SQL; reset so that it holds no lock meanwhile.
    lib().reset(stmt);
    return ok;
}

bool SqliteDatabase::executeStatements(const QString& sql)
{
    if (!m_db) {
        m_lastCode = SQLITE_MISUSE;
        m_lastMessage = QStringLiteral("database not open");
        return false;
    }
    char* err = nullptr;
    // Execution stops at the first statement that fails; those before it keep their effect unless
    // the SQL wraps them in a transaction.
    const int rc = lib().exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc == SQLITE_OK) noteOk();
    else {
        m_lastCode = rc;
        m_lastMessage = err ? QString::fromUtf8(err) : QString::fromUtf8(lib().errstr(rc));
    }
    // The message was allocated by SQLite, so it must go back through SQLite's own free.
    if (err) lib().free(err);
    return rc == SQLITE_OK;
}

SqliteResultSet SqliteDatabase::executeQuery(const QString& sql, const QVariantList& args)
{
    sqlite3_stmt* stmt = prepare(sql, args);
    if (!stmt) return SqliteResultSet();
    // Only the preparation has succeeded at this point. A later failure in next() does not change
    // the database's last error, so callers check hadError() on the set.
    noteOk();
    auto holder = std::make_shared<SqliteResultSet::Holder>();
    holder->stmt = stmt;
    holder->db = this;
    const int n = lib().column_count(stmt);
    for (int i = 0; i < n; ++i) holder->names << QString::fromUtf8(lib().column_name(stmt, i));
    // Forget statements that are already gone, keep the list short.
    std::erase_if(m_open, [](const std::weak_ptr<SqliteResultSet::Holder>& w) { return w.expired(); });
    // The weak entry lets the caller alone decide how long the rows live, and since moving a set
    // keeps the same Holder, close() still reaches it afterwards.
    m_open.push_back(holder);
    return SqliteResultSet(holder);
}

int SqliteDatabase::changes() const
{
    return m_db ? lib().changes(m_db) : 0;
}

namespace {
// Taking the set by value ends the check's statement with the call, so it does not linger on the
// file. A query that failed or gave no row counts as not ok.
bool firstRowIsOk(SqliteResultSet rows)
{
    if (!rows.next()) return false;
    // A sound file gives one row, "ok"; a damaged one lists its faults instead.
    return rows.stringForColumnIndex(0) == QLatin1String("ok");
}
} // namespace

bool SqliteDatabase::integrityCheck()
{
    // Faults that SQLite lists as rows are not an error of the query, so this can return false
    // while lastErrorCode() is SQLITE_OK.
    return firstRowIsOk(executeQuery(QStringLiteral("pragma integrity_check")));
}

bool SqliteDatabase::quickCheck()
{
    return firstRowIsOk(executeQuery(QStringLiteral("pragma quick_check")));
}

} // namespace rwa
