/*
 * Keeps named JSON states in a SQLite database and finds them again at the next start. open() runs
 * openAt() and then readSaved(); if either fails, setAside() renames the file and runs openAt()
 * again for an empty one. write() compares new states with m_written, the text the rows already
 * hold, and stores only the differences. The public methods defined here lock m_mutex, while
 * openAt() and readSaved() rely on their caller holding it.
 */
#include "servicedouble/SampleWorldFile.h"

#include "platform/core/SqliteDatabase.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>

namespace rwa::dbl {

namespace {

// The layout of the file; a file of another layout is set aside like a damaged one.
const char* const kFormat = "1";

QString text(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace

// Defined here because the header only forward-declares SqliteDatabase, and the unique_ptr needs
// the complete type to delete it.
SampleWorldFile::SampleWorldFile() = default;
SampleWorldFile::~SampleWorldFile() = default;

bool SampleWorldFile::isOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_db && m_db->isOpen();
}

// On failure m_db stays set, so that open() can still ask it for the error message.
bool SampleWorldFile::openAt(const std::string& path)
{
    m_db = std::make_unique<SqliteDatabase>();
    m_path = path;
    m_saved.clear();
    m_written.clear();
    const QString file = text(path);
    // SQLite creates a missing file but not the directories above it.
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (!m_db->open(file)) return false;
    // An existing file keeps its rows and its own format value, which readSaved() then compares
    // with kFormat.
    return m_db->executeStatements(
               QStringLiteral("create table if not exists world_meta (key text primary key, value text not null);"
                              "create table if not exists world_area (name text primary key, state text not null)"))
           && m_db->executeUpdate(QStringLiteral("insert or ignore into world_meta (key, value) values (?, ?)"),
                                  {QStringLiteral("format"), QString::fromLatin1(kFormat)});
}

bool SampleWorldFile::readSaved(std::string* problem)
{
    if (!m_db->quickCheck()) {
        *problem = "the file is damaged";
        return false;
    }
    SqliteResultSet format =
        m_db->executeQuery(QStringLiteral("select value from world_meta where key = ?"), {QStringLiteral("format")});
    if (!format.next() || format.stringForColumn(QStringLiteral("value")) != QLatin1String(kFormat)) {
        *problem = "the file is of another layout";
        return false;
    }
    format.close();
    SqliteResultSet rows = m_db->executeQuery(QStringLiteral("select name, state from world_area"));
    while (rows.next()) {
        const std::string name = rows.stringForColumn(QStringLiteral("name")).toStdString();
        const QByteArray state = rows.stringForColumn(QStringLiteral("state")).toUtf8();
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(state, &error);
        // One bad row refuses the whole file; `[1]` parses without error but is no object.
        if (error.error != QJsonParseError::NoError || !doc.isObject()) {
            *problem = "the saved state of \"" + name + "\" cannot be read";
            m_saved.clear();
            return false;
        }
        m_saved[name] = doc.object();
        // The text is kept as read, so a row holding `{"a": 1}` differs from the compact `{"a":1}`
        // and is written once more by write().
        m_written[name] = state.toStdString();
    }
    // next() also ends the loop on an error; without this check a partly read world would pass for
    // a whole one.
    if (rows.hadError()) {
        *problem = "the file cannot be read";
        m_saved.clear();
        m_written.clear();
        return false;
    }
    return true;
}

SampleWorldFile::Found SampleWorldFile::open(const std::string& path, std::string* note)
{
    std::unique_lock lock(m_mutex);
    std::string problem;
    if (!openAt(path)) problem = "the file cannot be opened (" + m_db->lastErrorMessage().toStdString() + ")";
    else if (readSaved(&problem)) return m_saved.empty() ? Found::Empty : Found::World;
    // setAside() takes the same non-recursive mutex, so holding it here would deadlock.
    lock.unlock();
    return setAside(problem, note) ? Found::SetAside : Found::Unusable;
}

bool SampleWorldFile::setAside(const std::string& why, std::string* note)
{
    std::lock_guard lock(m_mutex);
    const std::string path = m_path;
    // Closed before the rename, so that no connection still works on the moved file.
    if (m_db) m_db->close();
    m_db.reset();
    m_saved.clear();
    m_written.clear();
    const QString file = text(path);
    const QString aside =
        file + QStringLiteral(".unreadable-") + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const bool there = QFileInfo::exists(file);
    // A missing file counts as moved: nothing has to be preserved, and a new one can still be
    // tried.
    const bool moved = !there || QFile::rename(file, aside);
    // A journal left beside the file belongs to it.
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        if (QFile::exists(file + QLatin1String(suffix)))
            QFile::rename(file + QLatin1String(suffix), aside + QLatin1String(suffix));
    // Only after a successful move, otherwise this would open the rejected file again.
    const bool fresh = moved && openAt(path);
    if (note) {
        *note = "the sample world file " + path + " could not be used: " + why + "; ";
        if (there && moved) *note += "it was moved to " + aside.toStdString() + "; ";
        if (!moved) *note += "it could not be moved aside either, so this run keeps its world in memory only";
        else if (!fresh) *note += "no new file can be made there: this run keeps its world in memory only";
        else *note += "the sample world starts over";
    }
    // Without a database, isOpen() and write() return false and the world stays in memory.
    if (!fresh) {
        if (m_db) m_db->close();
        m_db.reset();
    }
    return fresh;
}

bool SampleWorldFile::clear()
{
    std::lock_guard lock(m_mutex);
    m_saved.clear();
    // Must go together with the rows, or write() would skip a state equal to its deleted text.
    m_written.clear();
    return m_db && m_db->executeUpdate(QStringLiteral("delete from world_area"));
}

// States missing from the map keep their rows; nothing is deleted here.
bool SampleWorldFile::write(const std::map<std::string, QJsonObject>& states)
{
    std::lock_guard lock(m_mutex);
    if (!m_db || !m_db->isOpen()) return false;
    std::map<std::string, std::string> changed;
    for (const auto& [name, state] : states) {
        std::string json = QJsonDocument(state).toJson(QJsonDocument::Compact).toStdString();
        auto it = m_written.find(name);
        if (it == m_written.end() || it->second != json) changed.emplace(name, std::move(json));
    }
    if (changed.empty()) return true;
    // Takes the write lock at once, so a locked database fails here, before any row changes.
    if (!m_db->executeStatements(QStringLiteral("begin immediate"))) return false;
    bool ok = true;
    for (const auto& [name, json] : changed)
        ok = ok
             && m_db->executeUpdate(QStringLiteral("insert or replace into world_area (name, state) values (?, ?)"),
                                    {text(name), QString::fromStdString(json)});
    if (!ok || !m_db->executeStatements(QStringLiteral("commit"))) {
        // A failed commit can leave the transaction open, which would make the next "begin" fail.
        m_db->executeStatements(QStringLiteral("rollback"));
        return false;
    }
    // Updated only after the commit, so a failed write is tried again by the next call.
    for (auto& [name, json] : changed) m_written[name] = std::move(json);
    return true;
}

} // namespace rwa::dbl
