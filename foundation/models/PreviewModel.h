/*
 * Adds profile-only fields to the member card, so one reply dictionary fills both in a single
 * fillGadget pass. Code that takes a MemberInfo can be given a profile, but copying it into a
 * MemberInfo by value drops the fields added here. The two lists stay in reply form and are not
 * turned into models.
 */
#pragma once
// A whole profile: every member-card field of MemberInfo (MatchID included,
// the same field) and the profile's own fields. `LikeSportsArray` and
// `InterestArray` hold the reply lists as they come.
#include <QMetaObject>
#include <QString>
#include <QVariant>

#include "foundation/models/MemberInfo.h"

namespace rwa {

// fillGadget hands one untyped pointer to the setters of both classes, so MemberInfo has to stay
// the first and non-virtual base, at the start of the object.
class PreviewModel : public MemberInfo {
    // Needed again here: without it PreviewModel::staticMetaObject would be the inherited one and
    // the fill would miss the fields below.
    Q_GADGET
    Q_PROPERTY(QString LikeSports READ LikeSports WRITE setLikeSports)
    Q_PROPERTY(qint64 SayGood READ SayGood WRITE setSayGood)
    Q_PROPERTY(QString Interest READ Interest WRITE setInterest)
    Q_PROPERTY(QVariant LikeSportsArray READ LikeSportsArray WRITE setLikeSportsArray)
    Q_PROPERTY(QVariant InterestArray READ InterestArray WRITE setInterestArray)
    Q_PROPERTY(QString DatingStatus READ DatingStatus WRITE setDatingStatus)
    Q_PROPERTY(QString DatingID READ DatingID WRITE setDatingID)
    Q_PROPERTY(QString DatingNo READ DatingNo WRITE setDatingNo)
    Q_PROPERTY(QString DatingFlag READ DatingFlag WRITE setDatingFlag)
    Q_PROPERTY(QString OperationFlag READ OperationFlag WRITE setOperationFlag)
    Q_CLASSINFO("LikeSportsArray", "list")
    Q_CLASSINFO("InterestArray", "list")

public:
    QString LikeSports() const { return m_LikeSports; }
    void setLikeSports(const QString& value) { m_LikeSports = value; }
    qint64 SayGood() const { return m_SayGood; }
    void setSayGood(qint64 value) { m_SayGood = value; }
    QString Interest() const { return m_Interest; }
    void setInterest(const QString& value) { m_Interest = value; }
    QVariant LikeSportsArray() const { return m_LikeSportsArray; }
    // The "list" note is applied during the fill, where a value that is not a list leaves the
    // field alone; a direct call stores any value.
    void setLikeSportsArray(const QVariant& value) { m_LikeSportsArray = value; }
    QVariant InterestArray() const { return m_InterestArray; }
    void setInterestArray(const QVariant& value) { m_InterestArray = value; }
    QString DatingStatus() const { return m_DatingStatus; }
    void setDatingStatus(const QString& value) { m_DatingStatus = value; }
    QString DatingID() const { return m_DatingID; }
    void setDatingID(const QString& value) { m_DatingID = value; }
    QString DatingNo() const { return m_DatingNo; }
    void setDatingNo(const QString& value) { m_DatingNo = value; }
    QString DatingFlag() const { return m_DatingFlag; }
    void setDatingFlag(const QString& value) { m_DatingFlag = value; }
    QString OperationFlag() const { return m_OperationFlag; }
    void setOperationFlag(const QString& value) { m_OperationFlag = value; }

private:
    QString m_LikeSports;
    qint64 m_SayGood = 0;
    QString m_Interest;
    // Invalid until filled, so an absent list can be told from an empty one.
    QVariant m_LikeSportsArray;
    QVariant m_InterestArray;
    QString m_DatingStatus;
    QString m_DatingID;
    QString m_DatingNo;
    QString m_DatingFlag;
    QString m_OperationFlag;
};

} // namespace rwa
