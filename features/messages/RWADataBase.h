#pragma once
// The conversation cache: a mirror of the messages tab's rows in the SQLite file
// "RWAChat.db" of the Documents folder, table "RWAMemberID2". The messages tab
// rewrites it at every load of the first page and adds the rows of later pages;
// nothing reads it back to show it.
//
// Each operation opens the file and closes it again. A damaged file (found by a
// quick check at the first use in a run, or by a corruption error of any
// statement) is replaced by a new, empty one without a word. When a member's
// session ends (CKHttpCommunicate::clearStoredSession) the rows are deleted, so
// the next member never finds the last one's conversations.
#include "features/messages/RWAChatModel.h"

#include <QList>
#include <QObject>
#include <QString>

namespace rwa {

class SqliteDatabase;

class RWADataBase : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kTableName = "RWAMemberID2";

    // The one store of the run, made (and its file checked) on first use.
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

    // Opens and writes the file anew the next time it is used (tests point the
    // data folder elsewhere).
    void forgetCheck() { m_checked = false; }

private:
    RWADataBase();
    template <typename Op>
    void withStore(Op op);
    bool openStore(SqliteDatabase& db);
    bool replaceStore(SqliteDatabase& db);
    QString statement(const char* format);

    bool m_checked = false;
};

} // namespace rwa
