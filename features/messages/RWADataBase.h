#pragma once
// The conversation cache: a mirror of the messages tab's rows in the SQLite file
// "RWAChat.db" of the Documents folder, table "RWAMemberID2". The messages tab
// rewrites it at every load of the first page and adds the rows of later pages;
// nothing reads it back to show it.
//
// Each operation opens the file and closes it again, one at a time (a lock). A
// reply's rows are written off the main thread (mirrorRowsInBackground: the file's
// disk syncs would hold the tab's first showing), in the order the replies came. A damaged file (found by a
// quick check at the first use in a run, or by a corruption error of any
// statement) is replaced by a new, empty one without a word. When a member's
// session ends (CKHttpCommunicate::clearStoredSession) the rows are deleted, so
// the next member never finds the last one's conversations.
#include "features/messages/RWAChatModel.h"

#include <QList>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <QObject>
#include <QString>

namespace rwa {

class SqliteDatabase;

class RWADataBase : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kTableName = "RWAMemberID2";

    // The one store of the run, made on first use (its file checked off the main thread).
    static RWADataBase* sharedDataBase();
    static QString databasePath();
    // Empties the store whenever a session ends; the app calls it once at start-up
    // (the store itself does it too when it is made).
    static void watchSessionEnd();

    // The table name every statement is built with.
    QString isOkStr;

    // Adds one row; a row whose MemberID is stored already is left out.
    void insertMovie(const RWAChatModel& model);
    // Whether the table holds any row.
    bool isDataExists();
    void deleteAllData();
    QList<RWAChatModel> getAllMovies();

    // What one reply of the conversation list writes, in one open and one
    // transaction: on the first page the stored rows go first (when there are
    // any), then every row of the reply is added in order.
    void mirrorRows(bool firstPage, const QList<RWAChatModel>& rows);
    // The same on the global queue, after every write queued before it. The rows of a
    // session that has ended since (deleteAllData) are not written.
    void mirrorRowsInBackground(bool firstPage, QList<RWAChatModel> rows);
    // Called on the thread of every mirrorRows, as it starts (diagnostics and tests).
    static void setWriteWatch(std::function<void(bool firstPage, qsizetype rows)> watch);

    // Opens and writes the file anew the next time it is used (tests point the
    // data folder elsewhere).
    void forgetCheck();

private:
    RWADataBase();
    template <typename Op>
    void withStore(Op op);
    bool openStore(SqliteDatabase& db);
    bool replaceStore(SqliteDatabase& db);
    QString statement(const char* format);

    // Runs `job` on the global queue after the jobs queued before it.
    void enqueue(std::function<void()> job);
    void drainQueued();

    bool m_checked = false;
    std::recursive_mutex m_store; // one operation on the file at a time
    // Background writes, oldest first; one drain runs them at a time.
    std::mutex m_queueLock;
    std::deque<std::function<void()>> m_queued;
    bool m_draining = false;
    std::atomic<quint64> m_session{0}; // moves on at every deleteAllData
};

} // namespace rwa
