/*
 * Holds one confirmed date as plain values that can be read and written through typed accessors
 * or, by property name, through Qt's meta-object system. Each property leads to a getter and
 * setter pair over one private member, and no value is checked, converted or derived from another.
 * Several names also occur in DatingModel with number or bool types, while here all but
 * DatingStatus are texts, so values can't be passed between the two without conversion.
 */
#pragma once
// A confirmed date: `DatingStatus` 1 being arranged, 2 arranged, any other
// value met; the rest are the reply's texts about the date, its restaurant
// and both members.
#include <QMetaObject>
#include <QString>

namespace rwa {

// A value type: copying it gives an independent record, unlike DatingRecord, whose copies share
// one object. Being a gadget and not a QObject, it has no signals, so a view showing it must be
// refreshed by whoever changes it.
class DeterModel {
    // The property names below are the lookup keys for access by name and are case-sensitive;
    // renaming one breaks such access without a compile error.
    Q_GADGET
    Q_PROPERTY(qint64 DatingStatus READ DatingStatus WRITE setDatingStatus)
    Q_PROPERTY(QString FromDisplayName READ FromDisplayName WRITE setFromDisplayName)
    Q_PROPERTY(QString ToPrivatelevel READ ToPrivatelevel WRITE setToPrivatelevel)
    Q_PROPERTY(QString FromChop_path_414X310 READ FromChop_path_414X310 WRITE setFromChop_path_414X310)
    Q_PROPERTY(QString ToIDNo READ ToIDNo WRITE setToIDNo)
    Q_PROPERTY(QString Modi_Date READ Modi_Date WRITE setModi_Date)
    Q_PROPERTY(QString FromPrivatelevel READ FromPrivatelevel WRITE setFromPrivatelevel)
    Q_PROPERTY(QString ConfirmDate READ ConfirmDate WRITE setConfirmDate)
    Q_PROPERTY(QString SendMemberFlag READ SendMemberFlag WRITE setSendMemberFlag)
    Q_PROPERTY(QString ToChop_path_414X310 READ ToChop_path_414X310 WRITE setToChop_path_414X310)
    Q_PROPERTY(QString NoReadFlag READ NoReadFlag WRITE setNoReadFlag)
    Q_PROPERTY(QString DatingType READ DatingType WRITE setDatingType)
    Q_PROPERTY(QString ReceiveMemberFlag READ ReceiveMemberFlag WRITE setReceiveMemberFlag)
    Q_PROPERTY(QString DatingAddress READ DatingAddress WRITE setDatingAddress)
    Q_PROPERTY(QString RWDatingNo READ RWDatingNo WRITE setRWDatingNo)
    Q_PROPERTY(QString ToJobCity READ ToJobCity WRITE setToJobCity)
    Q_PROPERTY(QString csTelephone READ csTelephone WRITE setCsTelephone)
    Q_PROPERTY(QString ID READ ID WRITE setID)
    Q_PROPERTY(QString DatingNo READ DatingNo WRITE setDatingNo)
    Q_PROPERTY(QString FromIDNo READ FromIDNo WRITE setFromIDNo)
    Q_PROPERTY(QString Status READ Status WRITE setStatus)
    Q_PROPERTY(QString FromValidateStatus READ FromValidateStatus WRITE setFromValidateStatus)
    Q_PROPERTY(QString ToDisplayName READ ToDisplayName WRITE setToDisplayName)
    Q_PROPERTY(QString ConfirmTime READ ConfirmTime WRITE setConfirmTime)
    Q_PROPERTY(QString MerchantID READ MerchantID WRITE setMerchantID)
    Q_PROPERTY(QString FromBirthday READ FromBirthday WRITE setFromBirthday)
    Q_PROPERTY(QString ToValidateStatus READ ToValidateStatus WRITE setToValidateStatus)
    Q_PROPERTY(QString ToBirthday READ ToBirthday WRITE setToBirthday)
    Q_PROPERTY(QString MerchantName READ MerchantName WRITE setMerchantName)

public:
    qint64 DatingStatus() const { return m_DatingStatus; }
    // Takes any number without a range check, in line with the reading that values other than 1
    // and 2 mean met.
    void setDatingStatus(qint64 value) { m_DatingStatus = value; }
    // The text getters return by value. QString shares its data until written to, so this is
    // cheap, and the result stays valid after the record changes or goes.
    QString FromDisplayName() const { return m_FromDisplayName; }
    // The text setters store what they are given, with no trimming or check; an empty text simply
    // replaces the former one.
    void setFromDisplayName(const QString& value) { m_FromDisplayName = value; }
    QString ToPrivatelevel() const { return m_ToPrivatelevel; }
    void setToPrivatelevel(const QString& value) { m_ToPrivatelevel = value; }
    // The size is part of the key: DatingModel's photo keys end in 100X100, so a lookup by one
    // model's photo name finds nothing in the other.
    QString FromChop_path_414X310() const { return m_FromChop_path_414X310; }
    void setFromChop_path_414X310(const QString& value) { m_FromChop_path_414X310 = value; }
    // A text here but a qint64 in DatingModel; convert one side before comparing ids.
    QString ToIDNo() const { return m_ToIDNo; }
    void setToIDNo(const QString& value) { m_ToIDNo = value; }
    QString Modi_Date() const { return m_Modi_Date; }
    void setModi_Date(const QString& value) { m_Modi_Date = value; }
    QString FromPrivatelevel() const { return m_FromPrivatelevel; }
    void setFromPrivatelevel(const QString& value) { m_FromPrivatelevel = value; }
    QString ConfirmDate() const { return m_ConfirmDate; }
    void setConfirmDate(const QString& value) { m_ConfirmDate = value; }
    // A text, not a bool as in DatingModel. A text such as "0" is not empty, so test its content
    // and not isEmpty().
    QString SendMemberFlag() const { return m_SendMemberFlag; }
    void setSendMemberFlag(const QString& value) { m_SendMemberFlag = value; }
    QString ToChop_path_414X310() const { return m_ToChop_path_414X310; }
    void setToChop_path_414X310(const QString& value) { m_ToChop_path_414X310 = value; }
    QString NoReadFlag() const { return m_NoReadFlag; }
    void setNoReadFlag(const QString& value) { m_NoReadFlag = value; }
    // DatingModel compares its DatingType with the numbers 1 and 2; the same test here needs
    // toLongLong() first, which gives 0 for an empty text.
    QString DatingType() const { return m_DatingType; }
    void setDatingType(const QString& value) { m_DatingType = value; }
    QString ReceiveMemberFlag() const { return m_ReceiveMemberFlag; }
    void setReceiveMemberFlag(const QString& value) { m_ReceiveMemberFlag = value; }
    QString DatingAddress() const { return m_DatingAddress; }
    void setDatingAddress(const QString& value) { m_DatingAddress = value; }
    // Stored apart from DatingNo; setting one leaves the other as it was.
    QString RWDatingNo() const { return m_RWDatingNo; }
    void setRWDatingNo(const QString& value) { m_RWDatingNo = value; }
    QString ToJobCity() const { return m_ToJobCity; }
    void setToJobCity(const QString& value) { m_ToJobCity = value; }
    QString csTelephone() const { return m_csTelephone; }
    // The setter has a capital C, while the property and getter keep the small one; access by name
    // uses "csTelephone".
    void setCsTelephone(const QString& value) { m_csTelephone = value; }
    QString ID() const { return m_ID; }
    void setID(const QString& value) { m_ID = value; }
    // Unset, this is an empty text, whereas DatingModel marks a record without a number by 0.
    QString DatingNo() const { return m_DatingNo; }
    void setDatingNo(const QString& value) { m_DatingNo = value; }
    QString FromIDNo() const { return m_FromIDNo; }
    void setFromIDNo(const QString& value) { m_FromIDNo = value; }
    // Independent of DatingStatus, which is the value that tells how far the date has come.
    QString Status() const { return m_Status; }
    void setStatus(const QString& value) { m_Status = value; }
    QString FromValidateStatus() const { return m_FromValidateStatus; }
    void setFromValidateStatus(const QString& value) { m_FromValidateStatus = value; }
    QString ToDisplayName() const { return m_ToDisplayName; }
    void setToDisplayName(const QString& value) { m_ToDisplayName = value; }
    // Kept as a text beside ConfirmDate; the class neither parses the two nor joins them into one
    // moment.
    QString ConfirmTime() const { return m_ConfirmTime; }
    void setConfirmTime(const QString& value) { m_ConfirmTime = value; }
    QString MerchantID() const { return m_MerchantID; }
    void setMerchantID(const QString& value) { m_MerchantID = value; }
    // DatingModel holds the value of this name as a number, an age in years; here it is whatever
    // text was set.
    QString FromBirthday() const { return m_FromBirthday; }
    void setFromBirthday(const QString& value) { m_FromBirthday = value; }
    QString ToValidateStatus() const { return m_ToValidateStatus; }
    void setToValidateStatus(const QString& value) { m_ToValidateStatus = value; }
    QString ToBirthday() const { return m_ToBirthday; }
    void setToBirthday(const QString& value) { m_ToBirthday = value; }
    QString MerchantName() const { return m_MerchantName; }
    void setMerchantName(const QString& value) { m_MerchantName = value; }

private:
    // The initialiser is needed, since a qint64 without one would hold an indeterminate value. The
    // 0 falls under "any other value", so DatingStatus alone can't tell an unfilled record from a
    // date that was met.
    qint64 m_DatingStatus = 0;
    // The texts need no initialiser: a QString starts out null, and isEmpty() is true for a null
    // text as well as for one set to empty.
    QString m_FromDisplayName;
    QString m_ToPrivatelevel;
    QString m_FromChop_path_414X310;
    QString m_ToIDNo;
    QString m_Modi_Date;
    QString m_FromPrivatelevel;
    QString m_ConfirmDate;
    QString m_SendMemberFlag;
    QString m_ToChop_path_414X310;
    QString m_NoReadFlag;
    QString m_DatingType;
    QString m_ReceiveMemberFlag;
    QString m_DatingAddress;
    QString m_RWDatingNo;
    QString m_ToJobCity;
    QString m_csTelephone;
    QString m_ID;
    QString m_DatingNo;
    QString m_FromIDNo;
    QString m_Status;
    QString m_FromValidateStatus;
    QString m_ToDisplayName;
    QString m_ConfirmTime;
    QString m_MerchantID;
    QString m_FromBirthday;
    QString m_ToValidateStatus;
    QString m_ToBirthday;
    QString m_MerchantName;
};

} // namespace rwa
