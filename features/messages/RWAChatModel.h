#pragma once
// One row of the messages tab: a conversation, or one of the four fixed rows (likes
// of the profile, likes of photos, visitors, system notices). Also the record of the
// conversation cache. Filled from a conversation of the list reply by its key names.
#include <QMetaObject>
#include <QString>

namespace rwa {

class RWAChatModel {
    Q_GADGET
    Q_PROPERTY(QString MemberID MEMBER MemberID)
    Q_PROPERTY(QString displayname MEMBER displayname)
    Q_PROPERTY(QString mainPhoto MEMBER mainPhoto)
    Q_PROPERTY(QString date MEMBER date)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(QString MemberType MEMBER MemberType)
    Q_PROPERTY(QString IDNoFrom MEMBER IDNoFrom)
    Q_PROPERTY(QString IDNoTo MEMBER IDNoTo)
    Q_PROPERTY(QString MessageType MEMBER MessageType)
    Q_PROPERTY(QString NoReadFlag MEMBER NoReadFlag)
    Q_PROPERTY(QString pkey MEMBER pkey)
    Q_PROPERTY(QString MCID MEMBER MCID)
    Q_PROPERTY(bool isPath MEMBER isPath)

public:
    QString MemberID;    // the counterpart; null on the fixed rows
    QString displayname; // the row's title
    QString mainPhoto;   // image path, or on a fixed row the name of its icon
    QString date;        // "yyyy-MM-dd HH:mm:ss" of the last event
    QString message;     // the second line
    QString MemberType;  // handed to the chat
    QString IDNoFrom;
    QString IDNoTo;
    QString MessageType;
    QString NoReadFlag; // unread count, read through its integer value
    QString pkey;       // fixed-row key; null on conversations
    QString MCID;       // conversation id, handed to the chat
    bool isPath = false;
};

} // namespace rwa
