#pragma once
// One row of the likes and visitors lists. Filled by the reply's key names, with one
// exception: the key "MainPhoto" fills `mainPhoto` as "mainPhoto" does, and wins
// when an object carries both.
#include <QMetaObject>
#include <QString>
#include <QVariant>
#include <optional>

namespace rwa {

class messageModel {
    Q_GADGET
    Q_PROPERTY(QString mainPhoto MEMBER mainPhoto)
    Q_PROPERTY(QString MemberID MEMBER MemberID)
    Q_PROPERTY(QString displayname MEMBER displayname)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(QString date MEMBER date)
    Q_PROPERTY(QString MemberType MEMBER MemberType)
    Q_PROPERTY(QString NoReadFlag MEMBER NoReadFlag)
    Q_PROPERTY(QString MCID MEMBER MCID)
    Q_PROPERTY(QString pkey MEMBER pkey)
    Q_PROPERTY(QString DisplayName MEMBER DisplayName)
    Q_PROPERTY(QString VisitTime MEMBER VisitTime)
    Q_PROPERTY(QString MyPhoto MEMBER MyPhoto)
    Q_PROPERTY(QString ToMemberID MEMBER ToMemberID)
    Q_PROPERTY(QString IDNoFrom MEMBER IDNoFrom)
    Q_PROPERTY(QString IDNoTo MEMBER IDNoTo)
    Q_PROPERTY(QString MessageType MEMBER MessageType)

public:
    QString mainPhoto; // the other member's photo (also from "MainPhoto")
    QString MemberID;  // the other member's id, opens the profile
    QString displayname, message, date, MemberType, NoReadFlag, MCID, pkey;
    QString DisplayName; // the other member's name
    QString VisitTime;   // "yyyy/MM/d H:mm:ss"
    QString MyPhoto;     // the own photo that was liked
    QString ToMemberID, IDNoFrom, IDNoTo, MessageType;

    // The row of one object of the reply's "message"; none when it is no object.
    static std::optional<messageModel> fromObject(const QVariant& object);
};

} // namespace rwa
