/*
 * Carries one member's values as a plain copyable object that fillGadget fills by property name,
 * each value going in through the property's setter. Setters store what they are given, except the
 * three count setters, which pass it through clampCount first. After a fill, a null text field
 * means that the reply had no usable value for it, while integers and booleans fall back to 0 and
 * false. memberListFrom builds lists of these objects, and PreviewModel inherits the same fields.
 */
#pragma once
// The member card of the daily proposals and of guest browsing; every field
// is named as its reply key. `CreateDate` holds the reply value as it comes.
#include "platform/core/ValueReading.h"

#include <QMetaObject>
#include <QString>
#include <QVariant>

namespace rwa {

// Each property name doubles as a reply key, so renaming a property, even only in case, makes
// fillGadget pass over the old key without a warning and leaves the field at its default.
class MemberInfo {
    // Supplies the staticMetaObject that registerModel and fillGadget work from without making the
    // class a QObject, so objects stay copyable for QList and there are no change signals.
    Q_GADGET
    Q_PROPERTY(QString MatchID READ MatchID WRITE setMatchID)
    Q_PROPERTY(QString BodySize READ BodySize WRITE setBodySize)
    Q_PROPERTY(QString ChildIntention READ ChildIntention WRITE setChildIntention)
    Q_PROPERTY(QVariant CreateDate READ CreateDate WRITE setCreateDate)
    Q_PROPERTY(QString DayInfo READ DayInfo WRITE setDayInfo)
    Q_PROPERTY(QString Drink READ Drink WRITE setDrink)
    Q_PROPERTY(QString Education READ Education WRITE setEducation)
    Q_PROPERTY(qint64 FromIDNo READ FromIDNo WRITE setFromIDNo)
    Q_PROPERTY(QString HasCar READ HasCar WRITE setHasCar)
    Q_PROPERTY(QString HasChild READ HasChild WRITE setHasChild)
    Q_PROPERTY(QString HasHouse READ HasHouse WRITE setHasHouse)
    Q_PROPERTY(qint64 HasProfileSayGood READ HasProfileSayGood WRITE setHasProfileSayGood)
    Q_PROPERTY(QString Height READ Height WRITE setHeight)
    Q_PROPERTY(QString Income READ Income WRITE setIncome)
    Q_PROPERTY(QString JobCity READ JobCity WRITE setJobCity)
    Q_PROPERTY(QString JobProvince READ JobProvince WRITE setJobProvince)
    Q_PROPERTY(qint64 MatchmakerCount READ MatchmakerCount WRITE setMatchmakerCount)
    Q_PROPERTY(QString MateInfo READ MateInfo WRITE setMateInfo)
    Q_PROPERTY(QString MemberInterest READ MemberInterest WRITE setMemberInterest)
    Q_PROPERTY(QString MemberLikeSports READ MemberLikeSports WRITE setMemberLikeSports)
    Q_PROPERTY(QString MemberPhotoPaths READ MemberPhotoPaths WRITE setMemberPhotoPaths)
    Q_PROPERTY(QString Mstatus READ Mstatus WRITE setMstatus)
    Q_PROPERTY(QString OriginCity READ OriginCity WRITE setOriginCity)
    Q_PROPERTY(QString OriginProvince READ OriginProvince WRITE setOriginProvince)
    Q_PROPERTY(QString Professional READ Professional WRITE setProfessional)
    Q_PROPERTY(QString RecommendInfo READ RecommendInfo WRITE setRecommendInfo)
    Q_PROPERTY(QString RelationshipSearch READ RelationshipSearch WRITE setRelationshipSearch)
    Q_PROPERTY(QString Religion READ Religion WRITE setReligion)
    Q_PROPERTY(QString Remarks READ Remarks WRITE setRemarks)
    Q_PROPERTY(QString ResidenceCity READ ResidenceCity WRITE setResidenceCity)
    Q_PROPERTY(QString ResidenceProvince READ ResidenceProvince WRITE setResidenceProvince)
    Q_PROPERTY(bool Sex READ Sex WRITE setSex)
    Q_PROPERTY(QString Smoking READ Smoking WRITE setSmoking)
    Q_PROPERTY(qint64 Status READ Status WRITE setStatus)
    Q_PROPERTY(qint64 ToIDNo READ ToIDNo WRITE setToIDNo)
    Q_PROPERTY(QString VideoPath READ VideoPath WRITE setVideoPath)
    Q_PROPERTY(qint64 VideoStatus READ VideoStatus WRITE setVideoStatus)
    Q_PROPERTY(qint64 birthday READ birthday WRITE setBirthday)
    Q_PROPERTY(QString displayName READ displayName WRITE setDisplayName)
    Q_PROPERTY(QString image1 READ image1 WRITE setImage1)
    Q_PROPERTY(QString mainPhoto READ mainPhoto WRITE setMainPhoto)
    Q_PROPERTY(bool validateStatus READ validateStatus WRITE setValidateStatus)
    Q_PROPERTY(QString csTelephone READ csTelephone WRITE setCsTelephone)
    Q_PROPERTY(qint64 MatchCount READ MatchCount WRITE setMatchCount)
    Q_PROPERTY(qint64 AllDatingCount READ AllDatingCount WRITE setAllDatingCount)
    Q_PROPERTY(QString ifAdviser READ ifAdviser WRITE setIfAdviser)
    Q_PROPERTY(qint64 MemberID READ MemberID WRITE setMemberID)
    Q_PROPERTY(QString VIPFlag READ VIPFlag WRITE setVIPFlag)

public:
    // The fill turns a reply number into its decimal text before this field takes it: 42 is read
    // back as "42".
    QString MatchID() const { return m_MatchID; }
    void setMatchID(const QString& value) { m_MatchID = value; }
    QString BodySize() const { return m_BodySize; }
    void setBodySize(const QString& value) { m_BodySize = value; }
    QString ChildIntention() const { return m_ChildIntention; }
    void setChildIntention(const QString& value) { m_ChildIntention = value; }
    // No Q_CLASSINFO note names this field, so noteValue hands the value over untouched: a number
    // stays a number, a text a text. Callers have to check the type before converting, and an
    // invalid QVariant means that nothing was filled in.
    QVariant CreateDate() const { return m_CreateDate; }
    void setCreateDate(const QVariant& value) { m_CreateDate = value; }
    QString DayInfo() const { return m_DayInfo; }
    void setDayInfo(const QString& value) { m_DayInfo = value; }
    QString Drink() const { return m_Drink; }
    void setDrink(const QString& value) { m_Drink = value; }
    QString Education() const { return m_Education; }
    void setEducation(const QString& value) { m_Education = value; }
    qint64 FromIDNo() const { return m_FromIDNo; }
    void setFromIDNo(qint64 value) { m_FromIDNo = value; }
    // Text rather than bool, so an absent answer (null) stays apart from an empty one and from any
    // code the reply sends.
    QString HasCar() const { return m_HasCar; }
    void setHasCar(const QString& value) { m_HasCar = value; }
    QString HasChild() const { return m_HasChild; }
    void setHasChild(const QString& value) { m_HasChild = value; }
    QString HasHouse() const { return m_HasHouse; }
    void setHasHouse(const QString& value) { m_HasHouse = value; }
    // An integer in spite of its Has prefix: values above 1 are kept, not folded into true.
    qint64 HasProfileSayGood() const { return m_HasProfileSayGood; }
    void setHasProfileSayGood(qint64 value) { m_HasProfileSayGood = value; }
    QString Height() const { return m_Height; }
    void setHeight(const QString& value) { m_Height = value; }
    QString Income() const { return m_Income; }
    void setIncome(const QString& value) { m_Income = value; }
    QString JobCity() const { return m_JobCity; }
    void setJobCity(const QString& value) { m_JobCity = value; }
    QString JobProvince() const { return m_JobProvince; }
    void setJobProvince(const QString& value) { m_JobProvince = value; }
    qint64 MatchmakerCount() const { return m_MatchmakerCount; }
    // The clamp sits in the setter because fillGadget writes a reply value that is already a
    // qint64 without any reading step; the setter is the one place that both the fill and direct
    // callers pass through. MatchmakerCount() may therefore return something other than the value
    // given here.
    void setMatchmakerCount(qint64 value) { m_MatchmakerCount = clampCount(value); }
    QString MateInfo() const { return m_MateInfo; }
    void setMateInfo(const QString& value) { m_MateInfo = value; }
    QString MemberInterest() const { return m_MemberInterest; }
    void setMemberInterest(const QString& value) { m_MemberInterest = value; }
    QString MemberLikeSports() const { return m_MemberLikeSports; }
    void setMemberLikeSports(const QString& value) { m_MemberLikeSports = value; }
    QString MemberPhotoPaths() const { return m_MemberPhotoPaths; }
    void setMemberPhotoPaths(const QString& value) { m_MemberPhotoPaths = value; }
    QString Mstatus() const { return m_Mstatus; }
    void setMstatus(const QString& value) { m_Mstatus = value; }
    QString OriginCity() const { return m_OriginCity; }
    void setOriginCity(const QString& value) { m_OriginCity = value; }
    QString OriginProvince() const { return m_OriginProvince; }
    void setOriginProvince(const QString& value) { m_OriginProvince = value; }
    // The profession; an absent one reads as, and from then on holds, the
    // empty text.
    QString Professional();
    // Accepts a null text and keeps it as null; the replacement waits for the next Professional()
    // call. That getter is not const, so it cannot be called on a const MemberInfo, such as an
    // element reached through a const QList.
    void setProfessional(const QString& value) { m_Professional = value; }
    QString RecommendInfo() const { return m_RecommendInfo; }
    void setRecommendInfo(const QString& value) { m_RecommendInfo = value; }
    QString RelationshipSearch() const { return m_RelationshipSearch; }
    void setRelationshipSearch(const QString& value) { m_RelationshipSearch = value; }
    QString Religion() const { return m_Religion; }
    void setReligion(const QString& value) { m_Religion = value; }
    QString Remarks() const { return m_Remarks; }
    void setRemarks(const QString& value) { m_Remarks = value; }
    QString ResidenceCity() const { return m_ResidenceCity; }
    void setResidenceCity(const QString& value) { m_ResidenceCity = value; }
    QString ResidenceProvince() const { return m_ResidenceProvince; }
    void setResidenceProvince(const QString& value) { m_ResidenceProvince = value; }
    // False is also the default, so a missing or null reply value cannot be told from a real false
    // here.
    bool Sex() const { return m_Sex; }
    void setSex(bool value) { m_Sex = value; }
    QString Smoking() const { return m_Smoking; }
    void setSmoking(const QString& value) { m_Smoking = value; }
    qint64 Status() const { return m_Status; }
    void setStatus(qint64 value) { m_Status = value; }
    qint64 ToIDNo() const { return m_ToIDNo; }
    void setToIDNo(qint64 value) { m_ToIDNo = value; }
    QString VideoPath() const { return m_VideoPath; }
    void setVideoPath(const QString& value) { m_VideoPath = value; }
    qint64 VideoStatus() const { return m_VideoStatus; }
    void setVideoStatus(qint64 value) { m_VideoStatus = value; }
    qint64 birthday() const { return m_birthday; }
    // The setter does no date conversion or range check, so a negative value is kept.
    void setBirthday(qint64 value) { m_birthday = value; }
    QString displayName() const { return m_displayName; }
    void setDisplayName(const QString& value) { m_displayName = value; }
    QString image1() const { return m_image1; }
    void setImage1(const QString& value) { m_image1 = value; }
    QString mainPhoto() const { return m_mainPhoto; }
    void setMainPhoto(const QString& value) { m_mainPhoto = value; }
    bool validateStatus() const { return m_validateStatus; }
    void setValidateStatus(bool value) { m_validateStatus = value; }
    // Separate from MemberList::csTelephone: memberListFrom reads that one from the top of the
    // reply, while this one is filled from the member's own dictionary. Neither is copied into the
    // other.
    QString csTelephone() const { return m_csTelephone; }
    void setCsTelephone(const QString& value) { m_csTelephone = value; }
    qint64 MatchCount() const { return m_MatchCount; }
    // Clamped on its own, with no check against AllDatingCount, so the two counts may be set in
    // either order.
    void setMatchCount(qint64 value) { m_MatchCount = clampCount(value); }
    qint64 AllDatingCount() const { return m_AllDatingCount; }
    void setAllDatingCount(qint64 value) { m_AllDatingCount = clampCount(value); }
    QString ifAdviser() const { return m_ifAdviser; }
    void setIfAdviser(const QString& value) { m_ifAdviser = value; }
    qint64 MemberID() const { return m_MemberID; }
    void setMemberID(qint64 value) { m_MemberID = value; }
    QString VIPFlag() const { return m_VIPFlag; }
    void setVIPFlag(const QString& value) { m_VIPFlag = value; }

private:
    // QString members start out null. The fill replaces a null reply text with an empty one, so
    // isNull() tells a field that was never filled from one the reply left empty.
    QString m_MatchID;
    QString m_BodySize;
    QString m_ChildIntention;
    QVariant m_CreateDate;
    QString m_DayInfo;
    QString m_Drink;
    QString m_Education;
    // The initialisers on the integer and bool members matter: fillFromDictionary declares its
    // model as a plain "T model;", which would leave them indeterminate, and fillGadget skips
    // fields that are missing from the reply.
    qint64 m_FromIDNo = 0;
    QString m_HasCar;
    QString m_HasChild;
    QString m_HasHouse;
    qint64 m_HasProfileSayGood = 0;
    QString m_Height;
    QString m_Income;
    QString m_JobCity;
    QString m_JobProvince;
    qint64 m_MatchmakerCount = 0;
    QString m_MateInfo;
    QString m_MemberInterest;
    QString m_MemberLikeSports;
    QString m_MemberPhotoPaths;
    QString m_Mstatus;
    QString m_OriginCity;
    QString m_OriginProvince;
    // Changed by its getter as well as its setter. A call to Professional() counts as a write, so
    // threads that share one object must not make it at the same time.
    QString m_Professional;
    QString m_RecommendInfo;
    QString m_RelationshipSearch;
    QString m_Religion;
    QString m_Remarks;
    QString m_ResidenceCity;
    QString m_ResidenceProvince;
    bool m_Sex = false;
    QString m_Smoking;
    qint64 m_Status = 0;
    qint64 m_ToIDNo = 0;
    QString m_VideoPath;
    qint64 m_VideoStatus = 0;
    qint64 m_birthday = 0;
    QString m_displayName;
    QString m_image1;
    QString m_mainPhoto;
    bool m_validateStatus = false;
    QString m_csTelephone;
    // Starts at 0 without passing through clampCount; values given to the setter are clamped.
    qint64 m_MatchCount = 0;
    qint64 m_AllDatingCount = 0;
    QString m_ifAdviser;
    qint64 m_MemberID = 0;
    QString m_VIPFlag;
};

} // namespace rwa
