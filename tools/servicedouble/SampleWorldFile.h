// The file a sample world is kept in: a SQLite database beside the app's other data,
// one row per area of the service (its state as a JSON object) and a row for the
// members. The embedded service keeps its world there, so what members did (sign-ups,
// edits, dates, conversations, photos, payments) is found again after a restart; the
// tests' doubles keep theirs in memory.
#pragma once

#include <QJsonObject>

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace rwa {
class SqliteDatabase;
}

namespace rwa::dbl {

class SampleWorldFile {
public:
    // What opening the file found.
    enum class Found {
        Empty,    // a new file, or one without a world yet
        World,    // a world saved before
        SetAside, // a damaged or unreadable file, moved aside; an empty file in its place
        Unusable, // neither the file nor a new one in its place can be used: nothing is kept
    };

    SampleWorldFile();
    ~SampleWorldFile();
    SampleWorldFile(const SampleWorldFile&) = delete;
    SampleWorldFile& operator=(const SampleWorldFile&) = delete;

    // Opens (or creates) the file and reads the world saved in it. `note` says what
    // was done with a file that could not be read.
    Found open(const std::string& path, std::string* note);
    // The saved states by name (empty unless open() found a world).
    const std::map<std::string, QJsonObject>& saved() const { return m_saved; }
    // Moves the open file aside (its contents could not be used) and starts an empty
    // one in its place; false when no file can be kept.
    bool setAside(const std::string& why, std::string* note);
    // Forgets every saved state (a new sample world follows).
    bool clear();
    // Writes the states whose JSON differs from what the file holds, in one
    // transaction. Safe from any thread.
    bool write(const std::map<std::string, QJsonObject>& states);

    bool isOpen() const;
    std::string path() const { return m_path; }

private:
    bool openAt(const std::string& path);
    bool readSaved(std::string* problem);

    mutable std::mutex m_mutex;
    std::unique_ptr<SqliteDatabase> m_db;
    std::string m_path;
    std::map<std::string, QJsonObject> m_saved;
    std::map<std::string, std::string> m_written; // name -> the JSON text the file holds
};

} // namespace rwa::dbl
