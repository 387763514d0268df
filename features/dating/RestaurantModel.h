#pragma once
// A partner restaurant (a merchant) as the list and the detail replies give it.
// Every field is the reply's text under the same key; the screens read ID, MerchantName,
// ServiceDesc, Picture, Telephone, Tags, AvgCount, ShopHours and Address.
#include <QMetaObject>
#include <QString>

namespace rwa {

class RestaurantModel {
    Q_GADGET
    Q_PROPERTY(QString city MEMBER city)
    Q_PROPERTY(QString ServiceMerchantPicList MEMBER ServiceMerchantPicList)
    Q_PROPERTY(QString region MEMBER region)
    Q_PROPERTY(QString Modi_Date MEMBER Modi_Date)
    Q_PROPERTY(QString IDNo MEMBER IDNo)
    Q_PROPERTY(QString MerchantName MEMBER MerchantName)
    Q_PROPERTY(QString ShopHours MEMBER ShopHours)
    Q_PROPERTY(QString Modi_Man MEMBER Modi_Man)
    Q_PROPERTY(QString Address MEMBER Address)
    Q_PROPERTY(QString Actived MEMBER Actived)
    Q_PROPERTY(QString RowNo MEMBER RowNo)
    Q_PROPERTY(QString Telephone MEMBER Telephone)
    Q_PROPERTY(QString Longitude MEMBER Longitude)
    Q_PROPERTY(QString Tags MEMBER Tags)
    Q_PROPERTY(QString ServiceDesc MEMBER ServiceDesc)
    Q_PROPERTY(QString Picture MEMBER Picture)
    Q_PROPERTY(QString ID MEMBER ID)
    Q_PROPERTY(QString Sort MEMBER Sort)
    Q_PROPERTY(QString AvgCount MEMBER AvgCount)
    Q_PROPERTY(QString Latitude MEMBER Latitude)
    Q_PROPERTY(QString ServiceCate MEMBER ServiceCate)
    Q_PROPERTY(QString Remark MEMBER Remark)
    Q_PROPERTY(QString RegionText MEMBER RegionText)

public:
    QString city;
    QString ServiceMerchantPicList;
    QString region;
    QString Modi_Date;
    QString IDNo;
    QString MerchantName;
    QString ShopHours;
    QString Modi_Man;
    QString Address;
    QString Actived;
    QString RowNo;
    QString Telephone;
    QString Longitude;
    QString Tags;
    QString ServiceDesc;
    QString Picture;
    QString ID;
    QString Sort;
    QString AvgCount;
    QString Latitude;
    QString ServiceCate;
    QString Remark;
    QString RegionText;
};

} // namespace rwa
