#pragma once
// One system notice, filled by the reply's key names; `height` is the row's height
// the notices screen keeps (75 collapsed).
#include <QMetaObject>
#include <QString>

namespace rwa {

class systemModel {
    Q_GADGET
    Q_PROPERTY(QString MemberID MEMBER MemberID)
    Q_PROPERTY(QString MainPhoto MEMBER MainPhoto)
    Q_PROPERTY(QString Message MEMBER Message)
    Q_PROPERTY(QString displayName MEMBER displayName)
    Q_PROPERTY(QString PushDate MEMBER PushDate)
    Q_PROPERTY(double height MEMBER height)
    Q_PROPERTY(bool isHeight MEMBER isHeight)

public:
    QString MemberID;
    QString MainPhoto;   // sender's avatar under the image host
    QString Message;     // the notice
    QString displayName; // sender's name, the row's title
    QString PushDate;    // "yyyy-MM-dd HH:mm:ss"
    double height = 0;
    bool isHeight = false;
};

} // namespace rwa
