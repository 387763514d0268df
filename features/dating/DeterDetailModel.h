/*
 * Carries one date record as plain strings, with nothing converted or checked here. Each field is
 * also a gadget property under its own name, so that code working through Qt's meta-object can
 * reach it by name. The detail controller fills one instance from the server's reply and hands it
 * to the card and to the restaurant's rows, which is why numbers and lists are still text at the
 * point where they are used.
 */
#pragma once
// The detail of one confirmed date ("ConfirmDatingDtl"): the partner, the meeting,
// and the restaurant when one is assigned (MerchantID 1 or more). All texts.
#include <QMetaObject>
#include <QString>

namespace rwa {

class DeterDetailModel {
    // Q_GADGET gives the properties a static meta-object without making the class a QObject, so
    // instances can be copied by value; there are no change signals.
    Q_GADGET
    Q_PROPERTY(QString displayName MEMBER displayName)
    Q_PROPERTY(QString AverageCost MEMBER AverageCost)
    Q_PROPERTY(QString Modi_Date MEMBER Modi_Date)
    Q_PROPERTY(QString ConfirmDate MEMBER ConfirmDate)
    Q_PROPERTY(QString ShopHours MEMBER ShopHours)
    Q_PROPERTY(QString Address MEMBER Address)
    Q_PROPERTY(QString birthday MEMBER birthday)
    Q_PROPERTY(QString Telephone MEMBER Telephone)
    Q_PROPERTY(QString DatingAddress MEMBER DatingAddress)
    Q_PROPERTY(QString MinMainPhoto MEMBER MinMainPhoto)
    Q_PROPERTY(QString Tags MEMBER Tags)
    Q_PROPERTY(QString ServiceDesc MEMBER ServiceDesc)
    Q_PROPERTY(QString DatingStatus MEMBER DatingStatus)
    Q_PROPERTY(QString csTelephone MEMBER csTelephone)
    Q_PROPERTY(QString DatingNo MEMBER DatingNo)
    Q_PROPERTY(QString ConfirmTime MEMBER ConfirmTime)
    Q_PROPERTY(QString Professional MEMBER Professional)
    Q_PROPERTY(QString Status MEMBER Status)
    Q_PROPERTY(QString MerchantID MEMBER MerchantID)
    Q_PROPERTY(QString MainPhoto MEMBER MainPhoto)
    Q_PROPERTY(QString ServiceImgInfo MEMBER ServiceImgInfo)
    Q_PROPERTY(QString foodImgMin MEMBER foodImgMin)
    Q_PROPERTY(QString foodImgMax MEMBER foodImgMax)
    Q_PROPERTY(QString Remark MEMBER Remark)
    Q_PROPERTY(QString MemberID MEMBER MemberID)
    Q_PROPERTY(QString MerchantName MEMBER MerchantName)
    Q_PROPERTY(QString Picture MEMBER Picture)

public:
    QString displayName;
    QString AverageCost;
    QString Modi_Date;
    QString ConfirmDate;
    QString ShopHours;
    QString Address;
    QString birthday;
    QString Telephone;
    QString DatingAddress;
    QString MinMainPhoto;
    QString Tags;
    QString ServiceDesc;
    QString DatingStatus;
    QString csTelephone;
    QString DatingNo;
    QString ConfirmTime;
    QString Professional;
    QString Status;
    // Read as an integer by the controller: below 1 the detail ends at the card.
    QString MerchantID;
    QString MainPhoto;
    // Picture paths joined by commas; the controller splits them with pathsOf.
    QString ServiceImgInfo;
    QString foodImgMin;
    QString foodImgMax;
    QString Remark;
    QString MemberID;
    QString MerchantName;
    QString Picture;
};

} // namespace rwa
