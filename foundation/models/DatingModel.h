#pragma once
// One date invitation between the signed-in member and another member, as the
// arrangement lists (under consideration, pending, to pay) and the expired lists
// give it. Every field is named as its reply key; a missing key leaves 0, false or
// an empty text. From is the member who sent the invitation, To the one who got it.
//
// The rules every row applies to a record live here too: which member a row shows,
// its info line, whether it carries the red unread dot and which state view it
// offers (wait, agent, pay, hurry, hurried, accept and refuse, re-activate).
#include <QMetaObject>
#include <QString>
#include <QVariant>
#include <memory>

namespace rwa {

// The arrangement list a record belongs to; also the index of the arrangement
// screen's segmented control.
enum ArrangementSegment : qint64 {
    ArrangementConsider = 0, // "考虑中"
    ArrangementPending = 1,  // "待处理"
    ArrangementReach = 2,    // "待付款"
};

// The answer to a received invitation ("UpdateStatus" of "/Dating/AcceptDating");
// also the tags of the accept and refuse controls.
enum DatingReplyCode : qint64 {
    DatingReplyRefuse = 0,
    DatingReplyAccept = 1,
};

class DatingModel {
    Q_GADGET
    Q_PROPERTY(qint64 DatingNo MEMBER DatingNo)
    Q_PROPERTY(QString MatchID MEMBER MatchID)
    Q_PROPERTY(qint64 DatingType MEMBER DatingType)
    Q_PROPERTY(qint64 FromIDNo MEMBER FromIDNo)
    Q_PROPERTY(QString FromDisplayName MEMBER FromDisplayName)
    Q_PROPERTY(qint64 FromBirthday MEMBER FromBirthday)
    Q_PROPERTY(QString FromProfessional MEMBER FromProfessional)
    Q_PROPERTY(QString FromChop_path_100X100 MEMBER FromChop_path_100X100)
    Q_PROPERTY(qint64 FromPrivatelevel MEMBER FromPrivatelevel)
    Q_PROPERTY(bool FromValidateStatus MEMBER FromValidateStatus)
    Q_PROPERTY(qint64 ID MEMBER ID)
    Q_PROPERTY(QString MateInfo MEMBER MateInfo)
    Q_PROPERTY(QVariant MateInfoArray MEMBER MateInfoArray)
    Q_PROPERTY(qint64 NoReadFlag MEMBER NoReadFlag)
    Q_PROPERTY(QString PayRemainingTime MEMBER PayRemainingTime)
    Q_PROPERTY(bool ReceiveMemberFlag MEMBER ReceiveMemberFlag)
    Q_PROPERTY(bool ReceiveMemberPayStatus MEMBER ReceiveMemberPayStatus)
    Q_PROPERTY(bool ReceiveMemberHurryFlag MEMBER ReceiveMemberHurryFlag)
    Q_PROPERTY(QString RemainingTime MEMBER RemainingTime)
    Q_PROPERTY(bool SendMemberFlag MEMBER SendMemberFlag)
    Q_PROPERTY(bool SendMemberPayStatus MEMBER SendMemberPayStatus)
    Q_PROPERTY(bool SendMemberHurryFlag MEMBER SendMemberHurryFlag)
    Q_PROPERTY(qint64 Status MEMBER Status)
    Q_PROPERTY(qint64 SurplusDay MEMBER SurplusDay)
    Q_PROPERTY(qint64 ToBirthday MEMBER ToBirthday)
    Q_PROPERTY(QString ToChop_path_100X100 MEMBER ToChop_path_100X100)
    Q_PROPERTY(QString ToDisplayName MEMBER ToDisplayName)
    Q_PROPERTY(qint64 ToIDNo MEMBER ToIDNo)
    Q_PROPERTY(qint64 ToPrivatelevel MEMBER ToPrivatelevel)
    Q_PROPERTY(QString ToProfessional MEMBER ToProfessional)
    Q_PROPERTY(bool ToValidateStatus MEMBER ToValidateStatus)
    Q_PROPERTY(QString csTelephone MEMBER csTelephone)
    Q_CLASSINFO("MateInfoArray", "list")
public:
    qint64 DatingNo = 0;
    QString MatchID;
    qint64 DatingType = 0; // 1 the member sent it, 2 the member received it
    qint64 FromIDNo = 0;
    QString FromDisplayName;
    qint64 FromBirthday = 0; // age in years
    QString FromProfessional;
    QString FromChop_path_100X100; // under the image host
    qint64 FromPrivatelevel = 0;
    bool FromValidateStatus = false;
    qint64 ID = 0;
    QString MateInfo;
    QVariant MateInfoArray;
    qint64 NoReadFlag = 0;
    QString PayRemainingTime;
    bool ReceiveMemberFlag = false; // the receiver has seen the latest state
    bool ReceiveMemberPayStatus = false;
    bool ReceiveMemberHurryFlag = false;
    QString RemainingTime;       // formatted by the service, shown as it comes
    bool SendMemberFlag = false; // the sender has seen the latest state
    bool SendMemberPayStatus = false;
    bool SendMemberHurryFlag = false;
    qint64 Status = 0; // 2 waiting for the answer, 3 agent, 4 payment awaited
    qint64 SurplusDay = 0;
    qint64 ToBirthday = 0;
    QString ToChop_path_100X100;
    QString ToDisplayName;
    qint64 ToIDNo = 0;
    qint64 ToPrivatelevel = 0;
    QString ToProfessional;
    bool ToValidateStatus = false;
    QString csTelephone;
    // Whether the reply carried the professions at all: only a given empty one reads "其他".
    bool FromProfessionalGiven = false;
    bool ToProfessionalGiven = false;

    // What a row of the arrangement lists offers at its right.
    enum class RowState { None, WaitReply, Agent, WaitMePay, Hurried, Hurry, AcceptRefuse, Reactivate };

    // Log form: "<FromDisplayName>,<ToIDNo>, <ID>".
    QString description() const;

    // The other member, whom an arrangement row shows: the sender when the member
    // received the invitation (DatingType 2), the receiver otherwise.
    bool showsSender() const { return DatingType == 2; }
    qint64 counterpartId() const { return showsSender() ? FromIDNo : ToIDNo; }
    QString counterpartName() const { return showsSender() ? FromDisplayName : ToDisplayName; }
    QString counterpartPhoto() const { return showsSender() ? FromChop_path_100X100 : ToChop_path_100X100; }
    // "name · age · profession" of the counterpart (an empty profession reads "其他").
    QString arrangeInfoLine() const;
    // "name·age·profession" of the sender, for a received-invitation row.
    QString receivedInfoLine() const;

    // The red dot of an arrangement row: never on list 0 or in expired mode; only
    // on invitations the member sent and has not seen since they changed.
    bool arrangeDotVisible(qint64 segment, bool expired) const;
    // The red dot of a received-invitation row.
    bool receivedDotVisible() const { return DatingType == 2 && !ReceiveMemberFlag; }
    // The one state view of an arrangement row.
    RowState arrangeRowState(bool expired) const;
    // A received-invitation row under the agent shows the agent title instead of its answers.
    bool receivedRowShowsAgent() const { return Status == 3; }

    // After an accepted hurry: the other side is marked as hurried.
    void markOtherSideHurried();
};

using DatingRecord = std::shared_ptr<DatingModel>;

// Records of a page reply: one per dictionary element of `list` (others skipped).
// Also the one way to make a record from a reply element, so that it knows which
// professions the reply gave.
QList<DatingRecord> datingRecordsFrom(const QVariant& list);

} // namespace rwa
