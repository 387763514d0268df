#pragma once
// One information article or FAQ entry, filled from a reply dictionary under the
// reply's own keys. contentLength is no reply key: the FAQ's row height.
#include <QMetaType>
#include <QObject>
#include <QString>

namespace rwa {

class AboutModel {
    Q_GADGET
    Q_PROPERTY(QString ID MEMBER ID)
    Q_PROPERTY(QString Title MEMBER Title)
    Q_PROPERTY(QString Info MEMBER Info)
    Q_PROPERTY(QString Path MEMBER Path)
    Q_PROPERTY(QString ShareImg MEMBER ShareImg)
    Q_PROPERTY(QString Status MEMBER Status)
    Q_PROPERTY(QString CreateDate MEMBER CreateDate)
    Q_PROPERTY(QString CreateMan MEMBER CreateMan)
    Q_PROPERTY(QString Modi_Date MEMBER Modi_Date)
    Q_PROPERTY(QString Modi_Man MEMBER Modi_Man)
    Q_PROPERTY(QString RWAInformation MEMBER RWAInformation)
public:
    QString ID;
    QString Title;
    QString Info;
    QString Path;
    QString ShareImg;
    QString Status;
    QString CreateDate;
    QString CreateMan;
    QString Modi_Date;
    QString Modi_Man;
    QString RWAInformation;
    double contentLength = 50;
};

} // namespace rwa

Q_DECLARE_METATYPE(rwa::AboutModel)
